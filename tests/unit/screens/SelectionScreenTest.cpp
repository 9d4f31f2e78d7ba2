// Loading and choosing the class or child, the side panel, the floating
// buttons and the contact segments, against a real form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "ScreenFixture.h"
#include "app/FileTransfer.h"
#include "app/Navigation.h"
#include "bus/ServiceMap.h"
#include "classwork/Grades.h"
#include "screens/Segments.h"
#include "screens/Selection.h"
#include "screens/SidePanel.h"
#include "support/SafeMarkup.h"

namespace kelvo::test {
namespace {

class SelectionScreenTest : public ScreenTest {
 protected:
  TSelection& selection() { return *form.Feature<TSelection>(); }
  // Hides the fixture's Dispatch, which settles after each command. Here a command runs without
  // running the continuations of the requests it sent, so a test can act between a request and its
  // reply and must call Settle itself when it needs the reply applied.
  void Dispatch(const std::string& name, std::vector<std::string> args) {
    ASSERT_TRUE(form.Commands().Dispatch({name, std::move(args)})) << name;
  }
  // Two children of the signed-in parent, the first one current. The second child's first name
  // holds a comma and parentheses, so a test can tell whether a name was read from its row or from
  // the command's arguments.
  void WithChildren() {
    Fill(form.StudentListMemTable,
         "[{\"StdUserId\":31,\"stdSname\":\"Sara\",\"stdLname\":\"Amini\",\"UserPic\":\"s31.jpg\","
         "\"StdId\":301},"
         "{\"StdUserId\":32,\"stdSname\":\"Reza, (Jr)\",\"stdLname\":\"Amini\",\"UserPic\":"
         "\"s32.jpg\",\"StdId\":302}]");
    form.CurentStudentId = "31";
    form.StudentName = "Sara Amini";
  }
};

// A teacher whose class request returns no rows: the class name becomes a fixed text, the selector
// holds a notice, and only that name is written to ClassOrStdName.
TEST_F(SelectionScreenTest, TeacherWithoutClassesGetsTheNoClassSelector) {
  SignIn(1, kAll);
  // An empty row set, carrying the same leading underscore that Fill and Serve put before rows.
  server.On("hozorghiabTeacherClass", [](const ReceivedRequest&) { return "_[]"; });
  // False: a load with no press behind it, so the test expects no preloader.
  selection().GetClasses(false);
  Settle();
  EXPECT_EQ(form.ClassName, "تعریف نشده است.");
  EXPECT_NE(form.ClassStringList.Str().find("لطفا با مدیریت هماهنگ فرمایید."), std::string::npos);
  EXPECT_EQ(Shown(), std::vector<std::string>{"JsRunSimple:تعریف نشده است.|ClassOrStdName"});
  // Loaded without a press: no preloader.
  EXPECT_TRUE(page.CallsOf("ShowPreloader").empty());
}

// Role 4 signs in with a login row whose UserRol is 6 while CurentUser stays 4. Its classes come
// from SchoolClassesList, asked with the school id 5 from that row.
TEST_F(SelectionScreenTest, ManagerClassesTakeTheFirstRowAsCurrent) {
  SignIn(4, kAll);
  server.On("SchoolClassesList", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ClassSchlId"), "5");
    return "_[{\"ClassId\":5,\"ClassName\":\"7A\"},{\"ClassId\":9,\"ClassName\":\"8B\"}]";
  });
  // True: a load started by a press. The test pins both preloader calls and the toast that
  // follows.
  selection().GetClasses(true);
  Settle();
  // The first returned row becomes current, and its radio is the one marked checked in the
  // selector markup.
  EXPECT_EQ(form.CurentClassId, 5);
  EXPECT_EQ(form.ClassName, "7A");
  EXPECT_NE(form.ClassStringList.Str().find("id=\"Select-5\" checked"), std::string::npos);
  EXPECT_EQ(Toasts(), std::vector<std::string>{"لطفا دوباره تلاش نمایید"});
  EXPECT_EQ(page.CallsOf("ShowPreloader").size(), 2u);
}

// For a parent, the children come first, asked by parent user id 17. Only then are the first
// child's classes asked, with Rool 2. The procedure order below checks that sequence.
TEST_F(SelectionScreenTest, ParentChildrenLoadThenTheirClasses) {
  SignIn(2, kAll);
  server.On("ParentChildrenList", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ParentUserId"), "17");
    return "_[{\"StdUserId\":31,\"stdSname\":\"Sara\",\"stdLname\":\"Amini\",\"UserPic\":"
           "\"s31.jpg\",\"StdId\":301}]";
  });
  server.On("StudentClassDetails", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("Rool"), "2");
    return "_[{\"ClassId\":5,\"ClassName\":\"7A\",\"StdUserId\":31}]";
  });
  selection().GetParentStudents(false);
  Settle();
  EXPECT_EQ(form.CurentStudentId, "31");
  EXPECT_EQ(form.StudentName, "Sara Amini");
  EXPECT_EQ(form.StdID, 301);
  EXPECT_EQ(Procedures(), (std::vector<std::string>{"ParentChildrenList", "StudentClassDetails"}));
  // The chosen child's picture goes to the recorded SetParenImage section with that row's UserPic.
  EXPECT_EQ(sections, std::vector<std::string>{"SetParenImage(s31.jpg)"});
  EXPECT_EQ(form.ClassListMemTable.RecordCount(), 1u);
}

