#pragma once
// Commands that generated markup sends when the user clicks: one attribute,
// written the same way everywhere, so no builder assembles a command address
// by hand.
//
// Only ids and numbers travel in such a command. The bridge percent-decodes
// the whole address and then splits it at every "," and ")", so text (a name,
// a title) cannot arrive whole this way: a handler finds the text by the id.

#include <initializer_list>
#include <string>
#include <string_view>

namespace kelvo {

// One argument of a command in markup: a number, or an id. An id is written
// percent-encoded (all but ASCII letters, digits and "-_.~"), so no quote,
// markup or blank of it can leave the attribute; the bridge decodes it back.
// The bridge would still split the decoded command at "," "(" ")" and trim
// blanks, ";" and quotes from its pieces, so those bytes, and "%" itself,
// arrive written as text ("%2C" for ","): such an id then names nothing, and
// the command keeps its number of arguments. A handler that takes a name in
// place of an id reads it whole with CommandArgText.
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
// the text it was made from: a file's name ("Scan (1).pdf") arrives whole.
// Ids of letters, digits and "-_.~" come through as they are.
std::string CommandArgText(std::string_view arrived);

// "KelvoSch:Name(a,b)". name must be a script identifier (a fixed handler name).
std::string CommandAddress(std::string_view name, std::initializer_list<CommandArg> args);

// The script that sends the command, for a builder that writes the event
// attribute itself (single-quoted): location.href="KelvoSch:Name(a,b)"
std::string CommandScript(std::string_view name, std::initializer_list<CommandArg> args);

// The event attribute that sends the command, single-quoted:
//   onclick='location.href="KelvoSch:Name(a,b)"'
// It holds no "'" inside, and no "<", ">" or "&" at all, so it stays one
// attribute wherever markup is written with single-quoted attributes, and it
// travels whole as a page-call argument (which doubles the two double quotes).
std::string PageCommandAttribute(std::string_view event, std::string_view name,
                                 std::initializer_list<CommandArg> args);
inline std::string OnClickCommand(std::string_view name, std::initializer_list<CommandArg> args) {
  return PageCommandAttribute("onclick", name, args);
}

}  // namespace kelvo
