// Exam authoring against a real form, the loopback API server and a
// recording page: the form's values and checks, the lists, saving,
// publishing and deleting.
#include <gtest/gtest.h>

#include <optional>

#include "app/FileTransfer.h"
#include "exams/ExamAuthoring.h"
#include "support/SafeMarkup.h"
#include "unit/exams/ExamAuthoringFixture.h"

namespace kelvo::test {
namespace {

// ---- the form's values ----

TEST(ExamValues, DaysTimesAndMarksAsTheServerTakesThem) {
  struct Days {
    std::string typed;
    std::optional<std::pair<std::string, std::string>> sent;
  };
  // Accepts one day or a start-end range, with Persian digits and spaces around the dash; one day
  // sends the same start and end, and a reversed range or a one-digit month or day is refused.
  for (const Days& c :
       std::vector<Days>{{"1403/02/10", std::pair{"14030210", "14030210"}},
                         {"1403/02/10-1403/02/12", std::pair{"14030210", "14030212"}},
                         {"۱۴۰۳/۰۲/۱۰ - ۱۴۰۳/۰۲/۱۱", std::pair{"14030210", "14030211"}},
                         {"1403/02/12-1403/02/10", std::nullopt},  // ends before it starts
                         {"", std::nullopt},
                         {"1403/2/1", std::nullopt}}) {
    const auto got = ExamDaysForServer(c.typed);
    ASSERT_EQ(got.has_value(), c.sent.has_value()) << c.typed;
    if (got) EXPECT_EQ(std::pair(got->start, got->end), *c.sent) << c.typed;
  }
  struct Text {
    std::string typed;
    std::optional<std::string> sent;
  };
  // H:MM or HH:MM in either digit set becomes HHMMSS with seconds 00; 24:00 and a time without a
  // colon are refused.
  for (const Text& c : std::vector<Text>{{"09:30", "093000"},
                                         {"9:05", "090500"},
                                         {"۰۸:۴۵", "084500"},
                                         {"24:00", std::nullopt},
                                         {"0930", std::nullopt}})
    EXPECT_EQ(ExamStartTimeForServer(c.typed), c.sent) << c.typed;
  // Empty totals follow the marks rule; fractions are kept.
  for (const auto& [typed, empty, sent] :
       std::vector<std::tuple<std::string, std::string, std::optional<std::string>>>{
           {"", "20", "20"},
           {"", "0", "0"},
           {"2.5", "0", "2.5"},
           {"۲٫۵", "0", "2.5"},
           {"17.75", "20", "17.75"},
           {"15", "20", "15"},
           {"abc", "0", std::nullopt},
           {"-3", "0", std::nullopt}})
    EXPECT_EQ(MarksForServer(typed, empty), sent) << typed;
}

TEST(ExamValues, MarksRuleTicksTheOptionalBoxAndShowsTheTotals) {
  struct Case {
    std::string forceble, optional;
    bool ticked, showForceble, showOptional;
  };
  // The optional box is ticked in each case here except 20 and 0; the optional total is shown only
  // when it is not 0.
  for (const Case& c : std::vector<Case>{{"20", "0", false, false, false},
                                         {"15", "5", true, true, true},
                                         {"15", "0", true, true, false},
                                         {"17.5", "2.5", true, true, true}}) {
    const TMarksView v = MarksRule(c.forceble, c.optional);
    EXPECT_EQ(v.optionalTicked, c.ticked) << c.forceble << "/" << c.optional;
    EXPECT_EQ(v.showForceble, c.showForceble) << c.forceble << "/" << c.optional;
    EXPECT_EQ(v.showOptional, c.showOptional) << c.forceble << "/" << c.optional;
  }
}

TEST(ExamValues, AnExamRunsFromItsFirstStartToItsLastStop) {
  // Exam from 1403/05/10 09:30 to 1403/05/12 10:30.
  struct Case {
    long long date, time;
    bool running;
  };
  // Times are plain integers, so 093000 is written 93000: in C++ a literal starting with 0 is
  // octal. Both ends of the window are inclusive, and the middle day runs at any hour.
  for (const Case& c : std::vector<Case>{{14030509, 235959, false},
                                         {14030510, 92959, false},
                                         {14030510, 93000, true},
                                         {14030511, 10000, true},
                                         {14030512, 103000, true},
                                         {14030512, 103001, false},
                                         {14030513, 0, false}})
    EXPECT_EQ(ExamIsRunning(c.date, c.time, 14030510, 14030512, 93000, 103000), c.running)
        << c.date << " " << c.time;
}

// ---- builders ----

TExamRow ListRow(const std::string& id, const std::string& v = "t") {
  // Title, file and both totals all take v, so the fault check below puts the same value into each
  // text column.
  TExamRow r;
  r.ExmId = id;
  r.ExmTitle = v;
  r.ExmStartDate = "14030512";
  r.ExmEndDate = "14030512";
  r.ExmStartTime = "083000";
  r.ExmStopTime = "093000";
  r.ExmTime = "45";
  // Shown to students, which makes the list print the visible notice checked at the end of the
  // next test.
  r.ExamShowFlag = true;
  r.ExamPDFfile = v;
  r.ExamForcebleGrad = v;
  r.ExamOptionalGrad = v;
  return r;
}

// Every text of a teacher's exam that comes from the server or the teacher
// stays text, in the list and in the form.
TEST(ExamBuilders, TitlesAndFilesStayTextInTheListAndTheForm) {
  // HostileFaults runs the builder with the values it chooses for v and returns the faults it
  // finds in the markup; both builders must give none.
  EXPECT_EQ(HostileFaults([](const std::string& v) {
              TExamRow two = ListRow("8", v);
              // Ending on a later day covers the list's multi-day text as well.
              two.ExmEndDate = "14030514";
              return ExamListCreateForTecher({ListRow("7", v), two}, 1);
            }),
            std::vector<std::string>{});
  EXPECT_EQ(HostileFaults([](const std::string& v) {
              TExamRow row = ListRow("7", v);
              // The form also prints the minutes, so they get v too.
              row.ExmTime = v;
              return ExamCreate(&row, "1200");
            }),
            std::vector<std::string>{});
}

TEST(ExamBuilders, TeacherListShowsDaysTimesAndOpensTheActionSheet) {
  TExamRow two = ListRow("8");
  two.ExmEndDate = "14030514";
  two.ExamType = kExamWritten;
  // An id that is not a number drops the whole row from the list.
  TExamRow broken = ListRow("8'><script>", "Broken");
  const std::string html = ExamListCreateForTecher({ListRow("7"), two, broken}, 1);
  EXPECT_EQ(html.find("Broken"), std::string::npos) << "an exam without a numeric id";
  // One command per remaining row; its last argument follows the exam type, 0 for the default row
  // and 1 for the written one.
  EXPECT_EQ(CommandsIn(html), (std::vector<std::string>{"ExamVerticalButtonsDialog(1,7,0)",
                                                        "ExamVerticalButtonsDialog(1,8,1)"}));
  EXPECT_TRUE(Has(html, "id=\"Examid-7\""));
  EXPECT_TRUE(
      Has(html, "تاریخ برگزاری دقیقا در تاریخ:</span><span class=\"kv-value\">1403/05/12<"));
  EXPECT_TRUE(Has(html, "و ساعت شروع :</span><span class=\"kv-value\">08:30<"));
  // Over days: the last day ends at the stop time, not at the start time.
  EXPECT_TRUE(Has(html, ">در تاریخ 1403/05/14 و ساعت 09:30<"));
  EXPECT_TRUE(Has(html, ">45 دقیقه<"));
  EXPECT_TRUE(Has(html, ">کتبی<"));
  EXPECT_TRUE(Has(html, "این آزمون برای دانش آموزان قابل مشاهده میباشد."));
  // Unreadable times and dates print as zeros instead of failing.
  EXPECT_EQ(ExamTimeText("nonsense"), "00:00");
  EXPECT_EQ(ExamDateText("x"), "0000/00/00");
}

TEST(ExamBuilders, EditFormShowsTheExamAndTheMarksByTheRule) {
  TExamRow row = ListRow("7", "Algebra");
  row.ExmStartDate = "14030210";
  row.ExmEndDate = "14030212";
  row.ExmStartTime = "093000";
  row.ExmTime = "60";
  row.ExamType = kExamAnswerKey;
  // Totals of 15 and 0 tick the optional box, show the forceble total and hide the optional one
  // with display-none.
  row.ExamForcebleGrad = "15";
  row.ExamOptionalGrad = "0";
  row.ExamPDFfile = "17-240305093015123.pdf";
  // With a row, the row's own start time is shown; the second argument is used only for a new
  // exam, as 0815 shows below.
  const std::string html = ExamCreate(&row, "1200");
  EXPECT_TRUE(UnsafeMarkup(html).empty());
  for (const char* part :
       {"id=\"Azmon_title\" type=\"text\" value=\"Algebra\"", "value=\"1403/02/10-1403/02/12\"",
        "value=\"09:30\"", "id=\"Rbutton2\" checked", "id=\"Azmon-ExamOptionalQst\" checked",
        "<div id=\"ForcebleGrad\">", "<div class=\"display-none\" id=\"OptionalGrad\">",
        ">17-240305093015123.pdf<", "name=\"demo-radio\""})
    EXPECT_TRUE(Has(html, part)) << part;
  const auto commands = CommandsIn(html);
  EXPECT_NE(std::find(commands.begin(), commands.end(), "AddOrEditeAzmon(7)"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "OpenFile(\"ExamFile\")"), commands.end());
  EXPECT_NE(std::find(commands.begin(), commands.end(), "ExamTypeOnchange(2)"), commands.end());
  // No row means a new exam: its save command carries -1, results are shown and the optional box
  // is clear.
  const std::string fresh = ExamCreate(nullptr, "0815");
  EXPECT_TRUE(Has(fresh, "value=\"08:15\""));
  EXPECT_TRUE(Has(fresh, "id=\"Azmon-ExamShowResult\" checked"));
  EXPECT_FALSE(Has(fresh, "id=\"Azmon-ExamOptionalQst\" checked"));
  const auto freshCommands = CommandsIn(fresh);
  EXPECT_NE(std::find(freshCommands.begin(), freshCommands.end(), "AddOrEditeAzmon(-1)"),
            freshCommands.end());
}

// ---- handlers ----

TEST_F(ExamTest, CoursePickerTakesNamesWithCommasAndListsTheFirstCoursesExams) {
  Teacher();
  server.On("teacherCourseClass", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("TeacherID"), "17");
    return "_[{\"CrsId\":201,\"CrsName\":\"Math, part 1\"},{\"CrsId\":202,\"CrsName\":\"Sci\"}]";
  });
  server.On("ExamListForTeacher", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("TeachUserId"), "17");
    EXPECT_EQ(r.Field("ClassId"), "5");
    EXPECT_EQ(r.Field("CrsId"), "201");
    return "_[" + ExamRow(7001) + "]";
  });
  authoring().ExamCourseListDrow();
  Settle();
  const auto picker = page.CallsOf("JsRunPickerAzmon");
  ASSERT_EQ(picker.size(), 1u);
  // Names travel as a JSON array, so a name with a comma stays whole; the first course is selected
  // and its exams listed.
  EXPECT_EQ(picker[0].args.at(2), "[\"Math, part 1\",\"Sci\"]");
  EXPECT_EQ(picker[0].args.at(3), "Math, part 1");
  EXPECT_EQ(picker[0].args.at(4), "[\"201\",\"202\"]");
  EXPECT_TRUE(Has(Content("AzmoonArchiveList"), "id=\"Examid-7001\""));
  EXPECT_FALSE(Content("Azmon-popup-Fab").empty());
  server.On("ExamListForTeacher", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("CrsId"), "202");
    return std::string("_[]");
  });
  // Picking the second course sets its name and reloads a list that is now empty.
  Dispatch("ExamPickerValues", {"202"});
  EXPECT_EQ(form.CurentCrsName, "Sci");
  EXPECT_TRUE(Has(Content("AzmoonArchiveList"), "کاربر گرامی آزمونی برای مشاهده موجود نمی باشد"));
}

