/*
 * Builds the teacher's exam screens: the course picker, the paged list of a course's exams, and
 * the form that creates or edits an exam, plus publishing, withdrawing and deleting. Free helpers
 * turn typed form values into the server's formats (eight-digit days, HHMMSS start times, marks
 * text) and stored values back into display text, and the builders return HTML strings that the
 * page receives through CallPage or JsRun. TExamAuthoring registers its commands when it is
 * constructed and shares state_.ExamMemTable and CurentExamId with the exam state. The list
 * request fills that table; the form, publish and delete first locate their row there by id, and a
 * successful save writes the row back. A save that chose a new file ends with its upload, whose
 * done action closes the form.
 */
#include "exams/ExamAuthoring.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "exams/ExamState.h"
#include "net/ApiRequester.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// Ids of the page elements this screen writes into; kList is created by the picker's HTML, so the
// list can only be drawn after the picker.
constexpr const char* kPopupContent = "Azmon-popup-pagecontent";
constexpr const char* kPopupFab = "Azmon-popup-Fab";
constexpr const char* kList = "AzmoonArchiveList";
constexpr const char* kExamPopup = "AzmonIn";
constexpr const char* kExamTitle = "AzmonTitel";
constexpr const char* kExamContent = "AzmonIn-pagecontent";
// The text the form's file field holds when no file is attached; ExamSabteOrEdit reads it as an
// empty file name.
constexpr const char* kNoFile = "Nil";

// Texts shown to the user by the dialogs, toasts and cards below; they are passed to the page as
// they stand.
constexpr const char* kNoCourses =
    "لیست درسی برای شما تعریف نشده است. برای استفاده این امکان را از مدرسه خود درخواست نمایید.";
constexpr const char* kNoExams = "کاربر گرامی آزمونی برای مشاهده موجود نمی باشد";
constexpr const char* kNotYourCourse = "در این کلاس چنین درسی برای شما ارائه نشده است!";
constexpr const char* kNewExamTitle = "آزمون جدید";
constexpr const char* kEditExamTitle = "ویرایش آزمون";
constexpr const char* kWrittenWithFile =
    "در آزمون کتبی قادر به افزودن فایل نیستید. آیا میخواهید آزمون را بدون فایل ثبت کنید؟";
constexpr const char* kKeyWithoutFile =
    "در آزمون آنلاین بدون طراحی سوال باید فایل سوالات را از قسمت پیوست فایل انتخاب نمایید. سپس "
    "آزمون مد نظر را ثبت نمایید.";
constexpr const char* kKeyRandom =
    "در آزمون آنلاین بدون طراحی سوال نمیتوان سوالات را به ترتیب تصادفی نشان داد. ";
constexpr const char* kInsertRefused =
    "در این کلاس چنین درسی برای شما تعریف نشده است لذا مجاز به افزودن آزمون نمیباشید.";
constexpr const char* kDuplicate = "آزمونی با مشخصات وارد شده از قبل ثبت شده است.";
constexpr const char* kTryAgain = "دوباره تلاش کنید";
constexpr const char* kDeleted = "با موفقیت حذف شد";
constexpr const char* kRunningNoDelete = "در زمان برگزاری آزمون شما قادر به حذف آزمون نمیباشید.";
constexpr const char* kBadForm = "لطفا تاریخ، ساعت شروع و نمره ها را درست وارد نمایید.";
constexpr const char* kPublishTitle = "ثبت نهایی آزمون";
constexpr const char* kWithdrawText =
    "معلم گرامی آزمون شما ثبت نهایی شده است و برای دانش آموزان <b>قابل مشاهده است. </b>در صورت "
    "تایید، این آزمون برای دانش آموزان <b>قابل  مشاهده نخواهد بود.</b>";
constexpr const char* kPublishText =
    "معلم گرامی در صورت نهایی کردن آزمون ، تاریخ و زمان این آزمون برای دانش آموزان شما قابل "
    "مشاهده خواهد بود. و دانش آموزان در زمان مقرر میتوانند در آزمون شرکت نمایند. در نظر داشته "
    "باشید که این آزمون تا تاریخ شروع آزمون قابل نهایی شدن  و  ویرایش میباشد. در غیر این صورت "
    "دانش آموزان قادر به مشاهده آزمون و پاسخ گویی سوالات در زمان تعیین شده نخواهند بود.";

// The confirm-dialog indexes of this screen.
constexpr int kConfirmDelete = kPlaceExams;  // 16: the exam id
// Registered in AddPlaces: confirming resubmits the form with the chosen file cleared, so the
// written-exam check passes the second time.
constexpr int kConfirmWithoutFile = 1661;    // the written exam, sent again without file

// The kinds as the form and the lists name them; the labels keep their double spaces.
struct TExamKind {
  // The kind's code, sent as "type" and stored in the ExamType column.
  int type;
  // Shown beside the kind's radio button on the form.
  const char* label;
  // The shorter text shown on the list's cards.
  const char* listLabel;
};
// The form shows its radio rows in this order, and FindKind uses the table to refuse a type that
// is not listed here.
constexpr TExamKind kKinds[] = {
    {kExamAnswerKey, "آنلاین  بدون طراحی سوال", "آنلاین  بدون طراحی سوال"},
    {kExamDesigned, "آنلاین  به همراه طراحی سوال", "آنلاین  به همراه طراحی سوال"},
    {kExamWritten, "کتبی حضوری (صرفا اطلاع رسانی)", "کتبی"},
};

// Linear search; nullptr for an unknown type, which a card shows with the written label and which
// a save refuses.
const TExamKind* FindKind(int type) {
  for (const auto& k : kKinds)
    if (k.type == type) return &k;
  return nullptr;
}

