// Taking an exam against a real form: clicks into the buffer, slides, the
// final submission with its retries and queue, the queue sender, the flush,
// the countdown and the back guard.
#include <gtest/gtest.h>

#include "exams/ExamPage.h"
#include "exams/ExamState.h"
#include "exams/ExamTaking.h"
#include "support/SafeMarkup.h"
#include "unit/exams/TakingFixture.h"

namespace kelvo::test {
namespace {

using namespace std::chrono_literals;

TEST(ExamTakingBuilders, QrTextAndExamArgument) {
  // 5 March 2024, 09:30 local time.
  const auto when = std::chrono::system_clock::time_point{} + 1709631000s;
  EXPECT_EQ(ExamQrText("4321", 77, when), "4321.77.0305.0930");
  const std::pair<std::string, std::pair<int, int>> cases[] = {
      {"-1/1", {-1, 1}}, {"77/3", {77, 3}}, {"77", {77, 1}}, {"x/y", {0, 1}}};
  for (const auto& [arg, expected] : cases) EXPECT_EQ(SplitExamIdAndFlag(arg), expected) << arg;
}

// The marks of each sheet row, as "row:option" for the chosen and the right
// ones, read from the markup's accessible names.
std::vector<std::string> SheetMarks(const std::string& html, const char* what) {
  std::vector<std::string> out;
  int row = 0;
  for (std::size_t at = 0; (at = html.find("aria-label=\"گزینه ", at)) != std::string::npos; ++at) {
    const std::size_t end = html.find('"', at + 12);
    const std::string name = html.substr(at, end - at);
    const int option = name[std::string("aria-label=\"گزینه ").size()] - '0';
    if (option == 1) ++row;
    if (name.find(what) != std::string::npos)
      out.push_back(std::to_string(row) + ":" + std::to_string(option));
  }
  return out;
}

TEST(ExamTakingBuilders, AnswerSheetMarksFollowTheMode) {
  // answer, correct, mandatory, dialog flag
  const std::vector<TAnswerSheetRow> rows = {{3, 3, true, 2}, {2, 4, false, 0}, {0, 1, true, 0}};
  const std::string take = ExamAnswerSheetHtml(rows, 1, false);
  EXPECT_EQ(CommandsIn(take),
            (std::vector<std::string>{"ExamSlideHtmlCreate(1,1)", "ExamSlideHtmlCreate(2,1)",
                                      "ExamSlideHtmlCreate(3,1)"}));
  EXPECT_EQ(SheetMarks(take, "پاسخ شما"), (std::vector<std::string>{"1:3", "2:2"}));
  EXPECT_TRUE(SheetMarks(take, "پاسخ صحیح").empty()) << "no right or wrong while answering";
  EXPECT_EQ(take.find("پاسخ نادرست"), std::string::npos);
  EXPECT_NE(take.find("سوال 2 (اختیاری)"), std::string::npos);

  const std::string view = ExamAnswerSheetHtml(rows, 0, true);
  EXPECT_EQ(CommandsIn(view)[0], "ExamSlideHtmlCreate(1,0)");
  EXPECT_EQ(SheetMarks(view, "پاسخ شما"), (std::vector<std::string>{"1:3", "2:2"}));
  EXPECT_EQ(SheetMarks(view, "پاسخ صحیح"), (std::vector<std::string>{"1:3", "2:4", "3:1"}));
  // Right and wrong are said in words, not only by colour.
  for (const char* verdict : {"پاسخ صحیح", "پاسخ نادرست", "بدون پاسخ"})
    EXPECT_NE(view.find(">" + std::string(verdict) + "<"), std::string::npos) << verdict;
  EXPECT_TRUE(UnsafeMarkup(take).empty());
  EXPECT_TRUE(UnsafeMarkup(view).empty());
  EXPECT_NE(view.find("id=\"" + std::string(kExamResultHolder) + "\""), std::string::npos);

  EXPECT_NE(OptionalQuestionIcons(rows).find(">2</span>"), std::string::npos);
  EXPECT_EQ(OptionalQuestionIcons(rows).find(">1</span>"), std::string::npos);
}

TEST(ExamTakingBuilders, ResultCardCountsTheUnansweredAndHidesWhenAsked) {
  const std::string card = ExamPanelResultPageCreate({"17.5", 10, 6, 3}, true, true);
  EXPECT_NE(card.find(">بدون پاسخ</span><span class=\"kv-value\">1<"), std::string::npos)
      << "10 - 6 - 3 unanswered";
  EXPECT_NE(card.find(">17.5<"), std::string::npos);
  EXPECT_NE(card.find("به صورت تصادفی"), std::string::npos);
  EXPECT_EQ(ExamPanelResultPageCreate({"20", 10, 6, 3}, false, false).find("نمره"),
            std::string::npos);
  // The mark is the server's text.
  EXPECT_EQ(HostileFaults([](const std::string& v) {
              return ExamPanelResultPageCreate({v, 10, 6, 3}, true, true);
            }),
            std::vector<std::string>{});
}

TEST(ExamTakingBuilders, FinalSubmissionAndTimerAreSafeMarkup) {
  const std::string submit = ExamFinalSubmitFab();
  ASSERT_EQ(CommandsIn(submit).size(), 1u);
  EXPECT_EQ(CommandsIn(submit)[0].rfind("ConfirmDialog(", 0), 0u);
  EXPECT_NE(CommandsIn(submit)[0].find(",162,\"-1/1\")"), std::string::npos);
  EXPECT_NE(submit.find("kv-btn-primary"), std::string::npos);
  EXPECT_TRUE(UnsafeMarkup(submit).empty());
  EXPECT_TRUE(UnsafeMarkup(ExamTimerChip("45 دقیقه")).empty());
  EXPECT_NE(ExamTimerChip("45 دقیقه").find("id=\"AzmonTimer\">45 دقیقه<"), std::string::npos);
}

using ExamTakingTest = TakingFixture;

TEST_F(ExamTakingTest, ClicksAreBufferedBeforeThePageTicksThem) {
  OpenExam();
  struct Click {
    std::string command;
    std::string ticked;  // the SetCheckBoxchecked state, empty when none
    std::string toast;
  };
  const Click clicks[] = {
      {"ExmQstAnswerSabt(R13,3,501,1)", "1", ""},
      {"ExmQstAnswerSabt(R13,3,501,1)", "", kNotChosenToast},      // the same option again
      {"ExmQstAnswerSabt(R13,3,501,0)", "2", ""},                  // unticked: stored as 0
      {"ExmQstAnswerSabt(R12,2,501,-1)", "", kNotChosenToast},     // stored, nothing to tick
      {"ExmQstAnswerSabt(R21,1,502,1)", "", kWrongQuestionToast},  // not this slide's question
  };
  for (const auto& c : clicks) {
    page.Clear();
    Command(c.command);
    const auto tick = Args("SetCheckBoxchecked");
    EXPECT_EQ(tick.empty() ? "" : tick.at(1), c.ticked) << c.command;
    EXPECT_EQ(Toasts(),
              c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast})
        << c.command;
  }
  EXPECT_EQ(form->Feature<TExamTaking>()->Buffer().AnswerList(17, 40), "501*2");
}

TEST_F(ExamTakingTest, AnswersSurviveARestartAndShowOnTheirSlide) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  Build();  // the program starts again
  OpenExam();
  page.Clear();
  Command("ExamSlideHtmlCreate(1,1)");
  const auto slide = Args("AzmonQuestionSlideCreate");
  ASSERT_EQ(slide.size(), 10u);
  EXPECT_EQ(slide[0], "501");
  EXPECT_EQ(slide[7], "3") << "the buffered answer is ticked";
  EXPECT_EQ(page.CallsOf("JsRunSimple").at(0).args.at(0), "1/3");
}

