/*
 * Lets a student take an exam and shows students and parents what they answered. Each answer goes
 * into a local buffer keyed by owner, exam and question, and slides and the answer sheet are drawn
 * from the question table in the shared TExamState. StudentMayTake must run first when an exam
 * opens: it resets queuedView_ and sets the current exam id, which StudentExamOpened, ShownAnswer
 * and the back-key check then read. The final submission is retried from confirm dialogs, and
 * after the third failed attempt it moves to a queue that a ten-second timer sends one entry at a
 * time. Answers still in the buffer are sent in the background as non-final submissions, one exam
 * after another.
 */
#include "exams/ExamTaking.h"

#include <cstdio>
#include <ctime>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamPage.h"
#include "exams/ExamState.h"
#include "net/BufferTable.h"
#include "screens/Roles.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/PageCallScript.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kTimeHolder = "AzmonTime";
constexpr const char* kTimerLabel = "AzmonTimer";
constexpr const char* kSubmitFabHolder = "ExamSabtFab";
constexpr const char* kMovedToPastNotice = "این آزمون به لیست آزمون های گذشته منتقل شده است.";
constexpr const char* kResultsHiddenText =
    "به دلیل طراحی خاص آزمون توسط دبیر، نتیجه آزمون برای شما قابل مشاهده نمی باشدو شما فقط مجاز "
    "به مشاهده گزینه های انتخابی خود در پاسخنامه سوالات می باشد.";
constexpr const char* kRandomOrderText =
    "سوالات این آزمون در زمان برگزاری به صورت تصادفی برای شما نمایش داده شده بود. برای چک کردن "
    "پاسخ لطفا به متن سوالات توجه نمایید.";
// The label given to the error-log entries that FlushRefused writes.
constexpr const char* kFlushLabel = "ExmQstAnswrBufferToServer";

// Where the final submission's button stands while the submission waits in
// the queue.
Html QueuedNotice() {
  return Element("div").Class("exam-queued-notice").Add(kQueuedFinalDialog);
}

// What replaces the exam page once the final submission is accepted.
Html MovedToPastNotice() {
  return Element("div").Class("exam-moved-notice").Child(Icon("info")).Add(kMovedToPastNotice);
}

// An optional question's number, drawn apart from the mandatory ones.
Html OptionalNumber(int k) {
  return Element("span").Class("exam-optional-number").Add(std::to_string(k));
}

// One option of a sheet row: its number, filled when it is the student's
// choice, ringed with a check when it is shown as the right one; the row's
// words say the same for a reader.
struct TSheetMark {
  bool chosen = false;
  bool right = false;
};

// With results hidden, only the student's choice is marked. With results shown, a wrong answer
// gets both its chosen option and the correct one; for example, answer 2 and correct 3 mark option
// 2 as chosen and option 3 as right. An unanswered row (answer 0) marks no option as chosen,
// because options run from 1 to 4.
TSheetMark MarkOf(int option, const TAnswerSheetRow& r, bool resultsShown) {
  if (!resultsShown) return {option == r.answer, false};
  // When the answer is right, the check ring is added to the chosen option only if dialogFlag is
  // 2; otherwise the right choice shows only as chosen.
  if (r.answer == r.correct) return {option == r.answer, option == r.answer && r.dialogFlag == 2};
  return {option == r.answer, option == r.correct};
}

Html SheetMarks(const TAnswerSheetRow& r, bool resultsShown) {
  std::vector<Html> marks;
  for (int option = 1; option <= 4; ++option) {
    const TSheetMark m = MarkOf(option, r, resultsShown);
    std::string name = "گزینه " + std::to_string(option);
    if (m.chosen) name += "، پاسخ شما";
    if (m.right) name += "، پاسخ صحیح";
    marks.push_back(Element("span")
                        .Class("exam-sheet-option")
                        .ClassIf(m.chosen, "exam-sheet-chosen")
                        .ClassIf(m.right, "exam-sheet-right")
                        .Attr("aria-label", name)
                        .Add(std::to_string(option)));
  }
  return Element("span").Class("exam-sheet-options").Children(marks);
}

// What a row of a sheet seen with its results says in words.
std::string SheetVerdict(const TAnswerSheetRow& r) {
  // An answer of 0 means the student left the question unanswered.
  if (r.answer == 0) return "بدون پاسخ";
  return r.answer == r.correct ? "پاسخ صحیح" : "پاسخ نادرست";
}

ListRow SheetRow(int i, const TAnswerSheetRow& r, int flag, bool resultsVisible) {
  // The verdict and the right-answer rings appear only in view mode (flag 0), and only when the
  // results may be seen.
  const bool resultsShown = flag == 0 && resultsVisible;
  ListRow row;
  row.title = "سوال " + std::to_string(i) + (r.mandatory ? "" : " (اختیاری)");
  if (resultsShown) row.footer = SheetVerdict(r);
  // Tapping a row opens that question's slide in the same mode as the sheet, with i counted from
  // 1.
  row.onTap = Action::Command("ExamSlideHtmlCreate", {i, flag});
  row.trailing = SheetMarks(r, resultsShown);
  return row;
}

bool IsSuccess(const TMemTable& t) {
  return t.AsBoolean("InsertFlag");
}

}  // namespace

// ---- builders ----

