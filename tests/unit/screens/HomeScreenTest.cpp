// The home tiles and tabs against a real form: permission, prerequisites,
// badge reset and the (tile, role) dispatch.
#include <gtest/gtest.h>

#include "ScreenFixture.h"
#include "app/Navigation.h"
#include "screens/Badges.h"
#include "screens/Home.h"

namespace kelvo::test {
namespace {

// The toast a manager gets on pressing a class-bound tile while CurentClassId is 0.
const std::string kChooseClass = "لطفا کلاس مد نظر خود را از قسمت پنل کاربري انتخاب نماييد.";

class HomeScreenTest : public ScreenTest {
 protected:
  THome& home() { return *form.Feature<THome>(); }
  // Dispatches the HomeListClick command that the tile's markup carries, with the badge number
  // first and the tile number second. Badge 0 has no table entry, so Click(0, tile) tests the tile
  // alone. The ASSERT here only returns from this helper, so a failure is reported but the calling
  // test goes on.
  void Click(int bg, int tile) {
    ASSERT_TRUE(
        form.Commands().Dispatch({"HomeListClick", {std::to_string(bg), std::to_string(tile)}}));
  }
};

TEST_F(HomeScreenTest, SectionTheSchoolHasNotEnabledIsRefusedWithItsNameInRed) {
  // kAll without bit 0x4, the bus section's bit, so tile 4 is refused with the section name
  // highlighted, before anything is pushed or drawn.
  SignIn(1, kAll & ~0x4);
  WithClasses();
  Click(3, 4);
  EXPECT_EQ(Toasts(),
            std::vector<std::string>{
                "قسمت <label class='kv-toast-name'>سرويس</label> براي مدرسه شما فعال نيست"});
  EXPECT_TRUE(form.Stack.empty());
  EXPECT_TRUE(sections.empty());
}

TEST_F(HomeScreenTest, TimetableAndAttendanceAreNeverRefusedByTheSchool) {
  // Permission 0 clears every school bit, yet tiles 2 and 3 open anyway, and the stack holds their
  // places 11 and 12 in press order.
  SignIn(1, 0);
  WithClasses();
  Click(0, 2);
  Click(2, 3);
  EXPECT_TRUE(Toasts().empty());
  EXPECT_EQ(form.Stack, (std::vector<int>{11, 12}));
  EXPECT_EQ(sections,
            (std::vector<std::string>{"DrowClassProgram(17,1)", "DrowAbsents(17,5,1405/09/21)"}));
}

// No class list is loaded, so the first press on tile 6 only asks for the teacher's classes with
// TeacherID 17. After Settle the reply's ClassId 5 becomes CurentClassId and no popup opens.
TEST_F(HomeScreenTest, TeacherWithoutClassListOnlyLoadsIt) {
  SignIn(1, kAll);
  server.On("hozorghiabTeacherClass", [](const ReceivedRequest&) {
    return "_[{\"ClassId\":5,\"ClassName\":\"7A\",\"Classlev\":9}]";
  });
  Click(5, 6);
  EXPECT_TRUE(form.Stack.empty());
  EXPECT_TRUE(sections.empty());
  Settle();
  ASSERT_EQ(server.Received().size(), 1u);
  EXPECT_EQ(server.Received()[0].Field("TeacherID"), "17");
  // The press only loaded the list; the user is asked to press again.
  EXPECT_EQ(Toasts(), std::vector<std::string>{"لطفا دوباره تلاش نمایید"});
  EXPECT_EQ(form.CurentClassId, 5);
  EXPECT_TRUE(page.CallsOf("OpenPopUpM").empty());
}

// The server must see exactly one new request per role, and its SP field names the list that role
// needs first. The empty replies leave nothing to open, so no section is drawn.
TEST_F(HomeScreenTest, PrerequisitesOfEachRole) {
  struct Case {
    int role;
    std::string expectedProcedure;  // the load a first press starts
  };
  const Case cases[] = {
      {2, "ParentChildrenList"},
      {3, "GetStdId"},
      {4, "SchoolClassesList"},
  };
  for (const auto& c : cases) {
    SignIn(c.role, kAll);
    server.On(c.expectedProcedure, [](const ReceivedRequest&) { return "_[]"; });
    const auto before = server.Received().size();
    Click(11, 12);
    Settle();
    ASSERT_EQ(server.Received().size(), before + 1) << c.role;
    EXPECT_EQ(server.Received().back().Field("SP"), c.expectedProcedure);
  }
  EXPECT_TRUE(sections.empty());
  EXPECT_TRUE(form.Stack.empty());
}

TEST_F(HomeScreenTest, LoadedButEmptyListsAreToldNotRetried) {
  SignIn(1, kAll);
  // A list that already holds an item counts as loaded even when that item says it is empty. The
  // press then explains instead of fetching again, which zero server hits prove.
  form.ClassStringList = Element("li").Add("no classes");
  Click(11, 12);
  SignIn(2, kAll);
  form.StudentStringList = Element("li").Add("no children");
  Click(11, 12);
  EXPECT_EQ(Toasts(), (std::vector<std::string>{"براي شما کلاسي تعريف نشده است.",
                                                "براي شما دانش آموزي تعريف نشده است."}));
  EXPECT_EQ(server.Hits(), 0u);
}

TEST_F(HomeScreenTest, ManagerNeedsAClassForTheTimetableTeacherDoesNot) {
  SignIn(4, kAll);
  WithClasses();
  // The manager has classes but none is chosen, so the timetable is refused; the teacher signed in
  // right after opens it with no choice made.
  form.CurentClassId = 0;
  Click(0, 2);
  EXPECT_EQ(Toasts(), std::vector<std::string>{kChooseClass});
  EXPECT_TRUE(form.Stack.empty());

  SignIn(1, kAll);
  Click(0, 2);
  EXPECT_EQ(form.Stack, std::vector<int>{11});
  EXPECT_EQ(sections, std::vector<std::string>{"DrowClassProgram(17,1)"});
}

TEST_F(HomeScreenTest, ExamTilePushesItsPlaceOnce) {
  SignIn(3, kAll);
  form.StdID = 44;
  // Pressing the exam tile twice draws the list twice but pushes kExamPlace only once, so the
  // stack never holds a duplicate. The list is written into the exam popup's content element.
  Click(6, 7);
  Click(6, 7);
  EXPECT_EQ(form.Stack, std::vector<int>{THome::kExamPlace});
  EXPECT_EQ(sections, (std::vector<std::string>{"ExamListForStdDrow(1)", "ExamListForStdDrow(1)"}));
  EXPECT_EQ(page.CallsOf("JsRunSimple").at(0).args.at(1), "Azmon-popup-pagecontent");
}

TEST_F(HomeScreenTest, WorkbookReadsTheLevelOfTheCurrentClassNotOfTheCursorRow) {
  SignIn(1, kAll);
  WithClasses();
  // Each time, the table cursor is put on the row of the other class, so the outcome shows that
  // the level is found through CurentClassId: class 9 refuses the workbook and class 5 opens place
  // 17.
  form.CurentClassId = 9;  // level 5, while the list's cursor stays on level 9
  form.ClassListMemTable.First();
  Click(7, 8);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"قسمت کارنامه براي کاربري شما تعريف نشده است."});
  form.CurentClassId = 5;
  form.ClassListMemTable.Last();
  Click(7, 8);
  EXPECT_EQ(sections, std::vector<std::string>{"WorkbookDrowTeacher(-1)"});
  EXPECT_EQ(form.Stack, std::vector<int>{17});
}