// A child chosen under an earlier account is never kept: its data would show.
TEST_F(SelectionScreenTest, ParentWithoutChildrenOrWithoutAnswerKeepsNoEarlierChild) {
  // Both an empty answer and a failed one are tried. Form state carries from one pass to the next,
  // so the earlier child is seeded again each time.
  for (const char* answer : {"_[]", "Err"}) {
    SignIn(2, kAll);
    form.CurentStudentId = "31";
    form.StdID = 301;
    form.StudentName = "Sara Amini";
    server.On("ParentChildrenList", [answer](const ReceivedRequest&) { return answer; });
    selection().GetParentStudents(false);
    Settle();
    // "0" and 0 are the form's values for no child chosen.
    EXPECT_EQ(form.CurentStudentId, "0") << answer;
    EXPECT_EQ(form.StdID, 0) << answer;
    EXPECT_NE(form.StudentName, "Sara Amini") << answer;
  }
}

TEST_F(SelectionScreenTest, ChoosingAChildTakesTheNameFromItsRowAndForgetsCachedLists) {
  SignIn(2, kAll);
  WithChildren();
  // Each cache is filled so the test can tell which ones the choice empties and which it leaves.
  Fill(form.Feature<TSegments>()->MessageContact1MemTable, "[{\"UserId\":1}]");
  Fill(form.Feature<TSegments>()->MessageContact2MemTable, "[{\"UserId\":1},{\"UserId\":2}]");
  Fill(form.Feature<TServiceMap>()->DriverMemTable, "[{\"DriverId\":1}]");
  Fill(form.LogInDetails, "[{\"UserId\":17}]");  // not the selection's to empty
  // The right panel sits on top of the stack, as when the child is picked from the panel.
  form.Feature<TNavigation>()->ResetStack({0, 1, 2, kPlaceRightPanel});  // chosen in the panel
  // The command carries the id only; the name comes from the row.
  Dispatch("StudentOrClassSelect", {"32"});
  // The name is the row's first name, a space, then its last name, taken from row 32.
  EXPECT_EQ(form.StudentName, "Reza, (Jr) Amini");
  EXPECT_EQ(form.CurentStudentId, "32");
  EXPECT_EQ(form.StdID, 302);
  EXPECT_TRUE(form.Feature<TSegments>()->MessageContact1MemTable.IsEmpty());
  EXPECT_TRUE(form.Feature<TSegments>()->MessageContact2MemTable.IsEmpty());
  EXPECT_TRUE(form.Feature<TServiceMap>()->DriverMemTable.IsEmpty());
  EXPECT_FALSE(form.LogInDetails.IsEmpty());
  // The selector is rebuilt with only the chosen child's radio checked.
  EXPECT_NE(form.StudentStringList.Str().find("id=\"Select-32\" checked"), std::string::npos);
  EXPECT_EQ(form.StudentStringList.Str().find("id=\"Select-31\" checked"), std::string::npos);
  // The page calls come in a fixed order: the name label, then closing the right panel, then going
  // back to the first tab.
  const auto shown = Shown();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0], "JsRunSimple:Reza, (Jr) Amini|SelectedStudentNameLable");
  EXPECT_EQ(shown[1], "ClosePanel:.panel-right");
  EXPECT_EQ(shown[2], "TabBack:#tab-1|.T1Butn");
  // Back on the home tab, with the panel closed: the back key then acts on
  // the home screen, not on a panel it no longer knows.
  EXPECT_EQ(form.Stack, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(sections.front(), "SetParenImage(s32.jpg)");
}

