/*
 * Builds the homework screens and sends homework, edits and student answers to the server. Free
 * functions read server tables into row structs, turn eight-digit dates into Shamsi text with days
 * left, and build the HTML for teacher lists, forms, parent and student cards, and answer lists.
 * THomework registers page commands and sections, calls server procedures and writes the results
 * into page targets. It shares rows_ (the teacher list shown), pages_ (paging), attachment_ (the
 * form's file upload, which goes before the request that names it) and answers_, a queue that
 * keeps answers on disk and reports each outcome to AnswerEnded.
 */
#include "classwork/Homework.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequester.h"
#include "net/BufferTable.h"
#include "net/RowId.h"
#include "net/SendQueue.h"
#include "screens/CourseChoice.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kTeacherList = "homeworkteacher";
// The answer procedure and two of its parameter names. The queue builds requests with them (1024),
// and reading kept requests (1018, 1050, 1074) finds them again by the same names, so each pair
// must match.
constexpr std::string_view kAnswerProcedure = "HomwrkAnswerInUp";
constexpr std::string_view kHomeworkIdField = "HomwrkId";
constexpr std::string_view kAnswerFileField = "HomwrkAnswrFile";
// Toast shown when an answer is queued to go once the server can be reached.
constexpr const char* kAnswerWaitsToast =
    "اتصال برقرار نیست؛ پاسخ شما پس از اتصال ارسال "
    "می‌شود.";
constexpr const char* kParentList = "homeworkparent";

constexpr const char* kNoCourses = "!درسی برای شما ارائه نشده است";
constexpr const char* kNoHomework = ".تکلیفی ارائه نشده است";
constexpr const char* kNoCourseList = "لیست درسی موجود نیست!";
constexpr const char* kNoOpenHomework =
    "تکلیفی که مهلت پاسخ گویی آن به پایان نرسیده باشد، وجود ندارد. برای مشاهده تاریخچه تکالیف هر "
    "درس، درس مورد نظر خود را از قسمت بالا انتخاب نمایید.";
constexpr const char* kNoCourseHomework = "تکلیفی برای این درس ارائه نشده است";
constexpr const char* kNoStudents = "دانش آموزی برای این کلاس تعریف نشده است";
constexpr const char* kAnswerListProblem =
    "مشکلی رخ داده است لطفا اتصال به اینترنت خود را چک کرده و دوباره تلاش کنید.";
constexpr const char* kNoAnswer = "این دانش آموز پاسخی برا این تکلیف ثبت نکرده است.";
// Text the page sends for a file field with no file. UpdateHomeWork and the answer save treat it
// as "no file to keep".
constexpr const char* kNoFileChosen = "Nil";
// Course id meaning every course. It makes Drowparenthomework pick the general empty message and
// show each card's course chip.
constexpr const char* kAllCoursesValue = "-1";

// Removes every carriage return, so "a\r\nb" becomes "a\nb" before the line-feed handling below.
std::string WithoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Server text for a heading: line feeds kept as breaks.
Html HeadingText(const std::string& s) {
  // Line feeds become breaks through NewLineToBr; carriage returns are dropped first so they add
  // no extra breaks.
  return Text(NewLineToBr(WithoutCr(s), true));
}

// A homework's or an answer's text: links made, line feeds kept (the
// linkifier escapes what it is given).
Html BodyText(const std::string& s) {
  // The linkified text is wrapped as ready HTML, so it is inserted as given and not escaped a
  // second time.
  return Trusted(convert(WithoutCr(s)));
}

// A link that opens the attached file; the name is sent whole.
Html AttachmentLink(const std::string& id, const std::string& file, const TIsLocalCopy& isLocal) {
  // With no isLocal function the file counts as not local, so the link offers a download instead
  // of a view.
  const bool local = isLocal && isLocal(file);
  Element link("a");
  link.Class("link no-ripple kv-attachment");
  // The id is set only when one is given; parent cards and answer items pass an empty id.
  if (!id.empty()) link.Id(id);
  return link.On("click", Action::Command("AttachedFiles", {file}))
      .Child(Icon(local ? "visibility" : "get_app"))
      .Add(local ? "مشاهده فایل پیوست شده به تکلیف" : "دانلود فایل پیوست شده به تکلیف");
}

// A text box that grows with its text.
Html GrowingText(const std::string& id, const std::string& label, const std::string& text) {
  // Typing triggers the page's "height" action for this box. A tap opens the page keypad through a
  // "#id" selector built from the same id.
  return TextArea({.id = id,
                   .label = label,
                   .value = WithoutCr(text),
                   .onInput = Action::Page("height", {id}),
                   .onTap = Action::Page("KeyPad", {"#" + id})});
}

// The delivery date, picked from the page's calendar, which opens at the
// form's today.
Html DateRow(const std::string& value, const std::string& today) {
  // The field is read-only, so a date can only come from the calendar. data-today gives the
  // calendar the form's date to open on.
  const Html input = Element("input")
                         .Id(kDateInput)
                         .Class("kv-date kv-ltr")
                         .Attr("type", "text")
                         .Flag("readonly")
                         .Attr("value", value)
                         .Attr("data-today", today)
                         .Attr("placeholder", "تاریخ را وارد کنید")
                         .Attr("aria-label", "تاریخ تحویل")
                         .On("click", Action::Page("CalendarShow"));
  return Element("li")
      .Class("item-content item-input kv-field")
      .Child(Element("div")
                 .Class("item-inner")
                 .Child(Element("div").Class("item-title item-label").Add("تاریخ تحویل"))
                 .Child(Element("div").Class("item-input-wrap").Child(input)));
}

