// The teacher's results of one exam against a real form: the class's marks,
// one student's answer sheet and result card, one question of it, and the
// back steps that walk them back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>

#include "exams/ExamResults.h"
#include "exams/ExamState.h"
#include "exams/ExamTaking.h"
#include "net/TableJson.h"
#include "support/SafeMarkup.h"
#include "unit/exams/TakingFixture.h"
#include "unit/screens/ScreenFixture.h"

namespace kelvo::test {
namespace {

// Sara's first name carries markup, and her mark is the text "17.5". Mahdi has an empty mark and
// zero counts, so his row opens nothing.
constexpr const char* kClassResults =
    "_[{\"UserId\":1003,\"UserSname\":\"<i>Sara\",\"UserLname\":\"R\",\"UserPic\":\"s.png\","
    "\"StdMark\":\"17.5\",\"StdExmQuestionCount\":4,\"StdExmCorectCount\":3,"
    "\"StdExmwrongCount\":1},"
    "{\"UserId\":1011,\"UserSname\":\"Mahdi\",\"UserLname\":\"S\",\"UserPic\":\"m.png\","
    "\"StdMark\":\"\",\"StdExmQuestionCount\":0,\"StdExmCorectCount\":0,\"StdExmwrongCount\":0}]";
// Sara's answers: right on the first question, wrong on the second.
constexpr const char* kSarasSheet =
    "_[{\"ExmQstId\":1,\"Qstid\":501,\"QstText\":\"q1\",\"QstAnsw1\":\"1\",\"QstAnsw2\":\"2\","
    "\"QstAnsw3\":\"3\",\"QstAnsw4\":\"4\",\"QstCorrectAnsw\":3,\"ExmQstForcibleFlag\":true,"
    "\"EqaAnswer\":3,\"StdExmElapsed\":0},"
    "{\"ExmQstId\":2,\"Qstid\":502,\"QstText\":\"q2\",\"QstAnsw1\":\"a\",\"QstAnsw2\":\"b\","
    "\"QstAnsw3\":\"c\",\"QstAnsw4\":\"d\",\"QstCorrectAnsw\":1,\"ExmQstForcibleFlag\":true,"
    "\"EqaAnswer\":2,\"StdExmElapsed\":0}]";

// The commands a screen's handlers send (a row that is no link writes an
// empty handler).
std::vector<std::string> Commands(const std::string& markup) {
  // Rows that are not links write an empty handler, and these are dropped here.
  std::vector<std::string> out;
  for (const std::string& c : CommandsIn(markup))
    if (!c.empty()) out.push_back(c);
  return out;
}

TMemTable TableOf(const nlohmann::json& rows) {
  TMemTable t;
  // The same "_"-prefixed JSON the server sends. A parse failure fails the test, but the table is
  // still returned.
  std::string text = "_" + rows.dump();
  EXPECT_TRUE(FillTableFromJson(text, t));
  return t;
}

nlohmann::json StudentExam(const std::string& v, int id, const std::string& mark) {
  // Every text field takes v, so a hostile value reaches the title, course name and PDF name, and
  // also the mark when it is passed in. Dates are eight digits and times are HHMMSS.
  return {{"ExmId", id},
          {"ExmTitle", v},
          {"CrsName", v},
          {"ExmStartDate", 14050925},
          {"ExmEndDate", 14050926},
          {"ExmStartTime", "101500"},
          {"ExmStopTime", "120000"},
          {"ExmTime", 45},
          {"ExamType", 0},
          {"StdMark", mark},
          {"ExpirationDateFlag", 2},
          {"ExamShowResult", true},
          {"ExamPDFfile", v},
          {"ExamRandom", true},
          {"StdExmQuestionCount", 4},
          {"StdExmCorectCount", 3},
          {"StdExmwrongCount", 1}};
}

// Every text the server sends into these screens stays text, and every
// handler a call with literal arguments.
TEST(ExamResultsBuilders, ServerTextsStayText) {
  const std::function<std::string(const std::string&)> builders[] = {
      [](const std::string& v) {
        // List variant 1 is given three exams, the second with v as its mark, and 43 as a third
        // argument.
        return ExamListCreateForStd(
            TableOf(nlohmann::json::array(
                {StudentExam(v, 41, ""), StudentExam(v, 42, v), StudentExam("t", 43, "")})),
            1, {43});
      },
      [](const std::string& v) {
        return ExamListCreateForStd(TableOf(nlohmann::json::array({StudentExam(v, 41, "")})), 2);
      },
      [](const std::string& v) {
        // The picture mapping returns its input unchanged, so the hostile value reaches the markup
        // as it is. The second row has no counts and an empty mark.
        return ExamStudentsResultHtml(TableOf(nlohmann::json::array({{{"UserId", 1003},
                                                                      {"UserSname", v},
                                                                      {"UserLname", v},
                                                                      {"UserPic", v},
                                                                      {"StdMark", v},
                                                                      {"StdExmQuestionCount", 4},
                                                                      {"StdExmCorectCount", 3},
                                                                      {"StdExmwrongCount", 1}},
                                                                     {{"UserId", 1004},
                                                                      {"UserSname", v},
                                                                      {"UserLname", v},
                                                                      {"UserPic", v},
                                                                      {"StdMark", ""}}})),
                                      [](const std::string& pic) { return pic; });
      },
  };
  // i names the failing builder in the message.
  for (std::size_t i = 0; i < std::size(builders); ++i)
    EXPECT_EQ(HostileFaults(builders[i]), std::vector<std::string>{}) << i;
}

// An id that is not a number is never written into a handler: its row is
// left out.
TEST(ExamResultsBuilders, RowsWithoutANumericIdAreLeftOut) {
  nlohmann::json exams =
      nlohmann::json::array({StudentExam("Broken", 41, ""), StudentExam("Fine", 42, "")});
  // An id that is text with a closing parenthesis and a script call. Its row must vanish, not be
  // quoted into a handler.
  exams[0]["ExmId"] = "41);alert(1";
  const std::string list = ExamListCreateForStd(TableOf(exams), 1);
  EXPECT_EQ(list.find("Broken"), std::string::npos);
  EXPECT_NE(list.find("id=\"Ac42\""), std::string::npos);
  // The two list switches come first, then only exam 42's open command.
  EXPECT_EQ(Commands(list),
            (std::vector<std::string>{"ExamListForStdDrow(1)", "ExamListForStdDrow(2)",
                                      "EXamEditOpen(42,1)"}));
  const std::string marks = ExamStudentsResultHtml(
      TableOf(
          nlohmann::json::array({{{"UserId", "x"}, {"UserSname", "Broken"}, {"StdMark", "1"}},
                                 {{"UserId", 1003}, {"UserSname", "Sara"}, {"StdMark", "17"}}})),
      [](const std::string& pic) { return pic; });
  EXPECT_EQ(marks.find("Broken"), std::string::npos);
  // Row "x" is dropped. Sara's row has no count fields, so it sends 0,0,0 after the quoted mark
  // "17".
  EXPECT_EQ(Commands(marks), std::vector<std::string>{"EXamStudentResult(1003,\"17\",0,0,0)"});
}

// A card has a footer only when it offers something to do: an exam that is
// not open yet, or a written one, ends with its facts.
TEST(ExamResultsBuilders, ACardWithoutActionsHasNoFooter) {
  struct Case {
    int kind;
    int state;  // ExpirationDateFlag
    const char* mark;
    const char* button;  // nullptr: no footer
  };
  // Kind 0 with state 2, or with state 1 (with or without a mark), shows the case's button. State
  // 3, or kind 1, ends without a footer.
  const Case cases[] = {
      {0, 2, "", "شروع آزمون"}, {0, 1, "", "مشاهده سوالات"}, {0, 1, "18", "مشاهده نتیجه"},
      {0, 3, "", nullptr},      {1, 2, "", nullptr},
  };
  for (const Case& c : cases) {
    nlohmann::json exam = StudentExam("t", 41, c.mark);
    exam["ExamType"] = c.kind;
    exam["ExpirationDateFlag"] = c.state;
    const std::string card = ExamListCreateForStd(TableOf(nlohmann::json::array({exam})), 1);
    const bool footer = card.find("card-footer") != std::string::npos;
    // The card is printed on failure, so the missing or extra footer can be seen.
    EXPECT_EQ(footer, c.button != nullptr) << c.kind << "/" << c.state << ": " << card;
    if (c.button) EXPECT_NE(card.find(c.button), std::string::npos) << card;
  }
}

class ExamResultsTest : public TakingFixture {
 protected:
  ExamResultsTest() {
    // Teacher 1001 in class 101, with the running exam loaded. The stack is set so that results
    // push on top of place 16.
    SignInAs(kTeacherRole, 1001);
    form->CurentClassId = 101;
    Fill(form->Feature<TExamState>()->ExamMemTable, kRunningExam);
    Navigation().ResetStack({0, 1, 2, 16});
  }
  // What the page last received for one of its elements.
  std::string Content(const std::string& place) const {
    // Returns the last text sent for the place, or an empty string if none was sent. Later sends
    // replace earlier ones.
    std::string last;
    for (const auto& c : page.CallsOf("JsRunSimple"))
      if (c.args.at(1) == place) last = c.args.at(0);
    return last;
  }
  void Back() {
    // Settle lets the requests the back step starts be answered before the checks.
    Navigation().BackFunc();
    Settle();
  }
  static constexpr int kTeacherRole = 1;
};

TEST_F(ExamResultsTest, MarksAnswerSheetAndQuestionAreWalkedBackInTurn) {
  server.On("ExamStudentsListWithResult", [](const ReceivedRequest&) { return kClassResults; });
  server.On("ExamSelectV2Teacher", [](const ReceivedRequest&) { return kSarasSheet; });

  Command("ExamStdResultList(40)");
  Settle();
  // The results screen pushes 162 on top of the fixture's stack.
  EXPECT_EQ(form->Stack, (std::vector<int>{0, 1, 2, 16, 162}));
  const auto list = Sent("ExamStudentsListWithResult");
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Field("Exid"), "40");
  // ClassId is the fixture's current class, not a command argument.
  EXPECT_EQ(list[0].Field("ClassId"), "101");
  const std::string marks = Content(kExamPageContent);
  // The mark goes whole, as text; who did not take it opens nothing.
  EXPECT_EQ(Commands(marks), std::vector<std::string>{"EXamStudentResult(1003,\"17.5\",4,3,1)"});
  EXPECT_TRUE(Has(marks, "&lt;i&gt;Sara R"));
  EXPECT_TRUE(Has(marks, "Mahdi S"));
  EXPECT_TRUE(Has(marks, "شرکت نکرده است."));

