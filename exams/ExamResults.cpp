/*
 * Builds the exam list and exam result screens. For a student or parent, ExamListForStdDrow
 * requests the exams into the shared ExamMemTable and draws the segmented control and then paged
 * cards; each card, built by StudentCard, picks its notes, facts and buttons from the mark,
 * ExpirationDateFlag and the send queue. For a teacher, ExamStdResultList records the current exam
 * id and lists the class with marks. Tapping a student runs EXamStudentResult, which loads that
 * student's answers into ExamQstionMemTable and keeps the result panel in the taking feature's
 * StudentExamResult. ExamStdPasoknameForteacher later redraws the page from that kept panel, and
 * the constructor's back actions route navigation to these redraws.
 */
#include "exams/ExamResults.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamPage.h"
#include "exams/ExamState.h"
#include "exams/ExamTaking.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Id of the card that holds the loading state, so an empty answer can replace the loading card in
// place.
constexpr const char* kProblemCard = "EXamProblemCard";
constexpr const char* kListLabel = "ExamListForStdDrow";

// An id the server sent as a number; a row without one cannot be opened.
std::optional<int> IdOf(const FieldValue& v) {
  // from_chars skips no whitespace and takes no trailing text, so " 5", "5x", "0" and "-3" all
  // give nullopt, as does a value that overflows int.
  const std::string& t = v.AsString();
  int id = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), id);
  if (ec != std::errc() || end != t.data() + t.size() || id <= 0) return std::nullopt;
  return id;
}

Html LoadingCard() {
  return Element("div").Id(kProblemCard).Child(LoadingState("در حال بارگذاری آزمون ..."));
}

// Kind codes 0, 2 and 1 are checked explicitly; any other code gives nullptr, and Description then
// leaves out the kind row.
const char* KindText(int kind) {
  if (kind == 0) return "آنلاین  به همراه طراحی سوال";
  if (kind == 2) return "آنلاین  بدون طراحی سوال";
  if (kind == 1) return "کتبی";
  return nullptr;
}

Html DateRows(const TMemTable& t, const TMemTable::Row& r) {
  return ExamDatesHtml(
      t.ValueIn(r, "ExmStartDate").AsString(), t.ValueIn(r, "ExmEndDate").AsString(),
      t.ValueIn(r, "ExmStartTime").AsString(), t.ValueIn(r, "ExmStopTime").AsString());
}

// Unanswered questions are derived, not read: with 20 questions, 12 correct and 5 wrong, the box
// shows 3.
Html ResultBox(const TMemTable& t, const TMemTable::Row& r) {
  const auto count = t.ValueIn(r, "StdExmQuestionCount").AsInteger();
  const auto correct = t.ValueIn(r, "StdExmCorectCount").AsInteger();
  const auto wrong = t.ValueIn(r, "StdExmwrongCount").AsInteger();
  return Element("div")
             .Class("exam-mark")
             .Child(LabelValue("نمره شما در این آزمون :", t.ValueIn(r, "StdMark").AsString())) +
         LabelValue("تعداد پاسخ صحیح :", std::to_string(correct)) +
         LabelValue("تعداد پاسخ نادرست :", std::to_string(wrong)) +
         LabelValue("سوالات بدون پاسخ :", std::to_string(count - correct - wrong)) +
         LabelValue("نمره منفی :",
                    t.ValueIn(r, "ExamNegativeFlag").AsBoolean() ? "دارد." : "ندارد.");
}