// The whole trimmed text must parse as an integer; empty text, trailing characters or overflow
// give 0. For example " 1402 " gives 1402, "-5" gives -5 and "12a" gives 0, so a 0 result cannot
// tell a bad value from a real zero.
long long Number(const std::string& s) {
  const std::string t = Trimmed(s);
  long long v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  return ec == std::errc() && end == t.data() + t.size() ? v : 0;
}

// A missing column or a null value gives the caller's default; otherwise only "True", "true", "-1"
// and "1" count as set, so "0", "False" or "yes" read as false. The "-1" matches what
// ExamSabteOrEdit sends.
bool Flag(const TMemTable& t, std::string_view column, bool otherwise) {
  if (!t.FindField(column) || t.Field(column).IsNull()) return otherwise;
  const std::string v = t.AsString(column);
  return v == "True" || v == "true" || v == "-1" || v == "1";
}

// Keeps only the ASCII decimal digits of what NumberToAscii returns and drops every separator: a
// text "1402/07/15" that comes back unchanged gives "14020715".
std::string Digits(const std::string& s) {
  std::string out;
  for (char c : NumberToAscii(s))
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

// A one-line notice of the list or the form, with its icon: the words say
// it, the tone repeats it.
Html Note(std::string_view icon, std::string_view text, std::string_view tone = "exam-note") {
  // The element always carries "exam-note"; with the default tone that class is simply added
  // twice.
  return Element("p").Class("exam-note").Class(tone).Child(Icon(icon)).Add(text);
}

// A number field of the form, typed with the page's keypad.
Html NumberField(const std::string& id, const std::string& label, const std::string& value) {
  // Left-to-right number input; tapping it opens the KeyPad page with the field's "#id" selector
  // so the keypad knows where to type.
  return TextField({.id = id,
                    .label = label,
                    .value = value,
                    .type = "number",
                    .ltr = true,
                    .onTap = Action::Page("KeyPad", {"#" + id})});
}

// card is the wrapper's id and id is the field's; a card that is not shown is only hidden with
// display-none, so both marks fields stay in the form.
Html MarksCard(const std::string& id, const std::string& card, const std::string& caption,
               const std::string& value, bool shown) {
  return Element("div")
      .Id(card)
      .ClassIf(!shown, "display-none")
      .Child(FormList({NumberField(id, caption, value)}));
}

}  // namespace

// ---- values ----

std::optional<TExamDays> ExamDaysForServer(const std::string& ADate) {
  // Takes "start-end" or a single date, splitting at the first '-'. A single date gives the same
  // start and end. Each side must reduce to exactly eight digits and the end must not come before
  // the start: "1402/07/15-1402/07/20" gives {14020715, 14020720}, and the same range reversed
  // gives nullopt.
  const std::string text = NumberToAscii(ADate);
  const auto cut = text.find('-');
  const std::string start = Digits(text.substr(0, cut));
  const std::string end = cut == std::string::npos ? start : Digits(text.substr(cut + 1));
  // Eight-digit dates compare correctly as plain integers, which is why the length is checked
  // before Number is used.
  if (start.size() != 8 || end.size() != 8 || Number(end) < Number(start)) return std::nullopt;
  return TExamDays{start, end};
}

// Accepts "H:MM" or "HH:MM" with hour at most 23 and minute at most 59, and returns HHMMSS with
// zero seconds: "9:05" gives "090500", while "9:5" and "24:00" give nullopt.
std::optional<std::string> ExamStartTimeForServer(const std::string& AStartTime) {
  const std::string text = Trimmed(NumberToAscii(AStartTime));
  const auto colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const std::string h = text.substr(0, colon), m = text.substr(colon + 1);
  if (!IsDigits(h) || !IsDigits(m) || h.size() > 2 || m.size() != 2) return std::nullopt;
  if (Number(h) > 23 || Number(m) > 59) return std::nullopt;
  // A one-digit hour gets a leading zero so that the result is always six characters.
  return (h.size() == 1 ? "0" + h : h) + m + "00";
}

// Shortest round-trip text of the value: 20.0 gives "20" and 17.5 gives "17.5"; "0" is returned
// only if to_chars fails.
std::string MarksText(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "0";
}

// Empty input returns the caller's default unchanged, without parsing it. Otherwise the whole text
// must parse as a non-negative decimal: "17/5" becomes "17.5" after the point replacement, while
// "abc", "12x" and "-3" give nullopt.
std::optional<std::string> MarksForServer(const std::string& typed, const std::string& empty) {
  std::string text = Trimmed(NumberToAscii(typed));
  if (text.empty()) return empty;
  // The Persian keypad writes the decimal point as "٫" or "/".
  for (const std::string_view point : {"٫", "/"})
    for (auto at = text.find(point); at != std::string::npos; at = text.find(point))
      text.replace(at, point.size(), ".");
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check is what rejects text
  // that merely starts with a number.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return MarksText(value);
}

// Decides which marks widgets the edit form shows. The optional-questions box is ticked, and the
// mandatory card shown, only when the mandatory marks parse to text other than kFullMarks. The
// optional card shows when the optional marks parse to anything but "0". Empty inputs fall back to
// the defaults, so nothing is ticked or shown.
TMarksView MarksRule(const std::string& forceble, const std::string& optional) {
  const auto f = MarksForServer(forceble, kFullMarks);
  const auto o = MarksForServer(optional, "0");
  TMarksView v;
  // An unparsable mandatory value gives nullopt here and leaves the box unticked, just as full
  // marks do.
  v.optionalTicked = f && *f != kFullMarks;
  v.showForceble = v.optionalTicked;
  v.showOptional = o && *o != "0";
  return v;
}