// One row per (tile, role): the toast it shows, or the place it pushes and
// the section it reaches.
TEST_F(HomeScreenTest, DispatchTable) {
  // An empty toast means the tile opened, place 0 means nothing is pushed, and an empty section
  // means nothing is drawn; otherwise only the first section drawn is compared.
  struct Case {
    int tile, role;
    std::string toast;
    int place;
    std::string section;
  };
  const Case cases[] = {
      {0, 2, "", 601, "DrowSalTList()"},
      // One outcome per tile, in the words of the tile's own section.
      {1, 5, "قسمت کلاس آنلاين براي کاربري شما تعريف نشده است.", 0, ""},
      {1, 3, "", 700, "OnlineClassListDrow(1,1)"},  // 1405/09/21 is a Saturday
      {2, 5, "برنامه کلاسي براي کاربري شما تعريف نشده است.", 0, ""},
      {3, 5, "قسمت حضور غياب براي کاربري شما فعال نيست.", 0, ""},
      {3, 2, "", 12, "DrowPresentAbsentParent(17)"},
      {3, 3, "", 12, "DrowPresentAbsentStd()"},
      {4, 1, "قسمت سرويس براي کاربري شما فعال نيست.", 0, ""},
      {4, 5, "", 13, "SetMapFab()"},
      {5, 5, "قسمت  نمرات براي کاربري شما تعريف نشده است.", 0, ""},
      {5, 4, "", 14, "DrowRecordGrade1(4,17,5)"},
      {5, 3, "", 14, "GraidDrowForStd()"},
      {6, 5, "قسمت تکاليف براي کاربري شما تعريف نشده است.", 0, ""},
      {6, 1, "", 15, "DrowHomeworkCourse(1,17,5)"},
      {6, 2, "", 15, "DrowparenthomeworkCourse(17,2)"},
      {7, 5, "قسمت آزمون براي کاربري شما تعريف نشده است.", 0, ""},
      {7, 1, "", 16, "ExamCourseListDrow()"},
      {8, 2, "", 17, "WorkbookListDrow()"},
      {8, 4, "", 17, "WTypeDrowForManager()"},
      {8, 5, "قسمت کارنامه براي کاربري شما تعريف نشده است.", 0, ""},
      {9, 4, "", 18, "ConsentLetterDrow()"},
      {9, 1, "قسمت رضايت نامه براي کاربري شما تعريف نشده است.", 0, ""},
      {10, 1, "", 19, "DisciplineCasesDrow()"},
      {10, 2, "", 19, "StudentDisciplineDrow(31)"},
      {10, 3, "", 19, "StudentDisciplineDrow(17)"},
      {10, 5, "قسمت موارد انضباطي براي کاربري شما تعريف نشده است.", 0, ""},
      {11, 2, "", 23, "FinancePaymentForStudentDrow()"},
      {11, 3, "امور مالي براي کاربري شما تعريف نشده است.", 0, ""},
      {12, 5, "", 20, "DrowEvent(17)"},
      {13, 4, "", 53, "SurveyDrowForManager()"},
      {13, 5, "قسمت نظر سنجي براي کاربري شما تعريف نشده است.", 0, ""},
      {13, 3, "", 53, "SurveyDrowForOther()"},
  };
  for (const auto& c : cases) {
    SignIn(c.role, kAll);
    WithClasses();
    // Every row gets child 31, a current student, a StdID and an empty stack, so the role and the
    // tile alone decide the result; for example, a parent on tile 10 reaches
    // StudentDisciplineDrow(31).
    Fill(form.StudentListMemTable, "[{\"StdUserId\":31,\"stdSname\":\"Sara\"}]");
    form.StudentStringList = Element("li").Add("children");
    form.CurentStudentId = "31";
    form.StdID = 44;
    form.Feature<TNavigation>()->ResetStack({});
    sections.clear();
    page.Clear();
    Click(0, c.tile);
    const std::string where = "tile " + std::to_string(c.tile) + " role " + std::to_string(c.role);
    EXPECT_EQ(Toasts(),
              c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast})
        << where;
    EXPECT_EQ(form.Stack, c.place ? std::vector<int>{c.place} : std::vector<int>{}) << where;
    if (!c.toast.empty()) {
      EXPECT_TRUE(page.CallsOf("OpenPopUp").empty()) << where << ": a refusal opens nothing";
    }
    if (!c.section.empty()) {
      ASSERT_FALSE(sections.empty()) << where;
      EXPECT_EQ(sections.front(), c.section) << where;
    } else {
      EXPECT_TRUE(sections.empty()) << where;
    }
  }
}