TEST_F(ExamTakingTest, AnotherStudentNeitherSendsNorSeesTheAnswers) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  SignInAs(3, 99);
  EXPECT_EQ(form->Feature<TExamTaking>()->OpeningAnswer(501, 0), 0);
  form->Feature<TExamTaking>()->ExmQstAnswrBufferToServer();
  Settle();
  EXPECT_TRUE(Sent("StdExmInv3").empty());

  SignInAs(3, 17);
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kAccepted); });
  form->Feature<TExamTaking>()->ExmQstAnswrBufferToServer();
  Settle();
  const auto sent = Sent("StdExmInv3");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Field("QstAnswList"), "501*3");
  EXPECT_EQ(sent[0].Field("SabtNahayiFlag"), "0");
  EXPECT_EQ(sent[0].Field("StdExmStdId"), "5001");
  EXPECT_EQ(form->Feature<TExamTaking>()->Buffer().FirstExam(17), std::nullopt);
}

// One flush sends every exam in turn. A refusal holds up none of the others
// and loses nothing while the exam may still be running; the rows go (with
// the reason in the log) only once the list shows the exam over.
TEST_F(ExamTakingTest, ARefusedFlushKeepsItsAnswersUntilTheExamIsKnownClosed) {
  TExamTaking& taking = *form->Feature<TExamTaking>();
  ASSERT_TRUE(taking.Buffer().InUp(17, 40, 501, 3));
  ASSERT_TRUE(taking.Buffer().InUp(17, 41, 601, 2));
  server.On("StdExmInv3", [](const ReceivedRequest& r) {
    return std::string(r.Field("StdExmExmId") == "40" ? kRefused : kAccepted);
  });
  taking.ExmQstAnswrBufferToServer();
  Settle();
  auto sent = Sent("StdExmInv3");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].Field("StdExmExmId"), "41");
  EXPECT_EQ(taking.Buffer().AnswerList(17, 40), "501*3") << "a refusal may pass";
  EXPECT_EQ(taking.Buffer().AnswerList(17, 41), "");
  ASSERT_FALSE(Sent("ErrorLogInsert").empty()) << "the refusal is reported";
  EXPECT_NE(Sent("ErrorLogInsert").back().Field("ELError").find("exam 40"), std::string::npos);

  struct Case {
    const char* list;  // the exam row of 40 in the list last drawn
    bool dropped;
  };
  const Case cases[] = {
      {"[{\"ExmId\":40,\"StdMark\":\"\",\"ExpirationDateFlag\":2}]", false},
      {"[{\"ExmId\":40,\"StdMark\":\"-1\",\"ExpirationDateFlag\":2}]", false},
      {"[{\"ExmId\":40,\"StdMark\":\"\",\"ExpirationDateFlag\":1}]", true},
      {"[{\"ExmId\":40,\"StdMark\":\"12\",\"ExpirationDateFlag\":1}]", true},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(taking.Buffer().InUp(17, 40, 501, 1 + static_cast<int>(&c - cases) % 2));
    Fill(form->Feature<TExamState>()->ExamMemTable, c.list);
    taking.ExmQstAnswrBufferToServer();
    Settle();
    EXPECT_EQ(taking.Buffer().AnswerList(17, 40).empty(), c.dropped) << c.list;
  }
  const auto logs = Sent("ErrorLogInsert");
  EXPECT_NE(logs.back().Field("ELError").find("closed"), std::string::npos)
      << "why they were dropped";
}