// Used in place of ResultBox when there is no mark or results are hidden. The rows are the kind,
// dates and duration, then a note only for each flag that is set.
Html Description(const TMemTable& t, const TMemTable::Row& r) {
  Html html;
  if (const char* kind = KindText(static_cast<int>(t.ValueIn(r, "ExamType").AsInteger())))
    html += LabelValue("نوع:", kind);
  html += DateRows(t, r);
  html +=
      LabelValue("مدت زمان آزمون:", std::to_string(t.ValueIn(r, "ExmTime").AsInteger()) + " دقیقه");
  if (t.ValueIn(r, "ExamNegativeFlag").AsBoolean()) html += Meta("نمره منفی دارد.");
  if (!t.ValueIn(r, "ExamPDFfile").AsString().empty())
    html += Meta("برای این آزمون فایل ضمیمه شده است.");
  if (!t.ValueIn(r, "ExamShowResult").AsBoolean())
    html += Meta("نتیجه ی این آزمون قابل مشاهده نمی باشد.");
  if (t.ValueIn(r, "ExamRandom").AsBoolean())
    html += Meta("سوالات این آزمون به صورت تصادفی نمایش داده خواهد شد.");
  return html;
}

// EXamEditOpen's second argument is 0 here (view). The start and answers buttons below pass 1.
Html ViewButton(int examId, const char* caption) {
  return ButtonHtml({.kind = ButtonKind::Secondary,
                     .label = caption,
                     .action = Action::Command("EXamEditOpen", {examId, 0}),
                     .small = true});
}

// A queued exam offers no second start or submission: it opens read-only with
// the answers that wait to be sent.
Html Buttons(const TMemTable& t, const TMemTable::Row& r, int examId, bool hasResult, bool queued) {
  // A recorded mark wins over every other state, so ExpirationDateFlag is not read once a result
  // exists.
  if (hasResult) return ViewButton(examId, "مشاهده نتیجه");
  const auto state = t.ValueIn(r, "ExpirationDateFlag").AsInteger();
  if (state == 1) {
    Html html = ViewButton(examId, "مشاهده سوالات");
    // Final submission goes through ConfirmDialog, with the exam page place and the argument
    // "<examId>/1". It is hidden while the exam's answers wait in the queue, so they cannot be
    // submitted twice.
    if (t.ValueIn(r, "ExamShowResult").AsBoolean() && !queued)
      html += ButtonHtml(
          {.label = "ثبت نهایی",
           .action = Action::Page("ConfirmDialog",
                                  {" درصورت ثبت نهایی نمره آزمون برای شما ثبت خواهد شد.آیا از ثبت "
                                   "نهایی مطمئن هستید؟",
                                   kPlaceExamPage, std::to_string(examId) + "/1"}),
           .small = true});
    return html;
  }
  // State 2 opens the exam in mode 1. When queued, the same command is shown as a secondary "view
  // answers" button instead of "start".
  if (state == 2)
    return ButtonHtml({.kind = queued ? ButtonKind::Secondary : ButtonKind::Primary,
                       .label = queued ? "مشاهده پاسخ ها" : "شروع آزمون",
                       .action = Action::Command("EXamEditOpen", {examId, 1}),
                       .small = true});
  // Any other ExpirationDateFlag gives no buttons, so StudentCard then draws no footer.
  return {};
}

Html StudentCard(const TMemTable& t, const TMemTable::Row& r, int examId, int flag,
                 const std::set<int>& queuedExams) {
  // An empty StdMark means no result. Queued is only considered without a result, so a marked exam
  // never shows the queue note.
  const bool hasResult = !t.ValueIn(r, "StdMark").AsString().empty();
  const bool queued = !hasResult && queuedExams.count(examId) > 0;
  Html body;
  // At most one note is shown. The "no result recorded" note appears only in list 2 (past exams)
  // and only when the exam is not queued.
  if (queued)
    body += Element("p")
                .Class("exam-note exam-note-warn")
                .Child(Icon("schedule"))
                .Add("( ثبت نهایی این آزمون در صف ارسال است و به طور خودکار انجام خواهد شد )");
  else if (!hasResult && flag == 2)
    body += Element("p")
                .Class("exam-note exam-note-bad")
                .Child(Icon("info"))
                .Add("( در این آزمون نتیجه ای برای شما ثبت نشده است )");
  body += Facts(LabelValue("درس:", t.ValueIn(r, "CrsName").AsString()) +
                (hasResult && t.ValueIn(r, "ExamShowResult").AsBoolean() ? ResultBox(t, r)
                                                                         : Description(t, r)));
  // A card with nothing to do (a parent's, an exam not open yet) ends with
  // its facts, not with an empty footer.
  Html footer;
  // Exams of type 1 never get buttons, whatever their state.
  if (t.ValueIn(r, "ExamType").AsInteger() != 1) {
    const Html buttons = Buttons(t, r, examId, hasResult, queued);
    if (!buttons.Empty()) footer = ButtonRow({buttons});
  }
  // The card id is "Ac" followed by the exam id, e.g. "Ac42".
  return CardHtml({.id = "Ac" + std::to_string(examId),
                   .title = t.ValueIn(r, "ExmTitle").AsString(),
                   .body = body,
                   .footer = footer});
}

}  // namespace

