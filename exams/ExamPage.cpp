/*
 * Drives the exam popup. EXamEditOpen checks that the caller may open an exam and finds it in the
 * shared ExamMemTable through TExamAuthoring::LocateExam. It then loads the exam's questions into
 * ExamQstionMemTable and draws them as numbered slides. Later slide changes walk that table by
 * position. A teacher's question saves, deletes and picture uploads change the table only after
 * the server accepts them, and then redraw the title and editor. Student-side steps go through
 * optional callbacks (StudentMayTake, StudentSlide, StudentExamOpened, ExamQrcode, StdExmTDialog),
 * and each step is skipped when its callback is unset.
 */
#include "exams/ExamPage.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "exams/ExamAuthoring.h"
#include "exams/ExamState.h"
#include "net/ApiRequester.h"
#include "net/KelvoFtpCmp.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Element ids of the exam popup, its slide title, its content area and its navigation bar, as the
// page functions address them.
constexpr const char* kExamPopup = "AzmonIn";
constexpr const char* kExamTitle = "AzmonTitel";
constexpr const char* kExamContent = "AzmonIn-pagecontent";
constexpr const char* kNavBar = "AzmonNavBLeft";
// Splits the question value list that the page hands to ExamGetParamSabteSoal; ReadQuestionValues
// cuts on it.
constexpr const char* kValueSeparator = "\u0006";
// SetExamImgChipPrg shows this picture first and treats a path equal to it as "no local picture
// yet".
constexpr const char* kPlaceholderPicture = "../gif/PLR.gif";
constexpr const char* kTryAgain = "دوباره تلاش کنید";
constexpr const char* kDeleted = "با موفقیت حذف شد";
constexpr const char* kUploadingPicture = "در حال بارگذاری تصویر";
constexpr const char* kNoQuestions = "برای این آزمون سوالی طراحی نشده است!";
// Shown when a parent asks to take an exam (EditOrSeenFlag 1); it carries markup, so it goes to a
// dialog that renders HTML.
constexpr const char* kParentCannotTake =
    "برای شرکت در آزمون لطفا با کاربری دانش آموز وارد شوید.<br> برای این کار در صفحه اصلی رو منو "
    "<br>(<i class='material-icons kv-icon' aria-hidden='true'>menu</i> )کلیک کنید <br> سپس "
    "دکمه خروج از حساب کاربری را انتخاب نمایید<br>  و مجددا با  کد ملی و رمز حساب کاربری دانش "
    "آموز وارد شوید.";
// A teacher's edit is refused with this once the exam's first day is before the server's date.
constexpr const char* kEditingOver =
    "زمان ویرایش و افزودن سوالات به اتمام رسیده است و شما قادر به تغییر سوالات نمیباشید.";
// On the first day itself, the edit is refused with this once the server's time has reached the
// start time.
constexpr const char* kExamStarted =
    "زمان شروع آزمون فرا رسیده است و شما مجاز به ویرایش سوالات نیستید";
// The server's RemainingTime is appended to this, after DialogText.
constexpr const char* kNotYetWithTime =
    " زمان مشخص برای آزمون شما فرا نرسیده است. <br>زمان باقیمانده تا شروع آزمون  : ";
constexpr const char* kNotYet = "زمان مشخص برای آزمون شما فرا نرسیده است";
// The deputy's own role code; the session stores a deputy as a manager.
constexpr int kDeputy = 6;

// Parses the whole trimmed text as ASCII digits (sign allowed); empty text, trailing characters or
// overflow give 0, so " 12 " is 12, "-1" is -1, and both "12a" and "" are 0.
long long Number(const std::string& s) {
  const std::string t = Trimmed(s);
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() ? v : 0;
}

// A whole number the page typed (Persian digits allowed), or otherwise.
int IntOr(const std::string& s, int otherwise) {
  // Persian digits are made ASCII first, so "۱۲" gives 12; empty text, other characters or
  // overflow give `otherwise`.
  const std::string t = Trimmed(NumberToAscii(s));
  int v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() ? v : otherwise;
}

// Carriage returns are dropped before a text goes to the page as a quoted argument.
std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Folds the cell's spellings of true ("True", "true", "1", "-1") into "True"; anything else, empty
// included, becomes "False".
std::string FlagText(const TMemTable& t, std::string_view column) {
  const std::string v = CellText(t, column);
  return v == "True" || v == "true" || v == "1" || v == "-1" ? "True" : "False";
}

// Maps an image flag from 1 to 5 onto its slot. Any other flag gives nullptr, which makes
// ExamQstImgUploade do nothing.
const TImageSlot* FindSlot(int ImgFlag) {
  for (const auto& s : ImageSlots())
    if (s.ImgFlag == ImgFlag) return &s;
  return nullptr;
}

Html FileIcon(std::string_view ligature, std::string_view kind, std::string_view id) {
  return Element("i")
      .Class("material-icons")
      .Class(kind)
      .Id(id)
      .Attr("aria-hidden", "true")
      .Add(ligature);
}

// The hidden progress bar goes back into the download button each time its icon is replaced, so
// the button keeps a bar.
Html FileProgress() {
  return Element("div").Class("progressbar display-none").Id("Pr0");
}

}  // namespace

// Cuts the list at each separator, and the piece after the last one is always kept. So n
// separators give n+1 values, and an empty list gives one empty value. Exactly 14 values are
// accepted, in this order: id, text, four answers, correct answer, level, question file, four
// answer files, mandatory flag.
std::optional<TQuestionValues> ReadQuestionValues(const std::string& list) {
  std::vector<std::string> values;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = list.find(kValueSeparator, from);
    values.push_back(list.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + std::string_view(kValueSeparator).size();
  }
  if (values.size() != 14) return std::nullopt;
  TQuestionValues v;
  v.QstId = values[0];
  v.Quest = values[1];
  for (int i = 0; i < 4; ++i) v.Item[i] = values[2 + i];
  v.radio = values[6];
  v.rate = values[7];
  v.QuestFile = values[8];
  for (int i = 0; i < 4; ++i) v.ItemFile[i] = values[9 + i];
  v.ExmQstForcibleFlag = values[13];
  return v;
}