// One primary button in its own row, used for every save of this file.
Html SaveButton(const Action& save, const std::string& label) {
  return ButtonRow({ButtonHtml({.kind = ButtonKind::Primary, .label = label, .action = save})});
}

// course: the course the new homework is for, above the fields; empty when
// editing.
std::string HomeworkForm(const Html& course, const std::string& topic, const std::string& text,
                         const std::string& file, const std::string& date, const std::string& today,
                         const Html& button) {
  std::vector<Html> rows;
  rows.push_back(GrowingText("Title", "عنوان تکلیف", topic));
  rows.push_back(GrowingText("Description", "شرح تکلیف", text));
  rows.push_back(FileField({.id = "HomeworkFileName", .label = "پیوست فایل", .value = file},
                           Action::Command("OpenFile", {"HomeworkFileName"})));
  rows.push_back(DateRow(date, today));
  // The course heading and fields form one card, with the save button after the card.
  return (CardHtml({.body = course + FormList(rows)}) + button).Str();
}

// Turns a "yyyy/mm/dd" Shamsi date into a day count through ShamsiToMiladi and DaysFromCivil, so
// two results differ by the days between the dates. Returns -1 when the date does not decode to a
// valid Shamsi date or the conversion fails.
long long ShamsiDayNumber(const std::string& slashed) {
  std::uint16_t y = 0, m = 0, d = 0;
  DecodeDateStr(slashed, CalendarKind::Shamsi, y, m, d);
  if (!IsValidDate(CalendarKind::Shamsi, y, m, d) || !ShamsiToMiladi(y, m, d)) return -1;
  return DaysFromCivil(y, m, d);
}

}  // namespace

// ---- reading ----

std::vector<THomeworkRow> ReadHomeworkRows(TMemTable& t, bool withTeacherName) {
  // The caller chooses whether teacher names are read; DrowHomework asks for them only when the
  // viewer is not a teacher. Otherwise the last field stays empty.
  std::vector<THomeworkRow> rows;
  for (t.First(); !t.Eof(); t.Next()) {
    THomeworkRow r{t.AsString("HomerkId"),   t.AsString("HomwrkTopic"),    t.AsString("HomwrkText"),
                   t.AsString("HomwrkDate"), t.AsString("HomwrkFileLink"), ""};
    if (withTeacherName) r.TeacherName = t.AsString("UserSname") + " " + t.AsString("UserLname");
    rows.push_back(std::move(r));
  }
  // The table is rewound so a caller that reads it again starts at the first row.
  t.First();
  return rows;
}

std::vector<TStudentHomeworkRow> ReadStudentHomeworkRows(TMemTable& t) {
  std::vector<TStudentHomeworkRow> rows;
  // One row per record, fields in struct order; existanswer is kept as text and judged later by
  // ParentHomeworkCard.
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({t.AsString("ID"), t.AsString("TEXT"), t.AsString("PIC"), t.AsString("CrsName"),
                    t.AsString("LINK"), t.AsString("DATE"), t.AsString("existanswer")});
  t.First();
  return rows;
}

std::vector<THomeworkAnswerRow> ReadAnswerRows(TMemTable& t) {
  std::vector<THomeworkAnswerRow> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back({Trimmed(t.AsString("HmwAnswId")), t.AsString("HmwAnswTextAnswer"),
                    t.AsString("HmwAnswFile"), t.AsString("HmwAnswDate"),
                    t.AsString("UserSname") + " " + t.AsString("UserLname")});
  t.First();
  return rows;
}

// ---- dates ----

std::string HomeworkDateText(const std::string& yyyymmdd) {
  // Trims the text and returns "0000/00/00" for anything not all digits or longer than eight.
  // Shorter values are left-padded with zeros, e.g. "4020715" becomes "04020715", before DateMask
  // adds the separators.
  const std::string digits = Trimmed(yyyymmdd);
  if (!IsDigits(digits) || digits.size() > 8) return "0000/00/00";
  const std::string padded = std::string(8 - digits.size(), '0') + digits;
  return DateMask(padded, true);
}

// Builds the weekday, the date and a suffix from the day difference. For a due day five days after
// today, left is 5 and the number-of-days-left suffix is added. A past day gets the past label and
// the same day gets the today label. An invalid due date returns the plain date; an unknown today
// drops the suffix.
std::string DeliveryDateText(const std::string& yyyymmdd, const std::string& todayShamsi) {
  const std::string shown = HomeworkDateText(yyyymmdd);
  const long long due = ShamsiDayNumber(shown);
  const long long today = ShamsiDayNumber(todayShamsi);
  if (due < 0) return shown;
  const std::string_view weekday = WeekdayOfShamsi(shown);
  std::string text = (weekday.empty() ? "" : std::string(weekday) + " ") + shown;
  if (today < 0) return text;
  const long long left = due - today;
  if (left < 0) return text + " (گذشته)";
  if (left == 0) return text + " (امروز)";
  return text + " (" + std::to_string(left) + " روز مانده)";
}

// After NumberToAscii, keeps only ASCII digits, so a page date "1402/07/15" is sent as "14020715".
std::string DateForServer(const std::string& pageDate) {
  std::string out;
  for (char c : NumberToAscii(pageDate))
    if (std::isdigit(static_cast<unsigned char>(c))) out += c;
  return out;
}

// ---- builders ----

namespace {

// An accordion card: the header that opens it, and what it holds.
Html AccordionCard(const std::string& itemId, const Html& header, const Html& content) {
  // One item per accordion, so each card opens and closes on its own.
  return AccordionList({{.id = itemId, .heading = header, .content = content}},
                       "card kv-card searchbar-found");
}

}  // namespace