TEST_F(HomeScreenTest, PreRegistrationTileShowsOnlyForAParentOfAnEnabledSchool) {
  struct Case {
    int role;
    long long permission;
    bool hidden;
  };
  // 0x10000 is the pre-registration bit. The tile stays visible only for role 2 with that bit, and
  // hiding it takes exactly one AddOrRemoveClass on HomePageBtn0.
  for (const Case c : {Case{2, kAll, false}, Case{2, kAll & ~0x10000, true}, Case{1, kAll, true}}) {
    SignIn(c.role, c.permission);
    page.Clear();
    home().DrowHome(false);
    const auto hides = page.CallsOf("AddOrRemoveClass");
    EXPECT_EQ(hides.size(), c.hidden ? 1u : 0u) << c.role;
    if (c.hidden) {
      EXPECT_EQ(hides[0].args, (std::vector<std::string>{"1", "display-none", "HomePageBtn0"}));
    }
  }
}

TEST_F(HomeScreenTest, DrowHomeAfterSignInLoadsWhatTheRoleNeeds) {
  SignIn(3, kAll);
  for (const char* p : {"StudentClassDetails", "GetStdId"}) {
    server.On(p, [](const ReceivedRequest&) { return "_[]"; });
  }
  // A student's draw after sign-in requests StudentClassDetails and then GetStdId, in that order,
  // with no retry toast such as a press would earn. The grid goes into tab-1 with the role name in
  // it.
  home().DrowHome(true);
  Settle();
  EXPECT_EQ(Procedures(), (std::vector<std::string>{"StudentClassDetails", "GetStdId"}));
  // Loads nobody pressed for ask for no second press.
  EXPECT_TRUE(Toasts().empty());
  ASSERT_FALSE(page.CallsOf("JsRunSimple").empty());
  EXPECT_EQ(page.CallsOf("JsRunSimple")[0].args[1], "tab-1");
  EXPECT_NE(page.CallsOf("JsRunSimple")[0].args[0].find("(دانش آموز)"), std::string::npos);

  // A driver's draw needs no list, so the hit count does not move.
  SignIn(5, kAll);
  const auto before = server.Hits();
  home().DrowHome(true);
  Settle();
  EXPECT_EQ(server.Hits(), before);
}

