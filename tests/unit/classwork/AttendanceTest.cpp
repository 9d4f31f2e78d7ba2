// Attendance against a real form, the loopback API server and a recording
// page: the class's period grid, recording a period, the parent's and the
// student's views and the entry records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/Navigation.h"
#include "classwork/Attendance.h"
#include "net/MemTable.h"
#include "net/TableJson.h"
#include "support/SafeMarkup.h"
#include "unit/screens/ScreenFixture.h"
#include "web/PageElements.h"

namespace kelvo::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Server answers in these tests begin with "_", so the helper puts the same mark in front of the
// JSON before parsing; a parse failure fails the test with the JSON shown, and the table is still
// returned.
TMemTable Table(const std::string& json) {
  TMemTable t;
  std::string text = "_" + json;
  EXPECT_TRUE(FillTableFromJson(text, t)) << json;
  return t;
}

// ---- reading and builders ----

TEST(AttendanceGrid, PeriodsStopAtARepeatAndCountCellsFollowTheColumnsDrawn) {
  // Slot 2's entry is text rather than a number, and slot 3 appears twice. ReadPeriods keeps slot
  // 1, skips slot 2 and stops at the repeated slot 3, so slot 5 after it is never read.
  TMemTable timetable = Table(
      "[{\"TtableZang\":1,\"CrsTchId\":11},{\"TtableZang\":2,\"CrsTchId\":\"12);alert(1)\"},"
      "{\"TtableZang\":3,\"CrsTchId\":13},{\"TtableZang\":3,\"CrsTchId\":14},"
      "{\"TtableZang\":5,\"CrsTchId\":15}]");
  // periods[0] is slot 1 with entry 11 and periods[1] is slot 3 with entry 13, so the asserted
  // size of 2 covers both the skip and the stop.
  const auto periods = ReadPeriods(timetable);
  // A slot whose entry is no number is no column.
  ASSERT_EQ(periods.size(), 2u);
  EXPECT_EQ(periods[1].zang, 3);
  EXPECT_EQ(periods[1].crsTchId, 13);
  // One student: id "7", first name "A", picture "p", absence mask 0. The day is passed through to
  // the entry-records command, and the empty callback leaves any per-student extra out.
  const std::string html = CreateAbsents(periods, {{"7", "A", "p", 0}}, "1405/09/21", {});
  // Periods 1 and 3: two count cells, never one for the skipped period 2.
  EXPECT_EQ(Count(html, "AbzentCountZangClass"), 2u);
  EXPECT_TRUE(Has(html, "id=\"AbzentCountZang3\""));
  EXPECT_FALSE(Has(html, "AbzentCountZang2"));
  // Each cell sends its period, its student and the slot it records into.
  EXPECT_THAT(CommandsIn(html),
              ElementsAre("AbsentCalendarShow()", "EntExitListDrow(\"1405/09/21\")",
                          "ChangeHozourGhiyabStatus(1,7,11)", "ChangeHozourGhiyabStatus(3,7,13)"));
}