std::string ExamPanelResultPageCreate(const TResultNumbers& n, bool resultsVisible,
                                      bool randomNotice) {
  // When results are hidden, only the notice card is returned, with no mark and no counts.
  if (!resultsVisible) return CardHtml({.body = Paragraph(kResultsHiddenText)}).Str();
  Html html;
  if (randomNotice) html += CardHtml({.body = Paragraph(kRandomOrderText)});
  // For example, 20 questions with 12 correct and 5 wrong give 3 unanswered.
  const std::int64_t blank = n.questions - n.correct - n.wrong;
  const Html mark = Element("div").Class("exam-mark").Child(LabelValue("نمره  در آزمون", n.mark));
  html +=
      CardHtml({.body = Facts(mark + LabelValue("تعداد کل سوالات", std::to_string(n.questions)) +
                              LabelValue("پاسخ صحیح", std::to_string(n.correct)) +
                              LabelValue("پاسخ  نادرست", std::to_string(n.wrong)) +
                              LabelValue("بدون پاسخ", std::to_string(blank)))});
  return html.Str();
}

// The empty holder at the top is filled later with the result card by ExamPanelContentCreate.
std::string ExamAnswerSheetHtml(const std::vector<TAnswerSheetRow>& rows, int EditOrSeenFlag,
                                bool resultsVisible) {
  std::vector<ListRow> list;
  for (std::size_t i = 0; i < rows.size(); ++i)
    list.push_back(SheetRow(static_cast<int>(i) + 1, rows[i], EditOrSeenFlag, resultsVisible));
  return Element("div")
      .Class("exam-answer-sheet")
      .Child(Element("div").Id(kExamResultHolder))
      .Child(SectionHeader("پاسخنامه"))
      .Child(List(list, {.inset = true}))
      .Done()
      .Str();
}

// "-1/1" means the current exam at attempt 1. The confirm action registered for the exam page
// passes this string on to ExamStdSabt.
std::string ExamFinalSubmitFab() {
  return ButtonHtml(
             {.label = "ثبت نهایی",
              .action = Action::Page("ConfirmDialog", {kFinalConfirmText, kPlaceExamPage, "-1/1"}),
              .icon = "done_all"})
      .Str();
}

// Lists the 1-based numbers of the optional rows, separated by commas; for example, optional rows
// at indexes 1 and 4 give "2، 5".
std::string OptionalQuestionIcons(const std::vector<TAnswerSheetRow>& rows) {
  Html list;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    if (rows[k].mandatory) continue;
    if (!list.Empty()) list += Text("، ");
    list += OptionalNumber(static_cast<int>(k) + 1);
  }
  return list.Str();
}

std::string ExamQrText(const std::string& studentId, int examId,
                       std::chrono::system_clock::time_point localNow) {
  // The caller has already shifted localNow by the account's UTC offset, so gmtime_r formats that
  // time without adding a zone. The result has the form student.exam.MMDD.HHMM; for example,
  // student "42", exam 7, 3 March 09:05 gives "42.7.0303.0905". The 16-byte buffer holds the 9
  // characters plus the terminator.
  const std::time_t t = std::chrono::system_clock::to_time_t(localNow);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char when[16];
  std::snprintf(when, sizeof when, "%02d%02d.%02d%02d", tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                tm.tm_min);
  return studentId + "." + std::to_string(examId) + "." + when;
}

std::string ExamTimerChip(const std::string& text) {
  return Element("div")
      .Class("chip kv-chip kv-tone-warn exam-timer")
      .Attr("role", "timer")
      .Child(Element("span").Class("chip-media").Child(Icon("timer")))
      .Child(Element("span").Class("chip-label").Id(kTimerLabel).Add(text))
      .Done()
      .Str();
}

// For example, "12/3" gives {12, 3}, "12" without a slash gives {12, 1}, and "-1/0" is raised to
// {-1, 1}, because the attempt is never below 1.
std::pair<int, int> SplitExamIdAndFlag(const std::string& arg) {
  const auto slash = arg.find('/');
  const int exam = CommandArgToInt(arg.substr(0, slash));
  int attempt = slash == std::string::npos ? 1 : CommandArgToInt(arg.substr(slash + 1));
  if (attempt < 1) attempt = 1;
  return {exam, attempt};
}

// ---- the feature ----

TExamTaking::TExamTaking(const TFeatureShell& shell, TExamState& state, TExamPage& page)
    : ExmSbtNhyTimer(shell.Form.Services().Ui, 10000),
      form_(shell.Form),
      state_(state),
      page_(page),
      navigation_(shell.Navigation),
      buffer_(
          buffers_.ExmQstAnswrMemTable,
          [this](const TMemTable& t) {
            // The buffer of answers and the queue of final submissions are both saved into the
            // configured data folder. The refused-submissions file gets an empty path when there
            // is no data folder.
            return buffers_.SaveBufferTable(t, form_.Config().DataFolder());
          },
          [this](const std::string& m, const std::string& l) { form_.ErrorLog(m, l); }),
      queue_(
          buffers_.ExamSabtNahayiMemTable,
          [this](const TMemTable& t) {
            return buffers_.SaveBufferTable(t, form_.Config().DataFolder());
          },
          [this](const std::string& m, const std::string& l) { form_.ErrorLog(m, l); },
          form_.Config().DataFolder().empty()
              ? std::string()
              : BufferPath(form_.Config().DataFolder(), kRefusedSubmissionsFile)) {
  // The buffer tables are loaded as a startup step, not here in the constructor.
  form_.AddStartupStep(StartupPhase::BufferTables,
                       [this] { buffers_.LoadBufferTables(form_.Config().DataFolder()); });
  RegisterCommands();
  state_.ExamTimer.OnTimer = [this] { ExamTimerTimer(); };
  ExmSbtNhyTimer.OnTimer = [this] { ExmSbtNhyTimerTimer(); };
  // The navigation asks ChekExamBack whether the back key is held while an exam is being taken.
  navigation_.HoldsBackKey = [this] { return ChekExamBack(); };
  // The string handed over on confirmation is the exam-and-attempt text that ExamStdSabt splits,
  // such as "-1/1" or "7/2".
  navigation_.SetConfirmAction(kPlaceExamPage,
                               [this](const std::string& date) { ExamStdSabt(date); });
  HookIntoExamPage();
}

