/*
 * Tests the back step over the place-code stack kept on the form. Each step asks the page BackFunk
 * first, then pops codes and sends the page calls that close what they opened. Tests set the stack
 * with ResetStack, act as the page through Command, or call BackKey and BackFunc directly, then
 * compare the stack and the recorded page calls. DeferringPageHost holds BackFunk answers, so
 * presses, page commands and answers can be interleaved. That shows only one question is
 * outstanding at a time, and that a late answer leaves only the place it was asked about.
 * Parameter tables cover the closing effects of each code, races with the page, and the routes
 * back to the work-mode page.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FormFixture.h"
#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Attendance.h"

namespace kelvo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Call = FakePageHost::Call;

// Any call to Nav or SetStack goes through Form(), so it builds the form if no earlier line did.
class NavigationTest : public FormFixture {
 protected:
  TNavigation& Nav() { return *Form().Feature<TNavigation>(); }
  // Replaces the whole stack and makes no page call: the one-code test relies on this when it
  // expects page.calls to stay empty.
  void SetStack(std::vector<int> stack) { Nav().ResetStack(std::move(stack)); }
  // Page calls other than the BackFunk() question.
  std::vector<Call> Effects() const {
    // Keeps the order of the calls, so the tables can list their closing calls in the sequence the
    // step makes them.
    std::vector<Call> out;
    for (const auto& c : page.calls)
      if (c.name != "BackFunk") out.push_back(c);
    return out;
  }
};

// One back step: the stack before it, the role set in CurentUser, the stack after it, and the page
// calls it makes apart from BackFunk, in order.
struct BackCase {
  const char* name;
  std::vector<int> before;
  // Only code 19 in the table depends on this: role 1 closes .FirstTab-popup and role 2 closes
  // .edit-popup.
  int curentUser;
  std::vector<int> after;
  std::vector<Call> effects;
};

// Lets gtest print the case name in failure messages instead of the raw bytes of the struct.
void PrintTo(const BackCase& c, std::ostream* os) {
  *os << c.name;
}

// One step can pop more than one code: {0,1,2,5,52} loses 52 and then the panel 5 under it, giving
// {0,1,2}. The keypad code 1000 only resets an element's height. An unknown code such as 4242 is
// popped and makes no call.
const BackCase kBackCases[] = {
    // A popup opened from the side panel goes back past the panel.
    {"PanelPopupOverRightPanel",
     {0, 1, 2, 5, 52},
     1,
     {0, 1, 2},
     {{"ClosePopUpM", {".panel-popup"}},
      {"ClearePopupContent", {".panel-popup"}},
      {"ClosePanel", {".panel-right"}}}},
    // The side panel leaves its own place only: the school part stays.
    {"RightPanelOverSchoolPart", {0, 1, 2, 5}, 1, {0, 1, 2}, {{"ClosePanel", {".panel-right"}}}},
    {"RightPanelOverLastCode", {1, 5}, 1, {1}, {{"ClosePanel", {".panel-right"}}}},
    {"TilePopup",
     {0, 1, 2, 11},
     1,
     {0, 1, 2},
     {{"ClosePopUpM", {".FirstTab-popup"}}, {"ClearePopupContent", {".FirstTab-popup"}}}},
    {"PasswordPanelHidesItsToolbar",
     {0, 1, 5, 51},
     1,
     {0, 1, 5},
     {{"ClosePopUpM", {".panel-popup"}},
      {"ClearePopupContent", {".panel-popup"}},
      {"AddOrRemoveClass", {"1", ".display-none", "panel-popup-toolbar"}}}},
    {"TeacherPopup19",
     {1, 2, 19},
     1,
     {1, 2},
     {{"ClosePopUpM", {".FirstTab-popup"}}, {"ClearePopupContent", {".FirstTab-popup"}}}},
    {"ParentPopup19",
     {1, 2, 19},
     2,
     {1, 2},
     {{"ClosePopUpM", {".edit-popup"}}, {"ClearePopupContent", {".edit-popup"}}}},
    {"KeypadOverChat", {1, 2, 32, 1000}, 1, {1, 2, 32}, {{"Setheight", {"messagekeyboard", "1"}}}},
    {"UnknownCode", {1, 2, 4242}, 1, {1, 2}, {}},
};

class BackStepTable : public NavigationTest, public ::testing::WithParamInterface<BackCase> {};

// Even a step that pops two codes asks the page only once.
TEST_P(BackStepTable, PopsAndClosesWhatTheCodeOpened) {
  const BackCase& c = GetParam();
  SetStack(c.before);
  Form().CurentUser = c.curentUser;
  // No BackFunk answer is set, and every case still expects the pop, so the fake's default reply
  // lets the client take the step.
  Nav().BackFunc();
  EXPECT_EQ(Form().Stack, c.after);
  EXPECT_THAT(Effects(), ElementsAreArray(c.effects));
  EXPECT_EQ(page.CallsOf("BackFunk").size(), 1u);
}

// The case names become test names, so each must be a valid gtest identifier (letters, digits,
// underscores).
INSTANTIATE_TEST_SUITE_P(Codes, BackStepTable, ::testing::ValuesIn(kBackCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The attendance table is filtered so that every row is hidden. Leaving kPlaceAttendance must
// still drop the rows the filter hides and switch the filter off.
TEST_F(NavigationTest, ClosingAListPopupDropsItsFilteredRows) {
  TMemTable& entries = Form().Feature<TAttendance>()->TmpMemTable;
  entries.Assign({{"A", FieldType::Integer}}, {{FieldValue::Integer(1)}});
  entries.SetFilter([](const TMemTable&, const TMemTable::Row&) { return false; });
  entries.SetFiltered(true);
  SetStack({1, 2, kPlaceAttendance});
  Nav().BackFunc();
  EXPECT_TRUE(entries.AllRows().empty());
  EXPECT_FALSE(entries.Filtered());
  EXPECT_EQ(page.CallsOf("ClosePopUpM").size(), 1u);
}

// Codes 31 and 53 are closed through named section hooks. Here the hooks are swapped for
// recorders, so the test sees the argument each one receives.
TEST_F(NavigationTest, PlacesOfOtherSectionsGoThroughTheirSeams) {
  std::vector<std::string> ran;
  for (const char* name : {"TabPageClick", "SurveyCheckOptional"})
    Form().Sections.Replace(name, [&ran, name](const TSectionArgs& a) {
      ran.push_back(std::string(name) + "(" + a.at(0) + ")");
    });
  // Leaving 31 calls TabBack for tab 3 and runs TabPageClick(3).
  SetStack({1, 2, 31});
  Nav().BackFunc();
  EXPECT_THAT(page.CallsOf("TabBack"), ElementsAre(Call{"TabBack", {"#tab-3", ".T3Butn"}}));
  // Leaving 53 runs SurveyCheckOptional(1) and closes .panel-popup. That is why the last
  // ClosePopUpM call is the one checked.
  SetStack({1, 2, 53});
  Nav().BackFunc();
  EXPECT_THAT(ran, ElementsAre("TabPageClick(3)", "SurveyCheckOptional(1)"));
  EXPECT_EQ(page.CallsOf("ClosePopUpM").back(), (Call{"ClosePopUpM", {".panel-popup"}}));
}

TEST_F(NavigationTest, PreCurentPlaceIsTheCodeLeftOnTop) {
  SetStack({0, 1, 2, 52});
  Nav().BackFunc();
  // Popping 52 from {0,1,2,52} leaves 2 on top. PreCurentPlace holds that new top, not the popped
  // code.
  EXPECT_EQ(Nav().PreCurentPlace, 2);
}

TEST_F(NavigationTest, NothingHappensWithOneCodeOrNone) {
  // The stack is copied in each round, so the comparison below checks it against the value that
  // was set.
  for (std::vector<int> stack : {std::vector<int>{1}, std::vector<int>{}}) {
    SetStack(stack);
    Nav().BackFunc();
    EXPECT_EQ(Form().Stack, stack);
  }
  EXPECT_TRUE(page.calls.empty());
}

TEST_F(NavigationTest, TheTopCodeStaysWhenThePageHandledTheStep) {
  // Each of these answers means the page took the step itself: the client keeps 41 and closes
  // nothing.
  for (const char* yes : {"true", "True", "-1", "1"}) {
    page.functionResults["BackFunk"] = yes;
    SetStack({0, 1, 41});
    Nav().BackFunc();
    EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 41})) << yes;
  }
  EXPECT_TRUE(Effects().empty());
  // An unreadable answer lets the client do the step.
  page.functionResults["BackFunk"] = "maybe";
  // The stack is still {0,1,41} from the last round. An answer that cannot be read counts as not
  // handled, so 41 is popped.
  Nav().BackFunc();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
}

TEST_F(NavigationTest, BackStepsWaitForATransferToEnd) {
  SetStack({0, 1, 41});
  // While a transfer's timer runs, the step neither asks the page nor pops. Once the timer stops,
  // the same call steps as usual.
  Form().Feature<TFileTransfer>()->UploadTimer.SetEnabled(true);
  Nav().BackFunc();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 41}));
  EXPECT_TRUE(page.calls.empty());
  Form().Feature<TFileTransfer>()->UploadTimer.SetEnabled(false);
  Nav().BackFunc();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
}

TEST_F(NavigationTest, PressesWhileThePageHasNotAnsweredAreIgnored) {
  page.deferBackFunk = true;
  SetStack({0, 1, 2, 41, 42});
  // Two page BackFunc() commands and one key press while the question is unanswered leave a single
  // pending question. The later presses are dropped, not queued.
  Command("BackFunc()");
  Command("BackFunc()");
  Form().BackKey();
  EXPECT_EQ(page.pending.size(), 1u);
  EXPECT_TRUE(Nav().BackPending());
  // Answer runs the held callbacks at once, so the stack can be checked on the next line.
  page.Answer("false");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2, 41}));
  EXPECT_FALSE(Nav().BackPending());
  EXPECT_TRUE(page.pending.empty());
  Form().BackKey();
  // An empty answer counts like "false": the client pops 41.
  page.Answer("");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
}

// A step from code (a saved password closing its panel) while the page still
// answers a press: both run, one after the other.
TEST_F(NavigationTest, AStepFromCodeWaitsForTheAnswerBeforeIt) {
  page.deferBackFunk = true;
  SetStack({0, 1, 2, 5, 51});
  Form().BackKey();
  // Unlike a page command or a key press, a direct BackFunc call made while a question waits is
  // queued. It asks its own question once the first answer has been handled.
  Nav().BackFunc();
  ASSERT_EQ(page.pending.size(), 1u);
  page.Answer("false");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2, 5}));
  ASSERT_EQ(page.pending.size(), 1u) << "the step from code was dropped";
  // The second answer pops 5: {0,1,2,5,51} becomes {0,1,2,5} and then {0,1,2}.
  page.Answer("false");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(Nav().BackPending());
}

// The page reports every close of the side panel. A tap beside it closed it
// without a back step, so its place is left; a close the client made itself
// finds the place gone or a step under way, and leaves nothing more.
TEST_F(NavigationTest, APanelClosedByThePageLeavesOnlyItsOwnPlace) {
  Nav().EnterMainPage();
  Command("KelvoSchoolMainPage()");
  // Stack.Codes() copies the codes, so later steps cannot change this expected value.
  const std::vector<int> school = Form().Stack.Codes();
  ASSERT_EQ(school.back(), 2);

  Command("Navbar()");
  ASSERT_EQ(Form().Stack.back(), kPlaceRightPanel);
  // With the panel on top, PanelClosed pops it: a tap beside the panel.
  Command("PanelClosed()");
  EXPECT_EQ(Form().Stack, school) << "tapped beside";

  Command("Navbar()");
  Form().BackKey();
  // The back key has already popped the panel, so this report finds nothing of the panel to pop.
  Command("PanelClosed()");
  EXPECT_EQ(Form().Stack, school) << "closed by the back key";

  Command("Navbar()");
  Command("PanelListClick(1)");  // the password form, over the school part
  const std::vector<int> form = Form().Stack.Codes();
  Command("PanelClosed()");
  // The form opened from the panel has replaced it, so the report leaves the form's stack as it
  // is.
  EXPECT_EQ(Form().Stack, form) << "closed for a form opened from it";

  Command("TabPageClick(1)");
  page.deferBackFunk = true;
  Command("Navbar()");
  Form().BackKey();
  Command("PanelClosed()");
  // The PanelClosed report came while the back key's question waited, so the answer pops the panel
  // once and nothing more is pending.
  page.Answer("false");
  EXPECT_EQ(Form().Stack, school) << "closed while the back key's step waited";
  EXPECT_TRUE(page.pending.empty());
}

// The page answers after the stack may have changed: the step leaves the
// place that was on top when it began, or nothing when that place is gone.
struct RaceCase {
  const char* name;
  std::vector<int> before;
  const char* meanwhile;  // a command from the page before the answer
  std::vector<int> after;
};

void PrintTo(const RaceCase& c, std::ostream* os) {
  *os << c.name;
}

// Each step was asked about 52. If 41 was pushed meanwhile, {0,1,2,52,41} loses 52 from under it,
// giving {0,1,2,41}. If 52 was pushed again, {0,1,2,52,52} loses a single copy. If a tab already
// dropped 52, the answer pops nothing.
const RaceCase kRaceCases[] = {
    {"PlacePushedMeanwhileStays", {0, 1, 2, 52}, "StackPush(41)", {0, 1, 2, 41}},
    {"KeypadOpenedMeanwhileStays", {0, 1, 2, 52}, "VirtualKeyboardShownStack()", {0, 1, 2, 1000}},
    // A tab dropped the place already; the school part under it must stay.
    {"PlaceLeftMeanwhile", {0, 1, 2, 52}, "TabPageClick(1)", {0, 1, 2}},
    {"SamePlaceOpenedAgain", {0, 1, 2, 52}, "StackPush(52)", {0, 1, 2, 52}},
};

class BackStepRace : public NavigationTest, public ::testing::WithParamInterface<RaceCase> {};

TEST_P(BackStepRace, TheAnswerLeavesOnlyThePlaceItWasAskedFor) {
  const RaceCase& c = GetParam();
  page.deferBackFunk = true;
  SetStack(c.before);
  Command("BackFunc()");
  Command(c.meanwhile);
  page.Answer("false");
  EXPECT_EQ(Form().Stack, c.after);
  EXPECT_FALSE(Nav().BackPending());
}

INSTANTIATE_TEST_SUITE_P(Meanwhile, BackStepRace, ::testing::ValuesIn(kRaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// From anywhere in the school part, the back arrow or the back key leads to
// the work-mode page (where sign-out is) and only then to the exit rule.
struct WayBackCase {
  const char* name;
  std::vector<const char*> commands;  // what the user did in the school part
};

void PrintTo(const WayBackCase& c, std::ostream* os) {
  *os << c.name;
}

// Command sequences that leave the user on different screens of the school part before the back
// presses start.
const WayBackCase kWayBackCases[] = {
    {"HomeTab", {"TabPageClick(1)"}},
    {"ChatThenHomeTab", {"TabPageClick(3)", "TabPageClick(1)"}},
    {"HelpTab", {"TabPageClick(4)"}},
    {"SidePanel", {"Navbar()"}},
    {"SidePanelOnAnotherTab", {"TabPageClick(2)", "Navbar()"}},
    {"PasswordFromSidePanel", {"Navbar()", "PanelListClick(1)"}},
    {"SidePanelThenTab", {"Navbar()", "TabPageClick(1)", "Navbar()"}},
    {"TilePopupThenTab", {"StackPush(11)", "TabPageClick(2)"}},
};

enum class BackBy { Arrow, Key };

// Sets the text gtest shows for this parameter in failure output.
void PrintTo(BackBy by, std::ostream* os) {
  *os << (by == BackBy::Arrow ? "arrow" : "key");
}

class WayBackToWorkMode : public NavigationTest,
                          public ::testing::WithParamInterface<std::tuple<WayBackCase, BackBy>> {
 protected:
  // The arrow is the page's BackFunc() command; the key goes through the form's BackKey.
  void Back(BackBy by) {
    if (by == BackBy::Arrow)
      Command("BackFunc()");
    else
      Form().BackKey();
  }
  // The work-mode page counts as shown when markup written into MainPage-page holds
  // WorkModeLogOut. at() fails the test on a call with too few arguments.
  bool WorkModePageShown() const {
    for (const auto& c : page.CallsOf("JsRunSimple"))
      if (c.args.at(1) == "MainPage-page" &&
          c.args.at(0).find("WorkModeLogOut") != std::string::npos)
        return true;
    return false;
  }
};

TEST_P(WayBackToWorkMode, GoingBackFarEnoughReachesIt) {
  const auto& [c, by] = GetParam();
  Nav().EnterMainPage();
  Command("KelvoSchoolMainPage()");
  for (const char* command : c.commands) Command(command);
  // Clearing the calls here means only the back presses can show the work-mode page or a toast.
  page.Clear();
  // Five presses bound the loop, so a route that never reaches the page ends and fails the
  // assertion below.
  for (int press = 0; press < 5 && !WorkModePageShown(); ++press) Back(by);
  ASSERT_TRUE(WorkModePageShown()) << Form().Stack;
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
  EXPECT_TRUE(page.CallsOf("ShowToastMsg").empty());
  // From there the exit rule applies (the arrow of the school frame is gone).
  Form().BackKey();
  EXPECT_EQ(page.CallsOf("ShowToastMsg").size(), 1u);
  EXPECT_FALSE(shell.closed);
}

INSTANTIATE_TEST_SUITE_P(SchoolPart, WayBackToWorkMode,
                         ::testing::Combine(::testing::ValuesIn(kWayBackCases),
                                            ::testing::Values(BackBy::Arrow, BackBy::Key)),
                         [](const auto& info) {
                           // Joins the case name and the way back, e.g. HomeTabArrow, so every
                           // combination gets its own test name.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == BackBy::Arrow ? "Arrow" : "Key");
                         });

TEST_F(NavigationTest, EachPageLoadRootsTheStackAfresh) {
  SetStack({0, 1, 2, 5, 51});
  // A page load drops the whole stack, even the deep {0,1,2,5,51}, down to {0}.
  Command("firstPageloaded()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0}));
  Command("FirstPageStackPush()");
  Nav().EnterMainPage();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
}

TEST_F(NavigationTest, ALateAnswerAfterTheFormIsGoneDoesNothing) {
  page.deferBackFunk = true;
  SetStack({0, 1, 41});
  Nav().BackFunc();
  // Destroying the form while its question is held must leave the late callback with nothing to
  // close.
  form.reset();
  page.Answer("false");
  EXPECT_TRUE(page.CallsOf("ClosePopUpM").empty());
}

TEST_F(NavigationTest, FirstPageStackPushPutsTheMainPageUnderAnEmptyStack) {
  // On an empty stack the first push gives {1,0}. A second push adds one more 0.
  Command("FirstPageStackPush()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{1, 0}));
  Command("FirstPageStackPush()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{1, 0, 0}));
}

TEST_F(NavigationTest, KeypadIsPushedOnceAndItsClosingStepsBack) {
  SetStack({0, 1, 2});
  Command("VirtualKeyboardShownStack()");
  // The second keyboard report does not push 1000 again.
  Command("VirtualKeyboardShownStack()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2, 1000}));
  Command("KeyPadClosed()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
  // Not on top: the keypad's closing leaves the stack alone.
  Command("KeyPadClosed()");
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
}

TEST_F(NavigationTest, BackKeyAtTheRootWarnsThenCloses) {
  for (std::vector<int> root : {std::vector<int>{0, 1}, std::vector<int>{0}, std::vector<int>{}}) {
    SetStack(root);
    shell.closed = false;
    // ExitTimer is switched off so that each root starts from the first press, which only warns.
    Form().ExitTimer.SetEnabled(false);
    // FormKeyUp returns true when it handles the back key. At these stacks the first press warns
    // and leaves the stack as it is.
    EXPECT_TRUE(Nav().FormKeyUp(kBackKeyCode));
    EXPECT_FALSE(shell.closed);
    EXPECT_EQ(Form().Stack, root);
    // The second press closes the shell. Over the three roots that gives three toasts and no
    // BackFunk question.
    Form().BackKey();
    EXPECT_TRUE(shell.closed);
  }
  EXPECT_EQ(page.CallsOf("ShowToastMsg").size(), 3u);
  EXPECT_TRUE(page.CallsOf("BackFunk").empty());
}

TEST_F(NavigationTest, BackKeyElsewhereStepsBackAndOtherKeysPass) {
  SetStack({0, 1, 2, 41});
  // Key 27 is not handled: FormKeyUp returns false and the stack keeps its four codes.
  EXPECT_FALSE(Nav().FormKeyUp(27));
  EXPECT_EQ(Form().Stack.size(), 4u);
  Form().BackKey();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(page.CallsOf("ShowToastMsg").empty());
}

// While the user waits for the server, the back key gives the wait up first:
// at the pages and the school's home it does no more (no offer to close the
// program), on a screen above them it also leaves that screen. The answer
// draws nothing.
TEST_F(NavigationTest, TheBackKeyGivesAWaitUpBeforeAnythingElse) {
  struct Case {
    std::vector<int> stack;
    std::vector<int> after;
  };
  // At {0}, {0,1} and {0,1,2} cancelling the wait is all the key does. At {0,1,2,41} it also pops
  // 41.
  const Case cases[] = {
      {{0}, {0}}, {{0, 1}, {0, 1}}, {{0, 1, 2}, {0, 1, 2}}, {{0, 1, 2, 41}, {0, 1, 2}}};
  for (const Case& c : cases) {
    SetStack(c.stack);
    page.Clear();
    bool drawn = false;
    // Every continuation sets drawn, so any answer delivered after the cancel would fail the test.
    Form()
        .Requester.Request({"List", {}, "Op"})
        .OnRows([&](TMemTable&) { drawn = true; })
        .OnEmpty([&] { drawn = true; })
        .OnFail([&] { drawn = true; })
        .Send();
    ASSERT_TRUE(Form().Requester.Waiting());
    Form().BackKey();
    EXPECT_FALSE(Form().Requester.Waiting());
    ui.RunPending();
    EXPECT_FALSE(drawn);
    EXPECT_EQ(Form().Stack, c.after);
    EXPECT_TRUE(page.CallsOf("ShowToastMsg").empty()) << "no offer to close";
    EXPECT_FALSE(shell.closed);
  }
}

TEST_F(NavigationTest, TheExamScreenCanHoldTheBackKey) {
  SetStack({0, 1, 162});
  bool hold = true;
  // While the hook returns true, neither the key nor a direct BackFunc pops or calls the page.
  Nav().HoldsBackKey = [&] { return hold; };
  Form().BackKey();
  Nav().BackFunc();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1, 162}));
  EXPECT_TRUE(page.calls.empty());
  hold = false;
  Form().BackKey();
  EXPECT_EQ(Form().Stack, (std::vector<int>{0, 1}));
}

TEST_F(NavigationTest, LaterScreensAddCodesAndNewTopRules) {
  std::vector<std::string> seen;
  // A back action on 602 receives the popped code and the new top (16). The new-top action for 16
  // then runs after it.
  Nav().SetBackAction({602}, [&](const BackStep& s) {
    seen.push_back("back " + std::to_string(s.popped) + " to " + std::to_string(s.newTop));
  });
  Nav().SetNewTopAction(
      16, [&](const BackStep& s) { seen.push_back("top 16 after " + std::to_string(s.popped)); });
  // Skip suppresses the new-top action, so popping 800 onto 16 records only "registry".
  Nav().SetBackAction(
      {800}, [&](const BackStep&) { seen.push_back("registry"); }, TNavigation::NewTop::Skip);
  Nav().SetClosesSheet({183}, ".ActionSheet");
  SetStack({1, 2, 16, 602});
  Nav().BackFunc();
  SetStack({1, 2, 16, 800});
  Nav().BackFunc();
  SetStack({1, 2, 183});
  Nav().BackFunc();
  EXPECT_THAT(seen, ElementsAre("back 602 to 16", "top 16 after 602", "registry"));
  EXPECT_THAT(Effects(), ElementsAre(Call{"CloseSheet", {".ActionSheet"}}));
}

TEST_F(NavigationTest, ConfirmAnswersGoToTheirIndex) {
  std::vector<std::string> sent;
  // Index 32 has only a confirm handler. Index 53 has handlers for both buttons.
  Nav().SetConfirmAction(32, [&](const std::string& date) { sent.push_back("yes " + date); });
  Nav().SetConfirmAction(
      53, [&](const std::string&) { sent.push_back("tile"); },
      [&](const std::string&) { sent.push_back("tile"); });
  // Cancel on 32 has no handler, so nothing runs.
  Command("DilogCancelKeyPeress(32,'')");
  EXPECT_TRUE(sent.empty());
  Command("DilogKeyPeress(32,'')");
  // Index 162 has no action, so this answer is ignored. The '' date of 32 reaches its handler as
  // an empty string, giving "yes ".
  Command("DilogKeyPeress(162,'1403/01/02')");
  Command("DilogCancelKeyPeress(53,'')");
  Command("DilogKeyPeress(53,'')");
  EXPECT_THAT(sent, ElementsAre("yes ", "tile", "tile"));
}

TEST_F(NavigationTest, StackPushComesFromThePage) {
  // On an empty stack the pushes stack up in the order sent.
  Command("StackPush(41)");
  Command("StackPush(5)");
  EXPECT_EQ(Form().Stack, (std::vector<int>{41, 5}));
}

}  // namespace
}  // namespace kelvo::test