// The server stores what was sent; a click made while the flush was on the
// wire is newer and stays buffered.
TEST_F(ExamTakingTest, AFlushDropsOnlyTheAnswersItSent) {
  TExamTaking& taking = *form->Feature<TExamTaking>();
  ASSERT_TRUE(taking.Buffer().InUp(17, 40, 501, 3));
  ASSERT_TRUE(taking.Buffer().InUp(17, 40, 502, 1));
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kAccepted); });
  taking.ExmQstAnswrBufferToServer();
  ASSERT_TRUE(taking.Buffer().InUp(17, 40, 502, 2));  // before the answer arrives
  Settle();
  EXPECT_EQ(taking.Buffer().AnswerList(17, 40), "502*2");
}

TEST_F(ExamTakingTest, FinalSubmissionShowsTheResultAndEmptiesTheBuffer) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kAccepted); });
  Command("DilogKeyPeress(162,-1/1)");
  Settle();
  const auto sent = Sent("StdExmInv3");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Field("StdExmExmId"), "40");
  EXPECT_EQ(sent[0].Field("SabtNahayiFlag"), "1");
  EXPECT_EQ(sent[0].Field("QstAnswList"), "501*3");
  ASSERT_EQ(Args("ExamResult").size(), 1u);
  EXPECT_NE(Args("ExamResult")[0].find("17.5"), std::string::npos);
  EXPECT_EQ(form->Feature<TExamState>()->ExamMemTable.AsString("StdMark"), "17.5");
  EXPECT_EQ(form->Feature<TExamTaking>()->Buffer().AnswerList(17, 40), "");
  EXPECT_FALSE(form->Feature<TExamState>()->ExamTimer.Enabled());
  EXPECT_FALSE(form->Feature<TExamTaking>()->ChekExamBack()) << "a submitted exam may be left";
}