TExamTaking::~TExamTaking() {
  // Cleared so that navigation never calls back into a destroyed object.
  navigation_.HoldsBackKey = nullptr;
}

void TExamTaking::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("ExmQstAnswerSabt", this, &TExamTaking::ExmQstAnswerSabt);
  c.Register("ExamSlideHtmlCreate", this, &TExamTaking::ExamSlideHtmlCreate);
  c.Register("ExmQstGoPaskNamePage", this, &TExamTaking::ExmQstGoPaskNamePage);
  c.Register("ExamStdSabt", this, &TExamTaking::ExamStdSabt);
  c.Register("ExamTimerEnabled", this, &TExamTaking::ExamTimerEnabled);
}

int TExamTaking::CurentExamId() {
  return CommandArgToInt(state_.CurentExamId);
}

void TExamTaking::SetCurentExamId(int ExamId) {
  // Zero is stored as "", which the shared state uses for no exam open.
  state_.CurentExamId = ExamId ? std::to_string(ExamId) : std::string();
}

// The exam page draws what every role shares; a student's and a parent's
// slides, the answer sheet and the countdown are drawn here.
void TExamTaking::HookIntoExamPage() {
  page_.StudentMayTake = [this](int examId) { return StudentMayTake(examId); };
  page_.StudentExamOpened = [this](const std::string& examId) {
    TMemTable& q = state_.ExamQstionMemTable;
    // A queued exam opens read-only from the queued answers: no buffer sync and no countdown.
    if (queuedView_) {
      q.First();
      return ShownAnswer(static_cast<int>(q.AsInteger("Qstid")));
    }
    // The sync runs before the first question's answer is read, so a buffered answer takes
    // precedence over the server's copy.
    ExmQstAnswrMemTableSynchron(CommandArgToInt(examId));
    const int answer = OpeningAnswer(static_cast<int>(q.AsInteger("Qstid")),
                                     static_cast<int>(q.AsInteger("EqaAnswer")));
    ExamTimerEnabled(true);
    return answer;
  };
  page_.StudentSlide = [this](int Slideid, int EditOrSeenFlag, int, int NextOrPrvFlag) {
    // The slide one past the last question, reached by stepping forward (NextOrPrvFlag 0), is the
    // answer sheet; with 10 questions that is slide 11.
    if (Slideid == static_cast<int>(state_.ExamQstionMemTable.RecordCount()) + 1 &&
        NextOrPrvFlag == 0)
      ExamPanelContentCreate(EditOrSeenFlag);
    else
      ExamSlideHtmlCreate(Slideid, EditOrSeenFlag);
  };
  page_.StdExmTDialog = [this] { StdExmTDialog(); };
  page_.ExamQrcode = [this] { ExamQrcode(); };
}

// Buffer rows belong to the account that gave the answers.
std::int64_t TExamTaking::Owner() const {
  return form_.UserID;
}

bool TExamTaking::ParentOrStudent() const {
  return form_.CurentUser == kParent || form_.CurentUser == kStudent;
}

bool TExamTaking::LocateExam() {
  return state_.ExamMemTable.Locate("ExmId", std::to_string(CurentExamId()));
}

void TExamTaking::SetTitle(const std::string& title) {
  form_.Functions.SimpleJsRun(title, kExamPageTitle);
}

int TExamTaking::OpeningAnswer(int qstId, int serverAnswer) const {
  // A buffered answer takes precedence over the one the server sent.
  return buffer_.Answer(Owner(), qstId).value_or(serverAnswer);
}

int TExamTaking::ShownAnswer(int qstId) const {
  // In the queued view, answers come from the queued submission's list, and a question missing
  // from it reads as 0.
  if (!queuedView_) return buffer_.Answer(Owner(), qstId).value_or(0);
  const auto it = queuedView_->find(qstId);
  return it == queuedView_->end() ? 0 : it->second;
}

// The student the exam row names, else the one in hand.
std::string TExamTaking::SubmittingStudent() {
  // LocateExam moves the exam table to the current exam's row before StdId is read; an empty StdId
  // or "0" falls back to form_.StdID.
  LocateExam();
  std::string student = state_.ExamMemTable.AsString("StdId");
  if (student.empty() || student == "0") student = std::to_string(form_.StdID);
  return student;
}

