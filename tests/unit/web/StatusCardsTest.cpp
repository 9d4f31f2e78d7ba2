#include <gtest/gtest.h>

#include "support/Fakes.h"
#include "web/FrameWork7Functions.h"
#include "web/Functions.h"

namespace kelvo {
namespace {

using Call = test::FakePageHost::Call;

class PageCalls : public ::testing::Test {
 protected:
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::FakeShell shell;
  ScriptBridge bridge{page, ui};
  TFunctions functions{bridge, shell, "/tmp"};
};

using StatusCards = PageCalls;

TEST_F(StatusCards, EachCardReplacesTheElementContent) {
  const std::string card =
      "<center><div class='card card-outline'><div class='card-content "
      "card-content-padding'><center>";
  functions.CardDoesNotExistCreate("موردی نیست", "list", "");
  functions.CardDoesNotExistCreate("t", "list", "<h3>Head</h3>");
  functions.CardConnectproblemCreate("خطا", "list");
  functions.LoadingCardCreate("آزمون", "list");
  const std::vector<Call> expected = {
      {"JsRunSimple",
       {"<br>" + card +
            "<a ><i class='icon icon-sad'></i></a></center><p>موردی "
            "نیست</p></div></div></center>",
        "list"}},
      {"JsRunSimple",
       {"<h3>Head</h3><br>" + card +
            "<a ><i class='icon icon-sad'></i></a></center><p>t</p></div></div></center>",
        "list"}},
      {"JsRunSimple",
       {card + "<a ><i class='material-icons'>warning</i></a></center><p>خطا</p></div></div>"
               "</center>",
        "list"}},
      {"JsRunSimple",
       {"<br><br>" + card +
            "<a><i class='icon material-icons'>cached</i></a></center><p>در حال بارگذاری آزمون "
            "...</p></div></div></center>",
        "list"}},
  };
  EXPECT_EQ(page.calls, expected);
}

using FrameWork7Functions = PageCalls;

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