// The question table's columns. When the first question is added to an inactive table, the table
// is built from these; when it is added to a table loaded without some of them, only the missing
// ones are added.
std::vector<FieldDef> QuestionFields() {
  return {{"ExmQstId", FieldType::Integer},
          {"ExmQstExmId", FieldType::Integer},
          {"ExmQstQstId", FieldType::Integer},
          {"ExmQstForcibleFlag", FieldType::Boolean},
          {"Qstid", FieldType::Integer},
          {"QstCrsId", FieldType::Integer},
          {"QstTchId", FieldType::Integer},
          {"QstAnsw1", FieldType::Text, 255},
          {"QstAnsw2", FieldType::Text, 255},
          {"QstAnsw3", FieldType::Text, 255},
          {"QstAnsw4", FieldType::Text, 255},
          {"QstText", FieldType::Text, 512},
          {"QstLevel", FieldType::Integer},
          {"Qsttime", FieldType::Integer},
          {"QstFileLink", FieldType::Text, 50},
          {"QstCorrectAnsw", FieldType::Integer},
          {"QstAnsw1FileLink", FieldType::Text, 50},
          {"QstAnsw2FileLink", FieldType::Text, 50},
          {"QstAnsw3FileLink", FieldType::Text, 50},
          {"QstAnsw4FileLink", FieldType::Text, 50}};
}

// The five picture slots: the image flag sent to the server, the question table's column and the
// element id suffix. Built once, on first call.
const std::vector<TImageSlot>& ImageSlots() {
  static const std::vector<TImageSlot> slots = {{1, "QstFileLink", "QSt"},
                                                {2, "QstAnsw1FileLink", "Item1"},
                                                {3, "QstAnsw2FileLink", "Item2"},
                                                {4, "QstAnsw3FileLink", "Item3"},
                                                {5, "QstAnsw4FileLink", "Item4"}};
  return slots;
}

// Slide navigation bar. FabFlag 1 shows both buttons, 2 only "previous" and 3 only "next". The
// page's NextSlideExam gets 1 for previous and 0 for next, the same NextOrPrvFlag meaning that
// ExamSlideChange uses (0 moves to slide + 1).
std::string ExamLeftRightFabCreateContent(int EditOrSeenFlag, int FabFlag, int role) {
  // Reading runs from the right: the previous question is on the right,
  // pointing right, the next one on the left, pointing left.
  Element bar("div");
  bar.Class("exam-nav-bar");
  if (FabFlag == 1 || FabFlag == 2)
    bar.Child(IconButton("chevron_right", "سوال قبلی",
                         Action::Page("NextSlideExam", {1, EditOrSeenFlag, role}), "RightFabExam",
                         ButtonKind::Secondary));
  // The progress bar starts at 0; later slides update it through the ExamProgress element.
  bar.Child(Element("div")
                .Id("ExamProgress")
                .Class("exam-progress")
                .Child(Progress(0, "پیشرفت در سوالات")));
  if (FabFlag == 1 || FabFlag == 3)
    bar.Child(IconButton("chevron_left", "سوال بعدی",
                         Action::Page("NextSlideExam", {0, EditOrSeenFlag, role}), "LeftFabExam",
                         ButtonKind::Secondary));
  return bar.Done().Str();
}

// An empty QR box; ExamLeftRightFabCreate draws the code into StdQrcode after the markup is on the
// page, as the element must exist first.
std::string ExamCodesBar() {
  return Element("div")
      .Class("exam-codes-bar")
      .Child(Element("div")
                 .Id("StdQrcode")
                 .Class("exam-qr")
                 .Attr("role", "img")
                 .Attr("aria-label", "کد شناسایی"))
      .Done()
      .Str();
}

// The popup's navigation icons: a download button when a file name is given, showing the PDF icon
// if the file is already local, and an answer-sheet button when an action is given. Neither gives
// empty text.
std::string ExamNavBarIcons(const TExamNavIcons& icons) {
  Html html;
  if (!icons.file.empty()) {
    // The name goes in a data attribute, so no server text enters a script.
    html += Element("button")
                .Id("ExmDownloadBtn")
                .Class("link kv-btn-link kv-icon-btn")
                .Attr("type", "button")
                .Attr("aria-label", "فایل آزمون")
                .Attr("data-file", icons.file)
                .On("click", Action::Page("ExmDownloadBtnClick", {ScriptValue::ThisElement()}))
                .Child(icons.fileHere
                           ? FileIcon("picture_as_pdf", "DownloadedPdfIconSvg", "ExmDownloaded")
                           : FileIcon("file_download", "downloadIconSvg", "ExmDownloadBtnIcon"))
                .Child(FileProgress());
  }
  if (icons.sheet) html += IconButton("assignment", "پاسخنامه", *icons.sheet, "PaskNameBtn");
  return html.Str();
}

// ---- the feature ----

TExamPage::TExamPage(const TFeatureShell& shell, TExamState& state, TExamAuthoring& authoring)
    : form_(shell.Form),
      state_(state),
      authoring_(authoring),
      navigation_(shell.Navigation),
      files_(shell.Files) {
  // Commands are bound and back actions set once, at construction; the page reaches these methods
  // only by the registered names.
  RegisterCommands();
  AddPlaces();
}

// Each name is the one the page's markup uses to call the method, so a rename here must match the
// page.
void TExamPage::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("EXamEditOpen", this, &TExamPage::EXamEditOpen);
  c.Register("ExamSlideChange", this, &TExamPage::ExamSlideChange);
  c.Register("ExamGetParamSabteSoal", this, &TExamPage::ExamGetParamSabteSoal);
  c.Register("ExamSabteSoal", this, &TExamPage::ExamSabteSoal);
  c.Register("ExamQstDelete", this, &TExamPage::ExamQstDelete);
  c.Register("ExamQstImgUploade", this, &TExamPage::ExamQstImgUploade);
  c.Register("ExamImgOpen", this, &TExamPage::ExamImgOpen);
  c.Register("SetExamImgChipPrg", this, &TExamPage::SetExamImgChipPrg);
}