Html CreateAccordionHomeworkLi(const THomeworkRow& row, bool teacher, const TIsLocalCopy& isLocal,
                               const std::string& today) {
  // Returns nothing for a row whose id does not parse. Element ids (HmwTitle-, HmwDate-,
  // HmwDescription-, HmwFile-) carry the numeric id, so each card's parts can be told apart.
  const auto id = RowId(row.Id);
  if (!id) return {};  // a row without its id cannot be edited or deleted
  const std::string sid = std::to_string(*id);
  std::vector<Html> buttons;
  // Only teachers get edit and delete. Edit goes straight to the EditHomework command; delete goes
  // through the page's deleteTaklif action with the id.
  if (teacher) {
    buttons.push_back(ButtonHtml({.kind = ButtonKind::Secondary,
                                  .label = "ویرایش",
                                  .action = Action::Command("EditHomework", {*id}),
                                  .icon = "edit",
                                  .small = true}));
    buttons.push_back(ButtonHtml({.kind = ButtonKind::Destructive,
                                  .label = "حذف",
                                  .action = Action::Page("deleteTaklif", {*id}),
                                  .icon = "delete",
                                  .small = true}));
  }
  // Every viewer gets the answers button. It opens StdHomwrkAnswerList for this homework; only its
  // label depends on the role.
  buttons.push_back(ButtonHtml({.kind = ButtonKind::Primary,
                                .label = teacher ? "نتایج" : "پاسخ دانش آموزان",
                                .action = Action::Command("StdHomwrkAnswerList", {*id}),
                                .small = true}));
  const Html header = Element("div")
                          .Class("item-title kv-hw-title")
                          .Id("HmwTitle-" + sid)
                          .Child(HeadingText(row.Topic))
                          .Done() +
                      Element("div")
                          .Class("item-after")
                          .Id("HmwDate-" + sid)
                          .Add(DeliveryDateText(row.Date, today));
  Element content("div");
  content.Class("card-content card-content-padding kv-hw-body")
      .Child(Element("div").Class("kv-text").Id("HmwDescription-" + sid).Child(BodyText(row.Text)));
  // The teacher line shows only for non-teachers, the case in which ReadHomeworkRows filled
  // TeacherName.
  if (!teacher) content.Child(Meta("دبیر: " + row.TeacherName));
  // A blank or whitespace-only link means no attachment, so no link is drawn.
  const std::string file = Trimmed(row.FileLink);
  if (!file.empty()) content.Child(AttachmentLink("HmwFile-" + sid, file, isLocal));
  content.Child(ButtonRow(buttons));
  return AccordionCard("Ac" + sid, header, content);
}

std::string CreateHomework(std::vector<THomeworkRow> rows, bool teacher, TIsLocalCopy isLocal,
                           std::string today, TRowPages* pages) {
  const Html items = PagedRows(
      pages, std::move(rows),
      [teacher, isLocal = std::move(isLocal), today = std::move(today)](const THomeworkRow& row) {
        const auto id = RowId(row.Id);
        if (!id) return Html();
        return Element("div")
            .Id(std::to_string(*id))
            .Child(CreateAccordionHomeworkLi(row, teacher, isLocal, today))
            .Done();
      });
  return (Element("div").Id("NewHmwCreate").Done() + items).Str();
}

std::string CreateNewHomework(const std::string& CurentCrsName, const std::string& today) {
  const Html course = Element("div").Class("kv-hw-course").Child(LabelValue("درس", CurentCrsName));
  return HomeworkForm(course, "", "", "", "", today,
                      SaveButton(Action::Page("SabtTaklif", {1, 0}), "ثبت"));
}

std::string CreateEditHomework(const THomeworkRow& row, const std::string& today) {
  // A row whose id does not parse gets the form without a save button, so nothing can be saved
  // under a wrong id.
  const auto id = RowId(row.Id);
  return HomeworkForm({}, row.Topic, row.Text, Trimmed(row.FileLink), HomeworkDateText(row.Date),
                      today, id ? SaveButton(Action::Page("SabtTaklif", {2, *id}), "ثبت") : Html());
}

namespace {

// An answer not stored yet says so in words.
Html UnsentAnswerChip(const TUnsentAnswers& unsent, const std::string& id) {
  // The map holds homework id to the kept answer's Held flag. A true flag shows the failed chip, a
  // false one the waiting chip, and an absent id shows nothing.
  const auto found = unsent.find(id);
  if (found == unsent.end()) return {};
  return found->second ? Chip("پاسخ ارسال نشد", Tone::Bad) : Chip("پاسخ در انتظار ارسال");
}

// One homework card of a student's list.
Html ParentHomeworkCard(const TStudentHomeworkRow& row, bool AllFlag, const TIsLocalCopy& isLocal,
                        const std::string& today, const TUnsentAnswers& unsent) {
  const auto id = RowId(row.Id);
  if (!id) return {};
  // The homework counts as answered only when the trimmed flag is neither "0" nor empty.
  const bool answered = Trimmed(row.ExistAnswer) != "0" && !Trimmed(row.ExistAnswer).empty();
  Html body = Element("div").Class("kv-text").Child(BodyText(row.Text));
  const std::string link = Trimmed(row.Link);
  if (!link.empty()) body += AttachmentLink("", link, isLocal);
  // An answered card sends flag -1 so StdHomeWorkAnswer loads the stored answer; an open one sends
  // 0 for an empty form. The button id TaklifJadidBtn<id> is the one AnswerEnded re-points after a
  // store.
  const Html footer =
      ButtonHtml({.kind = answered ? ButtonKind::Secondary : ButtonKind::Primary,
                  .label = answered ? "پاسخ داده شده" : "پاسخ به تکلیف",
                  .action = Action::Command("StdHomeWorkAnswer", {*id, answered ? -1 : 0}),
                  .id = "TaklifJadidBtn" + std::to_string(*id),
                  .icon = answered ? "done" : "create",
                  .small = true}) +
      UnsentAnswerChip(unsent, std::to_string(*id)) + Meta(DeliveryDateText(row.Date, today));
  // The course chip is shown only when the list mixes all courses.
  return Element("div")
      .Class("searchbar-found")
      .Child(CardHtml({.title = WithoutCr(row.Title),
                       .headerExtra = AllFlag ? Chip(row.CrsName) : Html(),
                       .body = body,
                       .footer = footer}));
}

}  // namespace