// The two rows for student 7 are adjacent, so their periods merge into one mask: period 2 sets bit
// 1 (2) and period 4 sets bit 3 (8), giving 0b1010. An entry of "-1" with period 0 marks the whole
// day, and an empty entry marks nothing.
TEST(AttendanceGrid, ConsecutiveRowsOfAStudentMakeOneMark) {
  TMemTable rows = Table(
      "[{\"StdId\":7,\"UserSname\":\"A\",\"UserLname\":\"<B>\",\"UserPic\":\"p\","
      "\"AbsCrstechID\":\"12\",\"TtableZang\":2},"
      "{\"StdId\":7,\"UserSname\":\"A\",\"UserLname\":\"<B>\",\"UserPic\":\"p\","
      "\"AbsCrstechID\":\"14\",\"TtableZang\":4},"
      "{\"StdId\":\"8\\\");alert(1);//\",\"UserSname\":\"X\",\"UserLname\":\"Y\",\"UserPic\":\"p\","
      "\"AbsCrstechID\":\"\",\"TtableZang\":0},"
      "{\"StdId\":8,\"UserSname\":\"C\",\"UserLname\":\"D\",\"UserPic\":\"p\","
      "\"AbsCrstechID\":\"-1\",\"TtableZang\":0},"
      "{\"StdId\":9,\"UserSname\":\"E\",\"UserLname\":\"F\",\"UserPic\":\"p\","
      "\"AbsCrstechID\":\"\",\"TtableZang\":0}]");
  // Student 8 appears twice: the row whose id is text is dropped and the "-1" row is kept. That
  // leaves students 7, 8 and 9 in that order.
  const auto students = ReadStudentDays(rows);
  // The row whose id is no number is refused.
  ASSERT_EQ(students.size(), 3u);
  EXPECT_EQ(students[0].absent, 0b1010u);
  EXPECT_EQ(students[1].absent, 0xffu);  // periods 1 to 8
  EXPECT_EQ(students[2].absent, 0u);
  // Ten periods are drawn, each with its own number as its entry, so the whole-day mask can be
  // checked against periods beyond the eighth.
  std::vector<TPeriod> periods;
  for (int p = 1; p <= 10; ++p) periods.push_back({p, p});
  // The whole-day mask 0xff reaches only periods 1 to 8. Eight cells are drawn as absent with the
  // absent title, period 9 is drawn as present, and a checkbox icon still exists for period 10 of
  // student 8.
  const std::string wholeDay = CreateAbsents(periods, {students[1]}, "", {});
  EXPECT_EQ(Count(wholeDay, "kv-absent Absent"), 8u);
  EXPECT_EQ(Count(wholeDay, "title=\"غایب\""), 8u);
  EXPECT_TRUE(Has(wholeDay, "Present9"));
  EXPECT_TRUE(Has(wholeDay, "id=\"HgCB10-8-icon\""));
}

// Each absence holds a date, a period, a whole-day flag and, optionally, a late flag. The header
// count is the highest period drawn, but never fewer than four.
TEST(AttendanceParentGrid, AHeaderForEveryPeriodDrawnAndAtLeastFour) {
  struct Case {
    std::vector<TAbsence> absences;
    std::size_t headers, absent, cells;
  };
  // Case two: period 9 sets nine headers. The whole day adds nine marks to the single one, giving
  // 10, and two days of nine cells give 18. Case three: two days of four cells give 8.
  const Case cases[] = {
      {{{"14050901", 1, false}, {"14050901", 2, false}}, 4, 2, 4},
      // A whole day marks every period drawn, the ninth too.
      {{{"14050901", 9, false}, {"14050903", 0, true}}, 9, 10, 18},
      {{{"14050901", 2, false}, {"14050901", 4, false}, {"14050902", 1, false}}, 4, 3, 8},
      // A late is no absence; an absence outweighs a late to the same period.
      {{{"14050901", 1, false, true}, {"14050901", 2, false, true}, {"14050901", 2, false}},
       4, 1, 4},
  };
  // Each case checks the headers, the absent marks and the day cells. It also checks the late
  // mark, which appears once when any late is given; in case four the late to period 2 is
  // outweighed, so only period 1 shows one.
  for (const auto& c : cases) {
    const std::string html = CreatePresentAbsentParent(c.absences, true, "Sara");
    EXPECT_EQ(Count(html, "<th scope=\"col\">زنگ "), c.headers);
    EXPECT_EQ(Count(html, ">غ</span>"), c.absent);
    EXPECT_EQ(Count(html, "kv-day-mark"), c.cells);
    const auto lates = std::count_if(c.absences.begin(), c.absences.end(),
                                     [](const TAbsence& a) { return a.late; });
    EXPECT_EQ(Count(html, ">ت</span>"), lates ? 1u : 0u);
  }
  // With no absences the grid is replaced by a sentence. The flag chooses between the wording that
  // names the child and the wording for the user themselves.
  EXPECT_TRUE(Has(CreatePresentAbsentParent({}, true, "Sara"), "غیبتی برای Sara ثبت نشده است."));
  EXPECT_TRUE(Has(CreatePresentAbsentParent({}, false, ""), "غیبتی برای شما ثبت نشده است."));
}