TEST_F(ExamTest, StaffSeeEveryTeachersExamsAndTeachersOutsideTheCourseAreTold) {
  // This sign-in asks for every teacher's exams with TeachUserId -1; an error row with a null id
  // becomes the not-offered message.
  SignIn(4, kAllSections);
  WithClasses();
  form.CurentCrsId = "201";
  server.On("ExamListForTeacher", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("TeachUserId"), "-1");
    return "_[{\"Er\":1,\"ExmId\":null}]";
  });
  authoring().ExamListForTeacherDrow();
  Settle();
  EXPECT_TRUE(Has(Content("AzmoonArchiveList"), "در این کلاس چنین درسی برای شما ارائه نشده است!"));
}

TEST_F(ExamTest, FailedCourseListOffersTheExamTileAgainNotTheWorkbook) {
  Teacher();
  server.On("teacherCourseClass", [](const ReceivedRequest&) { return std::string("Err"); });
  authoring().ExamCourseListDrow();
  Settle();
  const std::string card = Content("Azmon-popup-pagecontent");
  // After a failed course list the card offers only the exam tile again, with a connection toast.
  EXPECT_EQ(CommandsIn(card), std::vector<std::string>{"HomeListClick(6,7)"});
  EXPECT_EQ(Toasts(), std::vector<std::string>{"عدم برقراری ارتباط لطفا دوباره تلاش کنید."});
}