// Inclusive window: any date strictly between start and end counts as running; on the start day
// only from startTime on, and on the end day only up to stopTime. Both dates and both times must
// use the same integer form, for example yyyymmdd dates with times in one shared layout.
bool ExamIsRunning(long long TmpDate, long long TmpTime, long long start, long long end,
                   long long startTime, long long stopTime) {
  const bool notRunning = TmpDate < start || TmpDate > end ||
                          (TmpDate == start && TmpTime < startTime) ||
                          (TmpDate == end && TmpTime > stopTime);
  return !notRunning;
}

// Drops the last two characters (seconds) and reads the rest as an HHMM number: "093000" gives
// 930, shown as "09:30". "93000" gives the same, because the integer has already lost the leading
// zero. Text of two characters or fewer, or text that is not all digits, shows "00:00".
std::string ExamTimeText(const std::string& HHMMSS) {
  const std::string t = Trimmed(HHMMSS);
  const std::string hhmm = t.size() > 2 ? t.substr(0, t.size() - 2) : "";
  const long long v = IsDigits(hhmm) ? Number(hhmm) : 0;
  char buffer[16];
  // The % 100 on the hour keeps the output at five characters even for a longer value.
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld", (v / 100) % 100, v % 100);
  return buffer;
}

// Left-pads with zeros to eight digits before masking, so an integer-stored date that lost a
// leading zero still lines up. Non-digit text, or text longer than eight digits, shows
// "0000/00/00".
std::string ExamDateText(const std::string& yyyymmdd) {
  const std::string t = Trimmed(yyyymmdd);
  if (!IsDigits(t) || t.size() > 8) return "0000/00/00";
  return DateMask(std::string(8 - t.size(), '0') + t, true);
}

// ---- builders ----

TExamRow ReadExamRow(const TMemTable& t) {
  // Reads the table's current row, so the caller must position it first (LocateExam or a
  // First/Next loop). The id and file name are trimmed; ExamShowResult defaults to true when
  // missing, and the other flags default to false.
  TExamRow r;
  r.ExmId = Trimmed(t.AsString("ExmId"));
  r.ExmTitle = t.AsString("ExmTitle");
  r.ExmStartDate = t.AsString("ExmStartDate");
  r.ExmEndDate = t.AsString("ExmEndDate");
  r.ExmStartTime = t.AsString("ExmStartTime");
  r.ExmStopTime = t.AsString("ExmStopTime");
  r.ExmTime = t.AsString("ExmTime");
  // A missing or non-numeric type reads as 0.
  r.ExamType = static_cast<int>(Number(t.AsString("ExamType")));
  r.ExamNegativeFlag = Flag(t, "ExamNegativeFlag", false);
  r.ExamRandom = Flag(t, "ExamRandom", false);
  r.ExamTrnsftoGrad = Flag(t, "ExamTrnsftoGrad", false);
  r.ExamShowResult = Flag(t, "ExamShowResult", true);
  r.ExamShowFlag = Flag(t, "ExamShowFlag", false);
  r.ExamForcebleGrad = t.AsString("ExamForcebleGrad");
  r.ExamOptionalGrad = t.AsString("ExamOptionalGrad");
  r.ExamPDFfile = Trimmed(t.AsString("ExamPDFfile"));
  return r;
}

// When the end day equals the start day, numerically, the card shows one date with its start time;
// otherwise it shows a start date and time and an end date with the stop time.
Html ExamDatesHtml(const std::string& startDate, const std::string& endDate,
                   const std::string& startTime, const std::string& stopTime) {
  const std::string start = ExamDateText(startDate);
  const std::string time = ExamTimeText(startTime);
  if (Number(endDate) == Number(startDate))
    return LabelValue("تاریخ برگزاری دقیقا در تاریخ:", start) + LabelValue("و ساعت شروع :", time);
  return LabelValue("شروع آزمون :", "از تاریخ " + start + " و ساعت " + time) +
         LabelValue("پایان آزمون :",
                    "در تاریخ " + ExamDateText(endDate) + " و ساعت " + ExamTimeText(stopTime));
}

// The read-only input is filled by the page's picker script, and the empty kList container after
// it is where ExamListForTeacherDrow draws the exams.
std::string ExampikerCreate4Teacher() {
  const Html input = Element("input")
                         .Attr("type", "text")
                         .Flag("readonly")
                         .Id("demo-picker-describe")
                         .Attr("placeholder", "انتخاب کنید ...")
                         .Attr("aria-label", "انتخاب درس");
  const Html row =
      Element("li")
          .Class("item-content item-input kv-field")
          .Child(Element("div").Class("item-media").Child(Icon("book")))
          .Child(Element("div")
                     .Class("item-inner")
                     .Child(Element("div").Class("item-title item-label").Add("انتخاب درس :"))
                     .Child(Element("div").Class("item-input-wrap").Child(input)));
  return (FormList({row}) + Element("div").Id(kList)).Str();
}