// Id 77 matches no row in the class list: the current class and name stay as they were, and the
// page gets no call at all.
TEST_F(SelectionScreenTest, ChoosingAClassNoListHoldsChangesNothing) {
  SignIn(1, kAll);
  WithClasses();
  Dispatch("StudentOrClassSelect", {"77"});
  EXPECT_EQ(form.CurentClassId, 5);
  EXPECT_EQ(form.ClassName, "7A");
  EXPECT_TRUE(page.calls.empty());

  // Id 9 is in the list, so its row supplies the new name.
  Dispatch("StudentOrClassSelect", {"9"});
  EXPECT_EQ(form.CurentClassId, 9);
  EXPECT_EQ(form.ClassName, "8B");
}

// The picker text is a two-digit month, a space and a course name. The course id is looked up by
// name in FDMemTableTmp, or becomes -1 for the all-courses text. The dates are the first and 31st
// of that month. The last two arguments differ by role. A missing course part, a month that is not
// digits, or a course with no row draws nothing.
TEST_F(SelectionScreenTest, ArchivePickerReadsMonthAndCourse) {
  struct Case {
    int role;
    std::string text;
    std::string call;  // empty: nothing is drawn
  };
  const Case cases[] = {
      {2, "07 همه دروس", "DrowArchiveGrade(14050701,14050731,-1,17,2)"},
      {1, "12 Math A", "DrowArchiveGrade(14051201,14051231,4,31,3)"},
      {2, "07", ""},
      {2, "July Math A", ""},
      {2, "07 Physics", ""},
  };
  for (const auto& c : cases) {
    SignIn(c.role, kAll);
    form.CurentStudentId = "31";
    // The course row that the picker text is matched against, filled again for each case.
    Fill(form.Feature<TGrades>()->FDMemTableTmp, "[{\"CrsId\":4,\"CrsName\":\"Math A\"}]");
    // Cleared so each case sees only its own draw.
    sections.clear();
    Dispatch("PickerValue", {c.text});
    EXPECT_EQ(sections,
              c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call})
        << c.text;
  }
}

// With role 4 and class 5 current, five button presses record four sections, so one index draws
// nothing here. The sections are passed the role, user 17 and class 5 as shown.
TEST_F(SelectionScreenTest, ClassButtonsOpenTheCurrentClassSections) {
  SignIn(4, kAll);
  WithClasses();
  for (const char* i : {"1", "2", "3", "4", "5"}) Dispatch("ClassButtonClick", {i});
  EXPECT_EQ(sections,
            (std::vector<std::string>{"DrowAbsents(17,5,1405/09/21)", "DrowRecordGrade1(4,17,5)",
                                      "DrowHomeworkCourse(4,17,5)", "DisciplineCasesDrow()"}));
}

// ---- side panel ----