// Twice the student is asked to retry; the third failure queues the request
// on disk, marks the exam, leaves the page and says it will be sent.
TEST_F(ExamTakingTest, ThirdFailureQueuesTheSubmission) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string("Err"); });
  Command("DilogKeyPeress(162,-1/1)");
  Settle();
  EXPECT_EQ(Args("ConfirmDialog").at(2), "-1/2");
  Command("DilogKeyPeress(162,-1/2)");
  Settle();
  EXPECT_EQ(Args("ConfirmDialog").at(2), "-1/3");
  page.Clear();
  Command("DilogKeyPeress(162,-1/3)");
  Settle();
  EXPECT_EQ(page.CallsOf("ConfirmDialog").size(), 0u);
  EXPECT_EQ(Args("ShowDialogMsg").at(0), kQueuedFinalDialog);
  EXPECT_EQ(form->Feature<TExamState>()->ExamMemTable.AsString("StdMark"), "-1");
  EXPECT_NE(Navigation().Top(), 162) << "the exam page was left";
  EXPECT_EQ(form->Feature<TExamTaking>()->Buffer().AnswerList(17, 40), "");

  // After a restart the queue is still there and goes out on the next tick.
  Build();
  ASSERT_EQ(form->Feature<TExamTaking>()->Queue().Count(), 1u);
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kAccepted); });
  form->Feature<TExamTaking>()->ExmSbtNhyTimer.SetEnabled(true);
  ui.AdvanceBy(10s);
  Settle();
  const auto sent = Sent("StdExmInv3");
  EXPECT_EQ(sent.back().Field("QstAnswList"), "501*3");
  EXPECT_EQ(sent.back().Field("SabtNahayiFlag"), "1");
  EXPECT_EQ(form->Feature<TExamTaking>()->Queue().Count(), 0u);
  EXPECT_TRUE(form->Feature<TExamTaking>()->ExmSbtNhyTimer.Enabled());
}

TEST_F(ExamTakingTest, TheThirdFailureLeavesOnlyTheExamPage) {
  OpenExam();
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string("Err"); });
  Navigation().ResetStack({0, 1, 2, 16});  // submitted from the past list
  Command("DilogKeyPeress(162,40/3)");
  Settle();
  EXPECT_EQ(form->Stack, (std::vector<int>{0, 1, 2, 16}));
  EXPECT_EQ(form->Feature<TExamTaking>()->Queue().Count(), 1u);
}

// A refusal is set aside on disk with its reason and told to the student; a
// submission that does not get through goes behind the others. No entry
// holds up the rest.
TEST_F(ExamTakingTest, QueueSetsRefusalsAsideAndRotatesFailures) {
  TExamTaking& taking = *form->Feature<TExamTaking>();
  const auto submission = [](const char* exam) {
    return ApiRequest{"StdExmInv3",
                      {{"StdExmExmId", exam}, {"StdExmStdId", "5001"}, {"QstAnswList", "501*3"}},
                      "op"};
  };
  ASSERT_TRUE(taking.Queue().Add(submission("39")));
  ASSERT_TRUE(taking.Queue().Add(submission("40")));
  ASSERT_TRUE(taking.Queue().Add(submission("41")));
  std::string answer39 = "Err";
  server.On("StdExmInv3", [&answer39](const ReceivedRequest& r) {
    if (r.Field("StdExmExmId") == "39") return answer39;
    return std::string(r.Field("StdExmExmId") == "40" ? kRefused : kAccepted);
  });
  form->Feature<TExamTaking>()->ExmSbtNhyTimer.SetEnabled(true);
  std::vector<std::string> sent;
  for (int i = 0; i < 4; ++i) {
    if (i == 3) answer39 = kAccepted;
    ui.AdvanceBy(10s);
    Settle();
    sent.push_back(Sent("StdExmInv3").back().Field("StdExmExmId"));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"39", "40", "41", "39"}));
  EXPECT_EQ(taking.Queue().Count(), 0u);
  EXPECT_TRUE(form->Feature<TExamTaking>()->ExmSbtNhyTimer.Enabled());
  EXPECT_EQ(Args("ShowDialogMsg").at(0), std::string(kQueuedRefusedText) + "closed");
  EXPECT_FALSE(Sent("ErrorLogInsert").empty()) << "the refusal is reported";

  Build();  // the refused one is still there after a restart, and never sent again
  const TMemTable& aside = form->Feature<TExamTaking>()->Queue().Aside();
  ASSERT_EQ(aside.AllRows().size(), 1u);
  EXPECT_EQ(ReadQueuedSubmission(aside.ValueIn(aside.AllRows()[0], kExecCommend).AsString()).exam,
            "40");
  EXPECT_EQ(aside.ValueIn(aside.AllRows()[0], kRefusalMsg).AsString(), "closed");
}