void TExamPage::AddPlaces() {
  // Transfer reports of the results page, the exam page and the question editor all go to
  // ChangExamImgBox, which tells the download button from the picture chips by place number.
  files_.SetTransferWatch({kPlaceExamResults, kPlaceExamPage, kPlaceExamQuestionEditor},
                          [this](const TFileTransfer::TransferReport& r) {
                            ChangExamImgBox(r.field, r.place, r.imgShowPlaceId, r.progress);
                          });
  TFunctions& f = form_.Functions;
  // Leaving the exam page (or the exam form) closes its popup; back on the
  // exams popup the list is drawn again, as it may have changed.
  navigation_.SetBackAction(
      {kPlaceExamForm, kPlaceExamPage, kPlaceExamQuestions, kPlaceExamQuestionEditor},
      [this, &f](const BackStep& step) {
        // Any way out of these places closes the popup, stops the exam timer and hides the
        // download and answer-sheet buttons, so none of them remains for the next screen.
        f.ClosePopUp(kExamPopup);
        state_.ExamTimer.SetEnabled(false);
        f.AddOrRemoveClass(true, "display-none", "ExmDownloadBtn");
        f.AddOrRemoveClass(true, "display-none", "PaskNameBtn");
        // The list is redrawn only when the exams list becomes the top place.
        if (step.newTop != kPlaceExams) return;
        if (TeacherLike()) {
          authoring_.ExamListForTeacherDrow();
          return;
        }
        // A student's list kind follows the exam last located: ExpirationDateFlag 1 redraws the
        // past list ("2"); anything else, or no such column, redraws the current list ("1").
        TMemTable& exams = state_.ExamMemTable;
        const bool past = exams.Active() && exams.FindField("ExpirationDateFlag") &&
                          Number(exams.AsString("ExpirationDateFlag")) == 1;
        form_.Sections.Run("ExamListForStdDrow", {past ? "2" : "1"});
      });
}

int TExamPage::Role() const {
  return form_.CurentUser;
}

// kDeputy is checked alongside kManager, as the deputy's own code may reach CurentUser too.
bool TExamPage::TeacherLike() const {
  return Role() == kTeacher || Role() == kManager || Role() == kDeputy;
}

bool TExamPage::StudentLike() const {
  return Role() == kParent || Role() == kStudent;
}

// The id that EXamEditOpen last set; empty before any exam is opened.
std::string TExamPage::CurentExamId() {
  return state_.CurentExamId;
}

// An inactive table counts as 0 questions.
int TExamPage::QuestionCount() const {
  const TMemTable& t = state_.ExamQstionMemTable;
  return t.Active() ? static_cast<int>(t.RecordCount()) : 0;
}

// Writes "slide/total" into the popup title, such as "3/7".
void TExamPage::Title(int slide, int total) {
  form_.Functions.SimpleJsRun(std::to_string(slide) + "/" + std::to_string(total), kExamTitle);
}

// The current exam row's kind; a missing or non-numeric cell reads as 0, kExamDesigned.
int TExamPage::ExamType() const {
  const TMemTable& t = state_.ExamMemTable;
  return static_cast<int>(Number(CellText(t, "ExamType")));
}

// The optional total keeps its fraction: 2.5 marks are not 0.
std::string TExamPage::OptionalMarksText() const {
  // Reads the typed form of the optional total; "2/5" becomes "2.5", while an empty or unreadable
  // cell becomes "0".
  return MarksForServer(CellText(state_.ExamMemTable, "ExamOptionalGrad"), "0").value_or("0");
}

// Locates only when the table is active, the column exists and the trimmed value is all digits, so
// "-1" or an empty id never moves the table onto a row.
bool TExamPage::LocateQuestion(std::string_view column, const std::string& value) {
  TMemTable& t = state_.ExamQstionMemTable;
  return t.Active() && t.FindField(column) && IsDigits(Trimmed(value)) &&
         t.Locate(column, Trimmed(value));
}

// A blank editor: id -1 marks a new question (ExamSabteSoal sends -1 as a new one), level 0,
// correct answer -1, mandatory "True", with the exam's kind and optional marks.
void TExamPage::EmptyEditor() {
  form_.Functions.CallPage(
      PageCallText("AzmonNewQuestionCreate",
                   {Bare(-1), Quoted(""), Quoted(""), Quoted(""), Quoted(""), Quoted(""), Bare(0),
                    Bare(-1), Bare(ExamType()), Quoted(OptionalMarksText()), Quoted("True")}));
}

// ---- opening ----