std::string Createparenthomework(std::vector<TStudentHomeworkRow> rows, bool AllFlag,
                                 TIsLocalCopy isLocal, std::string today, TRowPages* pages,
                                 TUnsentAnswers unsent) {
  // Each card is built through PagedRows, and the captured copies of isLocal, today and unsent
  // outlive this call.
  return PagedRows(pages, std::move(rows),
                   [AllFlag, isLocal = std::move(isLocal), today = std::move(today),
                    unsent = std::move(unsent)](const TStudentHomeworkRow& row) {
                     return ParentHomeworkCard(row, AllFlag, isLocal, today, unsent);
                   })
      .Str();
}

std::string CreateStdHomeworkAnswerForm(const std::string& HomerkId, const std::string& AnswerId,
                                        const THomeworkAnswerRow* answer) {
  // A null answer means a new one. Line feeds of a stored answer's text are turned into spaces
  // before it fills the box.
  std::string text = answer ? WithoutCr(answer->Text) : "";
  std::replace(text.begin(), text.end(), '\n', ' ');
  const std::string file = answer ? Trimmed(answer->File) : "";
  const auto homework = RowId(HomerkId);
  const auto answerId = RowId(AnswerId);
  // AnswerId "0" marks a new answer and picks the save label; any other id picks the edit label.
  const bool exists = AnswerId != "0";
  // The chosen file's name; an answer's file opens from it.
  Element fileName("span");
  fileName.Id("HomeworkFileName").Class("kv-meta");
  if (!file.empty())
    fileName.Class("link kv-attachment")
        .On("click", Action::Command("AttachedFiles", {file}))
        .Add(file);
  const Html fileRow =
      Element("li")
          .Class("item-content kv-field")
          .Child(Element("div")
                     .Class("item-inner kv-file")
                     .Child(fileName)
                     .Child(ButtonHtml({.kind = ButtonKind::Secondary,
                                        .label = "پیوست فایل",
                                        .action = Action::Command("OpenFile", {"HomeworkFileName"}),
                                        .icon = "attachment",
                                        .small = true})));
  // The save button is drawn only when both ids parse. It hands homework and answer ids to the
  // page's StdTaklifAnswInsert action.
  return (CardHtml({.body = FormList({GrowingText("Description", "پاسخ", text), fileRow})}) +
          (homework && answerId
               ? SaveButton(Action::Page("StdTaklifAnswInsert", {*homework, *answerId}),
                            exists ? "ویرایش" : "ثبت")
               : Html()))
      .Str();
}

std::string CreateStdHomeworkAnsweList(const std::vector<THomeworkAnswerRow>& rows,
                                       const TIsLocalCopy& isLocal) {
  std::string html;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto& row = rows[i];
    // An empty or unparsable answer id means the student has not answered; that row shows the
    // no-answer state.
    const auto answerId = row.AnswerId.empty() ? std::nullopt : RowId(row.AnswerId);
    const bool answered = answerId.has_value();
    // The index and the answer id are kept apart, so "1"+"23" and "12"+"3"
    // never name the same item.
    const std::string itemId =
        "HmWAc" + std::to_string(i) + "-" + (answered ? std::to_string(*answerId) : "x");
    Html content;
    if (answered) {
      Element body("div");
      body.Class("card-content card-content-padding kv-hw-body");
      if (!row.Text.empty()) body.Child(Element("div").Class("kv-text").Child(BodyText(row.Text)));
      const std::string file = Trimmed(row.File);
      if (!file.empty()) body.Child(AttachmentLink("", file, isLocal));
      if (!Trimmed(row.Date).empty()) body.Child(Meta(HomeworkDateText(row.Date)));
      content = body;
    } else {
      content = EmptyState(kNoAnswer, "hourglass_empty");
    }
    // Answered or not is said in words beside the name, not by colour alone.
    const Html header =
        Element("div").Class("item-title").Add(row.StudentName).Done() +
        Element("div")
            .Class("item-after")
            .Child(answered ? Chip("پاسخ داده", Tone::Good) : Chip("بدون پاسخ", Tone::Bad));
    // Answered items get the answer id as their div id; unanswered ones get an empty id.
    html += Element("div")
                .Id(answered ? std::to_string(*answerId) : std::string())
                .Child(AccordionCard(itemId, header, content))
                .Done()
                .Str();
  }
  return html;
}

// ---- the feature ----

THomework::THomework(const TFeatureShell& shell)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      files_(shell.Files),
      pages_(form_.Commands(), form_.Functions, "HomeworkRows"),
      answers_(
          form_.Requester,
          [this] { return BufferPath(form_.Config().DataFolder(), kUnsentAnswersFile); },
          [this] { return form_.UserID; },
          [this](const TQueuedSend& send, SendEnd end, bool asked) {
            // Every end of a queued answer goes to AnswerEnded, which tells whether the page asked
            // for it.
            AnswerEnded(send, end, asked);
          }) {
  // Before a queued answer leaves, its kept file is uploaded first. The name is taken from the
  // request's file parameter, and ready is given the upload's outcome.
  answers_.SetPrepare([this](const TQueuedSend& send, std::function<void(bool)> ready) {
    files_.SendKeptUpload(ParamOf(send.Request, kAnswerFileField), std::move(ready));
  });
  // Commands, sections, then back actions and upload hooks; the page can call any of them once the
  // constructor ends.
  RegisterCommands();
  RegisterSections();
  AddPlaces();
}

