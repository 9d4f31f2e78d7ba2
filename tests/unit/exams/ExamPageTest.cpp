// The exam page against a real form, the loopback API server and a
// recording page: opening per role, slides, the question designer and its
// saves, edits and deletes.
#include <gtest/gtest.h>

#include "exams/ExamPage.h"
#include "exams/ExamState.h"
#include "support/SafeMarkup.h"
#include "unit/exams/ExamAuthoringFixture.h"
#include "web/Markup.h"

namespace kelvo::test {
namespace {

// A question row as ExamSelectV2Teacher sends it.
std::string QuestionRow(int n, bool mandatory = true, const std::string& picture = "") {
  // The question id is 8000 + n and the exam-question link id is 9000 + n. For n = 3 that gives
  // Qstid 8003 and ExmQstId 9003, which the delete tests expect to see sent as ID.
  const std::string q = std::to_string(8000 + n), link = std::to_string(9000 + n);
  // Every row belongs to exam 7001 and has four one-letter answers with answer 2 marked correct.
  // The text is "Question n", so slides can be told apart by it. The picture lands in QstFileLink,
  // and the mandatory flag goes out as a JSON boolean.
  return "{\"ExmQstId\":" + link + ",\"ExmQstExmId\":7001,\"ExmQstQstId\":" + q +
         ",\"ExmQstForcibleFlag\":" + (mandatory ? "true" : "false") + ",\"Qstid\":" + q +
         ",\"QstCrsId\":201,\"QstTchId\":17,\"QstAnsw1\":\"a\",\"QstAnsw2\":\"b\",\"QstAnsw3\":"
         "\"c\",\"QstAnsw4\":\"d\",\"QstText\":\"Question " +
         std::to_string(n) + "\",\"QstLevel\":1,\"Qsttime\":0,\"QstFileLink\":\"" + picture +
         "\",\"QstCorrectAnsw\":2,\"QstAnsw1FileLink\":\"\",\"QstAnsw2FileLink\":\"\","
         "\"QstAnsw3FileLink\":\"\",\"QstAnsw4FileLink\":\"\",\"EqaAnswer\":0}";
}

// Wraps the rows in the "_"-prefixed JSON array that the loopback server's answers use. For count
// 2 it gives "_[row1,row2]"; for count 0 it gives "_[]".
std::string Questions(int count) {
  std::string rows;
  for (int n = 1; n <= count; ++n) rows += (n > 1 ? "," : "") + QuestionRow(n);
  return "_[" + rows + "]";
}

std::string Values(std::vector<std::string> v) {
  std::string out;
  // Puts U+0006 between values but not after the last one. A single value therefore has no
  // separator at all, and commas and quotes inside a value are not split on.
  for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "\u0006" : "") + v[i];
  return out;
}

class ExamPageTest : public ExamTest {
 protected:
  // The teacher's exam 7001 opened for editing with count questions.
  void OpenForEditing(int count, std::vector<std::pair<std::string, std::string>> exam = {}) {
    TeacherWithExams(ExamRow(7001, std::move(exam)));
    server.On("ExamSelectV2Teacher", [count](const ReceivedRequest& r) {
      // Asserts inside the handler, so every load this fixture triggers must ask for exam 7001
      // with StdUserId -1.
      EXPECT_EQ(r.Field("Exid"), "7001");
      EXPECT_EQ(r.Field("StdUserId"), "-1");
      return count == 0 ? std::string("_[]") : Questions(count);
    });
    Dispatch("EXamEditOpen", {"7001", "1"});
  }
  // The title reads "current/total". The total counts the new-question editor as one more slide,
  // so two questions read "1/2" on opening.
  std::string Title() { return Content("AzmonTitel"); }
};

// Reading runs from the right: the right button goes back (direction 1), the
// left one forward (0), each pointing its way, the progress between them.
TEST(ExamPageBuilders, NavigationFollowsTheReadingDirection) {
  // fabs picks the buttons: 1 gives both, 2 only the back button (direction 1), 3 only the forward
  // button (direction 0). The expected order lists the right-hand button first.
  const struct {
    int fabs;
    std::vector<std::string> commands;
  } cases[] = {
      {1, {"NextSlideExam(1,1,1)", "NextSlideExam(0,1,1)"}},
      {2, {"NextSlideExam(1,1,1)"}},
      {3, {"NextSlideExam(0,1,1)"}},
  };
  for (const auto& c : cases) {
    const std::string bar = ExamLeftRightFabCreateContent(1, c.fabs, 1);
    EXPECT_EQ(CommandsIn(bar), c.commands) << c.fabs;
    // The markup must hold no unsafe part, whichever buttons are present.
    EXPECT_TRUE(UnsafeMarkup(bar).empty()) << c.fabs;
    EXPECT_NE(bar.find("id=\"ExamProgress\""), std::string::npos);
  }
  // The position checks below run on one bar that holds both buttons.
  const std::string both = ExamLeftRightFabCreateContent(0, 1, 3);
  const std::size_t right = both.find("id=\"RightFabExam\""),
                    left = both.find("id=\"LeftFabExam\"");
  ASSERT_NE(right, std::string::npos);
  ASSERT_NE(left, std::string::npos);
  // Markup order stands in for screen order: the first child is drawn on the right.
  EXPECT_LT(right, left) << "the first child stands on the right";
  EXPECT_NE(both.find("chevron_right", right), std::string::npos);
  // The right chevron has to fall between the two button ids, which places it inside the
  // right-hand button rather than merely somewhere after it.
  EXPECT_LT(both.find("chevron_right", right), left);
  EXPECT_NE(both.find("chevron_left", left), std::string::npos);
  EXPECT_NE(both.find("aria-label=\"سوال بعدی\""), std::string::npos);
  EXPECT_TRUE(UnsafeMarkup(ExamCodesBar()).empty());
}

// The attached file's stored name is the server's: it stays in its data
// attribute whatever it holds. The student's answer-sheet button is a client
// command (no page function of that name exists).
TEST(ExamPageBuilders, TitleBarIconsKeepTheFileNameOutOfScripts) {
  // The file name is fed hostile values through HostileFaults, and an empty fault list is expected
  // for them all.
  EXPECT_EQ(
      HostileFaults([](const std::string& v) {
        return ExamNavBarIcons({.file = v, .sheet = Action::Command("ExmQstGoPaskNamePage", {1})});
      }),
      std::vector<std::string>{});
  // fileHere turns on the download button and its downloaded marker, so this case shows both
  // commands.
  const std::string icons =
      ExamNavBarIcons({.file = "1-Exm-1.pdf",
                       .fileHere = true,
                       .sheet = Action::Command("ExmQstGoPaskNamePage", {1})});
  // Order matters: the download handler comes before the answer-sheet command.
  EXPECT_EQ(CommandsIn(icons),
            (std::vector<std::string>{"ExmDownloadBtnClick(this)", "ExmQstGoPaskNamePage(1)"}));
  // Inside the attribute the command's name is quoted as &quot;, and its argument list stays a
  // literal [1].
  EXPECT_NE(icons.find("KelvoCommand(&quot;ExmQstGoPaskNamePage&quot;,[1])"), std::string::npos);
  EXPECT_NE(icons.find("id=\"ExmDownloaded\""), std::string::npos);
  // With no file and no sheet action the builder writes nothing at all.
  EXPECT_EQ(ExamNavBarIcons({}), "");
}

TEST(ExamPageValues, QuestionValueListMustHoldItsFourteenValues) {
  // Positions used below: 1 is the question text, 2 the first option, 8 the question's file and 13
  // the mandatory flag. Texts with commas, quotes, < and && must come back unchanged.
  std::vector<std::string> fourteen = {"-1", "Q, \"x\"", "a<b && c>d", "2", "3", "4", "2",
                                       "1",  "q.png",    "",           "",  "",  "",  "1"};
  const auto v = ReadQuestionValues(Values(fourteen));
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Quest, "Q, \"x\"");
  EXPECT_EQ(v->Item[0], "a<b && c>d");
  EXPECT_EQ(v->QuestFile, "q.png");
  EXPECT_EQ(v->ExmQstForcibleFlag, "1");
  // 13 and 15 values are one short and one over; a single value has no separator at all. All three
  // must be refused.
  for (const std::size_t size : {std::size_t{13}, std::size_t{15}, std::size_t{1}}) {
    std::vector<std::string> wrong(size, "x");
    EXPECT_FALSE(ReadQuestionValues(Values(wrong))) << size;
  }
}

