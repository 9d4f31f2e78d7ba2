#pragma once
// Command addresses: how the page reaches the client. The page navigates to
// (or posts) "KelvoSch:Name(arg,arg,...)"; this is the pure reading of such an
// address into a handler name and its argument texts.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// WebKit hands the scheme back lower-cased; generated HTML writes it mixed-case.
inline constexpr std::string_view kCommandScheme = "kelvosch:";

struct CommandCall {
  std::string name;
  std::vector<std::string> args;
  bool operator==(const CommandCall&) const = default;
};

// True when the address starts with the command scheme, in any case.
bool IsCommandAddress(std::string_view address);

// Percent-decodes bytewise; an escape that is not "%" + two hex digits stays
// as written, so a stray "%" in user text survives.
std::string PercentDecode(std::string_view text);

// Reads a whole command address (a "#" or "?" inside is data, not a URI part).
// The name is the text before the first "("; the arguments lie between it and
// the last ")" and are split at every "," and ")", empty pieces dropped; each
// is trimmed, loses one trailing ";", then one pair of enclosing single quotes,
// then one pair of enclosing double quotes. nullopt when the scheme is wrong.
std::optional<CommandCall> ParseCommandAddress(std::string_view address);

}  // namespace kelvo