TEST_F(SelectionScreenTest, SidePanelDrawsHeaderAndEntries) {
  // Navbar opens the side panel as place 5. The header with the user's first name goes to
  // PanelNavbar. The class selector, wrapped in an li, goes to PanelContent with a third argument
  // of "0". PanelDrowFlag is then set.
  SignIn(1, kAll);
  WithClasses();
  Dispatch("Navbar", {});
  EXPECT_EQ(form.Stack, std::vector<int>{5});
  const auto runs = page.CallsOf("JsRun");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].args[1], "PanelNavbar");
  EXPECT_NE(runs[0].args[0].find("id=\"Teacher-Firstname\">Ali</label>"), std::string::npos);
  EXPECT_EQ(runs[1].args[1], "PanelContent");
  EXPECT_NE(runs[1].args[0].find("<li>selector</li>"), std::string::npos);
  EXPECT_EQ(runs[1].args[2], "0");
  EXPECT_TRUE(form.PanelDrowFlag);
}

// With no classes loaded, each Navbar press asks for them again, but the panel is drawn only on
// the first press.
TEST_F(SelectionScreenTest, SidePanelWithoutClassesLoadsThemAndDrawsOnlyTheFirstTime) {
  SignIn(1, kAll);
  server.On("hozorghiabTeacherClass", [](const ReceivedRequest&) { return "_[]"; });
  Dispatch("Navbar", {});
  // Settle is needed because this fixture's Dispatch leaves replies pending.
  Settle();
  EXPECT_EQ(page.CallsOf("JsRun").size(), 2u);
  page.Clear();
  Dispatch("Navbar", {});
  EXPECT_TRUE(page.CallsOf("JsRun").empty());
  EXPECT_EQ(Procedures(),
            (std::vector<std::string>{"hozorghiabTeacherClass", "hozorghiabTeacherClass"}));
}

// The panel entries map to different sections depending on the login rows. With a single row,
// entry 1 opens PassPagePanelOpen(0).
TEST_F(SelectionScreenTest, OneAccountPanelEntriesAreShifted) {
  SignIn(1, kAll);
  Dispatch("PanelListClick", {"1"});
  EXPECT_EQ(sections, std::vector<std::string>{"PassPagePanelOpen(0)"});
  sections.clear();
  // A registered teacher outside the tag school has no third entry.
  Dispatch("PanelListClick", {"2"});
  EXPECT_TRUE(sections.empty());

  // A second login row, plus school id 2, shifts the entries. Entry 1 becomes the login details,
  // entry 3 becomes getTag, and place 52 is pushed.
  Fill(form.LogInDetails,
       "[{\"UserId\":17,\"UserRgstFlag\":true,\"UserSchlId\":2},{\"UserId\":18}]");
  Dispatch("PanelListClick", {"1"});
  Dispatch("PanelListClick", {"3"});
  EXPECT_EQ(sections, (std::vector<std::string>{"CreatePanelLoginDetails(0)", "getTag(17,1,0)"}));
  EXPECT_EQ(form.Stack, std::vector<int>{52});
}

// ---- floating buttons ----

TEST_F(SelectionScreenTest, FloatingButtonsOpenTheirSectionForTheRole) {
  // FabClick receives the role and a button number. Each case gives the single section it opens
  // and the place it pushes, where 0 means the stack stays empty.
  struct Case {
    int role, msg;
    int place;
    std::string section;
  };
  const Case cases[] = {
      {1, 2, 152, "DrowNewHomework()"},         {2, 2, 231, "FinancePaymentStdHistoryDrow()"},
      {4, 2, 201, "CreateNewEvent()"},          {1, 3, 0, "ExamFirstPageDrow(-1)"},
      {2, 3, 602, "DrowSalStdTList()"},         {4, 3, 0, "ConsentLetterNewOrEdite(0)"},
      {3, 4, 221, "AdvieTicketsDrow()"},        {4, 5, 701, "OnlineClassTeacherslist(-1)"},
      {4, 6, 0, "OnlineClassesStatusUrlGet()"},
  };
  for (const auto& c : cases) {
    SignIn(c.role, kAll);
    // The stack is emptied so the place check sees only the press's own push.
    form.Feature<TNavigation>()->ResetStack({});
    sections.clear();
    // A file is seeded so the test can check that every fab press clears it.
    form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/chosen.pdf";
    Dispatch("FabClick", {std::to_string(c.role), std::to_string(c.msg)});
    EXPECT_EQ(sections, std::vector<std::string>{c.section}) << c.role << "/" << c.msg;
    EXPECT_EQ(form.Stack, c.place ? std::vector<int>{c.place} : std::vector<int>{});
    EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
  }
}

