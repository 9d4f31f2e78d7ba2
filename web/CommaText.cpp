/*
 * Reads page-call texts back into a name and string arguments. ParsePageCall finds the outer
 * parentheses, trims and checks the name, and hands the inside to ParseCommaText. ParseCommaText
 * walks one index through the text, taking a quoted or a bare item in turn and skipping blanks and
 * one comma between items.
 */
#include "web/CommaText.h"

namespace kelvo {
namespace {

bool IsBlank(char c) {
  // Tab, newline and every other control byte count as blanks; bytes above 127 do not, because of
  // the unsigned cast.
  return static_cast<unsigned char>(c) <= ' ';
}

void SkipBlanks(std::string_view text, size_t& i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
}

// From the opening quote at i; leaves i after the closing quote. An unclosed
// quote runs to the end of the text.
std::string ReadQuoted(std::string_view text, size_t& i) {
  std::string item;
  ++i;
  while (i < text.size()) {
    if (text[i] == '"') {
      // A doubled quote inside a quoted item stands for one quote: "a""b" reads as a"b.
      if (i + 1 < text.size() && text[i + 1] == '"') {
        item.push_back('"');
        i += 2;
        continue;
      }
      ++i;
      return item;
    }
    item.push_back(text[i++]);
  }
  return item;
}

std::string ReadBare(std::string_view text, size_t& i) {
  const size_t start = i;
  while (i < text.size() && !IsBlank(text[i]) && text[i] != ',') ++i;
  return std::string(text.substr(start, i - start));
}

}  // namespace

std::vector<std::string> ParseCommaText(std::string_view text) {
  std::vector<std::string> items;
  size_t i = 0;
  SkipBlanks(text, i);
  while (i < text.size()) {
    // At a comma ReadBare reads nothing, so ",a" gives "" then "a", and "a,,b" gives a, "", b.
    items.push_back(text[i] == '"' ? ReadQuoted(text, i) : ReadBare(text, i));
    SkipBlanks(text, i);
    if (i < text.size() && text[i] == ',') {
      ++i;
      SkipBlanks(text, i);
      // A final comma adds an empty last item: "a," gives "a" and "".
      if (i == text.size()) items.emplace_back();
    }
  }
  return items;
}

bool IsScriptIdentifier(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
    const bool digit = c >= '0' && c <= '9';
    // A digit is allowed only after the first character, so "1f" is refused and "f1" passes.
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

std::optional<PageCall> ParsePageCall(std::string_view text) {
  const size_t open = text.find('(');
  // The last ")" is taken, so "f(a)(b)" has the single argument text "a)(b".
  const size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
    return std::nullopt;
  }
  std::string_view name = text.substr(0, open);
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  if (!IsScriptIdentifier(name)) return std::nullopt;
  return PageCall{std::string(name), ParseCommaText(text.substr(open + 1, close - open - 1))};
}

}  // namespace kelvo