bool TExamTaking::StudentMayTake(int examId) {
  // Reset first, so a queued view left over from an earlier exam never carries over.
  queuedView_.reset();
  SetCurentExamId(examId);
  if (const auto stored = queue_.Find(SubmittingStudent(), std::to_string(examId))) {
    queuedView_ = ParseAnswerList(ReadQueuedSubmission(*stored).answers);
    return true;
  }
  // Read as 0, the countdown would end the exam, unanswered, at its first tick.
  const FieldValue& length = state_.ExamMemTable.Field("ExmTime");
  if (ReadExamMinutes(length)) return true;
  form_.ErrorLog("exam " + std::to_string(examId) + " not opened: its length \"" +
                     length.AsString() + "\" is not a number of minutes",
                 "ExamTimerEnabled");
  form_.Functions.Dialog(kUnreadableLengthDialog);
  return false;
}

std::set<int> TExamTaking::QueuedExams() const {
  // Collects the exams whose queued final submissions belong to the student in hand, decoding each
  // queued row's stored request text.
  std::set<int> exams;
  const TMemTable& t = buffers_.ExamSabtNahayiMemTable;
  const std::string student = std::to_string(form_.StdID);
  for (const auto& row : t.AllRows()) {
    const TQueuedSubmission s = ReadQueuedSubmission(t.ValueIn(row, kExecCommend).AsString());
    if (s.student == student) exams.insert(CommandArgToInt(s.exam));
  }
  return exams;
}

void TExamTaking::ExmQstAnswerSabt(const std::string& RBName, int QstAnsr, int Qstid,
                                   const std::string& CheckedRadio) {
  TFunctions& f = form_.Functions;
  // Only a student may answer, and only the question at the question table's cursor, which
  // ExamSlideHtmlCreate set when it drew the slide.
  if (form_.CurentUser != kStudent || Qstid != state_.ExamQstionMemTable.AsInteger("Qstid")) {
    f.Toast(kWrongQuestionToast);
    return;
  }
  if (queuedView_) {
    f.Toast(kQueuedFinalDialog);
    return;
  }
  // CheckedRadio "0" stores 0, clearing the answer. "-1" still stores the answer but falls through
  // to the not-chosen toast, which also appears when InUp fails.
  const int answer = CheckedRadio == "0" ? 0 : QstAnsr;
  if (buffer_.InUp(Owner(), CurentExamId(), Qstid, answer) && CheckedRadio != "-1") {
    // The checkbox is checked for "1" and unchecked for "0".
    f.SetCheckBoxchecked(CheckedRadio == "1", RBName);
    return;
  }
  f.Toast(kNotChosenToast);
}

void TExamTaking::ExamSlideHtmlCreate(int Slideid, int EditOrSeenFlag) {
  TMemTable& q = state_.ExamQstionMemTable;
  const int n = static_cast<int>(q.RecordCount());
  // A question the sheet no longer holds (a stale page) opens nothing: no
  // place to step back from, no title over the sheet still shown.
  if (Slideid < 1 || Slideid > n) return;
  // When the slide is opened from the results, the answer-sheet place is pushed so that back
  // returns to the sheet.
  if (navigation_.Top() == kPlaceExamResults) {
    navigation_.StackPush(kPlaceExamAnswerSheet);
    SetTitle("سوال " + std::to_string(Slideid));
  }
  // Walks the cursor to row Slideid; Slideid 3 means First and then two Next calls.
  // ExmQstAnswerSabt checks the question against this cursor.
  q.First();
  for (int i = 1; i < Slideid; ++i) q.Next();
  if (ParentOrStudent()) {
    // The answer sheet counts as one more slide, so question 3 of 10 is titled 3/11. The submit
    // button holder is emptied while a question is shown.
    SetTitle(std::to_string(Slideid) + "/" + std::to_string(n + 1));
    form_.Functions.SimpleJsRun("", kSubmitFabHolder);
  }
  const int qstId = static_cast<int>(q.AsInteger("Qstid"));
  // In view mode (flag 0), id is -1 and the answer is the server's EqaAnswer. In take mode, the
  // answer comes from ShownAnswer.
  const bool take = EditOrSeenFlag != 0;
  const int id = take ? qstId : -1;
  const int answer = take ? ShownAnswer(qstId) : static_cast<int>(q.AsInteger("EqaAnswer"));
  LocateExam();
  const TMemTable& exam = state_.ExamMemTable;
  form_.Functions.CallPage(
      PageCallText("AzmonQuestionSlideCreate",
                   {Bare(id), Quoted(q.AsString("QstText")), Quoted(q.AsString("QstAnsw1")),
                    Quoted(q.AsString("QstAnsw2")), Quoted(q.AsString("QstAnsw3")),
                    Quoted(q.AsString("QstAnsw4")), Bare(-1), Bare(answer),
                    Bare(static_cast<int>(exam.AsInteger("ExamType"))),
                    Quoted(q.AsBoolean("ExmQstForcibleFlag") ? "True" : "False")}));
  page_.SetExamImg(std::to_string(id));
  // In view mode, the right answer and the dialog flag are passed only when the exam shows results
  // or the user is a teacher. Otherwise the student's own answer is passed as both correct and
  // given, with flag 1.
  if (!take) {
    const int correct = static_cast<int>(q.AsInteger("QstCorrectAnsw"));
    const int eqa = static_cast<int>(q.AsInteger("EqaAnswer"));
    if (exam.AsBoolean("ExamShowResult") || form_.CurentUser == kTeacher)
      form_.Functions.CallPage(PageCallText(
          "ExamResultCheckBox",
          {Bare(correct), Bare(eqa), Bare(static_cast<int>(q.AsInteger("StdExmTDialogFlag")))}));
    else
      form_.Functions.CallPage(PageCallText("ExamResultCheckBox", {Bare(eqa), Bare(eqa), Bare(1)}));
  }
  ExamQrcode();
  form_.Functions.PreLoader(0);
}