TEST_F(HomeScreenTest, ChatTabOpensOnlyWithEveryChatBit) {
  // 0xfe0000 is the whole chat mask, so tab 3 draws the chat, cuts the stack back to 0, 1, 2 and
  // makes 3 the current place.
  SignIn(1, 0xfe0000);
  form.Commands().Dispatch({"TabPageClick", {"3"}});
  EXPECT_EQ(sections, std::vector<std::string>{"DrowChat(1,17)"});
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(form.CurentPlace, 3);

  // Dropping the single bit 0x400000 refuses the chat. In order, the title is cleared and then
  // set, a notchat placeholder replaces tab 3's content, and the refusal is written into it.
  SignIn(1, 0xfe0000 & ~0x400000);
  sections.clear();
  page.Clear();
  form.Commands().Dispatch({"TabPageClick", {"3"}});
  EXPECT_TRUE(sections.empty());
  const auto shown = Shown();
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(shown[0], "JsRunSimple:|navbar-title");
  EXPECT_EQ(shown[1], "JsRunSimple:پیام|navbar-title");
  EXPECT_EQ(shown[2], "JsRun:<div id=\"notchat\"></div>|tab-3|-1|-1");
  EXPECT_NE(shown[3].find("قسمت چت  برای مدرسه شما فعال نیست."), std::string::npos);
  EXPECT_NE(shown[3].find("|notchat"), std::string::npos);
}