// PagedRows splits the rows into pages through pages. Each row becomes a card whose tap opens
// ExamVerticalButtonsDialog with the user kind, the exam id and the type. Rows without a numeric
// id are logged and yield an empty Html instead of a card.
std::string ExamListCreateForTecher(std::vector<TExamRow> rows, int CurentUser, TRowPages* pages) {
  const Html cards = PagedRows(pages, std::move(rows), [CurentUser](const TExamRow& r) {
    if (!IsDigits(r.ExmId)) {
      // An exam without its id can be neither opened nor deleted.
      LogError("ExamListForTeacherDrow",
               "an exam without a numeric id (\"" + r.ExmId + "\") left out");
      return Html();
    }
    const TExamKind* kind = FindKind(r.ExamType);
    Html body = LabelValue("نوع:", kind ? kind->listLabel : "کتبی");
    body += ExamDatesHtml(r.ExmStartDate, r.ExmEndDate, r.ExmStartTime,
                          r.ExmStopTime.empty() ? r.ExmStartTime : r.ExmStopTime);
    // A non-numeric duration shows as "0" minutes.
    body += LabelValue("مدت زمان:", std::to_string(Number(r.ExmTime)) + " دقیقه");
    if (r.ExamNegativeFlag) body += Meta("نمره منفی دارد.");
    if (r.ExamShowFlag)
      body +=
          Note("visibility", "این آزمون برای دانش آموزان قابل مشاهده میباشد.", "exam-note-good");
    if (!r.ExamPDFfile.empty()) body += Meta("برای این آزمون فایل ضمیمه شده است.");
    if (!r.ExamShowResult) body += Meta("نتیجه ی این آزمون قابل مشاهده نمی باشد.");
    if (r.ExamTrnsftoGrad) body += Meta("نتیجه ی این آزمون در قسمت نمرات ثبت خواهد شد.");
    if (r.ExamRandom) body += Meta("سوالات این آزمون به صورت تصادفی نمایش داده خواهد شد.");
    // The action sheet reads the title from the card itself, so no text
    // travels inside a script.
    return CardHtml(
        {.id = "Examid-" + r.ExmId,
         .title = r.ExmTitle,
         .body = Facts(body),
         .onTap = Action::Page("ExamVerticalButtonsDialog",
                               {CurentUser, static_cast<long long>(Number(r.ExmId)), r.ExamType})});
  });
  return Element("div").Class("exam-cards").Child(cards).Done().Str();
}

// row null draws an empty form for a new exam, whose default start time is nowHHmm (HHMM) masked
// for display; otherwise the form is filled from row. The date field gets a single date, or
// "start-end" when the days differ, which is exactly the text ExamDaysForServer parses back on
// save.
std::string ExamCreate(const TExamRow* row, const std::string& nowHHmm) {
  const bool edit = row != nullptr;
  std::vector<Html> kinds;
  for (const auto& k : kKinds)
    kinds.push_back(CheckRow({.id = "Rbutton" + std::to_string(k.type),
                              .label = k.label,
                              .value = std::to_string(k.type),
                              .placeholder = "demo-radio"},
                             edit && row->ExamType == k.type, true,
                             Action::Page("ExamTypeOnchange", {k.type})));
  std::string range;
  if (edit) {
    range = ExamDateText(row->ExmStartDate);
    if (Number(row->ExmEndDate) != Number(row->ExmStartDate))
      range += "-" + ExamDateText(row->ExmEndDate);
  }
  // In edit mode the stored HHMMSS becomes "HH:MM", the same form ExamStartTimeForServer accepts.
  const std::string start = edit ? ExamTimeText(row->ExmStartTime) : TimeMask(nowHHmm, true);
  const TMarksView marks =
      edit ? MarksRule(row->ExamForcebleGrad, row->ExamOptionalGrad) : TMarksView{};
  // -1 is passed back by AddOrEditeAzmon as Eid and is how ExamSabteOrEdit tells an insert from an
  // update.
  const long long id = edit ? Number(row->ExmId) : -1;
  Html html = SectionHeader("نوع آزمون") + FormList(kinds, "ExamType");
  html += FormList({TextField({.id = "Azmon_title",
                               .label = "عنوان",
                               .value = edit ? row->ExmTitle : "",
                               .placeholder = "عنوان آزمون",
                               .onTap = Action::Page("KeyPad", {"#Azmon_title"})}),
                    DateField({.id = "demo-calendar-range",
                               .label = "تاریخ برگزاری",
                               .value = range,
                               .placeholder = "بازه زمانی یا تاریخ مورد نظر را نتخاب نمایید.",
                               .onTap = Action::Page("RangeCalender")}),
                    DateField({.id = "demo-picker-date",
                               .label = "ساعت شروع",
                               .value = start,
                               .onTap = Action::Page("ExamStartTimeShow")}),
                    NumberField("Azmon-Time", "مدت زمان پاسخ دهی به سوالات به دقیقه",
                                edit ? std::to_string(Number(row->ExmTime)) : "")});
  html += Meta("*لطفا فقط اعدادی در بازه 10 تا 300 وارد نمایید");
  html += FormList(
      {CheckRow({.id = "Azmon-NegativeGrade", .label = "این آزمون نمره منفی دارد."},
                edit && row->ExamNegativeFlag),
       CheckRow({.id = "Azmon-ExamRandom", .label = "سوالات به صورت تصادفی نمایش داده شوند."},
                edit && row->ExamRandom),
       CheckRow({.id = "Azmon-ExamTrnsftoGrad", .label = "نتایج این آزمون در قسمت نمرات ثبت شود."},
                edit && row->ExamTrnsftoGrad),
       CheckRow(
           {.id = "Azmon-ExamShowResult", .label = "نتیجه آزمون برای دانش آموز قابل مشاهده باشد."},
           !edit || row->ExamShowResult),
       CheckRow({.id = "Azmon-ExamOptionalQst", .label = "این آزمون دارای سوالات اختیاری میباشد."},
                marks.optionalTicked, false, Action::Page("ExamOptionalQstCheckBox"))});
  // Each marks field is filled with the stored value even when its card is hidden.
  html += MarksCard("Azmon-ForcebleGrad", "ForcebleGrad", "نمره سوالات اجباری",
                    edit ? Trimmed(row->ExamForcebleGrad) : "", marks.showForceble);
  html += MarksCard("Azmon-OptionalGrad", "OptionalGrad", "نمره سوالات اختیاری",
                    edit ? Trimmed(row->ExamOptionalGrad) : "", marks.showOptional);
  // The field shows the stored attachment name; choosing a file goes through the OpenFile command.
  html += FormList(
      {FileField({.id = "ExamFile", .label = "فایل آزمون", .value = edit ? row->ExamPDFfile : ""},
                 Action::Command("OpenFile", {"ExamFile"}))});
  // The button's label says whether this is a new exam or an edit.
  html += ButtonRow(
      {ButtonHtml(
           {.label = edit ? "ویرایش" : "ثبت", .action = Action::Page("AddOrEditeAzmon", {id})}),
       ButtonHtml(
           {.kind = ButtonKind::Secondary, .label = "انصراف", .action = Action::Page("back")})});
  return Element("div").Class("exam-form").Child(html).Done().Str();
}