void TExamTaking::ExmQstGoPaskNamePage(int EditOrSeenFlag) {
  TMemTable& q = state_.ExamQstionMemTable;
  // The sheet is the last slide, so 10 questions give the title 11/11.
  const std::string total = std::to_string(q.RecordCount() + 1);
  SetTitle(total + "/" + total);
  // The cursor rests on the last question while the sheet is shown.
  q.Last();
  ExamPanelContentCreate(EditOrSeenFlag);
}

std::vector<TAnswerSheetRow> TExamTaking::SheetRows(int EditOrSeenFlag) {
  std::vector<TAnswerSheetRow> rows;
  const TMemTable& q = state_.ExamQstionMemTable;
  for (const auto& row : q.AllRows()) {
    TAnswerSheetRow r;
    const int qstId = static_cast<int>(q.ValueIn(row, "Qstid").AsInteger());
    // Rows follow the question table's order. In take mode the answers are the ones ShownAnswer
    // gives; in view mode they are the server's.
    r.answer = EditOrSeenFlag != 0 ? ShownAnswer(qstId)
                                   : static_cast<int>(q.ValueIn(row, "EqaAnswer").AsInteger());
    r.correct = static_cast<int>(q.ValueIn(row, "QstCorrectAnsw").AsInteger());
    // A question whose mandatory flag is null counts as mandatory.
    r.mandatory = q.ValueIn(row, "ExmQstForcibleFlag").IsNull() ||
                  q.ValueIn(row, "ExmQstForcibleFlag").AsBoolean();
    r.dialogFlag = static_cast<int>(q.ValueIn(row, "StdExmTDialogFlag").AsInteger());
    rows.push_back(r);
  }
  return rows;
}

void TExamTaking::ExamPanelContentCreate(int EditOrSeenFlag) {
  LocateExam();
  // Teachers always see results; others see them only when the exam allows it, and only in view
  // mode.
  const bool visible =
      state_.ExamMemTable.AsBoolean("ExamShowResult") || form_.CurentUser == kTeacher;
  form_.Functions.SimpleJsRun(ExamAnswerSheetHtml(SheetRows(EditOrSeenFlag), EditOrSeenFlag,
                                                  EditOrSeenFlag == 0 && visible),
                              kExamPageContent);
  form_.Functions.PreLoader(0);
  // In take mode, the final-submit button appears, or the queued notice instead when the exam's
  // submission waits in the queue.
  if (EditOrSeenFlag != 0) {
    form_.Functions.SimpleJsRun(queuedView_ ? QueuedNotice().Str() : ExamFinalSubmitFab(),
                                kSubmitFabHolder);
  } else if (ParentOrStudent()) {
    const TMemTable& e = state_.ExamMemTable;
    StudentExamResult =
        ExamPanelResultCreate({e.AsString("StdMark"), e.AsInteger("StdExmQuestionCount"),
                               e.AsInteger("StdExmCorectCount"), e.AsInteger("StdExmwrongCount")});
    form_.Functions.SimpleJsRun(StudentExamResult, kExamResultHolder);
  }
}

std::string TExamTaking::ExamPanelResultCreate(const TResultNumbers& n) {
  LocateExam();
  const TMemTable& e = state_.ExamMemTable;
  const bool teacher = form_.CurentUser == kTeacher;
  // A teacher always sees the numbers and never the random-order notice.
  return ExamPanelResultPageCreate(n, e.AsBoolean("ExamShowResult") || teacher,
                                   e.AsBoolean("ExamRandom") && !teacher);
}

void TExamTaking::ExmQstAnswrMemTableSynchron(int ExamId) {
  TMemTable& q = state_.ExamQstionMemTable;
  // Only a student's answers are buffered, so other roles do not sync.
  if (form_.CurentUser != kStudent) return;
  // A buffered answer has not reached the server yet (accepted ones leave the
  // buffer), so it is newer than the server's copy and stays.
  for (const auto& row : q.AllRows()) {
    const int answer = static_cast<int>(q.ValueIn(row, "EqaAnswer").AsInteger());
    const std::int64_t qstId = q.ValueIn(row, "Qstid").AsInteger();
    // Seeds the buffer with each non-zero server answer the buffer does not yet hold, without
    // overwriting buffered ones.
    if (answer != 0 && !buffer_.Answer(Owner(), qstId))
      buffer_.InUp(Owner(), ExamId, qstId, answer);
  }
  // Returns the cursor to the first question, which StudentExamOpened reads right after.
  q.First();
}