// Whatever was open over the school part goes; the school part stays, so
// going back from any tab still leads to the work-mode page.
TEST_F(HomeScreenTest, TabsDropWhatWasOpenAndKeepTheSchoolPart) {
  SignIn(1, kAll);
  // Places 5 and 52 sit above the school part. Tab 4 pops them and draws the support panel, and
  // tab 9 leaves the same three places.
  form.Feature<TNavigation>()->ResetStack({0, 1, 2, 5, 52});
  form.Commands().Dispatch({"TabPageClick", {"4"}});
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(sections, std::vector<std::string>{"CreatePanelPoshtibani()"});
  form.Commands().Dispatch({"TabPageClick", {"9"}});
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2}));
}

// ---- badges ----

TEST_F(HomeScreenTest, OpeningATileClearsItsBadgeHereAndOnTheServer) {
  SignIn(1, kAll);
  WithClasses();
  // Badge 5 is the BgHomework entry that tile 6 clears. The redraw passes show flag 0 and count 0,
  // and one BadgeCountUpdate sends user 17, value 0 and the column.
  form.BgArray.At(5)->BgValue = 3;
  server.On("BadgeCountUpdate", [](const ReceivedRequest&) { return "OK"; });
  Click(5, 6);
  EXPECT_EQ(form.BgArray.At(5)->BgValue, 0);
  const auto drawn = page.CallsOf("badgenumder");
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].args, (std::vector<std::string>{"0", "0", "BgHomework"}));
  ASSERT_EQ(server.Received().size(), 1u);
  const auto sent = server.Received()[0];
  EXPECT_EQ(sent.Field("SP"), "BadgeCountUpdate");
  EXPECT_EQ(sent.Field("UserId"), "17");
  EXPECT_EQ(sent.Field("value"), "0");
  EXPECT_EQ(sent.Field("Column"), "BgHomework");

  // Already at 0: nothing is sent or drawn.
  page.Clear();
  Click(5, 6);
  EXPECT_EQ(server.Hits(), 1u);
  EXPECT_TRUE(page.CallsOf("badgenumder").empty());
}

TEST_F(HomeScreenTest, SurveyReminderBadgeNumberOutsideTheTableIsIgnored) {
  SignIn(3, kAll);
  form.StdID = 44;
  // With every valid badge set to 1, any entry wrongly matched to the out-of-range number would be
  // reset, redrawn and sent.
  for (int n = 1; n <= kBadgeCount; ++n) form.BgArray.At(n)->BgValue = 1;
  // The survey dialog's answer opens tile 13 with badge number 14.
  form.Feature<TNavigation>()->DilogCancelKeyPeress(53, "");
  EXPECT_EQ(sections, std::vector<std::string>{"SurveyDrowForOther()"});
  EXPECT_EQ(server.Hits(), 0u);
  EXPECT_TRUE(page.CallsOf("badgenumder").empty());
}