TEST_F(ExamPageTest, TeachersEditUntilTheStartOfTheFirstDay) {
  struct Case {
    std::string date, time, dialog;
  };
  // Dates are eight digits and times are HHMMSS without a leading zero, so "92959" is 9:29:59.
  // Editing passes at 92959 and is refused at 93000. The next day then brings the other message.
  for (const Case& c :
       std::vector<Case>{{"14030509", "235959", ""},
                         {"14030510", "92959", ""},
                         {"14030510", "93000",
                          "زمان شروع آزمون فرا رسیده است و شما مجاز به ویرایش سوالات نیستید"},
                         {"14030511", "0",
                          "زمان ویرایش و افزودن سوالات به اتمام رسیده است و شما قادر به تغییر "
                          "سوالات نمیباشید."}}) {
    SCOPED_TRACE(c.date + " " + c.time);
    // TmpDate and TmpTime override those fields of exam 7001's row before opening.
    OpenForEditing(2, {{"TmpDate", c.date}, {"TmpTime", c.time}});
    EXPECT_EQ(Dialogs(),
              c.dialog.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dialog});
    // A refused open sends no request at all. The questions are loaded only when no dialog is
    // shown.
    EXPECT_EQ(NewProcedures().empty(), !c.dialog.empty());
    if (c.dialog.empty()) {
      EXPECT_EQ(nav().Top(), kPlaceExamQuestionEditor);
      EXPECT_EQ(Title(), "1/2");
    }
  }
}