TEST_F(ExamTakingTest, CountdownFollowsTheServerStartAndSubmitsAtTimeUp) {
  std::string questions = kTwoQuestions;
  // Reopened 80 minutes after the server started the exam of 90.
  questions.replace(questions.find("\"StdExmElapsed\":0"), 17, "\"StdExmElapsed\":4800");
  OpenExam(questions);
  form->Feature<TExamState>()->ExamTimer.SetInterval(60000);  // left so by an earlier exam
  form->Feature<TExamTaking>()->ExamTimerEnabled(true);
  EXPECT_EQ(form->Feature<TExamState>()->ExamTimer.Interval(), 1000);
  ui.AdvanceBy(1s);
  EXPECT_NE(Args("JsRunSimple").at(0).find(">10 دقیقه <"), std::string::npos);
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kAccepted); });
  ui.AdvanceBy(5min);
  EXPECT_EQ(Toasts().back(), "5 دقیقه تا اتمام زمان آزمون باقی مانده است");
  // The machine sleeps through the rest.
  ui.SetNow(ui.Now() + 30min);
  ui.AdvanceBy(1s);
  Settle();
  EXPECT_EQ(Toasts().at(Toasts().size() - 2), kTimeUpToast);
  ASSERT_EQ(Sent("StdExmInv3").size(), 1u);
  EXPECT_EQ(Sent("StdExmInv3")[0].Field("SabtNahayiFlag"), "1");
  EXPECT_FALSE(form->Feature<TExamState>()->ExamTimer.Enabled());
}

TEST_F(ExamTakingTest, BackIsRefusedOnlyOnARunningUnsubmittedExam) {
  OpenExam();
  TExamTaking& taking = *form->Feature<TExamTaking>();
  EXPECT_TRUE(taking.ChekExamBack());
  EXPECT_EQ(Args("ShowDialogMsg").at(0), kBackRefusedDialog);
  Navigation().BackPress();
  EXPECT_EQ(Navigation().Top(), 162);

  SignInAs(2, 1002);
  EXPECT_FALSE(taking.ChekExamBack()) << "a parent only looks";
  SignInAs(3, 17);
  form->Feature<TExamState>()->ExamMemTable.Edit();
  form->Feature<TExamState>()->ExamMemTable.SetString("StdMark", "-1");
  form->Feature<TExamState>()->ExamMemTable.Post();
  EXPECT_FALSE(taking.ChekExamBack()) << "queued";
}

}  // namespace
}  // namespace kelvo::test