// A poll draws the badges whose count changed: the same counts again leave
// the page alone (an idle home screen is polled all day), and a counter that
// is not a number hides its badge.
TEST_F(HomeScreenTest, BadgesDrawnFromThePollRowWhenTheirCountChanges) {
  // Each of the five polls is compared with the counts the one before it left. Poll 2 repeats poll
  // 1 and draws nothing. In poll 3, "many" reads as 0 and hides BgTest. Poll 4 clears the chat
  // with empty text, while BgTest, absent and already 0, is left untouched. Poll 5 omits
  // BgMessage, which is already 0, so the chat is left alone.
  SignIn(1, kAll);
  struct Poll {
    const char* row;
    std::vector<std::vector<std::string>> tiles;  // badgenumder's arguments, in order
    const char* chat;                             // what BgMessage gets; nullptr: untouched
  };
  const Poll polls[] = {
      {R"([{"BgGrade":4,"BgTest":"3","BgMessage":2}])",
       {{"1", "4", "BgGrade"}, {"1", "3", "BgTest"}}, ">2</span>"},
      {R"([{"BgGrade":4,"BgTest":"3","BgMessage":2}])", {}, nullptr},
      {R"([{"BgGrade":4,"BgTest":"many","BgMessage":2}])", {{"0", "0", "BgTest"}}, nullptr},
      {R"([{"BgGrade":5,"BgMessage":0}])", {{"1", "5", "BgGrade"}}, ""},
      {R"([{"BgGrade":5}])", {}, nullptr},
  };
  for (const Poll& poll : polls) {
    SCOPED_TRACE(poll.row);
    page.Clear();
    TMemTable row;
    Fill(row, poll.row);
    form.Feature<TBadges>()->BadgeUpdate(row);
    std::vector<std::vector<std::string>> tiles;
    for (const auto& call : page.CallsOf("badgenumder")) tiles.push_back(call.args);
    EXPECT_EQ(tiles, poll.tiles);
    const auto chat = page.CallsOf("JsRunSimple");
    if (poll.chat == nullptr) {
      EXPECT_TRUE(chat.empty());
      continue;
    }
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].args[1], "BgMessage");
    // find("") would match any text, so a cleared chat badge is compared exactly.
    if (*poll.chat == '\0')
      EXPECT_EQ(chat[0].args[0], "");
    else
      EXPECT_NE(chat[0].args[0].find(poll.chat), std::string::npos);
  }
}

// A driver can use two of the fourteen tiles (the pre-registration tile is
// hidden): the other eleven show dimmed and named unavailable, and a tap on
// one still answers with its refusal. A school's missing section dims too.
TEST_F(HomeScreenTest, TilesTheRoleCannotUseShowDimmedAndStillRefuse) {
  struct Case {
    int role;
    long long permission;
    std::vector<int> usable;
  };
  // A teacher with every bit still lacks tiles 0, 4, 9 and 11. Clearing the bus and survey bits
  // dims 13 as well, since 4 is already off, and a parent can use all fourteen tiles.
  const Case cases[] = {
      {5, kAll, {4, 12}},
      {1, kAll, {1, 2, 3, 5, 6, 7, 8, 10, 12, 13}},
      {1, kAll & ~0x4 & ~0x800, {1, 2, 3, 5, 6, 7, 8, 10, 12}},
      {2, kAll, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("role " + std::to_string(c.role));
    SignIn(c.role, c.permission);
    page.Clear();
    home().DrowHome(false);
    const std::string html = ArgOf("JsRunSimple", "tab-1");
    std::vector<int> usable;
    for (int tile = 0; tile < kHomeTileCount; ++tile) {
      const std::size_t cell = html.find("id=\"HomePageBtn" + std::to_string(tile) + "\"");
      ASSERT_NE(cell, std::string::npos);
      // The slice runs from the tile's id to the end of the first <button tag after it, so both
      // markers are looked for in that tile only.
      const std::size_t end = html.find('>', html.find("<button", cell));
      const std::string button = html.substr(cell, end - cell);
      const bool off = button.find("aria-disabled=\"true\"") != std::string::npos;
      // The visual dimming and the screen reader flag must always come together.
      EXPECT_EQ(off, button.find("kv-tile-off") != std::string::npos);
      if (!off) usable.push_back(tile);
    }
    EXPECT_EQ(usable, c.usable);
  }
  // A driver's dimmed homework tile still answers with the role refusal instead of doing nothing.
  SignIn(5, kAll);
  page.Clear();
  Click(5, 6);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"قسمت تکاليف براي کاربري شما تعريف نشده است."});
}

}  // namespace
}  // namespace kelvo::test