TEST_F(ExamPageTest, AnEmptyExamOpensOnTheNewQuestionEditor) {
  // No questions means the editor is the only slide, so the title reads "1/1".
  OpenForEditing(0, {{"ExamForcebleGrad", "17.5"}, {"ExamOptionalGrad", "2.5"}});
  EXPECT_EQ(Title(), "1/1");
  const auto editor = page.CallsOf("AzmonNewQuestionCreate");
  ASSERT_EQ(editor.size(), 1u);
  // "-1" as the first argument marks the editor as holding a new, unsaved question.
  EXPECT_EQ(editor[0].args.at(0), "-1");
  // The optional total keeps its fraction.
  EXPECT_EQ(editor[0].args.at(9), "2.5");
  EXPECT_EQ(nav().Top(), kPlaceExamQuestionEditor);
}

TEST_F(ExamPageTest, SlidesWalkTheQuestionsAndEndOnTheEditor) {
  OpenForEditing(2);
  // Clearing after the opening leaves only the calls made by the slide changes.
  page.Clear();
  // The first argument is the zero-based slide index: 1 is the second question, shown as "2/3"
  // (two questions plus the editor).
  Dispatch("ExamSlideChange", {"1", "0", "1", "0"});
  EXPECT_EQ(Title(), "2/3");
  ASSERT_EQ(page.CallsOf("AzmonNewQuestionCreate").size(), 1u);
  EXPECT_EQ(page.CallsOf("AzmonNewQuestionCreate")[0].args.at(1), "Question 2");
  // Index 2 is past the questions, so the empty editor opens with id -1.
  Dispatch("ExamSlideChange", {"2", "0", "1", "0"});
  EXPECT_EQ(Title(), "3/3");
  EXPECT_EQ(page.CallsOf("AzmonNewQuestionCreate").back().args.at(0), "-1");
  page.Clear();
  // Index 3 is past the last slide, so no editor is built.
  Dispatch("ExamSlideChange", {"3", "0", "1", "0"});  // nothing past the editor
  EXPECT_TRUE(page.CallsOf("AzmonNewQuestionCreate").empty());
}