TEST_F(ExamTest, OpeningTheFormForgetsAFileChosenForAnEarlierForm) {
  TeacherWithExams(ExamRow(7001));
  for (const int id : {-1, 7001}) {
    // A file left from another form must be cleared for a new exam (-1) and for an existing one.
    form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/chosen-for-another-form.pdf";
    authoring().ExamFirstPageDrow(id);
    EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty()) << id;
    EXPECT_EQ(nav().Top(), kPlaceExamForm);
  }
  EXPECT_EQ(page.CallsOf("Azmonpage").size(), 2u);
  // An exam that is not in the list opens no form at all.
  page.Clear();
  // An id that is not in the loaded list opens no form.
  authoring().ExamFirstPageDrow(999);
  EXPECT_TRUE(page.CallsOf("Azmonpage").empty());
}

TEST_F(ExamTest, NewExamReachesTheServerWholeAndTheListIsReloaded) {
  TeacherWithExams(ExamRow(7001));
  // The form is on top of the stack, so leaving it after saving returns to the exam list.
  nav().StackPush(kPlaceExamForm);
  server.On("ExamInsert",
            [](const ReceivedRequest&) { return std::string("_[{\"ExmId\":\"7100\"}]"); });
  server.On("ExamListForTeacher",
            [](const ReceivedRequest&) { return "_[" + ExamRow(7001) + "]"; });
  // Punctuation, both quote kinds, markup characters, a newline, Persian text and an emoji must
  // reach the server unchanged.
  const std::string title = "a, b; (c) 100% | \"q\" 'q' a<b && c>d\nسلام 🙂";
  Dispatch("ExamSabteOrEdit", {"-1", title, "1403/02/10-1403/02/12", "09:30", "60", "0", "-1", "0",
                               "-1", "0", "", "", "Nil"});
  const auto got = Last("ExamInsert");
  // FieldNames leaves out SP and OE, so this checks the order of the form's own fields.
  EXPECT_EQ(FieldNames("ExamInsert"),
            (std::vector<std::string>{"TeachUserId", "StartDate", "StartTime", "Time", "Title",
                                      "EndDate", "ClassId", "CrsId", "type", "NegativeGrade",
                                      "ExamRandom", "ExamTrnsftoGrad", "ExamShowResult",
                                      "ExamForcebleGrad", "ExamOptionalGrad", "FileName"}));
  EXPECT_EQ(got.Field("Title"), title);
  EXPECT_EQ(got.Field("StartDate"), "14030210");
  EXPECT_EQ(got.Field("EndDate"), "14030212");
  EXPECT_EQ(got.Field("StartTime"), "093000");
  EXPECT_EQ(got.Field("NegativeGrade"), "-1");
  // Empty totals are sent as 20 and 0 by the marks rule, and the Nil file as an empty name.
  EXPECT_EQ(got.Field("ExamForcebleGrad"), "20");
  EXPECT_EQ(got.Field("ExamOptionalGrad"), "0");
  EXPECT_EQ(got.Field("FileName"), "");
  EXPECT_EQ(Toasts(), std::vector<std::string>{"با موفقیت ثبت شد"});
  // Leaving the form shows the list as the server now has it.
  EXPECT_EQ(nav().Top(), kPlaceExams);
  EXPECT_EQ(NewProcedures(), (std::vector<std::string>{"ExamInsert", "ExamListForTeacher"}));
}