void TExamTaking::StdExmTDialog() {
  if (form_.CurentUser == kTeacher) return;
  TMemTable& q = state_.ExamQstionMemTable;
  // The dialog needs the per-student flag column; without it, nothing is shown.
  if (!q.FindField("StdExmTDialogFlag")) return;
  LocateExam();
  const TMemTable& e = state_.ExamMemTable;
  // The flag is read from the question at the cursor. The optional-question numbers come from the
  // sheet rows built in view mode.
  form_.Functions.CallPage(PageCallText(
      "ExamPasokhnameDialog",
      {Bare(static_cast<int>(q.AsInteger("StdExmTDialogFlag"))),
       Bare(e.AsBoolean("ExamShowResult") ? 1 : 0), Bare(e.AsFloat("ExamForcebleGrad")),
       Bare(e.AsFloat("ExamOptionalGrad")), Quoted(OptionalQuestionIcons(SheetRows(0)))}));
}

void TExamTaking::ExamQrcode() {
  if (!ParentOrStudent()) return;
  // A student's code carries their own user id; a parent's carries the id of the child in hand.
  const std::string who =
      form_.CurentUser == kStudent ? std::to_string(form_.UserID) : form_.CurentStudentId;
  // The local time is the clock plus the account's UTCH hours and UTCM minutes.
  const auto local = form_.Services().Clock.Now() + std::chrono::hours(form_.UTCH) +
                     std::chrono::minutes(form_.UTCM);
  form_.Functions.SetQrcode(ExamQrText(who, CurentExamId(), local));
}

// ---- the countdown ----

void TExamTaking::ExamTimerEnabled(bool Flag) {
  // Passing false only stops the timer; the countdown state is left as it was.
  if (!Flag) {
    StopExamTimer();
    return;
  }
  LocateExam();
  const auto minutes = ReadExamMinutes(state_.ExamMemTable.Field("ExmTime"));
  if (!minutes) {
    // Without a length there is no time-up: nothing may be submitted for the
    // student by the clock.
    StopExamTimer();
    return;
  }
  const TMemTable& q = state_.ExamQstionMemTable;
  // The elapsed time is read from the question table's current row, which the sync has just moved
  // to the first question.
  countdown_ =
      TExamCountdown(*minutes, q.AsInteger(kExamElapsedColumn), form_.Services().Clock.Now());
  // -1 means nothing has been drawn yet, so the first tick inserts the whole chip. Tag counts
  // ticks from 0.
  shownMinutes_ = -1;
  state_.ExamTimer.Tag = 0;
  // Every exam starts with a one-second first tick, whatever an earlier exam
  // left the interval at.
  state_.ExamTimer.SetInterval(1000);
  state_.ExamTimer.SetEnabled(true);
}

void TExamTaking::StopExamTimer() {
  state_.ExamTimer.SetEnabled(false);
}

void TExamTaking::ExamTimerTimer() {
  TFunctions& f = form_.Functions;
  const int left = countdown_.RemainingMinutes(form_.Services().Clock.Now());
  // At time-up, the exam is submitted as "-1/1", that is, the current exam at attempt 1.
  if (left <= 0) {
    StopExamTimer();
    f.SimpleJsRun("", kTimeHolder);
    f.Toast(kTimeUpToast);
    ExamStdSabt("-1/1");
    return;
  }
  // The display changes only when the minute changes. The first draw inserts the chip, and later
  // draws replace only its label.
  if (left != shownMinutes_) {
    const std::string text = ExamTimeText(left);
    if (shownMinutes_ < 0)
      f.SimpleJsRun(ExamTimerChip(text), kTimeHolder);
    else
      f.SimpleJsRun(text, kTimerLabel);
    // The warnings fire on reaching 5 and 1 minutes, but not on the first draw, where
    // shownMinutes_ is -1. An exam opened with 5 minutes left therefore gives no 5-minute toast.
    if (shownMinutes_ > 0 && (left == 5 || left == 1))
      f.Toast(std::to_string(left) + " دقیقه تا اتمام زمان آزمون باقی مانده است");
    shownMinutes_ = left;
  }
  state_.ExamTimer.Tag = state_.ExamTimer.Tag + 1;
}

// ---- the final submission ----

void TExamTaking::ExamStdSabt(const std::string& ExmIdAndFlag) {
  const auto [exam, attempt] = SplitExamIdAndFlag(ExmIdAndFlag);
  // Exam -1 keeps the current exam; any other id becomes the current exam.
  if (exam != -1) SetCurentExamId(exam);
  const int examId = CurentExamId();
  const std::string student = SubmittingStudent();
  // SabtNahayiFlag "1" marks the submission as final. The answer list sent is the buffer's list
  // for this owner and exam.
  const ApiRequest request{"StdExmInv3",
                           {{"StdExmExmId", std::to_string(examId)},
                            {"StdExmStdId", student},
                            {"QstAnswList", buffer_.AnswerList(Owner(), examId)},
                            {"SabtNahayiFlag", "1"}},
                           kKindOpLower};
  // Exam -1 comes from inside the exam, through the submit button or time-up.
  const bool fromInside = exam == -1;
  // e keeps the exam exactly as given, possibly -1, so that a retry asks again for the same thing.
  const int e = exam;
  const int t = attempt;
  form_.Requester.Request(request)
      .OnRows([this, examId, fromInside](TMemTable& answer) {
        if (IsSuccess(answer)) {
          SubmissionAccepted(examId, fromInside, answer);
          return;
        }
        // The answers stay in the buffer; the student may leave the exam.
        refusedExams_.insert(examId);
        ShowMessageAnswer(form_.Functions, ReadMessageAnswer(answer, "InsertFlag"));
      })
      .OnEmpty([this, e, t, request] { SubmissionFailed(e, t, request); })
      .OnFail([this, e, t, request] { SubmissionFailed(e, t, request); })
      .Send();
}