// ---- builders ----

std::string ExamListSegmentedCreate(int ExamSlistFlag) {
  // Segment commands reload the list with flag 1 or 2. Any flag other than 2 selects the first
  // segment.
  return Segmented({{"لیست آزمون های جدید", Action::Command("ExamListForStdDrow", {1})},
                    {"لیست آزمون های گذشته", Action::Command("ExamListForStdDrow", {2})}},
                   ExamSlistFlag == 2 ? 1 : 0)
      .Str();
}

// queuedExams is taken by value and moved into the row callback, so the callback keeps its own set
// after this call returns.
std::string ExamListCreateForStd(const TMemTable& table, int ExamSlistFlag,
                                 std::set<int> queuedExams, TRowPages* pages) {
  // The cards read the rows as they are now, whatever the shared table holds
  // by the time a later page is drawn.
  auto exams = std::make_shared<const TMemTable>(table);
  // The row list is every index 0..n-1 in table order. PagedRows calls the callback per index as
  // each page is drawn.
  std::vector<std::size_t> rows(exams->AllRows().size());
  std::iota(rows.begin(), rows.end(), std::size_t{0});
  const Html cards = PagedRows(
      pages, std::move(rows),
      [exams, ExamSlistFlag, queued = std::move(queuedExams)](std::size_t index) {
        const auto& row = exams->AllRows()[index];
        const auto id = IdOf(exams->ValueIn(row, "ExmId"));
        // A row whose ExmId is not a positive integer is logged and drawn as nothing, so a page
        // can hold fewer cards than rows.
        if (!id) {
          LogError(kListLabel, "an exam without a numeric id (\"" +
                                   exams->ValueIn(row, "ExmId").AsString() + "\") left out");
          return Html();
        }
        return StudentCard(*exams, row, *id, ExamSlistFlag, queued);
      });
  return ExamListSegmentedCreate(ExamSlistFlag) +
         Element("div").Class("exam-cards").Child(cards).Done().Str();
}

// Rows whose UserId fails IdOf are logged and skipped. Every other student gets a list entry, with
// or without a mark.
std::string ExamStudentsResultHtml(const TMemTable& t,
                                   const std::function<std::string(const std::string&)>& picture) {
  std::vector<ListRow> rows;
  for (const auto& r : t.AllRows()) {
    const auto user = IdOf(t.ValueIn(r, "UserId"));
    if (!user) {
      LogError("ExamStdResultList", "a student without a numeric id (\"" +
                                        t.ValueIn(r, "UserId").AsString() + "\") left out");
      continue;
    }
    ListRow row;
    row.title = t.ValueIn(r, "UserSname").AsString() + " " + t.ValueIn(r, "UserLname").AsString();
    row.picture = picture(t.ValueIn(r, "UserPic").AsString());
    const std::string mark = t.ValueIn(r, "StdMark").AsString();
    // No mark means the student did not take part. The row gets only that note and no tap action.
    if (mark.empty()) {
      row.after = "شرکت نکرده است.";
      rows.push_back(std::move(row));
      continue;
    }
    const int count = static_cast<int>(t.ValueIn(r, "StdExmQuestionCount").AsInteger());
    const int correct = static_cast<int>(t.ValueIn(r, "StdExmCorectCount").AsInteger());
    const int wrong = static_cast<int>(t.ValueIn(r, "StdExmwrongCount").AsInteger());
    row.subtitle = "نمره آزمون : " + mark;
    row.text = "تعداد سوالات: " + std::to_string(count) +
               " ، پاسخ صحیح: " + std::to_string(correct) +
               " ، پاسخ نادرست: " + std::to_string(wrong);
    // The mark travels whole as the command's text argument.
    row.onTap = Action::Command("EXamStudentResult", {*user, mark, count, correct, wrong});
    // The tap arguments match EXamStudentResult's parameters in order: user id, mark text,
    // question, correct and wrong counts.
    rows.push_back(std::move(row));
  }
  return List(rows, {.media = true, .inset = true}).Str();
}