void TExamPage::EXamEditOpen(int ExamId, int EditOrSeenFlag) {
  // EditOrSeenFlag 1 means taking (student) or editing (teacher), and 0 means viewing. The checks
  // run in order: parent refusal, locating the exam, the student callback, then the teacher's time
  // limit. The request follows, and its answer fills ExamQstionMemTable.
  TFunctions& f = form_.Functions;
  if (Role() == kParent && EditOrSeenFlag == 1) {
    f.Dialog(kParentCannotTake);
    return;
  }
  const std::string id = std::to_string(ExamId);
  // LocateExam moves ExamMemTable onto this exam, and every later CellText(exam, …) here reads
  // that row.
  if (!authoring_.LocateExam(id)) {
    LogError("EXamEditOpen", "no exam " + id + " in the list shown");
    f.Dialog(kTryAgain);
    return;
  }
  state_.CurentExamId = id;
  // When StudentMayTake is unset, the student may go on.
  if (StudentLike() && EditOrSeenFlag == 1 && StudentMayTake && !StudentMayTake(ExamId)) return;
  const TMemTable& exam = state_.ExamMemTable;
  // Compares the yyyymmdd start with the server's date in the row: start 14030512 against today
  // 14030513 is over. On 14030512 itself, TmpTime 093000 against ExmStartTime 090000 means
  // started. An unreadable start parses as 0 and counts as over.
  if (Role() == kTeacher && EditOrSeenFlag == 1) {
    const long long start = Number(CellText(exam, "ExmStartDate"));
    const long long today = Number(CellText(exam, "TmpDate"));
    if (start < today) {
      f.Dialog(kEditingOver);
      return;
    }
    if (start == today &&
        Number(CellText(exam, "TmpTime")) >= Number(CellText(exam, "ExmStartTime"))) {
      f.Dialog(kExamStarted);
      return;
    }
  }
  f.LoadingCardCreate("آزمون", kExamContent);
  // Staff use the teacher call with StdUserId -1; students and parents send the student id and the
  // flag.
  ApiRequest request =
      TeacherLike()
          ? ApiRequest{"ExamSelectV2Teacher", {{"Exid", id}, {"StdUserId", "-1"}}, kKindOpLower}
          : ApiRequest{"ExamSelectV2Std",
                       {{"ExamId", id},
                        {"StdId", std::to_string(form_.StdID)},
                        {"EditOrSeenFlag", std::to_string(EditOrSeenFlag)}},
                       kKindOpLower};
  const bool editing = Role() == kTeacher && EditOrSeenFlag == 1;
  // PushUnlessOnTop keeps a reopened exam from stacking the same place twice.
  auto open = [this, &f, editing] {
    navigation_.PushUnlessOnTop(editing ? kPlaceExamQuestionEditor : kPlaceExamPage);
    f.OpenPopUp(kExamPopup);
  };
  form_.Requester.Request(std::move(request))
      .Into(state_.ExamQstionMemTable)
      .OnEmpty([this, &f, open, editing, EditOrSeenFlag] {
        state_.ExamQstionMemTable.EmptyDataSet();
        if (StudentLike() && EditOrSeenFlag == 1) {
          f.Dialog(kNoQuestions);
          return;
        }
        open();
        if (editing) {
          ExamLeftRightFabCreate(EditOrSeenFlag);
          Title(1, 1);
          ExamSlidesContentCreate(1, EditOrSeenFlag, 0, 0);
          return;
        }
        f.CardDoesNotExistCreate(kNoQuestions, kExamContent, "");
      })
      .OnRows([this, &f, open, editing, id, ExamId, EditOrSeenFlag](TMemTable& t) {
        // The server's question rows carry an empty Err; a refusal fills it.
        const std::string err = Trimmed(CellText(t, "Err"));
        // A refusal clears the rows. Students see the plain notice when RemainingTime is empty or
        // "x", or else the notice with the time; other roles see nothing.
        if (!err.empty()) {
          const std::string left = Trimmed(CellText(t, "RemainingTime"));
          t.EmptyDataSet();
          if (StudentLike())
            f.Dialog(left.empty() || left == "x" ? std::string(kNotYet)
                                                 : kNotYetWithTime + DialogText(left));
          return;
        }
        // Rows are checked before any slide is drawn, and out-of-bounds rows are dropped and
        // replaced by a retry card.
        if (!ExamQuestionsInBounds(t)) {
          LogError("EXamEditOpen", "exam " + id + ": questions out of bounds in the answer");
          t.EmptyDataSet();
          open();
          f.SimpleJsRun(ExamRetryCard(Action::Command("EXamEditOpen", {ExamId, EditOrSeenFlag})),
                        kExamContent);
          return;
        }
        open();
        // Totals: a teacher editing has n slides plus the blank editor reached by "next". Students
        // taking or viewing have n + 1, the last slide being StudentSlide's. Staff viewing have n.
        const int n = QuestionCount();
        t.First();
        if (editing) {
          ExamLeftRightFabCreate(EditOrSeenFlag);
          Title(1, n);
          ExamSlidesContentCreate(1, EditOrSeenFlag, 0, 0);
        } else if (StudentLike() && EditOrSeenFlag == 1) {
          ExamLeftRightFabCreate(EditOrSeenFlag);
          Title(1, n + 1);
          // StudentExamOpened gives the answer to show on slide 1; without it, 0.
          const int answer = StudentExamOpened ? StudentExamOpened(id) : 0;
          ExamSlidesContentCreate(1, EditOrSeenFlag, answer, 0);
        } else if (EditOrSeenFlag == 0) {
          ExamLeftRightFabCreate(EditOrSeenFlag);
          Title(1, TeacherLike() ? n : n + 1);
          ExamSlidesContentCreate(1, EditOrSeenFlag, 0, 0);
          // StdExmTDialog runs only when the answer carried a StdExmTDialogFlag column.
          if (t.FindField("StdExmTDialogFlag") && StdExmTDialog) StdExmTDialog();
        }
      })
      .OnFail([this, &f, ExamId, EditOrSeenFlag] {
        // No question of an earlier exam may be shown or saved under this one.
        state_.ExamQstionMemTable.EmptyDataSet();
        f.Toast(std::string(kConnectionFailedToast));
        f.SimpleJsRun(ExamRetryCard(Action::Command("EXamEditOpen", {ExamId, EditOrSeenFlag})),
                      kExamContent);
      })
      .Send();
}

// Rejects the whole answer when it has more than kMaxExamQuestions rows. Each row's EqaAnswer must
// be null or 0 to 4, and its QstCorrectAnsw null or -1 to 4, so one QstCorrectAnsw of 5 rejects
// every row.
bool ExamQuestionsInBounds(const TMemTable& questions) {
  const auto& rows = questions.AllRows();
  if (rows.size() > kMaxExamQuestions) return false;
  auto within = [&questions](const TMemTable::Row& row, std::string_view column, int low) {
    const FieldValue& v = questions.ValueIn(row, column);
    return v.IsNull() || (v.AsInteger() >= low && v.AsInteger() <= 4);
  };
  return std::all_of(rows.begin(), rows.end(), [&within](const TMemTable::Row& row) {
    return within(row, "EqaAnswer", 0) && within(row, "QstCorrectAnsw", -1);
  });
}

// ---- slides ----