// Server and user text anywhere on the attendance screens stays text.
TEST(AttendanceScreens, ServerTextNeverBecomesMarkup) {
  // Each builder puts one value v into every text slot it accepts, including the student-name
  // callback of CreateAbsents. HostileFaults must report nothing for any builder.
  const std::function<std::string(const std::string&)> builders[] = {
      [](const std::string& v) { return CreateHozourGhiyabDateBox(v, v); },
      [](const std::string& v) {
        return CreateAbsents({{1, 11}, {2, 12}}, {{"7", v, v, 1}}, v,
                             [v](const std::string&, const std::string&) { return v; });
      },
      [](const std::string& v) {
        return CreateInterExit({true, v, v});
      },
      [](const std::string& v) {
        return CreatePresentAbsentParent({{v, 1, false}}, true, v);
      },
      [](const std::string& v) { return CreatePresentAbsentParent({}, true, v); },
      [](const std::string& v) { return CreateEntryListPage(v, 1, 2); },
      [](const std::string& v) {
        // The row is built with nlohmann::json so that v is JSON-escaped before it reaches the
        // table. Table then adds the leading "_".
        TMemTable t = Table(nlohmann::json::array({{{"StdId", 1},
                                                    {"UserId", 11},
                                                    {"UserSname", v},
                                                    {"UserLname", v},
                                                    {"UserPic", v},
                                                    {"EnxDate", ""},
                                                    {"fTime", v}}})
                                .dump());
        return CreateEntryList(t, 1, 5, {});
      },
  };
  for (std::size_t i = 0; i < std::size(builders); ++i)
    EXPECT_THAT(HostileFaults(builders[i]), IsEmpty()) << "builder " << i;
}

// Gate times arrive as hhmmss integers. For example, 71205 becomes "07:12:05" and 131540 becomes
// "13:15:40", zero-padded to two digits per part. Zero or text gives "-- : --". A tag counts only
// when EnxTagId is present and nonzero.
TEST(AttendanceGate, TimesAndTags) {
  struct Case {
    std::string json;
    bool tag;
    std::string entry, exit;
  };
  const Case cases[] = {
      {"[{\"EnxTagId\":88,\"fTime\":71205,\"lTime\":131540}]", true, "07:12:05", "13:15:40"},
      {"[{\"EnxTagId\":88,\"fTime\":0,\"lTime\":\"x\"}]", true, "-- : --", "-- : --"},
      {"[{\"EnxTagId\":0,\"fTime\":71205,\"lTime\":0}]", false, "07:12:05", "-- : --"},
      {"[{\"fTime\":71205}]", false, "07:12:05", "-- : --"},
  };
  for (const auto& c : cases) {
    TMemTable t = Table(c.json);
    const TGateDay day = ReadGateDay(t);
    EXPECT_EQ(day.hasTag, c.tag) << c.json;
    EXPECT_EQ(day.entry, c.entry) << c.json;
    EXPECT_EQ(day.exit, c.exit) << c.json;
  }
}

// ---- handlers ----

class AttendanceTest : public ScreenTest {
 protected:
  // Returns the form's attendance feature by dereference, so the feature must already be attached
  // to the form.
  TAttendance& attendance() { return *form.Feature<TAttendance>(); }
  // True when any recorded page call carried the given element id among its arguments.
  bool DrewInto(const std::string& place) const {
    for (const auto& c : page.calls)
      for (const auto& a : c.args)
        if (a == place) return true;
    return false;
  }
};