// Maps each page command name to the method of the same role.
void THomework::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("SabteTaklif", this, &THomework::SabteTaklif);
  c.Register("EditHomework", this, &THomework::EditHomework);
  c.Register("UpdateHomeWork", this, &THomework::UpdateHomeWork);
  c.Register("DeleteHomework", this, &THomework::DeleteHomework);
  c.Register("StdHomeWorkAnswer", this, &THomework::StdHomeWorkAnswer);
  c.Register("SabtOrEditStdTaklifAnswer", this, &THomework::SabtOrEditStdTaklifAnswer);
  c.Register("StdHomwrkAnswerList", this, &THomework::StdHomwrkAnswerList);
}

void THomework::RegisterSections() {
  TSectionCalls& s = form_.Sections;
  // A missing argument reads as an empty string rather than indexing past the end, and number
  // converts it with CommandArgToInt.
  auto arg = [](const TSectionArgs& a, std::size_t i) {
    return i < a.size() ? a[i] : std::string();
  };
  auto number = [arg](const TSectionArgs& a, std::size_t i) { return CommandArgToInt(arg(a, i)); };
  // Argument order is role, user id, class id; DrowHomework takes user id, class, course.
  s.Set("DrowHomeworkCourse", [this, arg, number](const TSectionArgs& a) {
    DrowHomeworkCourse(number(a, 0), arg(a, 1), number(a, 2));
  });
  s.Set("DrowHomework", [this, arg, number](const TSectionArgs& a) {
    DrowHomework(arg(a, 0), number(a, 1), arg(a, 2));
  });
  s.Set("DrowNewHomework", [this](const TSectionArgs&) { DrowNewHomework(); });
  s.Set("DrowparenthomeworkCourse", [this, arg, number](const TSectionArgs& a) {
    DrowparenthomeworkCourse(arg(a, 0), number(a, 1));
  });
  s.Set("Drowparenthomework", [this, arg, number](const TSectionArgs& a) {
    Drowparenthomework(arg(a, 0), number(a, 1), arg(a, 2));
  });
}

void THomework::AddPlaces() {
  // Going back from the edit or new form closes the popup and reloads the list from the server;
  // UpdateHomeWork relies on this redraw.
  navigation_.SetBackAction({kPlaceHomeworkEdit, kPlaceHomeworkNew}, [this](const BackStep&) {
    form_.Functions.ClosePopUp(kEditPopup);
    RedrawList();
  });
  // Back from the answer place only closes the popup.
  navigation_.SetClosesPopup({kPlaceHomeworkAnswer}, kEditPopup);
  // A form's save waits for its attachment; an upload that no save waits for
  // ends as the transfer's own would: the forms go back, an answer is sent.
  for (int place : {kPlaceHomeworkEdit, kPlaceHomeworkNew})
    files_.SetUploadDoneAction(place, [this] {
      if (!attachment_.Done()) BackFunc();
    });
  files_.SetUploadDoneAction(kPlaceHomeworkAnswer, [this] {
    // Only an upload that no answer save waits for toasts here.
    if (!attachment_.Done()) form_.Functions.Toast(kAnswerSentToast);
  });
  // A file dropped onto an open form is its attachment, as if chosen.
  for (int place : {kPlaceHomeworkEdit, kPlaceHomeworkNew, kPlaceHomeworkAnswer})
    files_.SetDropTarget(place, "HomeworkFileName");
}

// Clears the shown list, paging and the pending attachment, and lets the answer queue sign out
// too.
void THomework::SignOut() {
  rows_.clear();
  pages_.Clear();
  attachment_.Forget();
  answers_.SignOut();
}

// Entering a school sends any answers kept on disk.
void THomework::SchoolEntered() {
  answers_.SendWaiting();
}

// The server becoming reachable again does the same.
void THomework::ServerBack() {
  answers_.SendWaiting();
}

void THomework::BackFunc() {
  navigation_.BackFunc();
}

// Today's Shamsi date from the form's clock and UTC offset. Returns an empty string when the
// conversion throws ConvertError.
std::string THomework::Today() const {
  try {
    return MiladiStrToShamsiStr(TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM}));
  } catch (const ConvertError&) {
    return "";
  }
}

// A parent answers for the chosen child's id; anyone else answers with their own user id.
std::string THomework::AnsweringStudent() const {
  return form_.CurentUser == kParent ? form_.CurentStudentId : std::to_string(form_.UserID);
}

// A file counts as local when its name is a local-copy name and a regular file exists at its local
// path. The error_code overload turns filesystem errors into "not local".
TIsLocalCopy THomework::IsLocal() const {
  return [files = &files_](const std::string& name) {
    std::error_code ec;
    return IsLocalCopyName(name) && std::filesystem::is_regular_file(files->LocalPath(name), ec);
  };
}

// Reloads the teacher list for the current class and course with the user's own id.
void THomework::RedrawList() {
  DrowHomework(std::to_string(form_.UserID), form_.CurentClassId, form_.CurentCrsId);
}

// Clears the chosen file name and the pending attachment, so a new form never sends the file of an
// earlier one.
void THomework::ForgetChosenFile() {
  files_.FileNameTemp.clear();
  attachment_.Forget();
}

// ---- teacher and staff ----