void TExamPage::ExamLeftRightFabCreate(int EditOrSeenFlag) {
  // Always draws both buttons (FabFlag 1). Students and parents also get the code bar and its QR
  // code, followed by the navigation icons.
  TFunctions& f = form_.Functions;
  // A parent moves through the slides as a student does.
  const int role = Role() == kParent ? kStudent : Role();
  std::string html = ExamLeftRightFabCreateContent(EditOrSeenFlag, 1, role);
  if (StudentLike()) html += ExamCodesBar();
  f.SimpleJsRun(html, "ExamLeftRightFab");
  if (StudentLike()) {
    f.CreateQrcode("StdQrcode", 50, 50);
    if (ExamQrcode) ExamQrcode();
  }
  ExamIconCreate(EditOrSeenFlag);
}

// The file icon appears only for a name that IsLocalCopyName accepts. The error_code overload
// makes a missing local copy read as "not here" instead of throwing.
void TExamPage::ExamIconCreate(int EditOrSeenFlag) {
  TExamNavIcons icons;
  const std::string file = Trimmed(CellText(state_.ExamMemTable, "ExamPDFfile"));
  if (!file.empty() && IsLocalCopyName(file)) {
    std::error_code ec;
    icons.file = file;
    icons.fileHere = std::filesystem::is_regular_file(files_.LocalPath(file), ec);
  }
  // A teacher gets the answer-sheet button only when the results page is the top place; students
  // and parents always get theirs, carrying the flag.
  const bool resultsOnTop = form_.Stack.size() > 0 && form_.Stack.back() == kPlaceExamResults;
  if (Role() == kTeacher && resultsOnTop)
    icons.sheet = Action::Command("ExamStdPasoknameForteacher");
  if (StudentLike()) icons.sheet = Action::Command("ExmQstGoPaskNamePage", {EditOrSeenFlag});
  // The popup's own navigation bar holds the back link.
  form_.Functions.SimpleJsRun(ExamNavBarIcons(icons), kNavBar);
}

// NextOrPrvFlag 0 moves forward. The total is n + 1 for students and EditOrSeenFlag + n for
// others, so an editing teacher can reach the blank editor at n + 1 while a viewer stops at n.
// With n 3 while editing, "next" from 3 reaches 4, the editor. Moves outside 1..total are ignored,
// and max keeps slide 1 reachable with no questions.
void TExamPage::ExamSlideChange(const std::string& Slideid, int NextOrPrvFlag, int EditOrSeenFlag,
                                int QstAnsr) {
  const int from = static_cast<int>(Number(Slideid));
  const int target = NextOrPrvFlag == 0 ? from + 1 : from - 1;
  const int n = QuestionCount();
  const int total = StudentLike() ? n + 1 : EditOrSeenFlag + n;
  if (target < 1 || target > std::max(total, 1)) return;
  Title(target, total);
  ExamSlidesContentCreate(target, EditOrSeenFlag, QstAnsr, NextOrPrvFlag);
}

void TExamPage::ExamSlidesContentCreate(int Slideid, int EditOrSeenFlag, int QstAnsr,
                                        int NextOrPrvFlag) {
  TFunctions& f = form_.Functions;
  f.ScrollPageTop(kExamContent);
  const int n = QuestionCount();
  // A teacher moving forward onto slide n + 1 gets the blank editor instead of a question.
  if (Role() == kTeacher && Slideid == n + 1 && NextOrPrvFlag == 0) {
    EmptyEditor();
    ExamIconCreate(EditOrSeenFlag);
    f.PreLoader(0);
    return;
  }
  // Students and parents draw their slides only through StudentSlide; without it nothing is drawn.
  if (StudentLike()) {
    if (StudentSlide) StudentSlide(Slideid, EditOrSeenFlag, QstAnsr, NextOrPrvFlag);
    return;
  }
  TMemTable& t = state_.ExamQstionMemTable;
  // Staff slides outside 1..n draw nothing, so a manager past the last question sees no editor.
  if (Slideid < 1 || Slideid > n) return;
  // Moves the cursor to row Slideid by position: slide 3 is First and two Next calls, and
  // ShowQuestion reads that current row.
  t.First();
  for (int i = 1; i < Slideid; ++i) t.Next();
  ShowQuestion(EditOrSeenFlag);
  f.PreLoader(0);
}

void TExamPage::ShowQuestion(int EditOrSeenFlag) {
  const TMemTable& t = state_.ExamQstionMemTable;
  // Texts go whole as quoted arguments; the page puts them in as text.
  auto text = [&t](std::string_view column) { return Quoted(WithoutCr(CellText(t, column))); };
  const std::string qstId = Trimmed(CellText(t, "Qstid"));
  const PageArg id = Bare(static_cast<int>(Number(qstId)));
  const PageArg level = Bare(static_cast<int>(Number(CellText(t, "QstLevel"))));
  // An empty correct answer is sent as -1, none chosen; text that is not a number is sent as 0.
  const PageArg correct = Bare(CellText(t, "QstCorrectAnsw").empty()
                                   ? -1
                                   : static_cast<int>(Number(CellText(t, "QstCorrectAnsw"))));
  const PageArg kind = Bare(ExamType());
  const PageArg mandatory = Quoted(FlagText(t, "ExmQstForcibleFlag"));
  // The editor also gets the optional marks, so it can offer the mandatory choice; the read-only
  // slide gets only the flag.
  if (EditOrSeenFlag == 1)
    form_.Functions.CallPage(PageCallText(
        "AzmonNewQuestionCreate",
        {id, text("QstText"), text("QstAnsw1"), text("QstAnsw2"), text("QstAnsw3"),
         text("QstAnsw4"), level, correct, kind, Quoted(OptionalMarksText()), mandatory}));
  else
    form_.Functions.CallPage(
        PageCallText("AzmonQuestionSlideCreate",
                     {id, text("QstText"), text("QstAnsw1"), text("QstAnsw2"), text("QstAnsw3"),
                      text("QstAnsw4"), level, correct, kind, mandatory}));
  // Pictures come after the question markup, because their element ids exist only once it is
  // drawn.
  SetExamImg(qstId);
}