  // The command gives the mark unquoted, and the card still shows "17.5".
  Command("EXamStudentResult(1003,17.5,4,3,1)");
  Settle();
  EXPECT_EQ(Navigation().Top(), kPlaceExamResults);
  EXPECT_EQ(Sent("ExamSelectV2Teacher").at(0).Field("Exid"), "40");
  // The sheet is requested for the chosen student, not with the teacher's -1.
  EXPECT_EQ(Sent("ExamSelectV2Teacher").at(0).Field("StdUserId"), "1003");
  EXPECT_EQ(Content(kExamPageTitle), "نتیجه آزمون");
  const std::string card = Content(kExamResultHolder);
  EXPECT_TRUE(Has(card, "17.5"));
  // The sheet shows the student's choices against the key: one wrong row.
  const std::string sheet = Content(kExamPageContent);
  EXPECT_TRUE(Has(sheet, "&quot;ExamSlideHtmlCreate&quot;,[2,0]"));
  // Question 1 was answered 3 with key 3, and question 2 was answered 2 with key 1, so exactly one
  // row is wrong.
  EXPECT_EQ(Count(sheet, ">پاسخ نادرست<"), 1u);

  // A question the sheet does not hold opens nothing.
  Command("ExamSlideHtmlCreate(3,0)");
  Settle();
  EXPECT_EQ(Navigation().Top(), kPlaceExamResults);
  EXPECT_EQ(Content(kExamPageTitle), "نتیجه آزمون");

