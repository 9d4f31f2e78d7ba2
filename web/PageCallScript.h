#pragma once
// The script the web view evaluates for one page-function call. Every value
// travels as a JSON string literal, so nothing the server or the user wrote
// can leave its string and run as script.

#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A JSON string literal, quotes included. Also escapes "<", ">", "&", U+2028
// and U+2029 (safe inside inline script and in older script engines); bytes
// that are not valid UTF-8 become U+FFFD.
std::string JsonQuote(std::string_view text);

// Message the script throws when the page has no such global function.
inline constexpr std::string_view kMissingPageFunction = "Page function not found: ";

// An expression that calls window[name] with every argument as a string and
// yields its result as text ("" for undefined or null). When the page has no
// function of that name it throws an Error whose message starts with
// kMissingPageFunction, which the web view reports as a failed evaluation.
std::string BuildPageCallScript(const std::string& name, const std::vector<std::string>& args);

}  // namespace kelvo