// ---- saving questions ----

void TExamPage::ExamGetParamSabteSoal() {
  // The values as text: markup would turn "&" into "&amp;" and reach the
  // server changed.
  form_.Bridge.RunClientScript(
      "document.getElementById('FScriptGateExamEval').textContent",
      [this](const std::string& list) {
        // The page's element text holds the 14 values; a list of any other length is refused.
        // IntOr turns a blank or "-1" id into -1, a new question.
        const auto v = ReadQuestionValues(list);
        if (!v) {
          LogError("ExamGetParamSabteSoal", "question value list without its 14 values");
          form_.Functions.Dialog(kTryAgain);
          return;
        }
        ExamSabteSoal(IntOr(v->QstId, -1), v->Quest, v->Item[0], v->Item[1], v->Item[2], v->Item[3],
                      v->radio, v->rate, v->QuestFile, v->ItemFile[0], v->ItemFile[1],
                      v->ItemFile[2], v->ItemFile[3], v->ExmQstForcibleFlag);
      });
}

// A question id of -1 adds the question to the exam (QuestinIn), and any other id updates that
// question (QuestionUpdate). ExamQstionMemTable changes only after the server succeeds, with the
// same values that were sent.
void TExamPage::ExamSabteSoal(int QstId, const std::string& Quest, const std::string& Item1,
                              const std::string& Item2, const std::string& Item3,
                              const std::string& Item4, const std::string& radio,
                              const std::string& rate, const std::string& QuestFile,
                              const std::string& Item1File, const std::string& Item2File,
                              const std::string& Item3File, const std::string& Item4File,
                              const std::string& ExmQstForcibleFlag) {
  TFunctions& f = form_.Functions;
  const std::string examId = CurentExamId();
  // The exam must be located again, as ExamType and the answer-key numbering read the exam row.
  if (!authoring_.LocateExam(examId)) {
    LogError("ExamSabteSoal", "no exam in hand");
    f.Dialog(kTryAgain);
    return;
  }
  const bool isNew = QstId == -1;
  const std::string qstId = std::to_string(QstId);
  std::string exmQstId;
  int recNo = 0;
  if (!isNew) {
    // Never an update under another question's link.
    if (!LocateQuestion("Qstid", qstId)) {
      LogError("ExamSabteSoal", "no question " + qstId + " in the exam shown");
      f.Dialog(kTryAgain);
      return;
    }
    // The exam-question link goes with the update. RecNo counts from 0, so the third row gives
    // recNo 3.
    exmQstId = Trimmed(CellText(state_.ExamQstionMemTable, "ExmQstId"));
    recNo = state_.ExamQstionMemTable.RecNo() + 1;  // RecNo counts from 0
  }
  std::string text = Quest;
  // An answer-key exam's question is only its number.
  if (ExamType() == kExamAnswerKey) text = std::to_string(isNew ? QuestionCount() + 1 : recNo);
  // An unreadable level becomes 0 and an unreadable correct answer -1; the mandatory flag is true
  // only for a trimmed "1".
  const std::string level = std::to_string(IntOr(rate, 0));
  const std::string correct = std::to_string(IntOr(radio, -1));
  const bool mandatory = Trimmed(ExmQstForcibleFlag) == "1";
  const std::vector<std::string> items = {Item1, Item2, Item3, Item4};
  const std::vector<std::string> itemFiles = {Trimmed(Item1File), Trimmed(Item2File),
                                              Trimmed(Item3File), Trimmed(Item4File)};
  const std::string questFile = Trimmed(QuestFile);
  // Both requests send the answers, text, level, time 0, the files and the correct answer in this
  // order.
  auto answers = [&](std::vector<ApiParam>& p) {
    for (int i = 0; i < 4; ++i) p.push_back({"QstAnsw" + std::to_string(i + 1), items[i]});
    p.push_back({"QstText", text});
    p.push_back({"QstLevel", level});
    p.push_back({"Qsttime", "0"});
    p.push_back({"QstFileLink", questFile});
    p.push_back({"QstCorrectAnsw", correct});
    for (int i = 0; i < 4; ++i)
      p.push_back({"QstAnsw" + std::to_string(i + 1) + "FileLink", itemFiles[i]});
  };
  // The row as sent, for the question table.
  auto write = [text, items, itemFiles, questFile, level, correct, mandatory](TMemTable& t) {
    t.SetValue("ExmQstForcibleFlag", FieldValue::Boolean(mandatory));
    t.SetValue("QstText", FieldValue::Text(text));
    for (int i = 0; i < 4; ++i) {
      const std::string n = std::to_string(i + 1);
      t.SetValue("QstAnsw" + n, FieldValue::Text(items[i]));
      t.SetValue("QstAnsw" + n + "FileLink", FieldValue::Text(itemFiles[i]));
    }
    t.SetValue("QstLevel", FieldValue::Integer(Number(level)));
    t.SetValue("QstCorrectAnsw", FieldValue::Integer(Number(correct)));
    t.SetValue("QstFileLink", FieldValue::Text(questFile));
  };
  if (isNew) {
    std::vector<ApiParam> p = {
        {"UserId", std::to_string(form_.UserID)}, {"ExamId", examId}, {"CrsId", form_.CurentCrsId}};
    answers(p);
    p.push_back({"ExmQstForcibleFlag", Trimmed(ExmQstForcibleFlag)});
    // The server must answer with a numeric QstId; otherwise a toast is shown and nothing is
    // added.
    form_.Requester.Request({"QuestinIn", std::move(p), kKindOpLower})
        .OnEmpty([&f] { f.Toast(kTryAgain); })
        .OnRows([this, &f, write, examId](TMemTable& r) {
          const std::string newQst = Trimmed(CellText(r, "QstId"));
          if (!r.FindField("QstId") || !IsDigits(newQst)) {
            f.Toast(kTryAgain);
            return;
          }
          TMemTable& t = state_.ExamQstionMemTable;
          // The table may be inactive after an empty load, so it is built here, and any columns
          // the loaded rows lack are added before Append.
          if (!t.Active()) t.SetFields(QuestionFields());
          for (const auto& def : QuestionFields())
            if (!t.FindField(def.name)) t.AddField(def);
          t.Append();
          t.SetValue("ExmQstId", FieldValue::Integer(Number(CellText(r, "ExmQstId"))));
          t.SetValue("ExmQstExmId", FieldValue::Integer(Number(examId)));
          // Both ids of the question, so that it can be edited and deleted at once.
          t.SetValue("ExmQstQstId", FieldValue::Integer(Number(newQst)));
          t.SetValue("Qstid", FieldValue::Integer(Number(newQst)));
          t.SetValue("QstCrsId", FieldValue::Integer(Number(form_.CurentCrsId)));
          t.SetValue("QstTchId", FieldValue::Integer(form_.UserID));
          t.SetValue("Qsttime", FieldValue::Integer(0));
          write(t);
          t.Post();
          f.Toast(std::string(kSavedToast));
          // After the append, the count includes the new question: with 3 before, the title
          // becomes 5/5 and the blank editor opens for the next one.
          const int n = QuestionCount();
          Title(n + 1, n + 1);
          EmptyEditor();
        })
        .OnFail([&f] { f.Toast(kTryAgain); })
        .Send();
    return;
  }
  std::vector<ApiParam> p = {{"Qstid", qstId}};
  answers(p);
  p.push_back({"ExmQstId", exmQstId});
  p.push_back({"ExmQstForcibleFlag", Trimmed(ExmQstForcibleFlag)});
  form_.Requester.Request({"QuestionUpdate", std::move(p), kKindEx})
      .OnOk([this, &f, write, qstId] {
        f.Toast(std::string(kSavedToast));
        // The question is located again by its id, since the cursor may have moved while the
        // request ran; if it is gone, only the toast remains.
        if (!LocateQuestion("Qstid", qstId)) return;
        TMemTable& t = state_.ExamQstionMemTable;
        t.Edit();
        write(t);
        t.Post();
      })
      .OnFail([&f] { f.Toast(kTryAgain); })
      .Send();
}

