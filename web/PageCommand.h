#pragma once
// Command addresses, "KelvoSch:Name(a,b)": the function texts of dialog
// buttons, which the page navigates to. Markup sends its commands as
// messages instead (Action, web/Markup.h), which carry text whole.
//
// Only ids and numbers travel in an address. The bridge percent-decodes
// the whole address and then splits it at every "," and ")", so text (a name,
// a title) cannot arrive whole this way: a handler finds the text by the id.

#include <initializer_list>
#include <string>
#include <string_view>

namespace kelvo {

// One argument of a command address: a number, or an id. An id is written
// percent-encoded (all but ASCII letters, digits and "-_.~"), so no quote,
// markup or blank of it can leave the address; the bridge decodes it back.
// The bridge would still split the decoded command at "," "(" ")" and trim
// blanks, ";" and quotes from its pieces, so those bytes, and "%" itself,
// arrive written as text ("%2C" for ","): such an id then names nothing, and
// the command keeps its number of arguments.
class CommandArg {
 public:
  CommandArg(int number);             // NOLINT: numbers read as themselves
  CommandArg(std::string_view id);    // NOLINT
  CommandArg(const std::string& id);  // NOLINT
  CommandArg(const char* id);         // NOLINT
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

// An argument written with CommandArg as the bridge hands it over, back to
// the text it was made from. Ids of letters, digits and "-_.~" come through
// as they are.
std::string CommandArgText(std::string_view arrived);

// "KelvoSch:Name(a,b)". name must be a script identifier (a fixed handler name).
std::string CommandAddress(std::string_view name, std::initializer_list<CommandArg> args);

}  // namespace kelvo