namespace kelvo::test {
namespace {

std::string WithExamTime(const std::string& value) {
  std::string exam = kRunningExam;
  const std::string field = "\"ExmTime\":90,";
  const auto at = exam.find(field);
  return exam.replace(at, field.size(), value.empty() ? "" : "\"ExmTime\":" + value + ",");
}

// An exam whose length cannot be read would be over at the first tick: it is
// not opened (nor started on the server), the student is told, nothing is
// submitted.
TEST_F(ExamTakingTest, AnExamWhoseLengthCannotBeReadIsNotOpened) {
  server.On("ExamSelectV2Std",
            [](const ReceivedRequest&) { return "#" + std::string(kTwoQuestions); });
  struct Case {
    std::string time;  // the JSON value of ExmTime; empty: absent
    bool opens;
  };
  const Case cases[] = {{"\"90 min\"", false}, {"\"\"", false}, {"", false},
                        {"0", false},          {"-5", false},   {"99999999999", false},
                        {"\"90\"", true},      {"90", true}};
  for (const auto& c : cases) {
    Build();
    Fill(form->Feature<TExamState>()->ExamMemTable, WithExamTime(c.time));
    const std::size_t asked = Sent("ExamSelectV2Std").size();
    page.Clear();
    Command("EXamEditOpen(40,1)");
    Settle();
    EXPECT_EQ(Sent("ExamSelectV2Std").size() - asked, c.opens ? 1u : 0u) << c.time;
    EXPECT_EQ(form->Feature<TExamState>()->ExamTimer.Enabled(), c.opens) << c.time;
    if (!c.opens) {
      EXPECT_EQ(Args("ShowDialogMsg").at(0), kUnreadableLengthDialog) << c.time;
      form->Feature<TExamTaking>()->ExamTimerEnabled(true);  // the page asks anyway
      EXPECT_FALSE(form->Feature<TExamState>()->ExamTimer.Enabled()) << c.time;
    }
    ui.AdvanceBy(2min);
    Settle();
    EXPECT_TRUE(Sent("StdExmInv3").empty()) << c.time;
  }
}

// Killed with 3 ticked and not yet sent, restarted while the server could not
// be reached: the server's older 1 must not replace the 3.
TEST_F(ExamTakingTest, ABufferedAnswerWinsOverTheServersCopy) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  Build();
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string("Err"); });
  form->Feature<TExamTaking>()->ExmQstAnswrBufferToServer();
  Settle();
  std::string questions = kTwoQuestions;
  for (int n = 0; n < 2; ++n) {  // the server holds 1 for 501 and 2 for 502
    const auto at = questions.find("\"EqaAnswer\":0");
    questions.replace(at, 13, n == 0 ? "\"EqaAnswer\":1" : "\"EqaAnswer\":2");
  }
  server.On("ExamSelectV2Std", [questions](const ReceivedRequest&) { return "#" + questions; });
  Fill(form->Feature<TExamState>()->ExamMemTable, kRunningExam);
  Command("EXamEditOpen(40,1)");
  Settle();
  EXPECT_EQ(Args("AzmonQuestionSlideCreate").at(7), "3");
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kAccepted); });
  Command("DilogKeyPeress(162,-1/1)");
  Settle();
  EXPECT_EQ(Sent("StdExmInv3").back().Field("QstAnswList"), "501*3^502*2");
}

// After a restart with the final submission still queued the exam opens
// read-only with the queued answers: nothing can be ticked, no second
// submission, no countdown, and the student may leave.
TEST_F(ExamTakingTest, AQueuedExamOpensReadOnlyWithTheQueuedAnswers) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string("Err"); });
  Command("DilogKeyPeress(162,-1/3)");
  Settle();
  ASSERT_EQ(form->Feature<TExamTaking>()->Queue().Count(), 1u);
  Build();
  server.On("ExamSelectV2Std",
            [](const ReceivedRequest&) { return "#" + std::string(kTwoQuestions); });
  Fill(form->Feature<TExamState>()->ExamMemTable, kRunningExam);
  page.Clear();
  Command("EXamEditOpen(40,1)");
  Settle();
  TExamTaking& taking = *form->Feature<TExamTaking>();
  EXPECT_EQ(taking.QueuedExams(), (std::set<int>{40}));
  EXPECT_EQ(Args("AzmonQuestionSlideCreate").at(7), "3");
  EXPECT_FALSE(form->Feature<TExamState>()->ExamTimer.Enabled());
  Command("ExmQstAnswerSabt(R12,2,501,1)");
  EXPECT_EQ(Toasts(), std::vector<std::string>{kQueuedFinalDialog});
  EXPECT_EQ(taking.Buffer().AnswerList(17, 40), "") << "nothing is stored beside the queue";
  Command("ExamSlideHtmlCreate(1,1)");
  EXPECT_EQ(Args("AzmonQuestionSlideCreate").at(7), "3");
  page.Clear();
  Command("ExmQstGoPaskNamePage(1)");
  const auto sheet = page.CallsOf("JsRunSimple");
  bool fab = false, notice = false;
  for (const auto& c : sheet) {
    fab |= c.args.at(0).find("ثبت نهایی</div>") != std::string::npos;
    notice |=
        c.args.at(1) == "ExamSabtFab" && c.args.at(0).find(kQueuedFinalDialog) != std::string::npos;
  }
  EXPECT_FALSE(fab) << "no second submission";
  EXPECT_TRUE(notice);
  EXPECT_FALSE(taking.ChekExamBack());
}