// The teacher and school ids in the requests, 17 and 5, come from the signed-in user and the
// classes that the fixture sets up.
TEST_F(AttendanceTest, TeacherGridForADayAndRecordingAPeriod) {
  SignIn(1, kAll);
  WithClasses();
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceAttendance});
  server.On("HozourGhiyabTotalBarnameForClass", [](const ReceivedRequest&) {
    return "_[{\"TtableZang\":1,\"CrsTchId\":11},{\"TtableZang\":3,\"CrsTchId\":13}]";
  });
  server.On("HozourGhiyabStudentListForApp", [](const ReceivedRequest&) {
    return "_[{\"StdId\":7,\"UserSname\":\"A\",\"UserLname\":\"B\",\"UserPic\":\"p\","
           "\"AbsCrstechID\":\"13\",\"TtableZang\":3}]";
  });
  server.On("HozourGhiyaDailyUpdate2", [](const ReceivedRequest&) { return "OK"; });
  // Through the date box's choice; 1405/09/22 is a Sunday.
  Dispatch("GiveValueDateAbsent", {"1405/09/22"});
  const auto barname = Last("HozourGhiyabTotalBarnameForClass");
  EXPECT_EQ(barname.Field("Day"), "2");
  EXPECT_EQ(barname.Field("TeacherUserId"), "17");
  EXPECT_EQ(barname.Field("SchlId"), "5");
  EXPECT_EQ(Last("HozourGhiyabStudentListForApp").Field("Date"), "14050922");
  const std::string grid = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(grid, "value=\"1405/09/22\""));
  EXPECT_TRUE(Has(grid, "Absent3"));
  // The grid has two periods, and the count call's first argument is expected to be "2".
  EXPECT_EQ(page.CallsOf("HozourGhiyabAbsentCount").at(0).args.at(0), "2");
  // The way to the day's entry records, for the day shown.
  EXPECT_THAT(CommandsIn(grid), Contains("EntExitListDrow(\"1405/09/22\")"));

  // The arguments are student, index, day, entry and period. The update request carries the first
  // four, plus the weekday derived from the day.
  Dispatch("UpdateHozourGhiyabStatus", {"7", "0", "1405/09/22", "13", "3"});
  const auto update = Last("HozourGhiyaDailyUpdate2");
  EXPECT_EQ(update.Field("StdId"), "7");
  EXPECT_EQ(update.Field("index"), "0");
  EXPECT_EQ(update.Field("CrsTchId"), "13");
  EXPECT_EQ(update.Field("Date"), "14050922");
  EXPECT_EQ(update.Field("Day"), "2");
  // Once the server answers "OK", exactly one checkbox flip follows. It targets the id
  // "HgCB<period>-<student>" and carries the index and the period.
  const auto flip = page.CallsOf("ChangeHozourGhiyabCheckBox");
  ASSERT_EQ(flip.size(), 1u);
  EXPECT_EQ(flip[0].args, (std::vector<std::string>{"HgCB3-7", "0", "3"}));

  // Not on the attendance place: a late date choice draws nothing.
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool});
  // Attendance is no longer on top of the navigation stack, so the handler must return before
  // sending any request.
  const auto before = server.Received().size();
  Dispatch("GiveValueDateAbsent", {"1405/09/23"});
  EXPECT_EQ(server.Received().size(), before);
}

// Signing in as user 4 sends "-1" as the teacher id. An empty timetable then draws the HGERR
// element into the grid, and the link to the entry records still remains.
TEST_F(AttendanceTest, DayWithoutTimetableAndUnreadableDate) {
  SignIn(4, kAll);
  WithClasses();
  server.On("HozourGhiyabTotalBarnameForClass", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("TeacherUserId"), "-1");
    return "_[]";
  });
  server.On("HozourGhiyabStudentListForApp", [](const ReceivedRequest&) {
    return "_[{\"StdId\":7,\"UserSname\":\"A\",\"UserLname\":\"B\",\"UserPic\":\"p\","
           "\"AbsCrstechID\":\"\",\"TtableZang\":0}]";
  });
  attendance().DrowAbsents("17", "5", "1405/09/21");
  Settle();
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "id='HGERR'"));
  EXPECT_TRUE(DrewInto("HGERR"));
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "EntExitListDrow"));
  // "undefined" is not a readable day, so no request goes out and the earlier error element stays
  // on the screen.
  const auto requests = server.Received().size();
  attendance().DrowAbsents("17", "5", "undefined");
  Settle();
  EXPECT_EQ(server.Received().size(), requests);
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "id='HGERR'"));
}