  // One question of the sheet, then back to the sheet with its card.
  Command("ExamSlideHtmlCreate(2,0)");
  Settle();
  EXPECT_EQ(Navigation().Top(), kPlaceExamAnswerSheet);
  EXPECT_EQ(Content(kExamPageTitle), "سوال 2");
  page.Clear();
  Back();
  EXPECT_EQ(Navigation().Top(), kPlaceExamResults);
  EXPECT_EQ(Content(kExamPageTitle), "نتیجه آزمون");
  // Going back rebuilds the same card that was shown before the question opened.
  EXPECT_EQ(Content(kExamResultHolder), card);
  EXPECT_TRUE(Has(Content(kExamPageContent), "&quot;ExamSlideHtmlCreate&quot;,[2,0]"));

  // The navigation bar's sheet link from a question does the same.
  Command("ExamSlideHtmlCreate(1,0)");
  Settle();
  // From a question, the navigation bar's sheet command returns to the results screen like Back
  // does.
  Command("ExamStdPasoknameForteacher()");
  Settle();
  EXPECT_EQ(Navigation().Top(), kPlaceExamResults);

  // Back from the sheet: the class's marks again, the sheet's links hidden.
  page.Clear();
  Back();
  EXPECT_EQ(Navigation().Top(), kPlaceExamPage);
  // Back from the sheet requests the class's marks again, a second time.
  EXPECT_EQ(Sent("ExamStudentsListWithResult").size(), 2u);
  EXPECT_EQ(Sent("ExamStudentsListWithResult").back().Field("Exid"), "40");
  // Only Sara's row is a link once the marks are drawn again.
  EXPECT_EQ(Commands(Content(kExamPageContent)).size(), 1u);
  for (const char* link : {"ExmDownloadBtn", "PaskNameBtn"}) {
    bool hidden = false;
    for (const auto& c : page.CallsOf("AddOrRemoveClass"))
      hidden = hidden || (c.args.size() > 2 && c.args.back() == link);
    EXPECT_TRUE(hidden) << link;
  }
}

TEST_F(ExamResultsTest, EmptyAndFailedAnswersStillLeaveAWayBack) {
  server.On("ExamStudentsListWithResult", [](const ReceivedRequest&) { return "_[]"; });
  Command("ExamStdResultList(40)");
  Settle();
  // An empty class list shows kNoStudentsText in the content area.
  EXPECT_TRUE(Has(Content(kExamPageContent), kNoStudentsText));

  const struct {
    const char* answer;
    const char* shown;
  } cases[] = {
      {"Err: down", kAskSupportText},
      {"_[]", ""},
  };
  for (const auto& c : cases) {
    // Each case starts from the marks screen (162 on top), so Back must land on the exam page.
    Navigation().ResetStack({0, 1, 2, 16, 162});
    page.Clear();
    const std::string answer = c.answer;
    server.On("ExamSelectV2Teacher", [answer](const ReceivedRequest&) { return answer; });
    Command("EXamStudentResult(1003,17.5,4,3,1)");
    Settle();
    EXPECT_EQ(Navigation().Top(), kPlaceExamResults) << c.answer;
    EXPECT_EQ(Content(kExamPageTitle), "نتیجه آزمون") << c.answer;
    // An empty shown text skips the content check.
    if (*c.shown) EXPECT_TRUE(Has(Content(kExamPageContent), c.shown)) << c.answer;
    Back();
    EXPECT_EQ(Navigation().Top(), kPlaceExamPage) << c.answer;
  }
}

TEST_F(ExamResultsTest, StudentsNewExamsShowTheirDayAndStartTime) {
  SignInAs(3, 1003);
  server.On("ExamListForStdV2", [](const ReceivedRequest&) {
    return "_[{\"ExmId\":41,\"ExmTitle\":\"<b>Fractions</b>\",\"CrsName\":\"Math\","
           "\"ExmStartDate\":14050925,\"ExmEndDate\":14050925,\"ExmStartTime\":\"101500\","
           "\"ExmTime\":45,\"ExamType\":0,\"StdMark\":\"\",\"ExpirationDateFlag\":0,"
           "\"ExamShowResult\":true},"
           "{\"ExmId\":42,\"ExmTitle\":\"Two days\",\"CrsName\":\"Math\","
           "\"ExmStartDate\":14050922,\"ExmEndDate\":14050923,\"ExmStartTime\":\"83000\","
           "\"ExmStopTime\":\"235959\","
           "\"ExmTime\":30,\"ExamType\":0,\"StdMark\":\"\",\"ExpirationDateFlag\":2,"
           "\"ExamShowResult\":true}]";
  });
  Command("ExamListForStdDrow(1)");
  Settle();
  // The student's list request carries StdId 5001 and the list number from the command.
  EXPECT_EQ(Sent("ExamListForStdV2").at(0).Field("StdId"), "5001");
  EXPECT_EQ(Sent("ExamListForStdV2").at(0).Field("ListFlag"), "1");
  EXPECT_EQ(Content("Azmon-popup-title"), "آزمون");
  const std::string list = Content(kExamsPopupContent);
  EXPECT_TRUE(Has(list, "&lt;b&gt;Fractions&lt;/b&gt;"));
  // 14050925 is drawn as 1405/09/25, and "101500" as 10:15.
  EXPECT_TRUE(Has(list, ">1405/09/25<"));
  EXPECT_TRUE(Has(list, "و ساعت شروع :</span><span class=\"kv-value\">10:15<"));
  // Over two days: from the first day's start to the last day's end.
  EXPECT_TRUE(Has(list, ">از تاریخ 1405/09/22 و ساعت 08:30<"));
  EXPECT_TRUE(Has(list, ">در تاریخ 1405/09/23 و ساعت 23:59<"));
  // Exam 41 has state 0 and exam 42 state 2, so only 42 gets a start button.
  EXPECT_EQ(Count(list, ">شروع آزمون</span>"), 1u) << "only the running exam can be started";
  EXPECT_TRUE(UnsafeMarkup(list).empty());

  server.On("ExamListForStdV2", [](const ReceivedRequest&) { return "Err: down"; });
  Command("ExamListForStdDrow(2)");
  Settle();
  // The switch and the card that tries again.
  const auto commands = CommandsIn(Content(kExamsPopupContent));
  // A failed list shows the switch and a retry card, each sending ExamListForStdDrow(2).
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "ExamListForStdDrow(2)"), 2);
}