void TExamTaking::WriteMarks(int examId, const TResultNumbers& n) {
  TMemTable& e = state_.ExamMemTable;
  // If the exam is not in the list or cannot be edited, nothing is written. All four values are
  // stored as text.
  if (!e.Locate("ExmId", std::to_string(examId)) || !e.Edit()) return;
  e.SetString("StdMark", n.mark);
  e.SetString("StdExmQuestionCount", std::to_string(n.questions));
  e.SetString("StdExmCorectCount", std::to_string(n.correct));
  e.SetString("StdExmwrongCount", std::to_string(n.wrong));
  e.Post();
}

void TExamTaking::SubmissionAccepted(int examId, bool fromInside, TMemTable& answer) {
  TFunctions& f = form_.Functions;
  ShowMessageAnswer(f, ReadMessageAnswer(answer, "InsertFlag"));
  // The buffered answers of the exam are dropped once the server accepts the submission.
  buffer_.DeleteExam(Owner(), examId);
  const TResultNumbers n{answer.AsString("StdMark"), answer.AsInteger("StdExmQuestionCount"),
                         answer.AsInteger("StdExmCorectCount"),
                         answer.AsInteger("StdExmwrongCount")};
  WriteMarks(examId, n);
  // Inside the exam, the page turns into the result card: the countdown, the submit holder and the
  // two buttons are cleared or hidden.
  if (fromInside) {
    StopExamTimer();
    f.CallPage(
        PageCallText("ExamResult", {Quoted(ExamPanelResultCreate(n) + MovedToPastNotice().Str())}));
    f.SimpleJsRun("", kTimeHolder);
    f.SimpleJsRun("", kSubmitFabHolder);
    for (const char* id : {"PaskNameBtn", "ExmDownloadBtn"})
      f.AddOrRemoveClass(true, "display-none", id);
    return;
  }
  // From outside, the exam page opens on the exam in view mode (0).
  f.OpenPopUp(kExamPagePopup);
  page_.EXamEditOpen(examId, 0);
}

void TExamTaking::SubmissionFailed(int examId, int attempt, const ApiRequest& request) {
  TFunctions& f = form_.Functions;
  const std::string exam = std::to_string(examId);
  // Attempts 1 and 2 offer a retry with the next attempt; for example, "-1/2" fails and then
  // "-1/3" is offered, and a failure at attempt 3 falls through to the queue below.
  if (attempt <= 2) {
    f.ConfirmDialog(kRetryFinalText, kPlaceExamPage, exam + "/" + std::to_string(attempt + 1));
    return;
  }
  // The exam passed in may be -1, so the current exam id is used for clearing the buffer and
  // writing the marks.
  const int target = CurentExamId();
  if (!queue_.Add(request)) {
    // When the queue will not take the request, the retry starts over at attempt 1.
    f.ConfirmDialog(kRetryFinalText, kPlaceExamPage, exam + "/1");
    return;
  }
  buffer_.DeleteExam(Owner(), target);
  // A mark of "-1" means submitted but not yet marked; ExamKnownClosed does not treat it as
  // closed.
  WriteMarks(target, {"-1", -1, -1, -1});
  if (navigation_.Top() == kPlaceExamPage) navigation_.BackFunc();
  f.Dialog(kQueuedFinalDialog);
}

// ---- the background work ----

// Each exam with buffered answers is sent in turn; a refusal of one holds up
// none of the others, and a transport failure leaves the rest for the next
// list drawing.
void TExamTaking::ExmQstAnswrBufferToServer() {
  // Only for a signed-in student with a student id, and never while a flush is already running.
  // The exams waiting are read once, when the flush starts.
  if (flushing_ || form_.CurentUser != kStudent || form_.StdID == 0) return;
  flushPending_ = buffer_.Exams(Owner());
  FlushNext();
}

void TExamTaking::FlushNext() {
  // SabtNahayiFlag "0" sends the answers without making the submission final.
  if (flushPending_.empty()) return;
  const std::int64_t examId = flushPending_.front();
  flushPending_.erase(flushPending_.begin());
  const std::string list = buffer_.AnswerList(Owner(), examId);
  flushing_ = true;
  form_.Functions.InfinitPrgressDialog(kFlushProgressText);
  auto stop = [this] {
    // A transport failure or an empty answer ends the whole round; the remaining exams wait for
    // the next call.
    flushing_ = false;
    flushPending_.clear();
    form_.Functions.CloseDialog();
  };
  form_.Requester
      .Request({"StdExmInv3",
                {{"StdExmExmId", std::to_string(examId)},
                 {"StdExmStdId", std::to_string(form_.StdID)},
                 {"QstAnswList", list},
                 {"SabtNahayiFlag", "0"}},
                kKindOpLower})
      .WithoutPreloader()
      .Quiet()
      .OnRows([this, examId, list](TMemTable& answer) {
        flushing_ = false;
        form_.Functions.CloseDialog();
        const MessageAnswer m = ReadMessageAnswer(answer, "InsertFlag");
        if (m.Success) {
          ShowMessageAnswer(form_.Functions, m);
          // The exact list that was sent is passed to DeleteSent.
          buffer_.DeleteSent(Owner(), examId, list);
        } else {
          FlushRefused(examId, m.Msg);
        }
        // After each success or refusal, the next exam in the round is sent.
        FlushNext();
      })
      .OnEmpty(stop)
      .OnFail(stop)
      .Send();
}