// The selected child's id is sent in the absences request and in the gate request. The absences
// are asked for first and the gate second.
TEST_F(AttendanceTest, ParentSeesTheChildsGateTimesAndAbsences) {
  SignIn(2, kAll);
  form.CurentStudentId = "31";
  form.StudentName = "Sara";
  server.On("AbsentDate", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StdUserId"), "31");
    return "_[{\"AbsDATE\":14050910,\"TtableZang\":2,\"AbsCrstechID\":12}]";
  });
  server.On("EntExitTime", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StudenUserId"), "31");
    return "_[{\"EnxTagId\":0,\"fTime\":0,\"lTime\":0}]";
  });
  attendance().DrowPresentAbsentParent("17");
  Settle();
  EXPECT_EQ(Procedures(), (std::vector<std::string>{"AbsentDate", "EntExitTime"}));
  const std::string html = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(html, "-- : --"));
  EXPECT_TRUE(Has(html, "1405/09/10"));
  // EnxTagId 0 means no tag is registered, which raises a single dialog. Zero gate times are drawn
  // as dashes.
  EXPECT_EQ(page.CallsOf("ShowDialogMsg").size(), 1u);  // no tag registered
}

// The calendar opens on the month of the latest record and steps through
// the months from what was loaded, never asking again; a late step of a
// screen that is gone draws nothing.
TEST_F(AttendanceTest, TheCalendarStepsThroughTheLoadedMonths) {
  // Signing in as user 3 shows the student's own absences, and the server is asked for user 17.
  SignIn(3, kAll);
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceAttendance});
  // Fixing the clock keeps the drawn calendar independent of when the test runs.
  ui.SetNow(std::chrono::sys_days{std::chrono::year{2026} / 12 / 14} + std::chrono::hours(8));
  // One day holds an absence in period 2 and a late in period 1, so its label names both. A month
  // earlier, entry -1 with period 0 is a whole-day absence.
  server.On("StdAbsentSDate", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StdUserId"), "17");
    return "_[{\"AbsDATE\":14050910,\"TtableZang\":2,\"AbsCrstechID\":12},"
           "{\"AbsDATE\":14050910,\"TtableZang\":1,\"AbsCrstechID\":0,\"AbsLate\":1},"
           "{\"AbsDATE\":14050703,\"TtableZang\":0,\"AbsCrstechID\":-1,\"AbsLate\":0}]";
  });
  attendance().DrowPresentAbsentStd();
  Settle();
  const std::string page = Content("FirstTab-pagecontent");
  // The calendar stands above the list of dates.
  ASSERT_LT(page.find("id=\"AbsenceCalendar\""), page.find("kelvo-absence-grid"));
  EXPECT_TRUE(Has(page, "آذر 1405"));
  EXPECT_TRUE(Has(page, "aria-label=\"10 آذر: غیبت یک زنگ، تأخیر\""));
  // A tap on the day leads to its row in the list.
  EXPECT_THAT(CommandsIn(page), Contains("ShowAndMark(\"AbsDay-14050910\")"));
  EXPECT_TRUE(Has(page, "id=\"AbsDay-14050910\""));
  // Each later step must be served from the loaded records, so the request count taken here must
  // not change.
  const auto asked = server.Received().size();
  Dispatch("AbsenceCalendarStep", {"-1"});
  EXPECT_TRUE(Has(Content("AbsenceCalendar"), "در آبان 1405 غیبت یا تأخیری ثبت نشده است."));
  Dispatch("AbsenceCalendarStep", {"-1"});
  EXPECT_TRUE(Has(Content("AbsenceCalendar"), "aria-label=\"3 مهر: غیبت تمام روز\""));
  // this->page is needed because the local string named page hides the fixture's recorded page.
  const auto drawn = this->page.calls.size();
  Dispatch("AbsenceCalendarStep", {"-1"});  // before the first month: nothing
  EXPECT_EQ(this->page.calls.size(), drawn);
  EXPECT_EQ(server.Received().size(), asked);

  // A load that failed leaves nothing of the one before to step through.
  server.On("StdAbsentSDate", [](const ReceivedRequest&) { return std::string("Err"); });
  attendance().DrowPresentAbsentStd();
  Settle();
  const auto failed = this->page.calls.size();
  Dispatch("AbsenceCalendarStep", {"1"});
  EXPECT_EQ(this->page.calls.size(), failed);

  // With attendance off the top of the stack, a step draws nothing.
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool});
  const auto calls = this->page.calls.size();
  Dispatch("AbsenceCalendarStep", {"1"});
  EXPECT_EQ(this->page.calls.size(), calls);
}