// The chooser and the fab share one chosen file: a file picked for one form
// cannot leave with the next one the fab opens.
TEST_F(SelectionScreenTest, TheFabsNewFormLeavesNoFileChosen) {
  SignIn(1, kAll);
  const std::string chosen = ::testing::TempDir() + "kelvo-chosen.pdf";
  // A real file, so OpenFile can take it as the chosen one.
  std::ofstream(chosen) << "old answer";
  // The chooser returns this path.
  shell.nextChosenFile = chosen;
  Dispatch("OpenFile", {"Att"});
  ASSERT_EQ(form.Feature<TFileTransfer>()->FileNameTemp, chosen);

  Dispatch("FabClick", {"1", "2"});
  EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
  page.Clear();
  // An upload of the old file after the fab cleared it starts no timer and shows a retry toast.
  Dispatch("FileUpload", {chosen, "17-1.pdf"});
  EXPECT_FALSE(form.Feature<TFileTransfer>()->UploadTimer.Enabled()) << "no upload started";
  EXPECT_EQ(Toasts(), std::vector<std::string>{"دوباره تلاش کنید"});
  // Removes the temporary file this test wrote.
  std::remove(chosen.c_str());
}

// ---- contact segments ----

TEST_F(SelectionScreenTest, ClosedChatSegmentNeverAsksTheServer) {
  // One permission bit is cleared, which closes the segment the test opens. No request is sent.
  // Place 31 is pushed, and the page gets the title, a notchat placeholder in tab-3 and the closed
  // notice.
  SignIn(2, kAll & ~0x200000);
  Dispatch("SegmentActivChange", {"2", "1", "3"});
  EXPECT_EQ(server.Hits(), 0u);
  EXPECT_EQ(form.Stack, std::vector<int>{31});
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], "JsRunSimple:مخاطبین|navbar-title");
  EXPECT_NE(shown[1].find("<div id=\"notchat\"></div>|tab-3"), std::string::npos);
  EXPECT_NE(shown[2].find("قسمت چت با  راننده  برای مدرسه شما فعال نیست."), std::string::npos);
}

// The first press asks the server with the user id, school 5 and the segment number as RtnRool.
// The second press is drawn from the cache: no new request, and identical JsRun arguments.
TEST_F(SelectionScreenTest, ContactSegmentLoadsOnceThenShowsItsCache) {
  SignIn(1, kAll);
  server.On("MessageContactlistTeacher", [](const ReceivedRequest&) {
    return "_[{\"UserId\":42,\"UserSname\":\"Sara\",\"UserLname\":\"Amini\",\"UserPic\":"
           "\"p42.jpg\"}]";
  });
  Dispatch("SegmentActivChange", {"1", "1", "2"});
  Settle();
  ASSERT_EQ(server.Received().size(), 1u);
  const auto sent = server.Received()[0];
  EXPECT_EQ(sent.Field("ID"), "17");
  EXPECT_EQ(sent.Field("SchlId"), "5");
  EXPECT_EQ(sent.Field("RtnRool"), "2");
  Dispatch("SegmentActivChange", {"1", "1", "2"});
  EXPECT_EQ(server.Hits(), 1u);
  const auto lists = page.CallsOf("JsRun");
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].args, lists[1].args);
  EXPECT_EQ(std::ranges::count(test::CommandsIn(lists[1].args[0]), "ListClick(42,0)"), 1);
  EXPECT_EQ(lists[1].args[1], "tab-3");
  // A segment the role does not have, or another bar, changes nothing.
  Dispatch("SegmentActivChange", {"3", "1", "3"});
  SignIn(3, kAll);
  Dispatch("SegmentActivChange", {"3", "1", "3"});
  Dispatch("SegmentActivChange", {"3", "2", "1"});
  EXPECT_EQ(form.Stack, (std::vector<int>{31, 31, 31}));
}

