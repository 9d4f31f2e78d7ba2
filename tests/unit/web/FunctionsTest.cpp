/*
 * Checks that each TFunctions helper reaches the page only as named page-function calls, recorded
 * by test::FakePageHost and read back from their comma text, and never as a raw script. Other
 * tests cover a page that is still loading: a wait request and the dark style are held and then
 * replayed when SetPageLoading(false) ends the load. PageCallText, Quoted, Bare and Flag are
 * checked by exact text and by a round trip through ParsePageCall. OpenURLorFile runs against a
 * temporary folder tree. Opened addresses are seen through test::FakeShell, and refusals are
 * counted through the log sink.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/Fakes.h"
#include "util/Log.h"
#include "web/CommaText.h"
#include "web/Functions.h"

namespace kelvo {
namespace {

using Call = test::FakePageHost::Call;
using Calls = std::vector<Call>;

// page, ui and shell are declared before bridge and f because members are initialized in
// declaration order, so they exist before bridge and f are built from them.
class FunctionsTest : public ::testing::Test {
 protected:
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::FakeShell shell;
  ScriptBridge bridge{page, ui};
  // The empty third argument is the local folder, which OpenURLorFileTest fills with a real path;
  // no test here opens a file.
  TFunctions f{bridge, shell, ""};
};

// One row of the helper table: name labels failures through SCOPED_TRACE, run drives the shared
// TFunctions, and page lists every expected call in order, so a helper that makes two calls has
// two entries.
struct HelperCase {
  const char* name;
  std::function<void(TFunctions&)> run;
  Calls page;  // what the page function receives, after the comma-text reading
};

TEST_F(FunctionsTest, EveryHelperCallsItsPageFunctionWithTheArgumentsInOrder) {
  // The rows show each helper's conversions. JsRun and NotificationWithCallbackOnClose write bools
  // as "-1"/"0", but SetCheckBoxchecked and AddOrRemoveClass write "1"/"2". SetImage and
  // SetBackGroundColor swap their two arguments, popup and panel names gain a leading dot, Toast
  // adds "center", and ConfirmDialog adds an empty fourth argument.
  const std::vector<HelperCase> cases = {
      {"PreLoader",
       [](TFunctions& f) { f.PreLoader(1), f.PreLoader(0); },
       {{"ShowPreloader", {"1"}}, {"ShowPreloader", {"0"}}}},
      {"Dialog",
       [](TFunctions& f) { f.Dialog("خطا<br>دوباره"); },
       {{"ShowDialogMsg", {"خطا<br>دوباره"}}}},
      {"Toast empty",
       [](TFunctions& f) { f.Toast(""); },
       {{"ShowToastMsg", {"", "center"}}}},
      {"ToastWithIcon f7",
       [](TFunctions& f) {
         // The last flag picks the icon set: true appends " f7-icons" to the class "c", while
         // false in the next row turns the empty class into " material-icons", leading blank
         // included.
         f.ToastWithIcon("در حال بارگذاری...", "center", 5000, "cached", "c", true);
       },
       {{"ShowToastMsgWithIcon",
         {"در حال بارگذاری...", "center", "5000", "cached", "c f7-icons"}}}},
      {"ToastWithIcon material",
       [](TFunctions& f) { f.ToastWithIcon("t", "bottom", 2000, "done", "", false); },
       {{"ShowToastMsgWithIcon", {"t", "bottom", "2000", "done", " material-icons"}}}},
      {"CloseDialog", [](TFunctions& f) { f.CloseDialog(); }, {{"closeDialog", {}}}},
      {"InfinitPrgressDialog",
       [](TFunctions& f) { f.InfinitPrgressDialog("صبر"); },
       {{"InfinitPrgressDialog", {"صبر"}}}},
      {"NotificationWithCallbackOnClose",
       [](TFunctions& f) { f.NotificationWithCallbackOnClose(true, false, "s", "t"); },
       {{"NotificationWithCallbackOnClose", {"-1", "0", "s", "t"}}}},
      {"ConfirmDialog",
       [](TFunctions& f) { f.ConfirmDialog("حذف شود؟", 12, "1403/05/01"); },
       {{"ConfirmDialog", {"حذف شود؟", "12", "1403/05/01", ""}}}},
      {"KelvoCustomDialog",
       [](TFunctions& f) {
         f.KelvoCustomDialog("", "متن", "ثبت کد", "انصراف", "KelvoSch:KelvoRegisterSchoolCode()",
                             "", false);
       },
       {{"KelvoCustomDialog",
         {"", "متن", "ثبت کد", "انصراف", "KelvoSch:KelvoRegisterSchoolCode()", "", "0"}}}},
      {"KelvoCustomDialogbyImgBtn",
       [](TFunctions& f) {
         f.KelvoCustomDialogbyImgBtn("T", "D", "ok.png", "no.png", "A()", "B()");
       },
       {{"KelvoCustomDialogbyImgBtn", {"T", "D", "ok.png", "no.png", "A()", "B()"}}}},
      {"ScrollPageTop",
       [](TFunctions& f) { f.ScrollPageTop("chat-page"); },
       {{"ScrollPageTop", {"chat-page"}}}},
      {"TimePicker", [](TFunctions& f) { f.TimePicker(); }, {{"TimePicker", {}}}},
      {"TimePickerSetValue",
       [](TFunctions& f) { f.TimePickerSetValue("8:00"); },
       {{"TimePickerSetValue", {"8:00"}}}},
      {"JsRun flags",
       [](TFunctions& f) { f.JsRun("<p>x</p>", "list", true, false); },
       {{"JsRun", {"<p>x</p>", "list", "-1", "0"}}}},
      // Markup goes in as written, its quotes and commas included.
      {"JsRun quoted attribute",
       [](TFunctions& f) { f.JsRun("<a onclick=\"go('1', 2)\">x</a>", "p", false, true); },
       {{"JsRun", {"<a onclick=\"go('1', 2)\">x</a>", "p", "0", "-1"}}}},
      {"SimpleJsRun clears",
       [](TFunctions& f) { f.SimpleJsRun("", "title"); },
       {{"JsRunSimple", {"", "title"}}}},
      {"AddTextToDivConcat",
       [](TFunctions& f) { f.AddTextToDivConcat("<li>a b</li>", "ul"); },
       {{"AddTextToDivConcat", {"<li>a b</li>", "ul"}}}},
      {"JsRunSetInputValue text",
       [](TFunctions& f) { f.JsRunSetInputValue("a b", "in", false); },
       {{"JsRunSetInputValue", {"a b", "in"}}}},
      {"JsRunSetInputValue number",
       [](TFunctions& f) { f.JsRunSetInputValue("42", "in", true); },
       {{"JsRunSetInputValue", {"42", "in"}}}},
      {"JsRunSetInputValue number that is not one token",
       [](TFunctions& f) { f.JsRunSetInputValue("4, 2", "in", true); },
       {{"JsRunSetInputValue", {"4, 2", "in"}}}},
      {"SearchBar",
       [](TFunctions& f) { f.SearchBar("#searchbar1", ".list", ".ItemTitle, .message-bubble"); },
       {{"searchbar1", {"#searchbar1", ".list", ".ItemTitle, .message-bubble"}}}},
      {"SetImage swaps",
       [](TFunctions& f) { f.SetImage("../img/a.png", "ProfImg"); },
       {{"SetImg", {"ProfImg", "../img/a.png"}}}},
      {"SetProgressbarValue",
       [](TFunctions& f) { f.SetProgressbarValue("#Pr7", 35); },
       {{"SetProgressbarValue", {"#Pr7", "35"}}}},
      {"SetBackGroundColor swaps",
       [](TFunctions& f) { f.SetBackGroundColor("#2eb82e", "b1"); },
       {{"SetBackgroundColor", {"b1", "#2eb82e"}}}},
      {"SetBackgroundImage",
       [](TFunctions& f) { f.SetBackgroundImage("b1", "bg.jpg"); },
       {{"SetBackgroundImage", {"b1", "bg.jpg"}}}},
      {"Setheight",
       [](TFunctions& f) { f.Setheight("map", "300px"); },
       {{"Setheight", {"map", "300px"}}}},
      {"SetOnclick",
       [](TFunctions& f) { f.SetOnclick("btn", "Go", "3"); },
       {{"SetOnclick", {"btn", "Go", "3"}}}},
      {"SetCheckBoxchecked",
       [](TFunctions& f) { f.SetCheckBoxchecked(true, "c1"), f.SetCheckBoxchecked(false, "c1"); },
       {{"SetCheckBoxchecked", {"c1", "1"}}, {"SetCheckBoxchecked", {"c1", "2"}}}},
      {"SetDisabled",
       [](TFunctions& f) { f.SetDisabled(true, "x"), f.SetDisabled(false, "x"); },
       {{"SetDisabled", {"1", "x"}}, {"SetDisabled", {"0", "x"}}}},
      {"AddOrRemoveClass",
       [](TFunctions& f) {
         // The comma operator runs both calls left to right, so the expected list has the add
         // ("1") before the remove ("2").
         f.AddOrRemoveClass(true, "display-none", "a"), f.AddOrRemoveClass(false, "c", "b");
       },
       {{"AddOrRemoveClass", {"1", "display-none", "a"}}, {"AddOrRemoveClass", {"2", "c", "b"}}}},
      {"OpenPopUp",
       [](TFunctions& f) { f.OpenPopUp("edit-popup"); },
       {{"OpenPopUpM", {".edit-popup"}}}},
      {"ClosePopUp",
       [](TFunctions& f) { f.ClosePopUp("edit-popup"); },
       {{"ClosePopUpM", {".edit-popup"}}, {"ClearePopupContent", {".edit-popup"}}}},
      {"ClosePanel",
       [](TFunctions& f) { f.ClosePanel("panel-right"); },
       {{"ClosePanel", {".panel-right"}}}},
      {"CreateQrcode",
       [](TFunctions& f) { f.CreateQrcode("qr", 200, 180); },
       {{"CreateQrcode", {"qr", "200", "180"}}}},
      {"SetQrcode",
       [](TFunctions& f) { f.SetQrcode("kelvo:123"); },
       {{"SetQrcode", {"kelvo:123"}}}},
  };
  // Every case shares one fixture, so the recorder is cleared first; otherwise the previous row's
  // calls would be compared too. An empty script list afterwards shows the helper used only named
  // function calls.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    page.Clear();
    c.run(f);
    EXPECT_EQ(page.calls, c.page);
    EXPECT_TRUE(page.scripts.empty());
  }
}

// Any text given to Quoted reaches the page function byte for byte, as one
// argument, whatever quotes, separators or line breaks it holds.
// A page that is still loading has no page functions yet: the wait asked
// for meanwhile is shown once it has loaded, a wait already over is not.
TEST_F(FunctionsTest, TheWaitWaitsForALoadingPage) {
  // During a load the request is held rather than sent, since the page has no functions to call
  // yet.
  f.SetPageLoading(true);
  f.PreLoader(1);
  EXPECT_TRUE(page.calls.empty());
  f.SetPageLoading(false);
  EXPECT_EQ(page.calls, (Calls{{"ShowPreloader", {"1"}}}));
  page.Clear();
  // After the earlier show, a 0 asked for mid-load sends no ShowPreloader call at all when the
  // load ends, not even one with "0".
  f.SetPageLoading(true);
  f.PreLoader(0);
  f.SetPageLoading(false);
  EXPECT_TRUE(page.calls.empty());
}

// Every page starts light: a dark style chosen before or during a load is
// told to the page that loaded, and again to the next one.
TEST_F(FunctionsTest, TheDarkStyleReachesEveryPageThatLoads) {
  f.DarkStyle(true);
  EXPECT_EQ(page.calls, (Calls{{"DarkStyle", {"-1"}}}));
  page.Clear();
  // A finished load resends the dark style with no new request, since the newly loaded page starts
  // light.
  f.SetPageLoading(true);
  f.SetPageLoading(false);
  EXPECT_EQ(page.calls, (Calls{{"DarkStyle", {"-1"}}}));
  page.Clear();
  // A light style chosen during a load sends nothing when the load ends, because the new page is
  // light already.
  f.SetPageLoading(true);
  f.DarkStyle(false);
  f.SetPageLoading(false);
  EXPECT_TRUE(page.calls.empty());
  // Outside a load "0" is still sent, even though it matches the page's light start.
  f.DarkStyle(false);
  EXPECT_EQ(page.calls, (Calls{{"DarkStyle", {"0"}}}));
}

TEST_F(FunctionsTest, QuotedTextRoundTripsThroughThePageCallReading) {
  // The texts include lone and doubled quotes, bare separators, parentheses, line breaks, blanks
  // at both ends, non-ASCII text, markup with entities and an embedded NUL. The NUL text is built
  // with an explicit length of 8, because a plain C string would end at the NUL.
  const std::string texts[] = {
      "",
      "\"",
      "\"\"",
      "a \"quoted\" word",
      "\"\"\" \"",
      ",",
      ", ,",
      ")",
      "f(x), g(\"y\"))",
      "line\nbreak\r\n\tend",
      "  blanks around  ",
      "ثبت \"شد\"، ممنون",
      "<b onclick=\"x('1')\">&amp;</b>",
      std::string("nul\0byte", 8),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Two copies are followed by Bare(7). A quote or comma that ended the first argument early
    // would shift the rest, and the three-item comparison would fail.
    const auto call = ParsePageCall(PageCallText("F", {Quoted(text), Quoted(text), Bare(7)}));
    ASSERT_TRUE(call.has_value());
    EXPECT_EQ(call->args, (std::vector<std::string>{text, text, "7"}));

    page.Clear();
    f.Toast(text);
    EXPECT_EQ(page.calls, (Calls{{"ShowToastMsg", {text, "center"}}}));
  }
}

TEST(PageCallTextBuilding, WritesTheSeparatorsAndQuotesOfTheTables) {
  // With the ", " separator only the comma between the two quoted arguments gains a blank. The
  // flags still follow a bare comma, and true and false are written as -1 and 0.
  EXPECT_EQ(PageCallText("JsRun", {Quoted("h"), Quoted("p"), Flag(true), Flag(false)}, ", "),
            "JsRun(\"h\", \"p\",-1,0)");
  // Bare("") writes nothing, which leaves a trailing comma; ParsePageCall reads that as an empty
  // last argument, as the ConfirmDialog row expects.
  EXPECT_EQ(PageCallText("ConfirmDialog", {Quoted("t"), Bare(3), Quoted("d"), Bare("")}),
            "ConfirmDialog(\"t\",3,\"d\",)");
  EXPECT_EQ(PageCallText("closeDialog", {}), "closeDialog()");
  // A quote inside Quoted text is written twice, so a "b" turns into a ""b"" within the outer
  // quotes.
  EXPECT_EQ(PageCallText("ShowDialogMsg", {Quoted("a \"b\"")}), "ShowDialogMsg(\"a \"\"b\"\"\")");
  EXPECT_EQ(PageCallText("GaugeUpdate", {Quoted("#g"), Bare(0.75)}), "GaugeUpdate(\"#g\",0.75)");
}

// Each test gets its own tree under the system temp directory. KelvoAppUI holds a file with a
// blank in its name and a symlink to secret.txt, which lies outside KelvoAppUI.
class OpenURLorFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("kelvo-open-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first clears a tree left by an earlier run with the same seed and name, so creating
    // the directories and the symlink starts from nothing.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "KelvoAppUI");
    std::ofstream(root / "KelvoAppUI" / "12-a b.pdf") << "x";
    std::ofstream(root / "secret.txt") << "x";
    std::filesystem::create_symlink(root / "secret.txt", root / "KelvoAppUI" / "link.txt");
    // Every log message is collected, so each refused input can be counted.
    SetLogSink([this](LogLevel, const std::string&, const std::string& m) { errors.push_back(m); });
  }
  void TearDown() override {
    // The sink is reset before the fixture goes away, because the lambda captures this and writes
    // to errors.
    SetLogSink({});
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
  std::vector<std::string> errors;
  test::FakePageHost page;
  test::TestDispatcher ui;
  test::FakeShell shell;
  ScriptBridge bridge{page, ui};
};

TEST_F(OpenURLorFileTest, OpensWebAddressesAndFilesOfTheLocalFolderOnly) {
  TFunctions f{bridge, shell, (root / "KelvoAppUI").string()};
  // Web addresses pass through unchanged, including one with an upper-case scheme.
  f.OpenURLorFile("https://example.org/a?b=1", true);
  f.OpenURLorFile("HTTP://example.org/", false);
  f.OpenURLorFile((root / "KelvoAppUI" / "12-a b.pdf").string(), false);
  f.OpenURLorFile((root / "KelvoAppUI" / ".." / "KelvoAppUI" / "12-a b.pdf").string(), false);
  EXPECT_EQ(shell.opened, (std::vector<std::string>{
                              "https://example.org/a?b=1",
                              "HTTP://example.org/",
                              "file://" + (root / "KelvoAppUI").string() + "/12-a%20b.pdf",
                              "file://" + (root / "KelvoAppUI").string() + "/12-a%20b.pdf",
                          }));
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(page.calls.empty());
}

TEST_F(OpenURLorFileTest, RefusesEverythingElseWithALogLine) {
  TFunctions f{bridge, shell, (root / "KelvoAppUI").string()};
  const std::vector<std::string> refused = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://127.0.0.1/x",
      "/etc/passwd",
      (root / "secret.txt").string(),
      (root / "KelvoAppUI" / ".." / "secret.txt").string(),
      (root / "KelvoAppUI" / "link.txt").string(),  // a link out of the folder
      (root / "KelvoAppUI").string(),
      (root / "KelvoAppUI" / "missing.pdf").string(),
      (root / "KelvoAppUIx" / "12-a b.pdf").string(),
      "https://example.org/\n--x",
  };
  for (const auto& url : refused) f.OpenURLorFile(url, true);
  // gtest evaluates the streamed message only when the check fails, so front() is called only when
  // the list is non-empty.
  EXPECT_TRUE(shell.opened.empty()) << shell.opened.front();
  // Exactly one log line is expected for each refused input.
  EXPECT_EQ(errors.size(), refused.size());
}

}  // namespace
}  // namespace kelvo