// While an exam's final submission waits in the queue, the list says so and
// offers no second start or submission: the running exam opens read-only.
TEST_F(ExamResultsTest, AQueuedExamIsListedAsQueued) {
  SignInAs(3, 1003);
  // A queued final submission for exam 42 by student 5001, added before the list is drawn.
  ASSERT_TRUE(form->Feature<TExamTaking>()->Queue().Add(
      {"StdExmInv3",
       {{"StdExmExmId", "42"}, {"StdExmStdId", "5001"}, {"QstAnswList", "1*2"}},
       "op"}));
  struct Case {
    int state;
    const char* button;  // the button the queued exam shows
    const char* absent;
  };
  // State 2 offers answers instead of a start, and state 1 offers the questions with no final
  // submission. Both show the queued text.
  const Case cases[] = {{2, ">مشاهده پاسخ ها</span>", ">شروع آزمون</span>"},
                        {1, ">مشاهده سوالات</span>", ">ثبت نهایی</span>"}};
  for (const auto& c : cases) {
    const std::string row =
        "_[{\"ExmId\":42,\"ExmTitle\":\"T\",\"CrsName\":\"Math\","
        "\"ExmStartDate\":14050922,\"ExmEndDate\":14050922,"
        "\"ExmStartTime\":\"080000\",\"ExmStopTime\":\"090000\","
        "\"ExmTime\":30,\"ExamType\":0,\"StdMark\":\"\","
        "\"ExamShowResult\":true,\"ExpirationDateFlag\":" +
        std::to_string(c.state) + "}]";
    // The handler is replaced on each pass, so each list draw sees only that case's row.
    server.On("ExamListForStdV2", [row](const ReceivedRequest&) { return row; });
    Command("ExamListForStdDrow(1)");
    Settle();
    const std::string list = Content(kExamsPopupContent);
    EXPECT_TRUE(Has(list, "در صف ارسال")) << c.state;
    EXPECT_TRUE(Has(list, c.button)) << c.state;
    EXPECT_FALSE(Has(list, c.absent)) << c.state;
  }
}

}  // namespace
}  // namespace kelvo::test