// A failed load puts a notchat placeholder under the bar. That placeholder holds an error card
// whose retry command repeats the same segment arguments.
TEST_F(SelectionScreenTest, AContactSegmentThatDidNotLoadSaysSoUnderItsBarWithARetry) {
  SignIn(1, kAll);
  Serve("MessageContactlistTeacher", "Err");
  Dispatch("SegmentActivChange", {"1", "1", "2"});
  Settle();
  EXPECT_TRUE(Has(Content("tab-3"), "<div id=\"notchat\"></div>"));
  const std::string card = Content("notchat");
  EXPECT_TRUE(Has(card, "مشکل در برقراری ارتباط")) << card;
  EXPECT_THAT(test::CommandsIn(card), ::testing::Contains("SegmentActivChange(1,1,2)")) << card;
  // Its retry loads the segment again, in place.
  Serve("MessageContactlistTeacher",
        "[{\"UserId\":42,\"UserSname\":\"Sara\",\"UserLname\":\"Amini\",\"UserPic\":\"\"}]");
  // The retry, with rows now served, draws the list into tab-3 in place of the card.
  Dispatch("SegmentActivChange", {"1", "1", "2"});
  Settle();
  EXPECT_EQ(std::ranges::count(test::CommandsIn(Content("tab-3")), "ListClick(42,0)"), 1);
}

// A slow answer for a segment left before it came keeps its rows for the
// next press but never covers what the user chose after it.
TEST_F(SelectionScreenTest, ALateSegmentAnswerNeverCoversALaterChoice) {
  // The server answers by segment: RtnRool 2 gives user 42, and any other value gives 43. That
  // lets the test tell which segment's rows were drawn last.
  SignIn(1, kAll);
  server.On("MessageContactlistTeacher", [](const ReceivedRequest& r) {
    const std::string id = r.Field("RtnRool") == "2" ? "42" : "43";
    return "_[{\"UserId\":" + id + ",\"UserSname\":\"S\",\"UserLname\":\"A\",\"UserPic\":\"\"}]";
  });
  const auto lastList = [this] {
    const auto lists = page.CallsOf("JsRun");
    return lists.empty() ? std::string() : lists.back().args[0];
  };
  Dispatch("SegmentActivChange", {"1", "1", "2"});
  Settle();
  // Segment 3 asked, then the cached segment 2 shown before segment 3 answers.
  Dispatch("SegmentActivChange", {"1", "1", "3"});
  Dispatch("SegmentActivChange", {"1", "1", "2"});
  Settle();
  EXPECT_EQ(std::ranges::count(test::CommandsIn(lastList()), "ListClick(42,0)"), 1) << lastList();
  // Segment 3 is now drawn from the cache filled by the late reply, with no third request.
  Dispatch("SegmentActivChange", {"1", "1", "3"});
  EXPECT_EQ(server.Hits(), 2u) << "the late answer still filled its cache";
  EXPECT_EQ(std::ranges::count(test::CommandsIn(lastList()), "ListClick(43,0)"), 1) << lastList();
}

// The first press loads the contacts. Choosing child 32 empties them, so the same press afterwards
// sends a second request.
TEST_F(SelectionScreenTest, ChoosingAChildEmptiesContactsSoTheNextPressReloads) {
  SignIn(2, kAll);
  WithChildren();
  server.On("MessageContactlistParent", [](const ReceivedRequest&) {
    return "_[{\"UserId\":8,\"UserSname\":\"M\",\"UserLname\":\"N\",\"UserPic\":\"m1.png\"}]";
  });
  Dispatch("SegmentActivChange", {"2", "1", "1"});
  Settle();
  Dispatch("StudentOrClassSelect", {"32"});
  Dispatch("SegmentActivChange", {"2", "1", "1"});
  Settle();
  EXPECT_EQ(server.Hits(), 2u);
}

}  // namespace
}  // namespace kelvo::test