void THomework::DrowHomeworkCourse(int CurentUser, const std::string& UserId, int CurentClassId) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("تکلیف", kFirstTabTitle);
  const bool teacher = CurentUser == kTeacher;
  // A teacher gets only their own courses of the class; other roles get the school's course list
  // for it.
  ApiRequest request =
      teacher ? ApiRequest{"teacherCourseClass",
                           {{"TeacherID", UserId}, {"ClassID", std::to_string(CurentClassId)}},
                           kKindOp}
              : ApiRequest{
                    "CourseListForSchool2", {{"ClassID", std::to_string(CurentClassId)}}, kKindOp};
  form_.Requester.Request(std::move(request))
      .OnEmpty([&f] { f.CardConnectproblemCreate(kNoCourses, kFirstTabContent); })
      .OnRows([this, &f, teacher, UserId, CurentClassId](TMemTable& t) {
        // The add button is shown only to teachers.
        if (teacher) f.SimpleJsRun(SetFab(1, kFabAdd), kFirstTabFab);
        t.First();
        // The first course becomes the current one, and its homework is drawn right after the
        // course list.
        form_.CurentCrsId = std::to_string(t.AsInteger("CrsId"));
        form_.CurentCrsName = t.AsString("CrsName");
        // The add button floats over the list's end: room under the last card.
        f.SimpleJsRun(
            CreateHomeworkCourse(t) +
                Element("div").Id(kTeacherList).ClassIf(teacher, "kv-fab-room").Done().Str(),
            kFirstTabContent);
        DrowHomework(UserId, CurentClassId, form_.CurentCrsId);
      })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

void THomework::DrowHomework(const std::string& UserId, int CurentClassId,
                             const std::string& CrsId) {
  TFunctions& f = form_.Functions;
  const bool teacher = form_.CurentUser == kTeacher;
  const std::string classId = std::to_string(CurentClassId);
  ApiRequest request =
      teacher ? ApiRequest{"TeacherHomwork",
                           {{"ID", UserId}, {"Class", classId}, {"Crs", CrsId}},
                           kKindOp}
              : ApiRequest{"ClassHomwork", {{"Class", classId}, {"Crs", CrsId}}, kKindOp};
  form_.Requester.Request(std::move(request))
      .OnEmpty([this, &f] {
        // The empty case clears rows_ so EditHomework cannot open a row from an earlier list.
        rows_.clear();
        f.SimpleJsRun(Element("div").Id("NewHmwCreate").Done().Str(), kTeacherList);
        f.CardDoesNotExistCreate(kNoHomework, "NewHmwCreate", "");
      })
      .OnRows([this, &f, teacher](TMemTable& t) {
        // rows_ keeps what is shown, for EditHomework and for the in-place update after a save.
        rows_ = ReadHomeworkRows(t, !teacher);
        f.SimpleJsRun(CreateHomework(rows_, teacher, IsLocal(), Today(), &pages_), kTeacherList);
        // The search bar filters the list by its titles.
        f.SearchBar("#searchbar1", ".list", ".ItemTitle, .message-bubble");
      })
      .OnFailCard(kListLoadFailed, kTeacherList)
      .Send();
}

void THomework::DrowNewHomework() {
  ForgetChosenFile();
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("تکلیف جدید", kEditPopupTitle);
  f.SimpleJsRun(CreateNewHomework(form_.CurentCrsName, Today()), kEditPopupContent);
  f.OpenPopUp(kEditPopup);
}

void THomework::EditHomework(int HomerkId) {
  // The id is looked up as text in rows_, the list last drawn.
  const std::string id = std::to_string(HomerkId);
  auto row =
      std::find_if(rows_.begin(), rows_.end(), [&id](const THomeworkRow& r) { return r.Id == id; });
  TFunctions& f = form_.Functions;
  if (row == rows_.end()) {
    // Never a form for another row: its save would land under this id.
    LogError("EditHomework", "no homework " + id + " in the list shown");
    f.Dialog(std::string(kTryAgainDialog));
    return;
  }
  ForgetChosenFile();
  // The edit place is pushed only when not already on top, so Back reaches the list once.
  navigation_.PushUnlessOnTop(kPlaceHomeworkEdit);
  f.SimpleJsRun("ویرایش تکلیف", kEditPopupTitle);
  f.JsRun(CreateEditHomework(*row, Today()), kEditPopupContent, false, false);
  f.OpenPopUp(kEditPopup);
}

void THomework::SabteTaklif(const std::string& Title, const std::string& Description,
                            const std::string& Date) {
  // Returns at once when the requester says a connection is needed.
  if (SaidConnectionNeeded(form_.Requester)) return;
  ApiRequest request{"HomwrkIn",
                     {{"TeachID", std::to_string(form_.UserID)},
                      {"ClassID", std::to_string(form_.CurentClassId)},
                      {"CourseID", form_.CurentCrsId},
                      {"HomwrkTopic", Title},
                      {"HomwrkText", Description},
                      {"HomwrkFileLink", ""},
                      {"HomwrkDate", DateForServer(Date)},
                      {"HomwrkTime", "0"},
                      {"HomwrkReadtime", "0"},
                      {"HomwrkGroup", "0"}},
                     kKindEx};
  // Whether a file was chosen is read before the send, and decides how the form ends below.
  const bool withFile = !files_.FileNameTemp.empty();
  attachment_.Send(files_, "", [this, request, withFile](const std::string& fileName) mutable {
    // Index 5 is the HomwrkFileLink slot (TeachID, ClassID, CourseID, HomwrkTopic, HomwrkText,
    // HomwrkFileLink), so reordering the list above changes which field gets the uploaded name.
    request.params[5].value = fileName;
    form_.Requester.Request(request)
        .OnOk([this, withFile] {
          attachment_.Saved();
          if (withFile) {
            // The upload's own dialog has said it is saved; leave the form.
            BackFunc();
            return;
          }
          // Without a file: toast, reload the list, and open a fresh empty form for the next
          // homework.
          form_.Functions.Toast(std::string(kSavedToast));
          RedrawList();
          DrowNewHomework();
        })
        .Send();
  });
}