// The question is found by ExmQstQstId, while the server deletes by the row's ExmQstId link.
void TExamPage::ExamQstDelete(const std::string& ExamQstId, const std::string& /*ExamType*/) {
  TFunctions& f = form_.Functions;
  if (!LocateQuestion("ExmQstQstId", ExamQstId)) {
    // Never the current row in its place: that would delete another question.
    LogError("ExamQstDelete", "no question " + ExamQstId + " in the exam shown");
    f.Toast(kTryAgain);
    return;
  }
  // The slide before the deleted one (RecNo counts from 0).
  const int before = state_.ExamQstionMemTable.RecNo();
  const std::string link = Trimmed(CellText(state_.ExamQstionMemTable, "ExmQstId"));
  form_.Requester.Request({"ExamQstDelete", {{"ID", link}}, kKindEx})
      .OnOk([this, &f, link, before] {
        f.Toast(kDeleted);
        // The row is located again by its link before deleting, since the cursor may have moved
        // during the request.
        if (LocateQuestion("ExmQstId", link)) state_.ExamQstionMemTable.Delete();
        Title(before, QuestionCount() + 1);
        f.CallPage(
            PageCallText("NextSlideExam", {Bare(0), Bare(1), Quoted(std::to_string(Role()))}));
      })
      .OnFail([&f] { f.Toast(kTryAgain); })
      .Send();
}

// ---- pictures ----

void TExamPage::SetExamImg(const std::string& QstId) {
  const TMemTable& t = state_.ExamQstionMemTable;
  for (const auto& slot : ImageSlots()) {
    const std::string base = QstId + slot.suffix;
    const std::string name = Trimmed(CellText(t, slot.field));
    SetExamImgChipPrg(base, name, QstId + std::to_string(slot.ImgFlag), name.empty());
    if (Role() == kTeacher) {
      form_.Functions.SimpleJsRun(EscapeUserText(name), base);
      form_.Functions.SimpleJsRun(EscapeUserText(name), "Upload" + base);
    }
  }
}

// A true ExistFlag hides the item and stops. Otherwise the placeholder is shown first; when
// PicIsExist returns another path, the picture swaps its loading class, its chip is hidden and the
// real image is set. The item and its box are then shown.
void TExamPage::SetExamImgChipPrg(const std::string& Id, const std::string& PicName,
                                  const std::string& PrgId, bool ExistFlag) {
  TFunctions& f = form_.Functions;
  if (ExistFlag) {
    f.AddOrRemoveClass(true, "display-none", Id + "ImgLi");
    return;
  }
  f.SetImage(kPlaceholderPicture, Id + "Img");
  const std::string path = files_.PicIsExist(PicName, Id + "Img", PrgId);
  if (path != kPlaceholderPicture) {
    f.AddOrRemoveClass(false, "ExamRobicImg", Id + "Img");
    f.AddOrRemoveClass(true, "ExamImg", Id + "Img");
    f.AddOrRemoveClass(true, "display-none", PrgId + "ChipCell");
    f.SetImage(path, Id + "Img");
  }
  f.AddOrRemoveClass(false, "display-none", Id + "ImgLi");
  f.AddOrRemoveClass(false, "display-none", Id + "ImgBox");
}

// The stored name goes into both name elements, where the editor's value list picks it up on save.
// The picture is shown only when a local copy exists.
void TExamPage::ShowImageAfterUpload(const std::string& ImgPlId, const std::string& stored,
                                     const std::string& localPath) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(stored, "Upload" + ImgPlId);
  f.SimpleJsRun(stored, ImgPlId);
  if (!localPath.empty()) {
    f.SetImage(localPath, ImgPlId + "Img");
    f.AddOrRemoveClass(false, "ExamRobicImg", ImgPlId + "Img");
    f.AddOrRemoveClass(true, "ExamImg", ImgPlId + "Img");
  }
  f.AddOrRemoveClass(false, "display-none", ImgPlId + "ImgLi");
  f.AddOrRemoveClass(false, "display-none", ImgPlId + "ImgBox");
}