// A refusal may pass (the server busy, the exam not yet open): the answers
// are dropped only once the exam is known to be over for the student.
void TExamTaking::FlushRefused(std::int64_t examId, const std::string& msg) {
  const std::string what =
      "answers of exam " + std::to_string(examId) + " refused by the server (" + msg + ")";
  // Until the list shows the exam as closed, refused answers stay in the buffer and are sent again
  // on later flushes.
  if (!ExamKnownClosed(examId)) {
    form_.ErrorLog(what + "; kept until the exam is submitted or closed", kFlushLabel);
    return;
  }
  form_.ErrorLog(what + "; dropped: the exam is closed or already submitted", kFlushLabel);
  buffer_.DeleteExam(Owner(), examId);
}

// From the list last drawn: past, or submitted with a mark the server gave.
bool TExamTaking::ExamKnownClosed(std::int64_t examId) const {
  const TMemTable& e = state_.ExamMemTable;
  for (const auto& row : e.AllRows()) {
    if (e.ValueIn(row, "ExmId").AsInteger() != examId) continue;
    const std::string mark = e.ValueIn(row, "StdMark").AsString();
    // The first row with the exam decides. A real mark, meaning neither empty nor "-1", or an
    // ExpirationDateFlag of 1 counts as closed. An exam missing from the list is not known closed.
    return (!mark.empty() && mark != "-1") || e.ValueIn(row, "ExpirationDateFlag").AsInteger() == 1;
  }
  return false;
}

void TExamTaking::ExmSbtNhyTimerTimer() {
  // The timer stays off while a delivery is in flight, so only one runs at a time. It is switched
  // back on here when the queue is empty, or in the delivery's callbacks.
  ExmSbtNhyTimer.SetEnabled(false);
  const auto stored = queue_.Front();
  if (!stored) {
    ExmSbtNhyTimer.SetEnabled(true);
    return;
  }
  SendQueued(*stored);
}

// One delivery a tick. A submission that does not get through goes behind the
// others and a refused one is set aside, so no entry holds up the rest.
void TExamTaking::SendQueued(const std::string& stored) {
  // A transport failure or an empty answer sends the entry to the back of the queue, behind the
  // others.
  auto failed = [this, stored] {
    ExmSbtNhyTimer.SetEnabled(true);
    queue_.MoveToBack(stored);
  };
  form_.Requester.Request(ParseStoredText(stored))
      .WithoutPreloader()
      .Quiet()
      .OnRows([this, stored](TMemTable& answer) {
        ExmSbtNhyTimer.SetEnabled(true);
        const MessageAnswer m = ReadMessageAnswer(answer, "InsertFlag");
        if (m.Success)
          queue_.Remove(stored);
        else
          QueuedRefused(stored, m);
      })
      .OnEmpty(failed)
      .OnFail(failed)
      .Send();
}

void TExamTaking::QueuedRefused(const std::string& stored, const MessageAnswer& m) {
  const TQueuedSubmission s = ReadQueuedSubmission(stored);
  form_.ErrorLog("queued final submission of exam " + s.exam + " for student " + s.student +
                     " refused (" + m.Msg + "); kept aside in " +
                     std::string(kRefusedSubmissionsFile),
                 "ExamSabtNahayiSendToServe");
  // Only the signed-in student the submission belongs to is told of the refusal.
  queue_.SetAside(stored, m.Msg);
  if (form_.CurentUser == kStudent && s.student == std::to_string(form_.StdID))
    ShowMessageAnswer(form_.Functions, {kQueuedRefusedText + m.Msg, false, false});
}

// ---- leaving ----

bool TExamTaking::ChekExamBack() {
  // The key is held only on the exam page and only for a student.
  if (navigation_.Top() != kPlaceExamPage || form_.CurentUser != kStudent) return false;
  // A queued view, a refused final submission, or an exam not in the list lets the student leave.
  if (queuedView_ || refusedExams_.count(CurentExamId()) || !LocateExam()) return false;
  const TMemTable& e = state_.ExamMemTable;
  // The key is held only while ExpirationDateFlag is 2 and the exam has no mark yet; returning
  // true means it is held.
  if (e.AsInteger("ExpirationDateFlag") != 2 || !e.AsString("StdMark").empty()) return false;
  form_.Functions.Dialog(kBackRefusedDialog);
  return true;
}

void TExamTaking::SchoolEntered() {
  // Deliveries from the queue start once a school is entered.
  ExmSbtNhyTimer.SetEnabled(true);
}

void TExamTaking::SignOut() {
  ExmSbtNhyTimer.SetEnabled(false);
  StopExamTimer();
  flushing_ = false;
  // Every piece of per-account state goes, including the current exam id.
  flushPending_.clear();
  queuedView_.reset();
  refusedExams_.clear();
  StudentExamResult.clear();
  SetCurentExamId(0);
}

}  // namespace kelvo
