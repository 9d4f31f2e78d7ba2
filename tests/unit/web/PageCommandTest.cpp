#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "web/CommaText.h"
#include "web/CommandAddress.h"
#include "web/Functions.h"
#include "web/PageCommand.h"

namespace kelvo {
namespace {

// The command address inside a generated attribute, or "" when the attribute
// is not event='location.href="..."' with nothing left over.
std::string AddressIn(const std::string& attribute, const std::string& event) {
  const std::string head = event + "='location.href=\"";
  const std::string tail = "\"'";
  if (attribute.rfind(head, 0) != 0 || attribute.size() < head.size() + tail.size() ||
      attribute.compare(attribute.size() - tail.size(), tail.size(), tail) != 0) {
    return "";
  }
  return attribute.substr(head.size(), attribute.size() - head.size() - tail.size());
}

struct IdCase {
  const char* label;
  std::string id;
  bool arrivesWhole;
};

// Whatever an id holds, the attribute stays one single-quoted attribute with
// one script string in it, and the command keeps its number of arguments.
// An id arrives as itself unless it holds what the address grammar acts on
// (separators, blanks, ";", quotes); then it arrives as other text, so it
// cannot become a shorter id or shift the arguments after it, and a handler
// that takes a name reads it back whole with CommandArgText.
TEST(PageCommandAttribute, StaysOneAttributeAndCarriesItsArguments) {
  const std::vector<IdCase> ids = {
      {"digits", "1042", true},
      {"persian", "کلاس۷", true},
      {"markup", "<img/src=x/onerror=alert`1`>&amp", true},
      {"percent", "50%25", false},
      {"percent before hex", "50%2C.pdf", false},
      {"scanned file", "Scan (1).pdf", false},
      {"hyphen dot", "a-1.b_~", true},
      {"trailing comma", "x,", false},
      {"comma", "4,2", false},
      {"parentheses", "f(1)", false},
      {"closing parenthesis", ")", false},
      {"semicolon", "x;", false},
      {"quoted", "'x'", false},
      {"double quotes", "a'b\"c", false},
      {"blanks", " a b\n", false},
  };
  for (const auto& c : ids) {
    SCOPED_TRACE(c.label);
    const std::string attribute = PageCommandAttribute("onchange", "Pick", {c.id, 3, -1});

    const std::string address = AddressIn(attribute, "onchange");
    ASSERT_FALSE(address.empty()) << attribute;
    for (const char bad : {'\'', '"', '<', '>', '&', ' ', '\n'}) {
      EXPECT_EQ(address.find(bad), std::string::npos) << "'" << bad << "' in " << attribute;
    }

    const auto call = ParseCommandAddress(address);
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->name, "Pick");
    ASSERT_EQ(call->args.size(), 3u);
    EXPECT_EQ(call->args[0] == c.id, c.arrivesWhole) << call->args[0];
    EXPECT_EQ(CommandArgText(call->args[0]), c.id);
    EXPECT_NE(call->args[0], "x");
    EXPECT_EQ(call->args[1], "3");
    EXPECT_EQ(call->args[2], "-1");
  }
}

TEST(PageCommandAttribute, ClickCommandsWithoutArgumentsAndInsideMarkup) {
  EXPECT_EQ(AddressIn(OnClickCommand("LogOut", {}), "onclick"), "KelvoSch:LogOut()");
  EXPECT_EQ(AddressIn(OnClickCommand("HomeListClick", {3, 1}), "onclick"),
            "KelvoSch:HomeListClick(3,1)");

  // Markup carrying the attribute reaches the page whole as a page-call argument.
  const std::string markup = "<a " + OnClickCommand("FabClick", {"7", 2}) + ">x</a>";
  const auto call = ParsePageCall(PageCallText("JsRun", {Quoted(markup), Quoted("p")}));
  ASSERT_TRUE(call.has_value());
  EXPECT_EQ(call->args, (std::vector<std::string>{markup, "p"}));
}

TEST(PageCommandAttribute, RefusesANameOrEventThatIsNotAnIdentifier) {
  EXPECT_THROW(OnClickCommand("Log'Out", {}), std::invalid_argument);
  EXPECT_THROW(OnClickCommand("", {}), std::invalid_argument);
  EXPECT_THROW(PageCommandAttribute("on click", "LogOut", {}), std::invalid_argument);
}

}  // namespace
}  // namespace kelvo