// Needs a chosen file and an image flag of 1 to 5. Each upload gets a new stored name, and the
// progress id joins the trimmed question id and the flag, such as "573".
void TExamPage::ExamQstImgUploade(const std::string& QstId, const std::string& ImgPlId,
                                  int ImgFlag) {
  const TImageSlot* slot = FindSlot(ImgFlag);
  if (files_.FileNameTemp.empty() || !slot) return;
  TFunctions& f = form_.Functions;
  const std::string stored = files_.NewAttachmentName(true);
  const std::string chosen = files_.FileNameTemp;
  const std::string progress = Trimmed(QstId) + std::to_string(ImgFlag);
  auto upload = [this, ImgPlId, stored, chosen, progress] {
    form_.Functions.Toast(kUploadingPicture);
    files_.Upload(ImgPlId + "Img", chosen, stored, progress);
    std::error_code ec;
    const std::string local = files_.LocalPath(stored);
    ShowImageAfterUpload(ImgPlId, stored,
                         std::filesystem::is_regular_file(local, ec) ? local : std::string());
  };
  // An unsaved question (-1) only uploads; the name is saved with the question itself.
  if (Trimmed(QstId) == "-1") {
    // Not saved yet: the name travels with the question's save.
    upload();
    f.PreLoader(0);
    return;
  }
  const std::string qst = Trimmed(QstId);
  // For a saved question, the server records the link first; only on success does the upload start
  // and the table's slot column take the stored name.
  form_.Requester
      .Request({"QuestinImgIn",
                {{"QstId", qst}, {"ImgFlag", std::to_string(ImgFlag)}, {"FileLink", stored}},
                kKindEx})
      .OnOk([this, upload, qst, slot, stored] {
        upload();
        if (!LocateQuestion("Qstid", qst)) return;
        TMemTable& t = state_.ExamQstionMemTable;
        t.Edit();
        t.SetValue(slot->field, FieldValue::Text(stored));
        t.Post();
      })
      .OnFail([&f] { f.Dialog(kTryAgain); })
      .Send();
}

// Only the five slot columns are read, so an Id from the page that names another column does
// nothing; an empty name also does nothing.
void TExamPage::ExamImgOpen(const std::string& Id, const std::string& ProgPId,
                            const std::string& PlaceId) {
  const bool known = std::any_of(ImageSlots().begin(), ImageSlots().end(),
                                 [&Id](const TImageSlot& s) { return Id == s.field; });
  if (!known) return;
  const std::string name = Trimmed(CellText(state_.ExamQstionMemTable, Id));
  if (name.empty()) return;
  files_.AttachedFilesV2(name, ProgPId, PlaceId);
}

// Place 0 is the exam file's download button, whose icon becomes the PDF when done or a retry icon
// on failure. Other places are the picture chips, addressed by the place number.
void TExamPage::ChangExamImgBox(const std::string& FileName, int APlaceId,
                                const std::string& ImgShowPlaceId, int StatuseFlag) {
  TFunctions& f = form_.Functions;
  if (APlaceId == 0) {
    if (StatuseFlag == kFtpWorkEnded || StatuseFlag == kFtpThreadEnded)
      f.SimpleJsRun(
          (FileIcon("picture_as_pdf", "DownloadedPdfIconSvg", "ExmDownloaded") + FileProgress())
              .Str(),
          "ExmDownloadBtn");
    else if (StatuseFlag == kFtpThreadFailed)
      f.SimpleJsRun(
          (FileIcon("refresh", "exam-file-failed", "ExmRefreshFile") + FileProgress()).Str(),
          "ExmDownloadBtn");
    return;
  }
  const std::string p = std::to_string(APlaceId);
  std::string base = ImgShowPlaceId;
  // Drops a trailing "Img", so "57QStImg" becomes "57QSt"; the chip's click receives
  // "base,file,place".
  if (base.size() > 3 && base.compare(base.size() - 3, 3, "Img") == 0) base.resize(base.size() - 3);
  // The chip's word says the state; its tone only repeats it.
  auto chip = [&](const char* icon, const char* label, const char* id, const char* tone,
                  const char* click) {
    f.SimpleJsRun(icon, p + "ChipIcon");
    f.SimpleJsRun(label, p + "ChipLabel");
    f.SimpleJsRun(id, p + "ChipId");
    // Leaves exactly the given tone class on the chip cell and removes the other two.
    for (const char* other : {"kv-tone-bad", "kv-tone-accent", "kv-tone-good"})
      f.AddOrRemoveClass(other == std::string_view(tone), other, p + "ChipCell");
    f.SetOnclick(p + "ChipCell", click, base + "," + FileName + "," + p);
  };
  // Done shows the picture normally. Failure gives a retry chip and hides the bar. kFtpStatusBase
  // + 1 gives a connecting chip with the loading look and the bar shown. Any other status gives
  // the uploading chip.
  if (StatuseFlag == kFtpWorkEnded || StatuseFlag == kFtpThreadEnded) {
    f.AddOrRemoveClass(false, "ExamRobicImg", ImgShowPlaceId);
    f.AddOrRemoveClass(true, "ExamImg", ImgShowPlaceId);
  } else if (StatuseFlag == kFtpThreadFailed) {
    chip("refresh", "تلاش مجدد", "3", "kv-tone-bad", "DwnloadExmChipClick");
    f.AddOrRemoveClass(true, "display-none", "Pr" + p);
  } else if (StatuseFlag == kFtpStatusBase + 1) {
    chip("wifi", "در حال اتصال", "1", "kv-tone-accent", "ChipChange");
    f.AddOrRemoveClass(true, "ExamRobicImg", ImgShowPlaceId);
    f.AddOrRemoveClass(false, "ExamImg", ImgShowPlaceId);
    f.AddOrRemoveClass(false, "display-none", "Pr" + p);
  } else {
    chip("sync", "در حال بارگذاری", "2", "kv-tone-good", "ChipChange");
  }
}

}  // namespace kelvo