TEST_F(ExamTest, InsertRefusalsAndFormChecksEndTheSave) {
  struct Case {
    std::string type, random, file, answer;
    std::string toast, dialog;
    bool sent;
  };
  const std::string refused =
      "در این کلاس چنین درسی برای شما تعریف نشده است لذا مجاز به افزودن آزمون نمیباشید.";
  // An answer of Er means a duplicate exam; Err, inside a row or alone, means the course is not
  // the teacher's. Exam type 2 without a file, or with random order, is stopped by a dialog before
  // any request.
  for (const Case& c : std::vector<Case>{
           {"0", "0", "Nil", "_[{\"ExmId\":\"Er\"}]",
            "آزمونی با مشخصات وارد شده از قبل ثبت شده است.", "", true},
           {"0", "0", "Nil", "_[{\"ExmId\":\"Err\"}]", "", refused, true},
           {"0", "0", "Nil", "Err", "", refused, true},
           {"2", "0", "Nil", "", "",
            "در آزمون آنلاین بدون طراحی سوال باید فایل سوالات را از قسمت پیوست فایل انتخاب "
            "نمایید. سپس آزمون مد نظر را ثبت نمایید.",
            false},
           {"2", "-1", "key.pdf", "", "",
            "در آزمون آنلاین بدون طراحی سوال نمیتوان سوالات را به ترتیب تصادفی نشان داد. ",
            false}}) {
    SCOPED_TRACE(c.type + " " + c.answer);
    // Called again on each pass, so the marks, recorded calls and server answers start fresh.
    TeacherWithExams(ExamRow(7001));
    server.On("ExamInsert", [c](const ReceivedRequest&) { return c.answer; });
    Dispatch("ExamSabteOrEdit", {"-1", "T", "1403/02/10", "09:30", "60", c.type, "0", "0", "-1",
                                 c.random, "", "", c.file});
    EXPECT_EQ(NewProcedures().empty(), !c.sent);
    EXPECT_EQ(Toasts(),
              c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
    EXPECT_EQ(Dialogs(),
              c.dialog.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dialog});
    // No exam 7100 may appear in the list after any of these outcomes.
    EXPECT_FALSE(authoring().LocateExam("7100"));
  }
}

