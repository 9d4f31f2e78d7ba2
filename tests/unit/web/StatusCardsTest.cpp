/*
 * Checks the page calls that TFunctions makes through a ScriptBridge onto a fake page host, which
 * records every call in order. Each status card is sent as one JsRunSimple call carrying the card
 * markup and the target element. The FrameWork7 helpers forward their arguments as strings to page
 * functions of the same name. Each test drives the functions and then compares page.calls.
 */
#include <gtest/gtest.h>

#include "support/Fakes.h"
#include "support/SafeMarkup.h"
#include "web/FrameWork7Functions.h"
#include "web/Functions.h"

namespace kelvo {
namespace {

using Call = test::FakePageHost::Call;

// The bridge is built from page and ui, and TFunctions from the bridge and shell, so these members
// must stay declared in this order.
class PageCalls : public ::testing::Test {
 protected:
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::FakeShell shell;
  ScriptBridge bridge{page, ui};
  TFunctions functions{bridge, shell, "/tmp"};
};

using StatusCards = PageCalls;

// Each card replaces the element's content, says its words as text and, when
// it failed, offers the screen's own retry or the failed request again.
TEST_F(StatusCards, EachCardReplacesTheElementContentWithItsWordsAsText) {
  // Markup in the message must arrive escaped, and a card given an empty action text carries no
  // command.
  functions.CardDoesNotExistCreate("موردی <b>نیست</b>", "list", "");
  functions.CardConnectproblemCreate("خطا", "list", Action::Command("TabPageClick", {3}));
  {
    // While this scope lives, a problem card with no explicit action offers RetryRequest with the
    // failure's number, 7 here, and carries the kelvo-retry class.
    TFunctions::FailureScope failed(functions, {FailureKind::NoConnection, 7});
    functions.CardConnectproblemCreate("خطا", "list");
  }
  functions.LoadingCardCreate("آزمون", "list");
  // Four cards give four calls, kept in the order they were made.
  ASSERT_EQ(page.calls.size(), 4u);
  for (const Call& c : page.calls) {
    EXPECT_EQ(c.name, "JsRunSimple");
    EXPECT_EQ(c.args.at(1), "list");
    EXPECT_TRUE(test::UnsafeMarkup(c.args[0]).empty()) << c.args[0];
  }
  EXPECT_NE(page.calls[0].args[0].find("موردی &lt;b&gt;نیست&lt;/b&gt;"), std::string::npos);
  EXPECT_EQ(test::CommandsIn(page.calls[0].args[0]), std::vector<std::string>{});
  EXPECT_EQ(test::CommandsIn(page.calls[1].args[0]), std::vector<std::string>{"TabPageClick(3)"});
  EXPECT_EQ(test::CommandsIn(page.calls[2].args[0]), std::vector<std::string>{"RetryRequest(7)"});
  EXPECT_NE(page.calls[2].args[0].find("kelvo-retry"), std::string::npos);
  EXPECT_NE(page.calls[3].args[0].find("در حال بارگذاری آزمون ..."), std::string::npos);
}

using FrameWork7Functions = PageCalls;

// Gauge fields are already text and pass through unchanged, while numbers are written in their
// shortest decimal form: 0.5 as "0.5" and 1 as "1".
TEST_F(FrameWork7Functions, SheetsFocusAndGauges) {
  Tf7Gauge g;
  g.Atype = "circle";
  g.Avalue = "0.25";
  g.Asize = "120";
  g.AbgColor = "#fff";
  g.AvalueText = "60";
  g.AvalueTextColor = "#000";
  g.AvalueFontSize = "24";
  g.AvalueFontWeight = "bold";
  g.AborderWidth = "10";
  g.AborderColor = "#2196f3";
  g.AborderBgColor = "#eee";
  g.AlabelText = "ثانیه";
  g.AlabelTextColor = "#333";
  g.AlabelFontWeight = "normal";
  g.AlabelFontSize = "12";
  OpenSheet(functions, "#SOnlClssSheet");
  CloseSheet(functions, ".sheetMap");
  focuselement(functions, "Pass");
  GaugeCreate(functions, "#G", g);
  GaugeUpdate(functions, "#G", 0.5);
  GaugeUpdate(functions, "#G", 1);
  GaugeTimer(functions, "#G", 60);
  // GaugeCreate sends the selector and then the gauge's fields in a fixed order.
  const std::vector<Call> expected = {
      {"OpenSheet", {"#SOnlClssSheet"}},
      {"CloseSheet", {".sheetMap"}},
      {"focuselement", {"Pass"}},
      {"GaugeCreate",
       {"#G", "circle", "0.25", "120", "#fff", "60", "#000", "24", "bold", "10", "#2196f3", "#eee",
        "ثانیه", "#333", "normal", "12"}},
      {"GaugeUpdate", {"#G", "0.5"}},
      {"GaugeUpdate", {"#G", "1"}},
      {"GaugeTimer", {"#G", "60"}},
  };
  EXPECT_EQ(page.calls, expected);
}

}  // namespace
}  // namespace kelvo