TEST_F(ExamPageTest, ViewersGetReadOnlySlidesWithTheirPictures) {
  TeacherWithExams(ExamRow(7001));
  server.On("ExamSelectV2Teacher", [](const ReceivedRequest&) {
    return "_[" + QuestionRow(1, false, "17-Exm-240305093015123.png") + "]";
  });
  // Flag "0" opens read-only: the exam page, not the question editor.
  Dispatch("EXamEditOpen", {"7001", "0"});
  EXPECT_EQ(nav().Top(), kPlaceExamPage);
  EXPECT_EQ(Title(), "1/1");
  const auto slide = page.CallsOf("AzmonQuestionSlideCreate");
  ASSERT_EQ(slide.size(), 1u);
  // The row was built non-mandatory, and argument 9 of the slide call carries it as "False".
  EXPECT_EQ(slide[0].args.at(9), "False");
  // The question's picture slot is shown, the empty option slots hidden.
  bool shown = false, hidden = false;
  for (const auto& c : page.CallsOf("AddOrRemoveClass")) {
    // Element ids are the question id followed by a suffix, so question 8001's picture item is
    // "8001QStImgLi". Argument 0 is "2" when the class is removed and "1" when it is added.
    if (c.args.at(2) == "8001QStImgLi" && c.args.at(0) == "2") shown = true;     // removed
    if (c.args.at(2) == "8001Item1ImgLi" && c.args.at(0) == "1") hidden = true;  // added
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(hidden);
}

// Both the viewer's slide and the editor get the texts as the server wrote
// them; the page puts them in as text.
TEST_F(ExamPageTest, SlideTextsReachThePageAsTheServerWroteThem) {
  // The text holds <, & and a query string: characters that would change meaning if they were
  // written as markup.
  const std::string text = "x < 5 و https://kelvo.ir/a?b=1&c=2";
  for (const char* flag : {"0", "1"}) {
    TeacherWithExams(ExamRow(7001));
    server.On("ExamSelectV2Teacher", [text](const ReceivedRequest&) {
      std::string row = QuestionRow(1);
      // "Question 1" is 10 characters long, so the replacement swaps exactly the sample text for
      // the test text.
      row.replace(row.find("Question 1"), 10, text);
      return "_[" + row + "]";
    });
    Dispatch("EXamEditOpen", {"7001", flag});
    // Flag "0" builds a read-only slide, and flag "1" builds the editor. Argument 1 holds the text
    // in both.
    const char* function = flag[0] == '0' ? "AzmonQuestionSlideCreate" : "AzmonNewQuestionCreate";
    ASSERT_EQ(page.CallsOf(function).size(), 1u) << flag;
    EXPECT_EQ(page.CallsOf(function)[0].args.at(1), text) << flag;
  }
}

TEST_F(ExamPageTest, AFailedLoadKeepsNoQuestionOfTheExamBefore) {
  OpenForEditing(3);
  ASSERT_EQ(form.Feature<TExamState>()->ExamQstionMemTable.RecordCount(), 3u);
  // "Err" is no "_"-prefixed array, so the load fails.
  server.On("ExamSelectV2Teacher", [](const ReceivedRequest&) { return std::string("Err"); });
  Dispatch("EXamEditOpen", {"7001", "1"});
  // The three rows from the earlier load are gone, not kept beside the failure.
  EXPECT_EQ(form.Feature<TExamState>()->ExamQstionMemTable.RecordCount(), 0u);
  // The content area offers exactly one command: reopening the same exam for editing.
  EXPECT_EQ(CommandsIn(Content("AzmonIn-pagecontent")),
            std::vector<std::string>{"EXamEditOpen(7001,1)"});
  // A save now is a new question, never an update of a question of before.
  page.Clear();
  // 8001 was a question before the failed load; with the table empty it is not found.
  examPage().ExamSabteSoal(8001, "Q", "a", "b", "c", "d", "1", "1", "", "", "", "", "", "1");
  Settle();
  // The save ends in one dialog and in no update request.
  EXPECT_TRUE(page.CallsOf("ShowDialogMsg").size() == 1u);
  for (const auto& p : NewProcedures()) EXPECT_NE(p, "QuestionUpdate");
}

TEST_F(ExamPageTest, NewQuestionTravelsWholeAndItsRowCanBeEditedAndDeleted) {
  OpenForEditing(0);
  server.On("QuestinIn", [](const ReceivedRequest&) {
    // The server's answer names the new link id and question id, which later requests must reuse.
    return std::string("_[{\"ExmQstId\":9100,\"QstId\":8100}]");
  });
  const std::string text = "Text, with \"quotes\" 'and' (a<b && c>d) 5% | x\nسلام 🙂";
  // The recording page returns this string when the editor's values are read. Values 2 to 5 are
  // the options, 6 is the correct answer, 9 is the first option's file and 13 is the mandatory
  // flag.
  page.scriptResults["document.getElementById('FScriptGateExamEval').textContent"] = Values(
      {"-1", text, "a<b && c>d", "x, y", "3", "4", "3", "2", "", "17-Exm-1.png", "", "", "", "0"});
  Dispatch("ExamGetParamSabteSoal", {});
  const auto got = Last("QuestinIn");
  EXPECT_EQ(got.Field("QstText"), text);
  EXPECT_EQ(got.Field("QstAnsw1"), "a<b && c>d");
  EXPECT_EQ(got.Field("QstAnsw2"), "x, y");
  EXPECT_EQ(got.Field("QstCorrectAnsw"), "3");
  EXPECT_EQ(got.Field("QstAnsw1FileLink"), "17-Exm-1.png");
  EXPECT_EQ(got.Field("ExmQstForcibleFlag"), "0");
  EXPECT_EQ(got.Field("ExamId"), "7001");
  // One saved question plus the editor gives "2/2", and the editor is opened empty again.
  EXPECT_EQ(Title(), "2/2");
  EXPECT_EQ(page.CallsOf("AzmonNewQuestionCreate").back().args.at(0), "-1");
  // The appended row carries its question id: edit and delete find it.
  server.On("QuestionUpdate", [](const ReceivedRequest&) { return std::string("OK"); });
  // Editing by the server's question id 8100 works only because the appended row holds that id.
  Dispatch("ExamSabteSoal",
           {"8100", "Changed", "a", "b", "c", "d", "1", "1", "", "", "", "", "", "1"});
  const auto update = Last("QuestionUpdate");
  EXPECT_EQ(update.Field("Qstid"), "8100");
  // The link id 9100 is not among the dispatched values; it comes from the row the save appended.
  EXPECT_EQ(update.Field("ExmQstId"), "9100");
  server.On("ExamQstDelete", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("ID"), "9100");
    return std::string("OK");
  });
  // The delete is dispatched by question id 8100 but sends the link id 9100.
  Dispatch("ExamQstDelete", {"8100", "0"});
  EXPECT_EQ(form.Feature<TExamState>()->ExamQstionMemTable.RecordCount(), 0u);
}