TEST_F(ExamTest, WrittenExamWithAFileAsksAndSendsAgainWithout) {
  TeacherWithExams(ExamRow(7001));
  form.Feature<TFileTransfer>()->FileNameTemp = "/tmp/some.pdf";
  Dispatch("ExamSabteOrEdit",
           {"7001", "T", "1403/02/10", "09:30", "60", "1", "0", "0", "-1", "0", "", "", "Nil"});
  const auto confirm = page.CallsOf("ConfirmDialog");
  ASSERT_EQ(confirm.size(), 1u);
  EXPECT_EQ(confirm[0].args.at(1), "1661");
  EXPECT_EQ(confirm[0].args.at(2), "7001");
  EXPECT_TRUE(NewProcedures().empty());
  page.Clear();
  // Confirming clears the chosen file and the shown file name, then saves the same exam again.
  nav().DilogKeyPeress(1661, "7001");
  EXPECT_TRUE(form.Feature<TFileTransfer>()->FileNameTemp.empty());
  EXPECT_EQ(Content("ExamFile"), "");
  const auto again = page.CallsOf("AddOrEditeAzmon");
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].args.at(0), "7001");
}

TEST_F(ExamTest, EditSendsTheFormAndTheListIsReloaded) {
  TeacherWithExams(ExamRow(7001) + "," + ExamRow(7002));
  nav().StackPush(kPlaceExamForm);
  server.On("ExamUpdate", [](const ReceivedRequest&) { return std::string("OK"); });
  // Totals 17.5 and 2.5 and the kept file name go out as typed; 10:00 becomes 100000.
  Dispatch("ExamSabteOrEdit", {"7002", "New title", "1403/05/10", "10:00", "90", "0", "0", "-1",
                               "-1", "-1", "17.5", "2.5", "kept.pdf"});
  const auto got = Last("ExamUpdate");
  EXPECT_EQ(FieldNames("ExamUpdate"),
            (std::vector<std::string>{"ExmId", "StartDate", "StartTime", "Time", "Title", "EndDate",
                                      "type", "NegativeGrade", "ExamRandom", "ExamTrnsftoGrad",
                                      "ExamShowResult", "ExamForcebleGrad", "ExamOptionalGrad",
                                      "FileName"}));
  EXPECT_EQ(got.Field("ExmId"), "7002");
  EXPECT_EQ(got.Field("ExamOptionalGrad"), "2.5");
  EXPECT_EQ(got.Field("FileName"), "kept.pdf");
  EXPECT_EQ(got.Field("StartTime"), "100000");
  EXPECT_EQ(NewProcedures(), (std::vector<std::string>{"ExamUpdate", "ExamListForTeacher"}));
  EXPECT_EQ(nav().Top(), kPlaceExams);
}

