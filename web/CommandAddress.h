#pragma once
// Commands from the page, in their two forms, read into a handler name and
// its argument texts. Generated HTML navigates to (or the page posts) an
// address "KelvoSch:Name(arg,arg,...)", fit for ids and numbers; the page's
// own script (and a link, whose address may hold "," or ")") posts a command
// message {"name": ..., "args": [...]}, whose arguments arrive whole, which
// an address cannot promise for text.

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
// then one pair of enclosing double quotes, so an explicit '' is an empty
// argument. nullopt when the scheme is wrong.
std::optional<CommandCall> ParseCommandAddress(std::string_view address);

// Reads a command message: a JSON object whose "name" is a string and whose
// "args" is an array of strings, taken byte for byte (no decoding, no
// splitting, no quote stripping). Other members are ignored. nullopt, with
// the reason in *why, for anything else.
std::optional<CommandCall> ReadCommandMessage(std::string_view json, std::string* why = nullptr);

// True when a script message is meant as a command message rather than an
// address (its first non-blank character opens a JSON object).
bool LooksLikeCommandMessage(std::string_view text);

}  // namespace kelvo