TEST_F(ExamPageTest, AnswerKeyQuestionsAreSentAsTheirNumberAlsoWhenEdited) {
  // ExamType 2: questions are sent with their number in place of a text.
  OpenForEditing(3, {{"ExamType", "2"}});
  server.On("QuestionUpdate", [](const ReceivedRequest&) { return std::string("OK"); });
  server.On("QuestinIn", [](const ReceivedRequest&) {
    return std::string("_[{\"ExmQstId\":9100,\"QstId\":8100}]");
  });
  // 8002 is the second loaded question, so its QstText goes out as "2" even though the dispatched
  // text is empty.
  Dispatch("ExamSabteSoal", {"8002", "", "", "", "", "", "4", "0", "", "", "", "", "", "1"});
  const auto update = Last("QuestionUpdate");
  EXPECT_EQ(update.Field("QstText"), "2");
  EXPECT_EQ(update.Field("QstCorrectAnsw"), "4");
  // With three questions loaded, a new one is number 4.
  Dispatch("ExamSabteSoal", {"-1", "", "", "", "", "", "1", "0", "", "", "", "", "", "1"});
  EXPECT_EQ(Last("QuestinIn").Field("QstText"), "4");
}

TEST_F(ExamPageTest, UnknownQuestionsAreNeitherUpdatedNorDeleted) {
  OpenForEditing(2);
  // Marks the point from which NewProcedures counts, so the earlier load is left out.
  MarkRequests();
  // 4242 matches no loaded question, so no request is sent for either call, and both rows stay.
  Dispatch("ExamSabteSoal", {"4242", "Q", "a", "b", "c", "d", "1", "1", "", "", "", "", "", "1"});
  Dispatch("ExamQstDelete", {"4242", "0"});
  EXPECT_TRUE(NewProcedures().empty());
  EXPECT_EQ(form.Feature<TExamState>()->ExamQstionMemTable.RecordCount(), 2u);
}