TEST_F(ExamTest, PublishingSendsTheTotalsByTheMarksRule) {
  struct Case {
    std::string forceble, optional, shown;
    std::string sentForceble, sentOptional, sentFlag;
  };
  // Empty JSON strings as totals are sent as 20 and 0; an exam not yet shown is sent flag -1 and
  // one already shown 0, and the dialog's button text differs between the two.
  for (const Case& c : std::vector<Case>{{"\"\"", "\"\"", "false", "20", "0", "-1"},
                                         {"17.5", "2.5", "false", "17.5", "2.5", "-1"},
                                         {"20", "0", "true", "20", "0", "0"}}) {
    SCOPED_TRACE(c.forceble + "/" + c.optional);
    TeacherWithExams(ExamRow(7001, {{"ExamForcebleGrad", c.forceble},
                                    {"ExamOptionalGrad", c.optional},
                                    {"ExamShowFlag", c.shown}}));
    server.On("ExamUpdateSabtNahyi", [](const ReceivedRequest&) {
      return std::string("_[{\"Msg\":\"done\",\"ToastFlag\":1,\"InsertFlag\":1}]");
    });
    std::string dropped;
    // Replaced to see which exam's buffered answers publishing drops.
    authoring().DropBufferedAnswers = [&dropped](const std::string& id) { dropped = id; };
    Dispatch("ExamSabtNahayiBtn", {"7001"});
    const auto dialog = page.CallsOf("KelvoCustomDialog");
    ASSERT_EQ(dialog.size(), 1u);
    EXPECT_EQ(dialog[0].args.at(2), c.shown == "true" ? "تایید میکنم" : "ثبت");
    Dispatch("ExamSabtNahayi", {});
    const auto got = Last("ExamUpdateSabtNahyi");
    EXPECT_EQ(got.Field("ExamForcebleGrad"), c.sentForceble);
    EXPECT_EQ(got.Field("ExamOptionalGrad"), c.sentOptional);
    EXPECT_EQ(got.Field("ExamShowFlag"), c.sentFlag);
    EXPECT_EQ(dropped, "7001");
  }
}

TEST_F(ExamTest, DeletingIsRefusedWhileTheExamRunsAndEmptiesItsItemOtherwise) {
  struct Case {
    std::string date, time;
    bool sent;
  };
  // TmpDate and TmpTime are the server's clock against a window from 1403/05/10 09:30 to 10:30:
  // the day before and one second after the stop may delete, the start itself may not.
  for (const Case& c : std::vector<Case>{{"14030509", "120000", true},
                                         {"14030510", "93000", false},
                                         {"14030510", "103001", true}}) {
    SCOPED_TRACE(c.date + " " + c.time);
    TeacherWithExams(ExamRow(7001, {{"TmpDate", c.date}, {"TmpTime", c.time}}));
    server.On("ExamDelete", [](const ReceivedRequest& r) {
      EXPECT_EQ(r.Field("ID"), "7001");
      return std::string("OK");
    });
    // The exam list's dialog key with the exam id asks for the delete.
    nav().DilogKeyPeress(kPlaceExams, "7001");
    Settle();
    EXPECT_EQ(!NewProcedures().empty(), c.sent);
    if (c.sent) {
      bool hidden = false;
      for (const auto& call : page.CallsOf("AddOrRemoveClass"))
        hidden |= call.args.at(0) == "1" && call.args.at(2) == "Examid-7001";
      EXPECT_TRUE(hidden);
      EXPECT_FALSE(authoring().LocateExam("7001"));
    } else {
      EXPECT_EQ(Dialogs(),
                std::vector<std::string>{"در زمان برگزاری آزمون شما قادر به حذف آزمون نمیباشید."});
    }
  }
}

}  // namespace
}  // namespace kelvo::test