TEST_F(AttendanceTest, WithoutAbsencesTheStudentReadsWordsNotAnEmptyCalendar) {
  SignIn(3, kAll);
  // An empty list gives the sentence and leaves out the calendar element entirely.
  Serve("StdAbsentSDate", "[]");
  attendance().DrowPresentAbsentStd();
  Settle();
  const std::string page = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(page, "غیبتی برای شما ثبت نشده است."));
  EXPECT_FALSE(Has(page, "AbsenceCalendar"));
}

// The absences that did not load end the screen at once in a card whose
// retry starts the chain again; the gate is not asked meanwhile, so a
// failing server holds the parent one wait, not two.
TEST_F(AttendanceTest, AParentsFailedAbsencesEndInACardThatLoadsAgain) {
  // The gate would answer normally, but it is never asked while the absences keep failing.
  SignIn(2, kAll);
  form.CurentStudentId = "31";
  server.On("AbsentDate", [](const ReceivedRequest&) { return std::string("Err"); });
  server.On("EntExitTime", [](const ReceivedRequest&) {
    return std::string("_[{\"EnxTagId\":1,\"fTime\":0,\"lTime\":0}]");
  });
  attendance().DrowPresentAbsentParent("17");
  Settle();
  // The call's one try on the other address included.
  EXPECT_EQ(Procedures(), (std::vector<std::string>{"AbsentDate", "AbsentDate"}));
  const std::string card = Content("FirstTab-pagecontent");
  ASSERT_TRUE(Has(card, std::string(kListLoadFailed)));
  // The card carries exactly one command. Its id is what lies between "RetryRequest(" (13
  // characters) and the closing parenthesis, hence substr(13, size - 14).
  const auto commands = test::CommandsIn(card);
  ASSERT_EQ(commands.size(), 1u);
  ASSERT_EQ(commands[0].rfind("RetryRequest(", 0), 0u);
  const std::string id = commands[0].substr(13, commands[0].size() - 14);

  // The retry first asks for the absences again and, once they load, goes on to the gate. This
  // makes four procedures in total.
  server.On("AbsentDate", [](const ReceivedRequest&) {
    return std::string("_[{\"AbsDATE\":14050910,\"TtableZang\":2,\"AbsCrstechID\":12}]");
  });
  Dispatch("RetryRequest", {id});
  EXPECT_EQ(Procedures(),
            (std::vector<std::string>{"AbsentDate", "AbsentDate", "AbsentDate", "EntExitTime"}));
  EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), "1405/09/10"));
}

