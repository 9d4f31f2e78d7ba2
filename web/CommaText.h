#pragma once
// Page-call texts: "Name(arg, "quoted arg", ...)" as the page command layer
// writes them, read back into a function name and string arguments.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// Comma text: items separated by "," or blanks (any byte up to the space); a
// double-quoted item may hold both, "" inside it standing for one quote. A ","
// that ends the text (blanks aside) adds an empty last item.
std::vector<std::string> ParseCommaText(std::string_view text);

struct PageCall {
  std::string name;
  std::vector<std::string> args;
  bool operator==(const PageCall&) const = default;
};

// The name is the text before the first "(", trimmed; the arguments the comma
// text between it and the last ")". nullopt when the text has no "(...)" or
// the name is not a plain script identifier, so no data can become script.
std::optional<PageCall> ParsePageCall(std::string_view text);

bool IsScriptIdentifier(std::string_view name);

}  // namespace kelvo