// A failure card whose tap runs retry; callers pass the action that repeats the request that
// failed.
std::string ExamRetryCard(const Action& retry) {
  return FailedState("لطفا دوباره تلاش نمایید.\nبرای تلاش مجدد کلیک کنید.", retry).Str();
}

// ---- the feature ----

TExamAuthoring::TExamAuthoring(const TFeatureShell& shell, TExamState& state)
    : form_(shell.Form),
      state_(state),
      navigation_(shell.Navigation),
      files_(shell.Files),
      pages_(form_.Commands(), form_.Functions, "ExamRows") {
  // Commands and confirm actions are wired once, here, so they exist before the page can call any
  // of them.
  RegisterCommands();
  AddPlaces();
}

// Registers the names the page calls back by. ExamFirstPageDrow is also a section; a section call
// without arguments opens the form for a new exam (-1).
void TExamAuthoring::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("ExamPickerValues", this, &TExamAuthoring::ExamPickerValues);
  c.Register("ExamFirstPageDrow", this, &TExamAuthoring::ExamFirstPageDrow);
  c.Register("ExamListForTeacherDrow", this, &TExamAuthoring::ExamListForTeacherDrow);
  c.Register("ExamSabteOrEdit", this, &TExamAuthoring::ExamSabteOrEdit);
  c.Register("ExamSabtNahayiBtn", this, &TExamAuthoring::ExamSabtNahayiBtn);
  c.Register("ExamSabtNahayi", this, &TExamAuthoring::ExamSabtNahayi);
  c.Register("ExamDelete", this, &TExamAuthoring::ExamDelete);
  form_.Sections.Set("ExamCourseListDrow", this, &TExamAuthoring::ExamCourseListDrow);
  // An empty argument list means a new exam, so this path never needs a stored id.
  form_.Sections.Set("ExamFirstPageDrow", [this](const TSectionArgs& a) {
    ExamFirstPageDrow(a.empty() ? -1 : CommandArgToInt(a.front()));
  });
}

// Confirming a delete runs ExamDelete with the dialog's id.
void TExamAuthoring::AddPlaces() {
  navigation_.SetConfirmAction(kConfirmDelete, [this](const std::string& id) { ExamDelete(id); });
  // Clears the chosen file and the page's ExamFile field, then resubmits the form with the same
  // id. The next ExamSabteOrEdit therefore sees no file and passes the written-exam check.
  navigation_.SetConfirmAction(kConfirmWithoutFile, [this](const std::string& id) {
    files_.FileNameTemp.clear();
    form_.Functions.SimpleJsRun("", "ExamFile");
    form_.Functions.CallPage(PageCallText("AddOrEditeAzmon", {Quoted(id)}));
  });
  // The form closes by its upload once its file is on the server.
  files_.SetUploadDoneAction(kPlaceExamForm, [this] { BackFunc(); });
  // Files dropped while the exam form is open go into its ExamFile field.
  files_.SetDropTarget(kPlaceExamForm, "ExamFile");
}

// Drops the list's paging and the course list, so a following user sees nothing of the previous
// one.
void TExamAuthoring::SignOut() {
  pages_.Clear();
  CourseListMemTable.EmptyDataSet();
}

// Courses of the old class are dropped so ExamPickerValues cannot take a course name from them.
void TExamAuthoring::ClassOrChildChanged() {
  if (!CourseListMemTable.IsEmpty()) CourseListMemTable.EmptyDataSet();
}

void TExamAuthoring::BackFunc() {
  navigation_.BackFunc();
}

// True only when the table is open, the trimmed id is all digits and a row has it; the row found
// becomes the current one, which the ReadExamRow, Edit or Delete calls that follow rely on.
bool TExamAuthoring::LocateExam(const std::string& ExamId) {
  TMemTable& t = state_.ExamMemTable;
  return t.Active() && IsDigits(Trimmed(ExamId)) && t.Locate("ExmId", Trimmed(ExamId));
}

// ---- the course picker and the list ----

void TExamAuthoring::ExamCourseListDrow() {
  // A teacher gets the courses they teach in the current class; other users get the school's
  // course list for the class. With rows, the first course becomes current, the picker is drawn,
  // and then the list is drawn into the container the picker created.
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("آزمون", "Azmon-popup-title");
  const bool teacher = form_.CurentUser == kTeacher;
  const std::string classId = std::to_string(form_.CurentClassId);
  ApiRequest request =
      teacher ? ApiRequest{"teacherCourseClass",
                           {{"TeacherID", std::to_string(form_.UserID)}, {"ClassID", classId}},
                           kKindOp}
              : ApiRequest{"CourseListForSchool2", {{"ClassID", classId}}, kKindOp};
  form_.Requester.Request(std::move(request))
      .Into(CourseListMemTable)
      .OnEmpty([&f] { f.CardConnectproblemCreate(kNoCourses, kPopupContent); })
      .OnRows([this, &f, teacher](TMemTable& t) {
        nlohmann::json names = nlohmann::json::array(), ids = nlohmann::json::array();
        for (t.First(); !t.Eof(); t.Next()) {
          names.push_back(t.AsString("CrsName"));
          ids.push_back(std::to_string(t.AsInteger("CrsId")));
        }
        // The loop leaves the cursor past the last row, so it is moved back to the first course
        // before that course is read.
        t.First();
        form_.CurentCrsId = std::to_string(t.AsInteger("CrsId"));
        form_.CurentCrsName = t.AsString("CrsName");
        // Names travel as JSON arrays: a course name may hold ",".
        f.CallPage(
            PageCallText("JsRunPickerAzmon",
                         {Quoted(ExampikerCreate4Teacher()), Quoted(kPopupContent),
                          Quoted(names.dump()), Quoted(form_.CurentCrsName), Quoted(ids.dump())},
                         ", "));
        ExamListForTeacherDrow();
        // Only a teacher gets the button for a new exam.
        if (teacher) f.SimpleJsRun(SetFab(1, kFabSecondary), kPopupFab);
      })
      .OnFail([&f] {
        f.Toast(std::string(kConnectionFailedToast));
        // Opening the exams tile again clears the exam badge (6), tile 7.
        f.SimpleJsRun(ExamRetryCard(Action::Command("HomeListClick", {6, 7})), kPopupContent);
      })
      .Send();
}

