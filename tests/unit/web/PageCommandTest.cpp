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

struct IdCase {
  const char* label;
  std::string id;
  bool arrivesWhole;
};

// Whatever an id holds, the address stays one address without a quote,
// markup or blank, and the command keeps its number of arguments.
// An id arrives as itself unless it holds what the address grammar acts on
// (separators, blanks, ";", quotes); then it arrives as other text, so it
// cannot become a shorter id or shift the arguments after it, and a handler
// that takes a name reads it back whole with CommandArgText.
TEST(CommandAddress, StaysOneAddressAndCarriesItsArguments) {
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
    const std::string address = CommandAddress("Pick", {c.id, 3, -1});
    for (const char bad : {'\'', '"', '<', '>', '&', ' ', '\n'}) {
      EXPECT_EQ(address.find(bad), std::string::npos) << "'" << bad << "' in " << address;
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

TEST(CommandAddress, WithoutArgumentsAndRefusingANameThatIsNotAnIdentifier) {
  EXPECT_EQ(CommandAddress("LogOut", {}), "KelvoSch:LogOut()");
  EXPECT_EQ(CommandAddress("HomeListClick", {3, 1}), "KelvoSch:HomeListClick(3,1)");
  EXPECT_THROW(CommandAddress("Log'Out", {}), std::invalid_argument);
  EXPECT_THROW(CommandAddress("", {}), std::invalid_argument);
}

}  // namespace
}  // namespace kelvo