TEST_F(AttendanceTest, EntryCountsRunOverEveryRecordNotOnlyTheListShown) {
  SignIn(4, kAll);
  WithClasses();
  // Three records are filled in, and only student 2 has an entry date. The filter keeps the rows
  // without a date, so the unrecorded list shows students 1 and 3.
  Fill(form.Feature<TAttendance>()->TmpMemTable,
       "[{\"StdId\":1,\"UserId\":11,\"UserSname\":\"A\",\"UserLname\":\"A\",\"UserPic\":\"\","
       "\"EnxDate\":\"\"},{\"StdId\":2,\"UserId\":12,\"UserSname\":\"B\",\"UserLname\":\"B\","
       "\"UserPic\":\"\",\"EnxDate\":\"14050921\"},{\"StdId\":3,\"UserId\":13,\"UserSname\":"
       "\"C\",\"UserLname\":\"C\",\"UserPic\":\"\",\"EnxDate\":\"\"}]");
  form.Feature<TAttendance>()->TmpMemTable.SetFilter(
      [](const TMemTable& t, const TMemTable::Row& row) {
        return t.ValueIn(row, "EnxDate").AsString().empty();
      });
  form.Feature<TAttendance>()->TmpMemTable.SetFiltered(true);
  // The entry request must name student 1 and send "-1" as the class.
  server.On("EntExtInsertDeleteStudent", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("stdid"), "1");
    EXPECT_EQ(r.Field("ClassId"), "-1");
    return "OK";
  });
  // Tab 1 draws the filtered, unrecorded rows. Each row carries its two entry commands.
  Dispatch("PresentAbsentList", {"1"});
  const std::string list = Content("stdlist");
  EXPECT_THAT(CommandsIn(list), Contains("EntExitSabt(0,1,5)"));
  EXPECT_THAT(CommandsIn(list), Contains("EntExitSabt(1,1,-1)"));
  EXPECT_EQ(Count(list, "<li class='kv-row'"), 2u);
  // Once student 1 is recorded, the counts are taken over all three records rather than the
  // filtered list: two recorded (Pcount) and one not (Acount).
  Dispatch("EntExitUpdate", {"1", "1", "-1", "1405/09/21"});
  EXPECT_EQ(Content("Pcount"), "2");
  EXPECT_EQ(Content("Acount"), "1");
}

// Three entry records with gate times as hhmmss integers. Only student 2 has an entry date, and
// one last name holds markup to check escaping.
constexpr const char* kEntryRecords =
    "_[{\"StdId\":1,\"UserId\":11,\"UserSname\":\"A\",\"UserLname\":\"<b>A</b>\","
    "\"UserPic\":\"\",\"EnxDate\":\"\",\"fTime\":71205,\"lTime\":131540},"
    "{\"StdId\":2,\"UserId\":12,\"UserSname\":\"B\",\"UserLname\":\"B\",\"UserPic\":\"\","
    "\"EnxDate\":\"14050922\",\"fTime\":73000,\"lTime\":0},"
    "{\"StdId\":3,\"UserId\":13,\"UserSname\":\"C\",\"UserLname\":\"C\",\"UserPic\":\"\","
    "\"EnxDate\":\"\",\"fTime\":0,\"lTime\":0}]";