// The course id is taken even if the course is not in the list; the name then stays as it was
// before.
void TExamAuthoring::ExamPickerValues(int CourseId) {
  form_.CurentCrsId = std::to_string(CourseId);
  TMemTable& courses = CourseListMemTable;
  if (courses.Active() && courses.Locate("CrsId", form_.CurentCrsId))
    form_.CurentCrsName = courses.AsString("CrsName");
  ExamListForTeacherDrow();
}

// Non-teachers send -1 as teacher id. The answer fills state_.ExamMemTable, which later form,
// publish and delete calls locate in. Er 1 shows the not-your-course notice; any other non-zero Er
// leaves the loading card as it is.
void TExamAuthoring::ExamListForTeacherDrow() {
  TFunctions& f = form_.Functions;
  f.LoadingCardCreate("آزمون", kList);
  const std::string teacher =
      form_.CurentUser == kTeacher ? std::to_string(form_.UserID) : std::string("-1");
  form_.Requester
      .Request({"ExamListForTeacher",
                {{"TeachUserId", teacher},
                 {"ClassId", std::to_string(form_.CurentClassId)},
                 {"CrsId", form_.CurentCrsId}},
                kKindOp})
      .Into(state_.ExamMemTable)
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoExams, kList, ""); })
      .OnRows([this, &f](TMemTable& t) {
        const long long er = Number(t.AsString("Er"));
        if (er == 1) {
          f.CardConnectproblemCreate(kNotYourCourse, kList);
          return;
        }
        if (er != 0) return;
        std::vector<TExamRow> rows;
        // Rows are copied out before drawing, and the cursor goes back to the first row
        // afterwards.
        for (t.First(); !t.Eof(); t.Next()) rows.push_back(ReadExamRow(t));
        t.First();
        f.JsRun(ExamListCreateForTecher(std::move(rows), form_.CurentUser, &pages_), kList, false,
                false);
      })
      .OnFail(
          [&f] { f.SimpleJsRun(ExamRetryCard(Action::Command("ExamListForTeacherDrow")), kList); })
      .Send();
}

// ---- the exam form ----

void TExamAuthoring::ExamFirstPageDrow(int ExamId) {
  // The form opens only for the new exam (-1) or for an exam in the list now shown. A previously
  // chosen file is cleared, and the current local hour and minute become the new exam's default
  // start time.
  TFunctions& f = form_.Functions;
  const std::string id = std::to_string(ExamId);
  const bool edit = ExamId != -1;
  if (edit && !LocateExam(id)) {
    // Never a form for another exam: its save would land under this id.
    LogError("ExamFirstPageDrow", "no exam " + id + " in the list shown");
    f.Dialog(kTryAgain);
    return;
  }
  // A file chosen for an earlier form is not this form's: it would be
  // uploaded and attached to this exam.
  files_.FileNameTemp.clear();
  navigation_.PushUnlessOnTop(kPlaceExamForm);
  if (edit) state_.CurentExamId = id;
  TExamRow row;
  // Read while LocateExam still holds the cursor on this exam's row.
  if (edit) row = ReadExamRow(state_.ExamMemTable);
  const std::time_t now = std::chrono::system_clock::to_time_t(form_.Services().Clock.Now());
  std::tm local{};
  localtime_r(&now, &local);
  char hhmm[8];
  std::snprintf(hhmm, sizeof hhmm, "%02d%02d", local.tm_hour, local.tm_min);
  f.SimpleJsRun(edit ? kEditExamTitle : kNewExamTitle, kExamTitle);
  f.SimpleJsRun("", "AzmonNavBLeft");
  f.OpenPopUp(kExamPopup);
  f.CallPage(PageCallText(
      "Azmonpage", {Quoted(ExamCreate(edit ? &row : nullptr, hhmm)), Quoted(kExamContent)}, ", "));
}

