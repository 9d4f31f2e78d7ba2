/*
 * Reads page commands in their two forms into a CommandCall. ParseCommandAddress strips the scheme
 * and percent-decodes the whole rest before splitting it. Splitting therefore also happens at a
 * decoded "%2C" or "%29". ReadCommandMessage parses JSON without exceptions and refuses anything
 * that is not exactly a string name plus an array of strings, reporting why through the optional
 * out-pointer.
 */
#include "web/CommandAddress.h"

#include <nlohmann/json.hpp>

#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view StripEnclosing(std::string_view s, char quote) {
  // Needs at least two characters, so a lone quote character stays as it is.
  if (s.size() >= 2 && s.front() == quote && s.back() == quote) return s.substr(1, s.size() - 2);
  return s;
}

std::string CleanArgument(std::string_view piece) {
  std::string_view s = Trim(piece);
  // Order matters: " 'ab'; " trims to "'ab';", loses ";" to "'ab'", then the quotes to "ab".
  if (!s.empty() && s.back() == ';') s.remove_suffix(1);
  s = StripEnclosing(s, '\'');
  s = StripEnclosing(s, '"');
  return std::string(s);
}

}  // namespace

bool IsCommandAddress(std::string_view address) {
  return StartsWithNoCase(address, kCommandScheme);
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Needs two more bytes after "%": a "%4" at the end is copied as written.
    if (text[i] == '%' && i + 2 < text.size()) {
      int hi = HexValue(text[i + 1]);
      int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // Two hex digits make one byte: "%2C" gives 2*16+12 = 44, a ",".
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::optional<CommandCall> ParseCommandAddress(std::string_view address) {
  if (!IsCommandAddress(address)) return std::nullopt;
  // The scheme check ignores case, so its length alone is cut off whatever the spelling.
  const std::string decoded = PercentDecode(address.substr(kCommandScheme.size()));
  const std::string_view body = decoded;

  CommandCall call;
  const size_t open = body.find('(');
  // Without "(" the whole body is the name and there are no arguments.
  if (open == std::string_view::npos) {
    call.name = std::string(body);
    return call;
  }
  call.name = std::string(body.substr(0, open));

  std::string_view rest = body.substr(open + 1);
  // Whatever follows the last ")" is not an argument.
  if (const size_t close = rest.rfind(')'); close != std::string_view::npos) {
    rest = rest.substr(0, close);
  }
  size_t start = 0;
  // Runs one step past the end so the last piece is flushed without a closing separator.
  for (size_t i = 0; i <= rest.size(); ++i) {
    if (i == rest.size() || rest[i] == ',' || rest[i] == ')') {
      // Only zero-length pieces are dropped. "f(a,,b)" gives a, b, but "f(a, ,b)" gives a, "", b,
      // because the blank is trimmed only afterwards.
      if (i > start) call.args.push_back(CleanArgument(rest.substr(start, i - start)));
      start = i + 1;
    }
  }
  return call;
}

bool LooksLikeCommandMessage(std::string_view text) {
  const std::string_view s = Trim(text);
  return !s.empty() && s.front() == '{';
}

std::optional<CommandCall> ReadCommandMessage(std::string_view json, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<CommandCall> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // With exceptions off, bad JSON comes back as a discarded value instead of throwing.
  const auto message = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (message.is_discarded()) return refuse("not JSON");
  if (!message.is_object()) return refuse("not a JSON object");
  const auto name = message.find("name");
  if (name == message.end() || !name->is_string()) return refuse("the name is not a string");
  const auto args = message.find("args");
  if (args == message.end() || !args->is_array()) return refuse("the arguments are not an array");

  CommandCall call;
  call.name = name->get<std::string>();
  call.args.reserve(args->size());
  // One non-string argument refuses the whole message; no argument is kept.
  for (const auto& arg : *args) {
    // A number or a flag as such would need a rule of its own; the page
    // sends every argument as text, as an address does.
    if (!arg.is_string()) return refuse("an argument is not a string");
    call.args.push_back(arg.get<std::string>());
  }
  return call;
}

}  // namespace kelvo