void THomework::UpdateHomeWork(const std::string& HomwrkTopic, const std::string& HomwrkText,
                               const std::string& Date, int HomerkId, const std::string& HmwFileN) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  const std::string id = std::to_string(HomerkId);
  const std::string date = DateForServer(Date);
  // Keeps the existing file name unless the page sent the no-file text.
  const std::string keep = HmwFileN == kNoFileChosen ? "" : Trimmed(HmwFileN);
  attachment_.Send(files_, keep,
                   [this, id, date, HomwrkTopic, HomwrkText](const std::string& file) {
                     form_.Requester
                         .Request({"HomerkUpdateforAndroid",
                                   {{"HomerkId", id},
                                    {"HomwrkTopic", HomwrkTopic},
                                    {"HomwrkText", HomwrkText},
                                    {"HomwrkFileLink", file},
                                    {"HomwrkDate", date}},
                                   kKindEx})
                         .OnOk([this, id, date, file, HomwrkTopic, HomwrkText] {
                           attachment_.Saved();
                           // The shown row takes the new values at once. Its date is the digits
                           // form sent to the server, and the teacher name stays.
                           for (auto& row : rows_)
                             if (row.Id == id)
                               row = {id, HomwrkTopic, HomwrkText, date, file, row.TeacherName};
                           form_.Functions.Toast(std::string(kSavedToast));
                           // Leaving the form redraws the list from the server.
                           BackFunc();
                         })
                         .Send();
                   });
}

void THomework::DeleteHomework(const std::string& HomerkId) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  // Removal in the app happens only when the server answers with DeletedFlag: the row leaves rows_
  // and its div is emptied.
  form_.Requester
      .Request({"HomeworkDeleteV2",
                {{"HomerkId", HomerkId}, {"ClassID", std::to_string(form_.CurentClassId)}},
                kKindOpLower})
      .OnMessage("DeletedFlag",
                 [this, &f, HomerkId] {
                   rows_.erase(
                       std::remove_if(rows_.begin(), rows_.end(),
                                      [&](const THomeworkRow& r) { return r.Id == HomerkId; }),
                       rows_.end());
                   f.SimpleJsRun("", HomerkId);
                 })
      .OnFail([&f] { f.Dialog(std::string(kTryAgainDialog)); })
      .Send();
}

void THomework::StdHomwrkAnswerList(int HomwrkId) {
  TFunctions& f = form_.Functions;
  // The popup opens empty under its title first, and the rows fill it when the request ends.
  navigation_.PushUnlessOnTop(kPlaceHomeworkAnswer);
  f.SimpleJsRun("لیست دانش آموزان", kEditPopupTitle);
  f.SimpleJsRun("", kEditPopupContent);
  f.OpenPopUp(kEditPopup);
  form_.Requester
      .Request({"HomeworkAnswerClass",
                {{"HmwrkId", std::to_string(HomwrkId)},
                 {"ClassId", std::to_string(form_.CurentClassId)}},
                kKindOpUpper})
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kEditPopupContent, ""); })
      .OnRows([this, &f](TMemTable& t) {
        f.JsRun(CreateStdHomeworkAnsweList(ReadAnswerRows(t), IsLocal()), kEditPopupContent, false,
                false);
      })
      .OnFailCard(kAnswerListProblem, kEditPopupContent)
      .Send();
}

// ---- parents and students ----