// Checks run in a fixed order: file against exam type first, then the parsing of date, time,
// marks, minutes and type, whose failures share one dialog. A new file gets a fresh attachment
// name; otherwise the field's name is kept unless it reads as no file. Eid -1 inserts, any other
// value updates.
void TExamAuthoring::ExamSabteOrEdit(int Eid, const std::string& ATitle, const std::string& ADate,
                                     const std::string& AStartTime, const std::string& ATime,
                                     int Atype, bool NegativeGrade, bool ExamTrnsftoGrad,
                                     bool ExamShowResult, bool ExamRandom,
                                     const std::string& ExamForcebleGrad,
                                     const std::string& ExamOptionalGrad,
                                     const std::string& ExamFile) {
  TFunctions& f = form_.Functions;
  const bool chosen = !files_.FileNameTemp.empty();
  const std::string kept = Trimmed(ExamFile) == kNoFile ? "" : Trimmed(ExamFile);
  const std::string stored = chosen ? files_.NewAttachmentName() : kept;
  const std::string id = std::to_string(Eid);
  // A written exam with a file asks for confirmation; confirming resubmits the form without the
  // file through kConfirmWithoutFile.
  if (Atype == kExamWritten && !stored.empty()) {
    f.ConfirmDialog(kWrittenWithFile, kConfirmWithoutFile, id);
    return;
  }
  if (Atype == kExamAnswerKey && stored.empty()) {
    f.Dialog(kKeyWithoutFile);
    return;
  }
  if (Atype == kExamAnswerKey && ExamRandom) {
    f.Dialog(kKeyRandom);
    return;
  }
  const auto days = ExamDaysForServer(ADate);
  const auto start = ExamStartTimeForServer(AStartTime);
  const auto forceble = MarksForServer(ExamForcebleGrad, kFullMarks);
  const auto optional = MarksForServer(ExamOptionalGrad, "0");
  // Only the digits are kept, so "90 min" sends "90"; the form's 10 to 300 hint is not checked
  // here.
  const std::string minutes = Digits(ATime);
  if (!days || !start || !forceble || !optional || minutes.empty() || !FindKind(Atype)) {
    f.Dialog(kBadForm);
    return;
  }
  // Flags go out as "-1" or "0", which Flag reads back as true and false.
  auto flag = [](bool b) { return std::string(b ? "-1" : "0"); };
  TExamRow row;
  row.ExmTitle = ATitle;
  row.ExmStartDate = days->start;
  row.ExmEndDate = days->end;
  row.ExmStartTime = *start;
  row.ExmTime = minutes;
  row.ExamType = Atype;
  row.ExamNegativeFlag = NegativeGrade;
  row.ExamRandom = ExamRandom;
  row.ExamTrnsftoGrad = ExamTrnsftoGrad;
  row.ExamShowResult = ExamShowResult;
  row.ExamForcebleGrad = *forceble;
  row.ExamOptionalGrad = *optional;
  row.ExamPDFfile = stored;
  // Only a newly chosen file is uploaded; a kept name is sent as FileName but not uploaded again.
  const std::string fileToUpload = chosen ? stored : "";
  std::vector<ApiParam> common = {{"StartDate", days->start},
                                  {"StartTime", *start},
                                  {"Time", minutes},
                                  {"Title", ATitle},
                                  {"EndDate", days->end}};
  std::vector<ApiParam> tail = {
      {"type", std::to_string(Atype)},          {"NegativeGrade", flag(NegativeGrade)},
      {"ExamRandom", flag(ExamRandom)},         {"ExamTrnsftoGrad", flag(ExamTrnsftoGrad)},
      {"ExamShowResult", flag(ExamShowResult)}, {"ExamForcebleGrad", *forceble},
      {"ExamOptionalGrad", *optional},          {"FileName", stored}};
  if (Eid == -1) {
    std::vector<ApiParam> params = {{"TeachUserId", std::to_string(form_.UserID)}};
    params.insert(params.end(), common.begin(), common.end());
    params.push_back({"ClassId", std::to_string(form_.CurentClassId)});
    params.push_back({"CrsId", form_.CurentCrsId});
    params.insert(params.end(), tail.begin(), tail.end());
    form_.Requester.Request({"ExamInsert", std::move(params), kKindOpLower})
        .OnEmpty([] {})
        .OnRows([this, &f, row, fileToUpload](TMemTable& t) {
          const std::string newId = Trimmed(t.AsString("ExmId"));
          // "Er" in place of an id is the server's duplicate answer; any other non-numeric id is
          // treated as a refusal.
          if (newId == "Er") {
            f.Toast(kDuplicate);
            return;
          }
          if (!IsDigits(newId)) {
            f.Dialog(kInsertRefused);
            return;
          }
          // The new exam is appended locally under the server's id before the form finishes.
          ExamMemTableInUp(newId, row, false);
          FinishSave(fileToUpload);
        })
        .OnFail([&f] { f.Dialog(kInsertRefused); })
        .Send();
    return;
  }
  std::vector<ApiParam> params = {{"ExmId", id}};
  params.insert(params.end(), common.begin(), common.end());
  params.insert(params.end(), tail.begin(), tail.end());
  form_.Requester.Request({"ExamUpdate", std::move(params), kKindEx})
      .OnOk([this, id, row, fileToUpload] {
        // The local row is updated only if the exam is still in the list; the save finishes either
        // way.
        if (LocateExam(id)) ExamMemTableInUp(id, row, true);
        FinishSave(fileToUpload);
      })
      .OnFail([&f] { f.Toast(kTryAgain); })
      .Send();
}

// When a new file was chosen and is still pending, it is uploaded and the form is closed by the
// upload's done action set in AddPlaces, with no saved toast here. Otherwise the form shows the
// toast and closes at once.
void TExamAuthoring::FinishSave(const std::string& storedName) {
  if (!storedName.empty() && !files_.FileNameTemp.empty()) {
    files_.FileUpload(files_.FileNameTemp, storedName);
    return;
  }
  form_.Functions.Toast(std::string(kSavedToast));
  BackFunc();
}