// ---- the feature ----

TExamResults::TExamResults(const TFeatureShell& shell, TExamState& state, TExamTaking& taking,
                           TExamPage& page)
    : form_(shell.Form),
      state_(state),
      taking_(taking),
      page_(page),
      navigation_(shell.Navigation),
      files_(shell.Files),
      pages_(form_.Commands(), form_.Functions, "StdExamRows") {
  // Commands must be registered before any list is drawn, since every button and segment
  // dispatches through the command table.
  RegisterCommands();
  form_.Sections.Set("ExamListForStdDrow", this, &TExamResults::ExamListForStdDrow);
  // Going back from a student's result passes true to AddOrRemoveClass for display-none on both
  // buttons, then reloads the class list for the exam id that ExamStdResultList stored.
  navigation_.SetBackAction({kPlaceExamResults}, [this](const BackStep&) {
    for (const char* id : {"ExmDownloadBtn", "PaskNameBtn"})
      form_.Functions.AddOrRemoveClass(true, "display-none", id);
    ExamStdResultList(taking_.CurentExamId());
  });
  navigation_.SetBackAction({kPlaceExamAnswerSheet},
                            [this](const BackStep&) { ExamStdPasoknameForteacher(); });
}

void TExamResults::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("ExamListForStdDrow", this, &TExamResults::ExamListForStdDrow);
  c.Register("ExamStdResultList", this, &TExamResults::ExamStdResultList);
  c.Register("EXamStudentResult", this, &TExamResults::EXamStudentResult);
  c.Register("ExamStdPasoknameForteacher", this, &TExamResults::ExamStdPasoknameForteacher);
  c.Register("ExamStdPasokhname", this, &TExamResults::ExamStdPasokhname);
}

void TExamResults::ExamListForStdDrow(int ExamSlistFlag) {
  TFunctions& f = form_.Functions;
  // The tile opens the popup with no title of its own; the teacher's list sets one.
  f.SimpleJsRun("آزمون", "Azmon-popup-title");
  // The segmented control and a loading card are drawn before the request, so the user can switch
  // lists while it runs.
  f.SimpleJsRun(ExamListSegmentedCreate(ExamSlistFlag) + LoadingCard().Str(), kExamsPopupContent);
  form_.Requester
      .Request(
          {"ExamListForStdV2",
           {{"StdId", std::to_string(form_.StdID)}, {"ListFlag", std::to_string(ExamSlistFlag)}},
           kKindOp})
      .Into(state_.ExamMemTable)
      .OnEmpty([this] { form_.Functions.CardDoesNotExistCreate(kNoExamText, kProblemCard, ""); })
      .OnRows([this, ExamSlistFlag](TMemTable& exams) {
        // Rows arriving for any other role are kept in ExamMemTable but not drawn, and no buffered
        // answers are sent.
        if (form_.CurentUser != kParent && form_.CurentUser != kStudent) return;
        form_.Functions.SimpleJsRun(
            ExamListCreateForStd(exams, ExamSlistFlag, taking_.QueuedExams(), &pages_),
            kExamsPopupContent);
        // Buffered answers are pushed to the server after the list is drawn. The cards' queued
        // notes reflect the queue as it was before this send.
        taking_.ExmQstAnswrBufferToServer();
      })
      .OnFail([this, ExamSlistFlag] {
        // On failure the segments stay, and the retry card repeats the request with the same list
        // flag.
        form_.Functions.SimpleJsRun(
            ExamListSegmentedCreate(ExamSlistFlag) +
                ExamRetryCard(Action::Command("ExamListForStdDrow", {ExamSlistFlag})),
            kExamsPopupContent);
      })
      .Send();
}

