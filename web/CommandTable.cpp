/*
 * Maps page handler names, case ignored, to type-erased invokers, and converts argument texts for
 * them. Register, in the header, wraps each typed handler in a lambda that converts every text and
 * calls it. Add stores that lambda under the lower-cased name. Dispatch finds the entry, checks
 * the argument count and runs it, turning every failure, conversion errors included, into a log
 * line and false.
 */
#include "web/CommandTable.h"

#include <charconv>
#include <limits>

#include "util/Log.h"

namespace kelvo {
namespace {

constexpr const char* kLogWhere = "bridge";

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    // Lowers ASCII letters only; other bytes, UTF-8 included, pass unchanged.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Whole-text parse with std::from_chars, which never consults the locale. A
// leading "+" is accepted as a decimal parser of the page's texts would.
template <class T>
bool ParseWhole(std::string_view text, T& value) {
  // std::from_chars rejects "+", so one is removed first, except before "-", so that "+-5" still
  // fails.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Trailing bytes fail the parse: "12a" is not 12.
  return ec == std::errc() && ptr == end;
}

}  // namespace

int CommandArgToInt(std::string_view text) {
  int value = 0;
  // An out-of-range text such as "99999999999" sets an error code and so reads as 0.
  return ParseWhole(text, value) ? value : 0;
}

bool CommandArgToBool(std::string_view text) {
  const std::string lower = LowerAscii(text);
  if (lower == "true") return true;
  if (lower == "false") return false;
  double number = 0;
  // Any nonzero number is true: "0.5" is true, "0" and "-0" are false.
  if (ParseWhole(text, number)) return number != 0;
  throw std::invalid_argument("'" + std::string(text) + "' is not a boolean value");
}

double CommandArgToDouble(std::string_view text) {
  double value = 0;
  if (!ParseWhole(text, value)) {
    throw std::invalid_argument("'" + std::string(text) + "' is not a floating-point value");
  }
  return value;
}

void CommandTable::Add(const std::string& name, size_t paramCount,
                       std::function<void(const std::vector<std::string>&)> invoke) {
  // The key is lower-cased and the entry keeps the spelling given, which the duplicate and failure
  // messages show.
  auto [it, inserted] =
      entries_.try_emplace(LowerAscii(name), Entry{name, paramCount, std::move(invoke)});
  if (!inserted) {
    throw std::logic_error("Page handler registered twice: " + name + " (first as " +
                           it->second.name + ")");
  }
}

const CommandTable::Entry* CommandTable::Find(std::string_view name) const {
  auto it = entries_.find(LowerAscii(name));
  // std::map nodes do not move on later inserts, so the returned pointer stays valid while the
  // entry exists.
  return it == entries_.end() ? nullptr : &it->second;
}

bool CommandTable::Contains(std::string_view name) const {
  return Find(name) != nullptr;
}

int CommandTable::ParamCount(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry ? static_cast<int>(entry->paramCount) : -1;
}

bool CommandTable::Dispatch(const CommandCall& call) const {
  const Entry* entry = Find(call.name);
  if (!entry) {
    LogError(kLogWhere, "Method not found: " + call.name);
    return false;
  }
  // The count must match exactly; there are no optional or extra arguments.
  if (call.args.size() != entry->paramCount) {
    LogError(kLogWhere, "Parameter count mismatch.");
    return false;
  }
  // Argument conversion runs inside invoke, so a bad bool or double throws here and is caught
  // below.
  try {
    entry->invoke(call.args);
    return true;
  } catch (const std::exception& e) {
    LogError(kLogWhere, e.what());
  } catch (...) {
    LogError(kLogWhere, "Page handler " + entry->name + " failed");
  }
  return false;
}

}  // namespace kelvo