// Opening the records from the grid pushes the entry-records place onto the stack. The school and
// class both come from the fixture as 5.
TEST_F(AttendanceTest, EntryRecordsOpenFromTheGridWithTheGateTimesAndBackReturnsToTheGrid) {
  SignIn(1, kAll);
  WithClasses();
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceAttendance});
  server.On("EntExtStudentList", [](const ReceivedRequest&) { return kEntryRecords; });
  server.On("HozourGhiyabTotalBarnameForClass", [](const ReceivedRequest&) { return "_[]"; });
  server.On("HozourGhiyabStudentListForApp", [](const ReceivedRequest&) { return "_[]"; });

  Dispatch("EntExitListDrow", {"1405/09/22"});
  EXPECT_EQ(nav().Top(), kPlaceEntryRecords);
  const auto request = Last("EntExtStudentList");
  EXPECT_EQ(request.Field("SchlId"), "5");
  EXPECT_EQ(request.Field("ClassId"), "5");
  EXPECT_EQ(request.Field("Date"), "14050922");
  const std::string screen = Content("FirstTab-pagecontent");
  EXPECT_TRUE(Has(screen, "value=\"1405/09/22\""));
  // Two records have no entry date and one has, which gives Acount 2 and Pcount 1.
  EXPECT_TRUE(Has(screen, "id=\"Acount\">2<"));
  EXPECT_TRUE(Has(screen, "id=\"Pcount\">1<"));
  // Those not recorded first, each with what the gate read, names escaped.
  const std::string list = Content("stdlist");
  EXPECT_EQ(Count(list, "<li class='kv-row'"), 2u);
  EXPECT_TRUE(Has(list, "ورود : 07:12:05 · خروج : 13:15:40"));
  EXPECT_TRUE(Has(list, "ورود : -- : -- · خروج : -- : --"));
  EXPECT_TRUE(Has(list, "&lt;b&gt;A&lt;/b&gt;"));
  // Tab 0 lists the recorded student, whose entry time 73000 is drawn as "07:30:00".
  Dispatch("PresentAbsentList", {"0"});
  EXPECT_TRUE(Has(Content("stdlist"), "ورود : 07:30:00"));
  // The tab of the list shown is the marked one.
  const auto marks = page.CallsOf("AddOrRemoveClass");
  // After tab 0 is pressed, the last two class changes are expected to touch EntryTab1 and then
  // EntryTab0, with the arguments shown.
  ASSERT_GE(marks.size(), 2u);
  EXPECT_EQ(marks[marks.size() - 2].args,
            (std::vector<std::string>{"2", "button-active", "EntryTab1"}));
  EXPECT_EQ(marks.back().args, (std::vector<std::string>{"1", "button-active", "EntryTab0"}));

  // Another day chosen in the entry screen's date box reloads the records.
  Dispatch("GiveValueDateAbsent", {"1405/09/23"});
  EXPECT_EQ(Last("EntExtStudentList").Field("Date"), "14050923");
  EXPECT_EQ(nav().Top(), kPlaceEntryRecords);
  EXPECT_EQ(Count(Procedures().back(), "EntExtStudentList"), 1u);

  // Back: the grid of the day last shown, and no records left behind.
  nav().BackFunc();
  Settle();
  EXPECT_EQ(nav().Top(), kPlaceAttendance);
  EXPECT_EQ(Last("HozourGhiyabStudentListForApp").Field("Date"), "14050923");
  EXPECT_TRUE(form.Feature<TAttendance>()->TmpMemTable.AllRows().empty());
}

TEST_F(AttendanceTest, EntryRecordsThatDoNotLoadLeaveNoneOfAnEarlierClass) {
  SignIn(4, kAll);
  WithClasses();
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceAttendance});
  const struct {
    const char* answer;
    const char* card;
  } cases[] = {
      {"_[]", "دانش آموزی در این کلاس ثبت نشده است."},
      {"Err: down", "kv-failed"},
  };
  // Each pass first loads the three records for one day. It then chooses another day whose answer
  // is empty or an error, and expects the table to be emptied and the matching card drawn.
  for (const auto& c : cases) {
    server.On("EntExtStudentList", [](const ReceivedRequest&) { return kEntryRecords; });
    Dispatch("EntExitListDrow", {"1405/09/22"});
    ASSERT_EQ(form.Feature<TAttendance>()->TmpMemTable.AllRows().size(), 3u);
    const std::string answer = c.answer;
    server.On("EntExtStudentList", [answer](const ReceivedRequest&) { return answer; });
    Dispatch("GiveValueDateAbsent", {"1405/09/23"});
    EXPECT_TRUE(form.Feature<TAttendance>()->TmpMemTable.AllRows().empty()) << c.answer;
    EXPECT_TRUE(Has(Content("FirstTab-pagecontent"), c.card)) << c.answer;
    // A late tab press shows nothing of the earlier day.
    Dispatch("PresentAbsentList", {"1"});
    EXPECT_EQ(Content("stdlist"), "") << c.answer;
  }
  // An unreadable day sends nothing and opens nothing.
  nav().ResetStack({kPlaceFirstPage, kPlaceMainPage, kPlaceSchool, kPlaceAttendance});
  // An unreadable day must send no request and push no place, so attendance stays on top.
  const auto before = server.Received().size();
  Dispatch("EntExitListDrow", {"undefined"});
  EXPECT_EQ(server.Received().size(), before);
  EXPECT_EQ(nav().Top(), kPlaceAttendance);
}

}  // namespace
}  // namespace kelvo::test