// A refused final submission is shown and not retried; the answers stay
// buffered and the student may leave the exam.
TEST_F(ExamTakingTest, ARefusedFinalSubmissionIsShownAndKeepsTheAnswers) {
  OpenExam();
  Command("ExmQstAnswerSabt(R13,3,501,1)");
  server.On("StdExmInv3", [](const ReceivedRequest&) { return std::string(kRefused); });
  page.Clear();
  Command("DilogKeyPeress(162,-1/1)");
  Settle();
  EXPECT_EQ(Toasts(), std::vector<std::string>{"closed"});
  EXPECT_TRUE(page.CallsOf("ConfirmDialog").empty()) << "no retry";
  EXPECT_EQ(form->Feature<TExamTaking>()->Queue().Count(), 0u);
  EXPECT_EQ(form->Feature<TExamTaking>()->Buffer().AnswerList(17, 40), "501*3");
  EXPECT_FALSE(form->Feature<TExamTaking>()->ChekExamBack());
}

// Counts from the server are bounded before they size the screens: more
// questions than an exam may have, or an option that is none of the four,
// end in the failure card.
TEST_F(ExamTakingTest, QuestionsOutOfBoundsEndInTheFailureCard) {
  std::string many = "[";
  for (std::size_t i = 0; i <= kMaxExamQuestions; ++i)
    many += std::string(i ? "," : "") + "{\"Qstid\":" + std::to_string(600 + i) + "}";
  many += "]";
  std::string wrongOption = kTwoQuestions;
  wrongOption.replace(wrongOption.find("\"EqaAnswer\":0"), 13, "\"EqaAnswer\":9");
  std::string wrongCorrect = kTwoQuestions;
  wrongCorrect.replace(wrongCorrect.find("\"QstCorrectAnsw\":3"), 18, "\"QstCorrectAnsw\":70000");
  for (const std::string& rows : {many, wrongOption, wrongCorrect}) {
    Build();
    Fill(form->Feature<TExamState>()->ExamMemTable, kRunningExam);
    server.On("ExamSelectV2Std", [rows](const ReceivedRequest&) { return "#" + rows; });
    page.Clear();
    Command("EXamEditOpen(40,1)");
    Settle();
    EXPECT_TRUE(page.CallsOf("AzmonQuestionSlideCreate").empty());
    EXPECT_FALSE(form->Feature<TExamState>()->ExamTimer.Enabled());
    EXPECT_EQ(form->Feature<TExamState>()->ExamQstionMemTable.RecordCount(), 0u);
    bool retry = false;
    for (const auto& c : page.CallsOf("JsRunSimple"))
      retry |= CommandsIn(c.args.at(0)) == std::vector<std::string>{"EXamEditOpen(40,1)"};
    EXPECT_TRUE(retry);
  }
}

// The slide's page function puts its texts in as text: they reach it as the
// server wrote them, not escaped or linked once already.
TEST_F(ExamTakingTest, SlideTextsReachThePageAsTheServerWroteThem) {
  const std::string text = "x < 5 و https://kelvo.ir/a?b=1&c=2";
  std::string questions = kTwoQuestions;
  questions.replace(questions.find("<b>x</b> + 1?"), 13, text);
  questions.replace(questions.find("\"QstAnsw1\":\"1\""), 14, "\"QstAnsw1\":\"a < b\"");
  OpenExam(questions);
  for (const char* flag : {"1", "0"}) {
    page.Clear();
    Command(std::string("ExamSlideHtmlCreate(1,") + flag + ")");
    const auto slide = Args("AzmonQuestionSlideCreate");
    ASSERT_EQ(slide.size(), 10u) << flag;
    EXPECT_EQ(slide[1], text) << flag;
    EXPECT_EQ(slide[2], "a < b") << flag;
  }
}

TEST_F(ExamTakingTest, OpeningAnExamToTakeShowsTheFirstSlideAndStartsTheCountdown) {
  Fill(form->Feature<TExamState>()->ExamMemTable, kRunningExam);
  server.On("ExamSelectV2Std",
            [](const ReceivedRequest&) { return "#" + std::string(kTwoQuestions); });
  Command("EXamEditOpen(40,1)");
  Settle();
  const auto slide = Args("AzmonQuestionSlideCreate");
  ASSERT_EQ(slide.size(), 10u);
  EXPECT_EQ(slide[0], "501");
  EXPECT_TRUE(form->Feature<TExamState>()->ExamTimer.Enabled());
}

}  // namespace
}  // namespace kelvo::test