// EditFlag overwrites the current row, which the caller has located; otherwise a row is appended.
// A column missing from the list's answer is added as text before it is set. Er is set to 0 so the
// row reads like a server row, and only new rows start unpublished, so an edit keeps the published
// state.
void TExamAuthoring::ExamMemTableInUp(const std::string& ExamId, const TExamRow& row,
                                      bool EditFlag) {
  state_.CurentExamId = ExamId;
  TMemTable& t = state_.ExamMemTable;
  if (!t.Active()) {
    // Nothing to write into: the list, reloaded when the form closes, shows it.
    form_.ErrorLog("exam table not open", "ExamMemTableInUp");
    return;
  }
  auto set = [&t](std::string_view column, FieldValue value) {
    if (!t.FindField(column)) t.AddField({std::string(column), FieldType::Text});
    t.SetValue(column, std::move(value));
  };
  if (EditFlag)
    t.Edit();
  else
    t.Append();
  set("ExmId", FieldValue::Integer(Number(ExamId)));
  set("Er", FieldValue::Integer(0));
  set("ExmTitle", FieldValue::Text(row.ExmTitle));
  set("ExmStartDate", FieldValue::Integer(Number(row.ExmStartDate)));
  set("ExmEndDate", FieldValue::Integer(Number(row.ExmEndDate)));
  set("ExmStartTime", FieldValue::Text(row.ExmStartTime));
  set("ExmTime", FieldValue::Integer(Number(row.ExmTime)));
  set("ExamType", FieldValue::Integer(row.ExamType));
  set("ExamNegativeFlag", FieldValue::Boolean(row.ExamNegativeFlag));
  set("ExamTrnsftoGrad", FieldValue::Boolean(row.ExamTrnsftoGrad));
  set("ExamShowResult", FieldValue::Boolean(row.ExamShowResult));
  set("ExamRandom", FieldValue::Boolean(row.ExamRandom));
  set("ExamPDFfile", FieldValue::Text(row.ExamPDFfile));
  set("ExamForcebleGrad", FieldValue::Text(row.ExamForcebleGrad));
  set("ExamOptionalGrad", FieldValue::Text(row.ExamOptionalGrad));
  if (!EditFlag) set("ExamShowFlag", FieldValue::Boolean(false));
  t.Post();
}

// ---- publishing and deleting ----

void TExamAuthoring::ExamSabtNahayiBtn(int ExamId) {
  // The dialog offers withdrawing when the exam is published and publishing when it is not. Its
  // confirm button calls ExamSabtNahayi, which acts on the CurentExamId set here.
  const std::string id = std::to_string(ExamId);
  if (!LocateExam(id)) return;
  state_.CurentExamId = id;
  const bool published = ReadExamRow(state_.ExamMemTable).ExamShowFlag;
  form_.Functions.KelvoCustomDialog(kPublishTitle, published ? kWithdrawText : kPublishText,
                                    published ? "تایید میکنم" : "ثبت", "فعلا نه",
                                    "KelvoSch:ExamSabtNahayi()", "", true);
}

// Toggles the published state of CurentExamId and sends the marks again, with unparsable or empty
// marks replaced by their defaults. On the server's "InsertFlag" message, the hook
// DropBufferedAnswers (when set) runs for the exam first, so it runs even when the row has left
// the list; then the local flag flips and the list is redrawn.
void TExamAuthoring::ExamSabtNahayi() {
  if (!LocateExam(state_.CurentExamId)) return;
  const TExamRow row = ReadExamRow(state_.ExamMemTable);
  const bool publish = !row.ExamShowFlag;
  // An empty total follows the marks rule: 20 mandatory, 0 optional.
  const std::string forceble =
      MarksForServer(row.ExamForcebleGrad, kFullMarks).value_or(kFullMarks);
  const std::string optional = MarksForServer(row.ExamOptionalGrad, "0").value_or("0");
  const std::string id = state_.CurentExamId;
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"ExamUpdateSabtNahyi",
                {{"ExmId", id},
                 {"ExamShowFlag", publish ? "-1" : "0"},
                 {"ExamForcebleGrad", forceble},
                 {"ExamOptionalGrad", optional}},
                kKindOpLower})
      .OnMessage("InsertFlag",
                 [this, id, publish] {
                   if (DropBufferedAnswers) DropBufferedAnswers(id);
                   if (!LocateExam(id)) return;
                   state_.ExamMemTable.Edit();
                   state_.ExamMemTable.SetValue("ExamShowFlag", FieldValue::Boolean(publish));
                   state_.ExamMemTable.Post();
                   ExamListForTeacherDrow();
                 })
      .OnFail([&f] { f.Toast(kTryAgain); })
      .Send();
}

// Only an exam in the shown list can be deleted, and not while it is running by its row's TmpDate
// and TmpTime columns. After the server accepts, the card is hidden rather than redrawn, and the
// local row is deleted if it is still there.
void TExamAuthoring::ExamDelete(const std::string& ExamId) {
  TFunctions& f = form_.Functions;
  const std::string id = Trimmed(ExamId);
  if (!LocateExam(id)) {
    LogError("ExamDelete", "no exam " + id + " in the list shown");
    return;
  }
  state_.CurentExamId = id;
  const TMemTable& t = state_.ExamMemTable;
  if (ExamIsRunning(Number(t.AsString("TmpDate")), Number(t.AsString("TmpTime")),
                    Number(t.AsString("ExmStartDate")), Number(t.AsString("ExmEndDate")),
                    Number(t.AsString("ExmStartTime")), Number(t.AsString("ExmStopTime")))) {
    f.Dialog(kRunningNoDelete);
    return;
  }
  form_.Requester.Request({"ExamDelete", {{"ID", id}}, kKindEx})
      .OnOk([this, &f, id] {
        f.Toast(kDeleted);
        // The card id matches the "Examid-" id given by ExamListCreateForTecher.
        f.AddOrRemoveClass(true, "display-none", "Examid-" + id);
        if (LocateExam(id)) state_.ExamMemTable.Delete();
      })
      .OnFail([&f] { f.Toast(kTryAgain); })
      .Send();
}

}  // namespace kelvo