TEST_F(ExamPageTest, DeletingTheThirdOfFiveLeavesTheTitleOnTheSecond) {
  OpenForEditing(5);
  server.On("ExamQstDelete", [](const ReceivedRequest& r) {
    // The third of five rows has link id 9003.
    EXPECT_EQ(r.Field("ID"), "9003");
    return std::string("OK");
  });
  Dispatch("ExamQstDelete", {"8003", "0"});
  // Four questions remain and the editor makes five. The title steps back to the second slide.
  EXPECT_EQ(Title(), "2/5");
  EXPECT_EQ(form.Feature<TExamState>()->ExamQstionMemTable.RecordCount(), 4u);
  const auto next = page.CallsOf("NextSlideExam");
  ASSERT_EQ(next.size(), 1u);
  // One forward move with arguments 0,1,1 follows the delete.
  EXPECT_EQ(next[0].args, (std::vector<std::string>{"0", "1", "1"}));
  EXPECT_EQ(Toasts().back(), "با موفقیت حذف شد");
}

TEST_F(ExamPageTest, StudentsAndParentsAreToldWhenTheyCannotOpenAnExam) {
  // A parent never takes an exam.
  SignIn(2, kAllSections);
  // A parent's attempt to open the exam ends in a single dialog.
  Dispatch("EXamEditOpen", {"7001", "1"});
  ASSERT_EQ(Dialogs().size(), 1u);
  EXPECT_TRUE(Has(Dialogs()[0], "برای شرکت در آزمون لطفا با کاربری دانش آموز وارد شوید."));
  // A student before the start hears how long is left; no page opens.
  SignIn(3, kAllSections);
  // StdID is what the student load sends as StdId.
  form.StdID = 5001;
  // The student's exam list is filled directly, without the teacher's sign-in helper.
  Fill(form.Feature<TExamState>()->ExamMemTable, "[" + ExamRow(7001) + "]");
  page.Clear();
  server.On("ExamSelectV2Std", [](const ReceivedRequest& r) {
    EXPECT_EQ(r.Field("StdId"), "5001");
    EXPECT_EQ(r.Field("EditOrSeenFlag"), "1");
    // An Err field in the reply means the exam has not started. RemainingTime is copied into the
    // dialog as sent.
    return std::string("_[{\"Err\":\"x\",\"RemainingTime\":\"01:20\",\"ExmQstId\":null}]");
  });
  Dispatch("EXamEditOpen", {"7001", "1"});
  EXPECT_EQ(Dialogs(), std::vector<std::string>{
                           " زمان مشخص برای آزمون شما فرا نرسیده است. <br>زمان باقیمانده تا شروع "
                           "آزمون  : 01:20"});
  // Nothing opens: no popup is shown for an exam that has not begun.
  EXPECT_TRUE(page.CallsOf("OpenPopUpM").empty());
  // Open now: exam taking takes over the first slide.
  server.On("ExamSelectV2Std", [](const ReceivedRequest&) { return Questions(2); });
  std::string opened;
  // The hook's return value, 3, reaches the first slide as its answer argument.
  examPage().StudentExamOpened = [&opened](const std::string& id) {
    opened = id;
    return 3;
  };
  int slideAnswer = -1;
  examPage().StudentSlide = [&slideAnswer](int, int, int answer, int) { slideAnswer = answer; };
  Dispatch("EXamEditOpen", {"7001", "1"});
  EXPECT_EQ(opened, "7001");
  EXPECT_EQ(slideAnswer, 3);
  // With two rows returned, the student's title reads "1/3".
  EXPECT_EQ(Title(), "1/3");
  EXPECT_EQ(nav().Top(), kPlaceExamPage);
}

}  // namespace
}  // namespace kelvo::test