void TExamResults::ExamStdResultList(int ExamId) {
  TFunctions& f = form_.Functions;
  f.OpenPopUp(kExamPagePopup);
  navigation_.PushUnlessOnTop(kPlaceExamPage);
  f.SimpleJsRun("لیست دانش آموزان", kExamPageTitle);
  // The exam id is stored before the request. The back action and EXamStudentResult read it
  // through CurentExamId.
  taking_.SetCurentExamId(ExamId);
  form_.Requester
      .Request(
          {"ExamStudentsListWithResult",
           {{"Exid", std::to_string(ExamId)}, {"ClassId", std::to_string(form_.CurentClassId)}},
           kKindOpUpper})
      .OnEmpty(
          [this] { form_.Functions.CardDoesNotExistCreate(kNoStudentsText, kExamPageContent, ""); })
      .OnRows([this](TMemTable& students) {
        auto picture = [this](const std::string& pic) { return files_.PictureFor(pic, "0"); };
        form_.Functions.SimpleJsRun(ExamStudentsResultHtml(students, picture), kExamPageContent);
      })
      .OnFail([this] { form_.Functions.SimpleJsRun("", kExamPageContent); })
      .Send();
}

void TExamResults::EXamStudentResult(int StdUserId, const std::string& StdMark,
                                     int StdExmQuestionCount, int StdExmCorectCount,
                                     int StdExmwrongCount) {
  // The counts come from the list row's tap arguments, not from the reply, and are captured for
  // the result panel.
  const TResultNumbers numbers{StdMark, StdExmQuestionCount, StdExmCorectCount, StdExmwrongCount};
  // Shared by the rows, empty and fail paths, so the results place is pushed and titled whatever
  // the reply.
  auto opened = [this] {
    navigation_.PushUnlessOnTop(kPlaceExamResults);
    form_.Functions.SimpleJsRun("نتیجه آزمون", kExamPageTitle);
  };
  form_.Requester
      .Request({"ExamSelectV2Teacher",
                {{"Exid", std::to_string(taking_.CurentExamId())},
                 {"StdUserId", std::to_string(StdUserId)}},
                kKindOpLower})
      .Into(state_.ExamQstionMemTable)
      .OnRows([this, opened, numbers](TMemTable&) {
        opened();
        TExamTaking& taking = taking_;
        taking.ExamPanelContentCreate(0);
        // The panel HTML is kept in StudentExamResult so ExamStdPasoknameForteacher can redraw it
        // without a new request.
        taking.StudentExamResult = taking.ExamPanelResultCreate(numbers);
        form_.Functions.SimpleJsRun(taking.StudentExamResult, kExamResultHolder);
        page_.ExamIconCreate(0);
      })
      .OnEmpty(opened)
      .OnFail([this, opened] {
        opened();
        form_.Functions.CardConnectproblemCreate(kAskSupportText, kExamPageContent);
      })
      .Send();
}

void TExamResults::ExamStdPasoknameForteacher() {
  // If the answer sheet place is still on top, its code is dropped and the stack reset, leaving
  // the result place on top.
  if (navigation_.Top() == kPlaceExamAnswerSheet) {
    std::vector<int> codes = form_.Stack.Codes();
    codes.pop_back();
    navigation_.ResetStack(std::move(codes));
  }
  TExamTaking& taking = taking_;
  // Redraws from the stored StudentExamResult, so it shows the last result EXamStudentResult
  // built. It is empty if that never ran.
  taking.ExamPanelContentCreate(0);
  form_.Functions.SimpleJsRun(taking.StudentExamResult, kExamResultHolder);
  form_.Functions.SimpleJsRun("نتیجه آزمون", kExamPageTitle);
}

}  // namespace kelvo