void THomework::DrowparenthomeworkCourse(const std::string& UserId, int CurentUser) {
  // An empty course list toasts and goes back, since the screen has nothing to show.
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request({"COURSELIST",
                {{"ID", UserId},
                 {"Rool", std::to_string(CurentUser)},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .OnEmpty([this, &f] {
        f.Toast(kNoCourseList);
        BackFunc();
      })
      .OnRows([this, &f, UserId, CurentUser](TMemTable& t) {
        // The course list is followed by the list target div; the first load shows homework of
        // every course.
        f.JsRun(CreateParentHomeworkCourse(t) + "<div id='homeworkparent'></div>", kFirstTabContent,
                false, false);
        Drowparenthomework(UserId, CurentUser, kAllCoursesValue);
      })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

void THomework::Drowparenthomework(const std::string& UserId, int CurentUser,
                                   const std::string& CrsId) {
  TFunctions& f = form_.Functions;
  // The all-courses value changes both the empty message and the course chips on cards.
  const bool all = CrsId == kAllCoursesValue;
  form_.Requester
      .Request({"StudentHomwork",
                {{"ID", UserId},
                 {"Rool", std::to_string(CurentUser)},
                 {"Course", CrsId},
                 {"StudentUserId", form_.CurentStudentId}},
                kKindOp})
      .OnEmpty([&f, all] {
        f.CardDoesNotExistCreate(all ? kNoOpenHomework : kNoCourseHomework, kParentList, "");
      })
      .OnRows([this, &f, all](TMemTable& t) {
        f.JsRun(Createparenthomework(ReadStudentHomeworkRows(t), all, IsLocal(), Today(), &pages_,
                                     UnsentAnswers()),
                kParentList, false, false);
      })
      .OnFailCard(kListLoadFailed, kParentList)
      .Send();
}

void THomework::StdHomeWorkAnswer(int HomerkId, int flag) {
  ForgetChosenFile();
  const std::string id = std::to_string(HomerkId);
  // Flag 0 opens an empty form without asking the server; any other flag loads the stored answer
  // first.
  if (flag == 0) {
    CreateStdHomeworkAnswer(id, "0", nullptr);
    return;
  }
  TFunctions& f = form_.Functions;
  form_.Requester
      .Request(
          {"HomeworkStdAnswer", {{"HmwrkId", id}, {"StdUserId", AnsweringStudent()}}, kKindOpLower})
      .OnEmpty([this, id] { CreateStdHomeworkAnswer(id, "0", nullptr); })
      .OnRows([this, id](TMemTable& t) {
        auto rows = ReadAnswerRows(t);
        // Only the first answer row is used, and its id only when all digits; otherwise "0" makes
        // the form a new answer.
        const std::string answerId = IsDigits(rows.front().AnswerId) ? rows.front().AnswerId : "0";
        CreateStdHomeworkAnswer(id, answerId, &rows.front());
      })
      // An answer that could not be read is not an answer that does not
      // exist: an empty form would send a second answer.
      .OnFail([&f] { f.Toast(std::string(kConnectionFailedToast)); })
      .Send();
}

void THomework::CreateStdHomeworkAnswer(const std::string& HomerkId, const std::string& AnswerId,
                                        const THomeworkAnswerRow* answer) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("پاسخ به تکلیف", kEditPopupTitle);
  f.JsRun(CreateStdHomeworkAnswerForm(HomerkId, AnswerId, answer), kEditPopupContent, false, false);
  f.OpenPopUp(kEditPopup);
  // The place is pushed after the popup opens, and only when not already on top.
  navigation_.PushUnlessOnTop(kPlaceHomeworkAnswer);
}

void THomework::SabtOrEditStdTaklifAnswer(const std::string& Description,
                                          const std::string& HmwAnswFileN,
                                          const std::string& HmwkAnswerId,
                                          const std::string& HmwkId) {
  // Both ids must be all digits before anything is queued; otherwise a dialog asks to try again.
  if (!IsDigits(HmwkId) || !IsDigits(HmwkAnswerId)) {
    LogError("SabtOrEditStdTaklifAnswer", "not a homework and answer id");
    form_.Functions.Dialog(std::string(kTryAgainDialog));
    return;
  }
  // The page's "NULL" text stands for no answer text.
  const std::string text = Description == "NULL" ? "" : Description;
  const std::string keep = HmwAnswFileN == kNoFileChosen ? "" : Trimmed(HmwAnswFileN);
  const std::string student = AnsweringStudent();
  const auto queue = [this, text, HmwkAnswerId, HmwkId, student](const std::string& file) {
    // An answer to the same homework still kept is superseded by this one.
    for (const auto& kept : answers_.Kept()) {
      // A kept answer of another homework, or one the queue would not delete, is left alone.
      if (ParamOf(kept.Request, kHomeworkIdField) != HmwkId || !answers_.Delete(kept.Number))
        continue;
      // The superseded answer's kept upload is forgotten unless it is the file this answer names.
      if (const std::string old = ParamOf(kept.Request, kAnswerFileField); old != file)
        files_.ForgetKeptUpload(old);
    }
    // Kept on disk before it leaves: stored by the server or still here.
    answers_.Send({std::string(kAnswerProcedure),
                   {{std::string(kHomeworkIdField), HmwkId},
                    {"HomwrkAnswrId", HmwkAnswerId},
                    {"HomwrkAnswrStdId", student},
                    {"HomwrkAnswrText", text},
                    {std::string(kAnswerFileField), file}},
                   kKindEx});
  };
  // Without a server the chosen file waits on disk with the answer, and
  // reaches the file server before the answer goes.
  const auto keepForLater = [this, queue](const std::string& name) {
    // Copies the chosen file to disk under the given name. If that fails, the answer is not queued
    // and a toast asks to try again.
    if (!files_.KeepChosenForLater(name)) {
      form_.Functions.Toast(kTryAgainToast);
      return;
    }
    queue(name);
  };
  // Out of reach with a file chosen: the upload is skipped and the file is kept under a new
  // attachment name, to be sent before the answer.
  if (!files_.FileNameTemp.empty() && form_.Requester.OutOfReach())
    return keepForLater(files_.NewAttachmentName());
  // Otherwise the attachment goes first. Queueing gets its file name; keepForLater takes over when
  // the upload cannot go now.
  attachment_.Send(files_, keep, queue, keepForLater);
}

// Called by the queue for each answer's end; asked tells whether the page sent it now or the queue
// retried it later.
void THomework::AnswerEnded(const TQueuedSend& send, SendEnd end, bool asked) {
  // Later answers are the queue's: the form that sent the answer is gone.
  if (!asked) return;
  TFunctions& f = form_.Functions;
  const std::string id = ParamOf(send.Request, kHomeworkIdField);
  switch (end) {
    case SendEnd::Stored:
      attachment_.Saved();
      f.Toast(kAnswerSentToast);
      // The card's link now opens the stored answer, never a second new one.
      f.SetOnclick("TaklifJadidBtn" + id, "StdAnswerTaklifOnclick", id + ",-1");
      BackFunc();
      break;
    case SendEnd::Waits:
      // The file is on the file server already; the answer names it when it goes.
      attachment_.Saved();
      f.Toast(kAnswerWaitsToast);
      BackFunc();
      break;
    case SendEnd::Refused:
      // Said under the failure's scope: an error answer says what failed.
      f.Dialog(f.FailureText(kTryAgainDialog));
      break;
  }
}

// Maps each kept answer's homework id to its Held flag for the cards' chips; a later kept answer
// of the same homework overwrites an earlier one.
TUnsentAnswers THomework::UnsentAnswers() {
  TUnsentAnswers out;
  for (const auto& kept : answers_.Kept()) out[ParamOf(kept.Request, kHomeworkIdField)] = kept.Held;
  return out;
}

}  // namespace kelvo
