#include "web/PageCommand.h"

#include <stdexcept>

#include "web/CommaText.h"
#include "web/CommandAddress.h"

namespace kelvo {
namespace {

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// What the bridge's reading of a decoded address acts on: it splits at
// ",", "(" and ")", trims blanks, drops a trailing ";" and enclosing quotes.
// "%" goes with them, so that what arrives reads back in one way only.
bool Grammar(unsigned char c) {
  return c <= ' ' || c == ',' || c == '(' || c == ')' || c == ';' || c == '\'' || c == '"' ||
         c == '%';
}

std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const unsigned char c : text) {
    if (Unreserved(c)) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    out.push_back('%');
    if (Grammar(c)) out += "25";  // encoded twice: decoded once, it is still plain text
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 0xF]);
  }
  return out;
}

// Names and events are the program's own constants; a wrong one is a
// programming error, never data, so it stops the build of the markup.
void RequireIdentifier(std::string_view what, std::string_view text) {
  if (!IsScriptIdentifier(text)) {
    throw std::invalid_argument(std::string(what) + " is not an identifier: " + std::string(text));
  }
}

}  // namespace

std::string CommandArgText(std::string_view arrived) {
  return PercentDecode(arrived);
}

CommandArg::CommandArg(int number) : text_(std::to_string(number)) {}
CommandArg::CommandArg(std::string_view id) : text_(PercentEncoded(id)) {}
CommandArg::CommandArg(const std::string& id) : CommandArg(std::string_view(id)) {}
CommandArg::CommandArg(const char* id) : CommandArg(std::string_view(id)) {}

std::string CommandAddress(std::string_view name, std::initializer_list<CommandArg> args) {
  RequireIdentifier("command", name);
  std::string address = "KelvoSch:";
  address += name;
  address.push_back('(');
  bool first = true;
  for (const CommandArg& arg : args) {
    if (!first) address.push_back(',');
    address += arg.Text();
    first = false;
  }
  address.push_back(')');
  return address;
}

}  // namespace kelvo
