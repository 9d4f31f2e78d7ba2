/*
 * Builds the markup of the online-class screens and runs the feature behind them: the list of a
 * weekday's classes, the create and edit form, the cancelled-date sheet, attendance, access
 * rights, recordings, the running-meetings summary and the waiting room. TOnlineClasses registers
 * the page's commands, asks the server and writes the returned markup into fixed page elements by
 * id. OnlineClassListDrow loads OnlineClassMemTable, and the later steps (edit, join, cancel,
 * recordings, status) find their class by moving that table's cursor with LocateClass, so the list
 * must be loaded first. Joining goes from the start-time check to an optional meeting creation,
 * then either to the browser or to a waiting room that polls on a timer. Background fetches report
 * back on the UI thread and are dropped once the feature is gone or a sign-out has bumped
 * session_.
 */
#include "classes/OnlineClasses.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "net/ApiRequest.h"
#include "net/RowId.h"
#include "screens/Fab.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/CommandTable.h"
#include "web/Functions.h"
#include "web/PageCommand.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

// A deputy signs in as a manager (4); 6 is the deputy's own code.
constexpr int kDeputyRole = 6;

// Ids of page elements the markup and the SimpleJsRun calls address. kListHolder has the same
// value as the div that OnlineClassListDaySelectCreate emits, and every list, empty card or retry
// card of the list is written into it.
constexpr const char* kListHolder = "OnlClsListPlcHolder";
// The cancel sheet's inner part; CancelSheet emits it with this id, and the cancel-date form and
// the cancelled-date list both replace its content.
constexpr const char* kSheetInner = "OnlClss-sheet-modal-inner";
constexpr const char* kPeopleList = "OnlClssPrtcpntStdList";
constexpr const char* kTitle = "کلاس آنلاین";
constexpr const char* kNoClasses = "متاسفانه کلاس آنلاینی برای مشاهده موجود نمی باشد";
constexpr const char* kNoTeachers = "برای مدرسه شما معلمی تعریف نشده است.";
constexpr const char* kTryAgain = "لطفا دوباره تلاش نمایید.";
constexpr const char* kNotRunningWebinar =
    "وبینار مدنظر هنوز آغاز نشده است. لطفا چند لحظه بعد دوباره تلاش نمایید.";
constexpr const char* kNoneRunningToast = "در حال حاضر هیچ کلاسی در حال برگزاری نمیباشد";
constexpr const char* kChooseToday =
    "برای مشاهده لیست کلاس های در حال اجرا لطفا از قسمت روز،  امروز را انتخاب نموده دوباره تلاش "
    "کنید.";
constexpr const char* kInstallText =
    "لطفا برای شرکت در کلاس آنلاین مرورگر گوگل کروم را نصب نمایید در غیر این صورت در کلاس آنلاین "
    "دچار مشکل خواهید شد.";
// The address the install dialog's first button opens when no known browser could be started.
constexpr const char* kChromeDownload = "https://www.google.com/chrome/";
// The stop-date input: CreateNewOnlineClass emits a picker field with this id, and
// OnlineClassTeacherslist builds its calendar on it and fills it when editing.
constexpr const char* kStopDateInput = "demo-jcalendar-default2";
// The start-time input of StartTimeField; the page's own time wheels write into it.
constexpr const char* kStartTimeInput = "OnlClssStartTime";

// Left-pads with zeros to width and clamps negatives to 0: Digits(830, 4) is "0830" and Digits(-5,
// 4) is "0000"; a number longer than width is kept whole.
std::string Digits(std::int64_t n, std::size_t width) {
  std::string s = std::to_string(n < 0 ? 0 : n);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

// Stored times are integers such as 830 for half past eight; padding to four digits gives TimeMask
// a fixed hhmm to format.
std::string ShownTime(std::int64_t hhmm) {
  return TimeMask(Digits(hhmm, 4), true);
}
// Dates are stored as yyyymmdd integers; padding to eight digits hands DateMask the full form even
// when the stored number is shorter.
std::string ShownDate(std::int64_t yyyymmdd) {
  return DateMask(Digits(yyyymmdd, 8), true);
}
std::string Minutes(std::int64_t n) {
  return std::to_string(n) + " دقیقه";
}

// hmm or hhmm of a time of day, as the start time is stored.
bool IsClockTime(std::string_view hhmm) {
  // Only three or four ASCII digits get past this test, so stoi never meets a sign or a letter;
  // 830 splits into hour 8 and minute 30 and passes, 2460 fails on the minutes and 2400 on the
  // hour. A time with a colon must have it stripped first, as OnlineClassSabtOrEdit does.
  if (hhmm.size() < 3 || hhmm.size() > 4 ||
      !std::all_of(hhmm.begin(), hhmm.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int n = std::stoi(std::string(hhmm));
  return n / 100 < 24 && n % 100 < 60;
}

// These read a column of the row handed in, not of the table's current record, so they serve loops
// over AllRows.
std::string Str(const TMemTable& t, const TMemTable::Row& row, std::string_view column) {
  return t.ValueIn(row, column).AsString();
}
std::int64_t Int(const TMemTable& t, const TMemTable::Row& row, std::string_view column) {
  return t.ValueIn(row, column).AsInteger();
}

// Seven options valued 1 to 7 with their weekday names; the one equal to selected is marked, and a
// selected outside 1..7 marks none.
std::vector<Option> DayOptions(int selected) {
  std::vector<Option> out;
  for (int d = 1; d <= 7; ++d)
    out.push_back({std::to_string(d), OnlineClassDayName(d), d == selected});
  return out;
}

// The teacher list's item of one online class; rows are the class's rows.
struct TClassItem {
  // today holds the server's TmpDate in the same yyyymmdd form as from and to, so TeacherItem can
  // compare the three as plain integers.
  std::int64_t id = 0;
  std::string title, teacher, classes, courses;
  std::int64_t day = 0, start = 0, duration = 0, from = 0, to = 0, today = 0;
};

// The state chip comes from integer comparisons: to below today marks the class as expired, today
// below from marks it as not started yet, and any day in between gets no chip. Staff see class and
// teacher before the course; a teacher sees only the course.
ListRow TeacherItem(const TClassItem& c, int role) {
  const bool staff = role == kManager || role == kDeputyRole;
  Html state;
  if (c.to < c.today)
    state = Chip("انقضاء تاریخ", Tone::Bad);
  else if (c.today < c.from)
    state = Chip("تاریخ شروع فرا نرسیده", Tone::Warn);
  std::string who = "درس : " + c.courses;
  if (staff) who = "کلاس : " + c.classes + " · دبیر : " + c.teacher + " · " + who;
  // The row id OnlClssId-<id> is the element OnlineClassDelete empties after a successful delete,
  // so the two spellings must stay in step.
  return {.id = "OnlClssId-" + std::to_string(c.id),
          .title = c.title,
          .subtitle = who,
          .text = "روز : " + OnlineClassDayName(static_cast<int>(c.day)) +
                  " · شروع : " + ShownTime(c.start) + " · مدت : " + Minutes(c.duration) + " · از " +
                  ShownDate(c.from) + " تا " + ShownDate(c.to),
          // The action sheet names the class by the title it is given.
          .onTap = Action::Page("OnlClssVerticalButtonsDialog", {role, c.id, c.title}),
          .trailing = state};
}

// The sheet the teacher list carries for cancelling a date, first drawn with an empty class id;
// OnlClssCanselSheet later rewrites its inner part for the chosen class.
Html CancelSheet() {
  return Element("div")
      .Class("sheet-modal kv-cancel-sheet")
      .Id("OnlClssIdSheet")
      .Children({
          Element("div")
              .Class("toolbar kv-sheet-bar")
              .Child(Element("div")
                         .Class("toolbar-inner")
                         .Children({
                             Element("div").Class("right").Child(IconButton(
                                 "arrow_forward", "بازگشت", Action::Command("BackFunc"))),
                             Element("div").Class("left").Child(
                                 ButtonHtml({.kind = ButtonKind::Link,
                                             .label = "ثبت",
                                             .action = Action::Page("GetOnlClssCanselDate")})),
                         })),
          Element("div")
              .Class("sheet-modal-inner")
              .Id("OnlClss-sheet-modal-inner")
              .Child(OnlineClassCancelDateCreate("")),
      });
}

// A labelled field the form pieces have no shape for: the same row.
Html Labelled(const std::string& caption, const Html& field) {
  return Element("li")
      .Class("item-content item-input kv-field")
      .Child(Element("div")
                 .Class("item-inner")
                 .Child(Element("div").Class("item-title item-label").Add(caption))
                 .Child(Element("div").Class("item-input-wrap").Child(field)));
}

// A left-to-right text field whose tap runs the given page action, which opens that field's
// calendar.
Html PickerField(const std::string& id, const std::string& label, const Action& open) {
  return TextField(
      {.id = id, .label = label, .placeholder = "تاریخ را وارد کنید", .ltr = true, .onTap = open});
}

// The start time, chosen on the form's own wheels (onlineclass.js); its own
// id, so that no other screen's field answers for it.
Html StartTimeField() {
  // Read-only, so typing cannot change it; OnlineClassTeacherslist sets it through the page's
  // OnlineClassStartTimeSet after the form is drawn.
  return Labelled("ساعت شروع", Element("input")
                                   .Id(kStartTimeInput)
                                   .Class("kv-ltr")
                                   .Attr("type", "text")
                                   .Flag("readonly")
                                   .Attr("aria-label", "ساعت شروع"));
}

// Tapping opens the page's keypad for this input. value prefills it when editing and is empty for
// a new class; the page hands the number to OnlineClassSabtOrEdit as OnlClssDuration.
Html DurationField(const std::string& value) {
  return Labelled("مدت زمان (دقیقه)",
                  Element("input")
                          .Id("OnlClssDuration")
                          .Class("kv-ltr")
                          .Attr("type", "number")
                          .Flag("required")
                          .Flag("validate")
                          .Attr("pattern", "[0-9]*")
                          .Attr("min", "10")
                          .Attr("max", "181")
                          .Attr("data-error-message", "بازه زمانی مد نظر رعایت نشده است!")
                          .Attr("value", value)
                          .Attr("aria-label", "مدت زمان (دقیقه)")
                          .On("click", Action::Page("KeyPad", {"#OnlClssDuration"}))
                          .Done() +
                      Element("div").Class("kv-meta").Add(
                          "*مدت زمان هر کلاس حداقل 10 و حداکثر 180 دقیقه میباشد."));
}

// The classes the online class is held for, each with its course select.
Html ClassTable(const TMemTable& classes) {
  // One row per listed class: a checkbox whose value and id carry the class id, the class name,
  // and an empty span CrsListClass<id> that OnlineClassCourselist later fills with that class's
  // course select. Rows whose ClassId IdOf cannot read are skipped.
  Table table{.id = "OnlClssClassTable", .headers = {"", "کلاس", "درس"}};
  for (const auto& row : classes.AllRows()) {
    const auto id = IdOf(classes, row, "ClassId", "CreateNewOnlineClass");
    if (!id) continue;
    const std::string n = std::to_string(*id);
    table.rows.push_back({
        Element("input")
            .Attr("type", "checkbox")
            .Attr("name", "OLNCCheckBox")
            .Attr("value", n)
            .Id("OLNC" + n)
            .Attr("aria-label", Str(classes, row, "ClassName"))
            .On("change", Action::Page("OnlineClassCheckBox", {*id})),
        Text(Str(classes, row, "ClassName")),
        Element("span").Id("CrsListClass" + n),
    });
  }
  // The check-all box shares the name OLNCCheckBox with the row boxes; the page's CheckAll is
  // given that name and the per-box handler to run for each box.
  const Html all =
      Element("label")
          .Class("kv-check-all")
          .Child(
              Element("input")
                  .Attr("type", "checkbox")
                  .Attr("name", "OLNCCheckBox")
                  .Id("OLNCCheckAll")
                  .On("change", Action::Page("CheckAll", {"OLNCCheckBox", "OnlineClassCheckBox"})))
          .Add("همه کلاس ها");
  return all + TableHtml(table);
}

// Whether the teacher is in and the meeting recorded: each a whole sentence,
// its tone repeating what the words say.
Html MeetingStates(const TRunningMeeting& m) {
  return Element("div")
      .Class("kv-meeting-states")
      .Children({
          m.moderatorCount != 0 ? Chip("معلم حضور دارد", Tone::Good)
                                : Chip("معلم حضور ندارد", Tone::Bad),
          m.recording ? Chip("جلسه ضبط میشود", Tone::Good) : Chip("جلسه ضبط نمی شود", Tone::Bad),
      });
}

}  // namespace

// Days run 1 to 7 while WeekdayName takes 0 to 6, hence Day - 1; a day outside the range gives an
// empty name instead of calling WeekdayName with it.
std::string OnlineClassDayName(int Day) {
  return Day >= 1 && Day <= 7 ? std::string(WeekdayName(Day - 1)) : "";
}

// Escapes the text first, then drops carriage returns and writes each newline as the character
// references of CR and LF, so "a\r\nb" becomes "a&#13;&#10;b". The next search starts at the
// replacement, which holds no raw newline, so each newline is replaced once.
std::string TextAreaText(const std::string& text) {
  std::string s = EscapeUserText(text);
  std::erase(s, '\r');
  for (std::size_t at = s.find('\n'); at != std::string::npos; at = s.find('\n', at))
    s.replace(at, 1, "&#13;&#10;");
  return s;
}

// The day select is always drawn; staff also get a class select whose preselected first option
// "-1" stands for all classes, the same -1 that OnlineClassListCreateForTeacher reads as no
// filter. The list holder follows, for OnlineClassListDrow to fill.
Html OnlineClassListDaySelectCreate(int Day, bool staff, const TMemTable& classes) {
  std::vector<Html> rows{Select({.id = "DaySelect", .label = "روز"}, DayOptions(Day),
                                Action::Page("DaySelectOnChange"))};
  if (staff) {
    std::vector<Option> options{{"-1", "همه", true}};
    for (const auto& row : classes.AllRows())
      if (const auto id = IdOf(classes, row, "ClassId", "OnlineClassListDaySelectCreate"))
        options.push_back({std::to_string(*id), Str(classes, row, "ClassName")});
    rows.push_back(Select({.id = "ClassSelect", .label = "کلاس"}, options,
                          Action::Page("OnlineClassCallFilterClass")));
  }
  return Element("div").Class("kv-day-filter").Child(FormList(rows)).Done() +
         Element("div").Id("OnlClsListPlcHolder");
}

// The button sends OnlineClassOpenUrl with TestFlag 1, which starts a practice class; the id given
// is only written to the log on that path.
Html OnlnClssCreateTestCard(std::int64_t OnlClssId) {
  return CardHtml(
      {.body = Paragraph("برای ایجاد کلاس آزمایشی جهت تمرین و تست روی دکمه مقابل کلیک کنید"),
       .footer = ButtonHtml({.kind = ButtonKind::Secondary,
                             .label = "شروع تست",
                             .action = Action::Command("OnlineClassOpenUrl", {OnlClssId, 1}),
                             .id = "OnlClssTestBtn",
                             .small = true})});
}

Html OnlineClassListCreateForTeacher(TMemTable& MemTable, int ClassId, int role) {
  // ClassId -1 shows every row; any other value keeps the rows whose OnlClssClassId text equals
  // it, and the filter stays on the table for later walks until something turns it off.
  if (ClassId == -1) {
    MemTable.SetFiltered(false);
  } else {
    const std::string wanted = std::to_string(ClassId);
    MemTable.SetFilter([wanted](const TMemTable& t, const TMemTable::Row& row) {
      return t.ValueIn(row, "OnlClssClassId").AsString() == wanted;
    });
    MemTable.SetFiltered(true);
  }
  std::vector<TClassItem> items;
  std::string lastCourse, lastClass;
  // The server gives one row per class and course pair of an online class; consecutive rows with
  // the same OnlClssId are folded into one item.
  for (MemTable.First(); !MemTable.Eof(); MemTable.Next()) {
    const auto id = IdOf(MemTable, "OnlClssId", "OnlineClassListCreateForTeacher");
    if (!id) continue;
    const std::string course = MemTable.AsString("CrsId");
    const std::string cls = MemTable.AsString("OnlClssClassId");
    // A new item starts whenever the id differs from the last item's, so rows of one class merge
    // only when they are adjacent.
    if (items.empty() || items.back().id != *id) {
      TClassItem c;
      c.id = *id;
      c.title = MemTable.AsString("OnlClssTitle");
      c.teacher = MemTable.AsString("TeacherName");
      c.classes = MemTable.AsString("ClassName");
      c.courses = MemTable.AsString("CrsName");
      c.day = MemTable.AsInteger("OnlClssStartDay");
      c.start = MemTable.AsInteger("OnlClssStartTime");
      c.duration = MemTable.AsInteger("OnlClssDuration");
      c.from = MemTable.AsInteger("OnlClssStartDate");
      c.to = MemTable.AsInteger("OnlClssStopDate");
      c.today = MemTable.AsInteger("TmpDate");
      items.push_back(std::move(c));
    } else {
      // A course or class name is appended only when its id differs from the previous row's: rows
      // (course 3, class 1), (course 3, class 2) list course 3 once and both classes, while a
      // third row (course 4, class 1) appends course 4 and class 1 again.
      if (course != lastCourse) items.back().courses += "، " + MemTable.AsString("CrsName");
      if (cls != lastClass) items.back().classes += "، " + MemTable.AsString("ClassName");
    }
    lastCourse = course;
    lastClass = cls;
  }
  // An empty Html tells OnlineClassCallFilterClass to draw the no-classes card instead.
  if (items.empty()) return {};
  std::vector<ListRow> rows;
  for (const auto& c : items) rows.push_back(TeacherItem(c, role));
  // The practice card takes the first item's id, which the practice path does not use; the cancel
  // sheet is appended so the action sheet can open it.
  return OnlnClssCreateTestCard(items.front().id) + List(rows, {.media = true}) + CancelSheet();
}

// One card per row, without folding; a non-empty OCCtDate marks the class as cancelled on the date
// shown, which is the row's TmpDate.
Html OnlineClassListCreateForOthers(TMemTable& MemTable) {
  std::vector<Html> cards;
  for (MemTable.First(); !MemTable.Eof(); MemTable.Next()) {
    const auto id = IdOf(MemTable, "OnlClssId", "OnlineClassListCreateForOthers");
    if (!id) continue;
    const bool cancelled = !MemTable.AsString("OCCtDate").empty();
    cards.push_back(CardHtml(
        {.id = "OnlClssId-" + std::to_string(*id),
         .title = MemTable.AsString("OnlClssTitle"),
         .headerExtra = cancelled ? Chip("لغو برگزاری", Tone::Bad) : Html(),
         .body =
             Facts(LabelValue("درس :", MemTable.AsString("CrsName")) +
                   LabelValue("تاریخ برگزاری :", ShownDate(MemTable.AsInteger("TmpDate"))) +
                   LabelValue("ساعت شروع :", ShownTime(MemTable.AsInteger("OnlClssStartTime"))) +
                   LabelValue("مدت زمان :", Minutes(MemTable.AsInteger("OnlClssDuration")))),
         .footer = ButtonRow({
             ButtonHtml({.label = "شروع کلاس",
                         .action = Action::Command("OnlineClassOpenUrl", {*id, 0}),
                         .small = true}),
             ButtonHtml({.kind = ButtonKind::Secondary,
                         .label = "جلسات ضبط شده",
                         .action = Action::Command("OnlineClassRecordedUrl", {*id}),
                         .small = true}),
         })}));
  }
  return Join(cards);
}

// editing holds the rows of the class being edited and is empty for a new class. Only the first
// row supplies the title, day, duration and teacher; the class and course choices are set
// afterwards by page calls in OnlineClassTeacherslist.
Html CreateNewOnlineClass(const TMemTable& teachers, const TMemTable& classes,
                          const std::vector<TMemTable::Row>& editing, const TMemTable& editingTable,
                          int role, std::int64_t userId, int today) {
  const TMemTable::Row* first = editing.empty() ? nullptr : &editing.front();
  auto value = [&](std::string_view column) {
    return first ? Str(editingTable, *first, column) : std::string();
  };
  // The weekday select shows the stored day when editing and today's weekday for a new class.
  const int day = first ? static_cast<int>(Int(editingTable, *first, "OnlClssStartDay")) : today;
  std::vector<Option> teacherOptions;
  for (const auto& row : teachers.AllRows()) {
    const auto id = IdOf(teachers, row, "TeachId", "CreateNewOnlineClass");
    if (!id) continue;
    // A teacher is offered only the teacher row whose UserId is their own; other roles get every
    // teacher, with the edited class's teacher preselected.
    if (role == kTeacher && Int(teachers, row, "UserId") != userId) continue;
    teacherOptions.push_back(
        {std::to_string(*id),
         Str(teachers, row, "UserSname") + " " + Str(teachers, row, "UserLname"),
         first && value("OnlClssTeacherId") == std::to_string(*id)});
  }
  // The hidden label carries -1 for a new class, which OnlineClassSabtOrEdit turns into an insert
  // instead of an update.
  const std::int64_t id = first ? Int(editingTable, *first, "OnlClssId") : -1;
  return FormList({
             TextArea({.id = "OnlClssTitle",
                       .label = "عنوان کلاس",
                       .value = value("OnlClssTitle"),
                       .onInput = Action::Page("height", {"OnlClssTitle"}),
                       .onTap = Action::Page("KeyPad", {"#OnlClssTitle"})}),
             Select({.id = "OnlClssStartDay", .label = "هر هفته"}, DayOptions(day)),
             PickerField("demo-jcalendar-default", "تاریخ شروع", Action::Page("CalendarShow")),
             PickerField("demo-jcalendar-default2", "تاریخ پایان",
                         Action::Page("CustomBuildCalendarShow")),
             StartTimeField(),
             DurationField(value("OnlClssDuration")),
             Select({.id = "OnlClssTeacherId", .label = "معلم کلاس"}, teacherOptions),
         }) +
         ClassTable(classes) +
         Element("label").Class("display-none").Id("OnlClssId").Add(std::to_string(id)) +
         // In line with the fields above it.
         ButtonRow({ButtonHtml({.label = "ثبت",
                                .action = Action::Page("OnlineClassSabtOrEdit"),
                                .id = "OnlClssSaveBtn"})});
}

// The hidden SheetOnlClssId label carries the class id for the page; CancelSheet first draws this
// with an empty id. The link passes the id to OnlineClassCanceledDateList, which turns it into a
// number.
Html OnlineClassCancelDateCreate(const std::string& OnlClssId) {
  return Element("div").Class("block").Children({
      Element("input")
          .Attr("type", "text")
          .Class("display-none")
          .Flag("readonly")
          .Id("jcalendarOnlClss"),
      Element("p")
          .Add("برای لغو برگزاری کلاس آنلاین، تاریخ مد نظر خود را انتخاب نموده سپس روی دکمه ثبت "
               "کلیک نمایید.")
          .Child(
              ButtonHtml({.kind = ButtonKind::Link,
                          .label = "مشاهده لیست  تاریخ های عدم برگزاری",
                          .action = Action::Command("OnlineClassCanceledDateList", {OnlClssId})})),
      Element("label").Class("display-none").Id("SheetOnlClssId").Add(OnlClssId),
      Element("div").Id("OnlClss-calendar-inline-container"),
  });
}

// Rows whose IdOf finds no OCCTId are skipped. A cancelled date on or after the server's TodayDate
// gets a delete button, an earlier one none; both are yyyymmdd integers, so the comparison follows
// calendar order.
Html OnlineClassCanceledDateListCreate(const std::string& OnlClssId, TMemTable& MemTabel) {
  std::vector<ListRow> rows;
  for (MemTabel.First(); !MemTabel.Eof(); MemTabel.Next()) {
    const auto id = IdOf(MemTabel, "OCCTId", "OnlineClassCanceledDateListCreate");
    if (!id) continue;
    const std::int64_t date = MemTabel.AsInteger("OCCtDate");
    const std::string shown = ShownDate(date);
    // The row id OCCtDate<id> is the element OnlineClassCancelTimeDelete empties after a
    // successful delete.
    rows.push_back({.id = "OCCtDate" + std::to_string(*id),
                    // Read as the attendance dates are: the weekday, then its date.
                    .title = std::string(WeekdayOfShamsi(shown)) + " " + shown,
                    .trailing = date >= MemTabel.AsInteger("TodayDate")
                                    ? IconButton("delete", "حذف",
                                                 Action::Page("OnlineClassCancelTimeDelete", {*id}),
                                                 {}, ButtonKind::Destructive)
                                    : Html()});
  }
  return Element("div")
             .Class("block")
             .Children({
                 SectionHeader("لیست تاریخ های لغو برگزاری کلاس"),
                 Paragraph("برای برگزاری کلاس میتوانید تاریخ مد نظر را حذف نمایید."),
                 Element("label").Class("display-none").Id("SheetOnlClssId").Add(OnlClssId),
             })
             .Done() +
         List(rows);
}

// The class id comes from the first row with a nonzero OnlClssPrtcpntOnClssId and goes into the
// select's change action. Counting rows against RecordCount preselects the last row's date, the
// same date OnlineClassParticipantDatesSelect lists first by moving to the last row.
Html OnlineClassParticipantDatesCreate(TMemTable& MemTabel) {
  std::vector<Option> options;
  std::int64_t classId = 0;
  std::size_t n = 0;
  const std::size_t count = MemTabel.RecordCount();
  for (MemTabel.First(); !MemTabel.Eof(); MemTabel.Next()) {
    if (classId == 0) classId = MemTabel.AsInteger("OnlClssPrtcpntOnClssId");
    const std::string date = Digits(MemTabel.AsInteger("OnlClssPrtcpntLoginDate"), 8);
    const std::string shown = DateMask(date, true);
    options.push_back({date, std::string(WeekdayOfShamsi(shown)) + " " + shown, ++n == count});
  }
  return FormList({Select({.id = "OnlineClassDateSelect", .label = "تاریخ"}, options,
                          Action::Page("OnlineClassDateSelectOnChange", {classId}))}) +
         Element("div").Id("OnlClssPrtcpntStdList");
}

// When pic is empty the stored picture name is used as it stands; otherwise pic gives the picture
// for that name and element id.
Html OnlineClassParticipantListCreate(TMemTable& MemTabel, const TPictureSource& pic) {
  std::vector<ListRow> rows;
  for (MemTabel.First(); !MemTabel.Eof(); MemTabel.Next()) {
    const std::string user = std::to_string(MemTabel.AsInteger("UserId"));
    const std::string picId = "img-" + user;
    const std::string picName = MemTabel.AsString("UserPic");
    rows.push_back(
        {.title = MemTabel.AsString("UserSname") + " " + MemTabel.AsString("UserLname"),
         .after = "ساعت ورود : " + ShownTime(MemTabel.AsInteger("OnlClssPrtcpntLoginTime")),
         .picture = pic ? pic(picName, picId) : picName,
         .pictureId = picId});
  }
  return List(rows, {.media = true});
}

// Rows missing a user or class id are skipped. A non-empty OnlClssDndUsrId marks the user as
// barred: the disabled checkbox is left unchecked and the chip takes the bad tone. Tapping the row
// asks the page to change the status for that class and user, and the ids built from the user id
// let ChangeOnlineClassDeniedUserCheckBox update just that row.
Html OnlineClassDeniedUserCreate(TMemTable& MemTabel) {
  std::vector<Html> rows;
  for (MemTabel.First(); !MemTabel.Eof(); MemTabel.Next()) {
    const auto user = IdOf(MemTabel, "UserId", "OnlineClassDeniedUserCreate");
    const auto cls = IdOf(MemTabel, "OnlClssId", "OnlineClassDeniedUserCreate");
    if (!user || !cls) continue;
    const std::string u = std::to_string(*user);
    const bool barred = !MemTabel.AsString("OnlClssDndUsrId").empty();
    rows.push_back(
        Element("li")
            .Id("lI" + u)
            .Class("kv-access")
            .ClassIf(barred, "kv-barred")
            .On("click", Action::Page("ChangeOnlineClassDeniedUserStatus", {*cls, *user}))
            .Child(Element("label")
                       .Class("item-checkbox item-content")
                       .Children({
                           Element("input")
                               .Attr("type", "checkbox")
                               .Flag("disabled")
                               .Id("OCDU" + u)
                               .Flag("checked", !barred),
                           Element("i").Class("icon icon-checkbox").Id("ICON" + u),
                           Element("div")
                               .Class("item-inner")
                               .Children({
                                   Element("div")
                                       .Class("item-title")
                                       .Id("Name" + u)
                                       .Add(MemTabel.AsString("UserSname") + " " +
                                            MemTabel.AsString("UserLname")),
                                   Element("div")
                                       .Class("item-after")
                                       .Child(Element("span")
                                                  .Id("OCDUState" + u)
                                                  .Class("chip kv-chip")
                                                  .Class(barred ? "kv-tone-bad" : "kv-tone-good")
                                                  .Add(barred ? "غیر مجاز" : "مجاز")),
                               }),
                       })));
  }
  return Element("div").Class("list kv-list").Child(Element("ul").Children(rows));
}

// Trims whitespace from both ends, then the whole rest must parse as a non-negative integer: " 12
// " gives SizeInWords(12), while "", "12kb", "-3" or a number too large for int64 give the
// unknown-size text.
std::string RecordingSizeText(std::string_view RcrdSize) {
  std::string_view digits = RcrdSize;
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
    digits.remove_prefix(1);
  while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back())))
    digits.remove_suffix(1);
  std::int64_t bytes = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bytes);
  if (ec != std::errc() || end != digits.data() + digits.size() || bytes < 0) return "نامشخص";
  return SizeInWords(static_cast<std::uint64_t>(bytes));
}

// Each row sends the record's id to OnLClssRecordedUrlOpen, which looks the address up in
// recordings_.
Html OnlClssRecordsList(const std::vector<KlvOnlClssRecrdList>& RcrdList) {
  std::vector<ListRow> rows;
  for (const auto& r : RcrdList)
    rows.push_back({.title = "تاریخ برگزاری : " + RecordingShamsiDate(r.RcrdDate),
                    .subtitle = "حجم : " + RecordingSizeText(r.RcrdSize),
                    .after = "مشاهده",
                    .onTap = Action::Command("OnLClssRecordedUrlOpen", {r.RcrdId})});
  return List(rows, {.media = true});
}

// Only meetings whose meetingID is among knownMeetings, the ids OnlineClassesStatus gathers from
// the listed classes, are shown and counted; total adds up their participantCount. When none
// match, an empty-state card follows the summary card.
Html OnlineClassesStatusCreate(const std::vector<TRunningMeeting>& meetings,
                               const std::set<std::string>& knownMeetings) {
  std::vector<Html> cards;
  int shown = 0;
  std::int64_t total = 0;
  for (const auto& m : meetings) {
    if (!knownMeetings.count(m.meetingID)) continue;
    ++shown;
    total += m.participantCount;
    cards.push_back(
        CardHtml({.title = m.meetingName,
                  .body = Facts(LabelValue("دبیر :", m.teacher) +
                                LabelValue("تعداد حاضران :", std::to_string(m.participantCount)) +
                                MeetingStates(m))}));
  }
  if (shown == 0) cards.push_back(EmptyState("در حال حاضر هیچ کلاسی در حال برگزاری نمی باشد."));
  return (CardHtml({.title = "کلاس های در حال برگزاری",
                    .headerExtra = IconButton("refresh", "به روز رسانی",
                                              Action::Command("OnlineClassesStatusUrlGet")),
                    .body = Paragraph("تعداد کلاس : " + std::to_string(shown)) +
                            Paragraph("تعداد کل حاضرین : " + std::to_string(total))}) +
          Join(cards));
}

// startTime arrives already formatted; the card's only button runs BackFunc, which leaves the edit
// place and so closes the waiting room.
Html OnlineClassWaitingCard(const std::string& title, const std::string& startTime) {
  return CardHtml(
      {.id = "OnlClssWaitingCard",
       .body =
           Element("div")
               .Class("kv-waiting")
               .Children({
                   Icon("hourglass_empty"),
                   Paragraph("معلم شما هنوز وارد کلاس نشده است."),
                   SectionHeader(title),
                   Element("p")
                       .Add("ساعت شروع کلاس : ")
                       .Child(
                           Element("span").Id("OnlClssWaitingTime").Class("kv-ltr").Add(startTime)),
                   Meta("به محض شروع کلاس توسط معلم، کلاس به طور خودکار باز می شود."),
               }),
       .footer = ButtonHtml({.kind = ButtonKind::Secondary,
                             .label = "انصراف",
                             .action = Action::Command("BackFunc"),
                             .small = true})});
}

// ---- the feature ----

struct TOnlineClasses::TWaiting {
  // The class address opened once the teacher is in.
  std::string url;
  // The address asked on each timer tick whether the meeting is running.
  std::string checkUrl;
  // True while a poll is out, so a slow answer does not let later ticks start more polls.
  bool asking = false;
};

// The timer calls PollWaitingRoom every kWaitingRoomPollMs through the UI services;
// OpenWaitingRoom enables it. Commands and back actions are registered once, here.
TOnlineClasses::TOnlineClasses(const TFeatureShell& shell)
    : form_(shell.Form),
      navigation_(shell.Navigation),
      files_(shell.Files),
      waitingTimer_(form_.Services().Ui, kWaitingRoomPollMs) {
  waitingTimer_.OnTimer = [this] { PollWaitingRoom(); };
  RegisterHandlers();
  RegisterPlaces();
}

TOnlineClasses::~TOnlineClasses() {
  *alive_ = false;
  // Stopping the timer keeps a later tick from calling PollWaitingRoom on an object that is being
  // destroyed.
  waitingTimer_.SetEnabled(false);
}

// Each registered name is the command that the markup's Action::Command sends, and the page calls
// the matching method with its arguments.
void TOnlineClasses::RegisterHandlers() {
  CommandTable& c = form_.Commands();
  c.Register("OnlineClassCall", this, &TOnlineClasses::OnlineClassCall);
  c.Register("OnlineClassCallFilterClass", this, &TOnlineClasses::OnlineClassCallFilterClass);
  c.Register("OnlineClassCourselist", this, &TOnlineClasses::OnlineClassCourselist);
  c.Register("OnlineClassSabtOrEdit", this, &TOnlineClasses::OnlineClassSabtOrEdit);
  c.Register("OnlineClassSelectForUpdate", this, &TOnlineClasses::OnlineClassSelectForUpdate);
  c.Register("OnlineClassDelete", this, &TOnlineClasses::OnlineClassDelete);
  c.Register("OnlineClassOpenUrl", this, &TOnlineClasses::OnlineClassOpenUrl);
  c.Register("OnlineClassCancel", this, &TOnlineClasses::OnlineClassCancel);
  c.Register("OnlineClassCancelTimeInsertUpdate", this,
             &TOnlineClasses::OnlineClassCancelTimeInsertUpdate);
  c.Register("OnlClssCanselSheet", this, &TOnlineClasses::OnlClssCanselSheet);
  c.Register("OnlineClassCanceledDateList", this, &TOnlineClasses::OnlineClassCanceledDateList);
  c.Register("OnlineClassCancelTimeDelete", this, &TOnlineClasses::OnlineClassCancelTimeDelete);
  c.Register("OnlineClassCancelSheetBack", this, &TOnlineClasses::OnlineClassCancelSheetBack);
  c.Register("OnlineClassParticipantDatesSelect", this,
             &TOnlineClasses::OnlineClassParticipantDatesSelect);
  c.Register("OnlineClassParticipantListSelect", this,
             &TOnlineClasses::OnlineClassParticipantListSelect);
  c.Register("OnlineClassDeniedUserSelect", this, &TOnlineClasses::OnlineClassDeniedUserSelect);
  c.Register("OnlineClassDeniedUserUpdateStatus", this,
             &TOnlineClasses::OnlineClassDeniedUserUpdateStatus);
  c.Register("OnlineClassRecordedUrl", this, &TOnlineClasses::OnlineClassRecordedUrl);
  c.Register("OnLClssRecordedUrlOpen", this, &TOnlineClasses::OnLClssRecordedUrlOpen);
  c.Register("OnlineClassesStatusUrlGet", this, &TOnlineClasses::OnlineClassesStatusUrlGet);
  // A missing day is passed as an empty argument, and any result outside 1..7 becomes today in
  // OnlineClassListDrow; the day select is drawn only when a second argument reads as true.
  form_.Sections.Set("OnlineClassListDrow", [this](const TSectionArgs& a) {
    OnlineClassListDrow(CommandArgToInt(a.empty() ? "" : a[0]),
                        a.size() > 1 && CommandArgToBool(a[1]));
  });
  // Without an argument the form opens for a new class, since -1 means no class is edited.
  form_.Sections.Set("OnlineClassTeacherslist", [this](const TSectionArgs& a) {
    OnlineClassTeacherslist(a.empty() ? -1 : CommandArgToInt(a[0]));
  });
  form_.Sections.Set("OnlineClassesStatusUrlGet", this, &TOnlineClasses::OnlineClassesStatusUrlGet);
}

void TOnlineClasses::RegisterPlaces() {
  TFunctions& f = form_.Functions;
  // Leaving the list closes the first tab's popup, clears its floating button and turns off the
  // class filter, so a later walk or Locate on the table sees every row.
  navigation_.SetBackAction({kPlaceOnlineClasses}, [this, &f](const BackStep&) {
    f.ClosePopUp(kFirstTabPopup);
    f.SimpleJsRun("", kFirstTabFab);
    OnlineClassMemTable.SetFiltered(false);
  });
  // The edit popup holds the form, the lists of one class and the waiting
  // room; leaving it stops the waiting room's questions.
  navigation_.SetBackAction({kPlaceOnlineClassEdit}, [this, &f](const BackStep&) {
    f.ClosePopUp(kEditPopup);
    CloseWaitingRoom();
  });
  // The page closes the list's own sheet; a selector would name the page's
  // empty frame of the same id once the sheet has been opened.
  navigation_.SetBackAction({kPlaceOnlineClassCancelSheet}, [&f](const BackStep&) {
    f.CallPage(PageCallText("OnlClssCanselSheetClose", {}));
  });
  // Back from the cancelled-date list redraws the cancel form of the class kept in cancelSheetId_.
  navigation_.SetBackAction({kPlaceOnlineClassCancelledDates},
                            [this](const BackStep&) { OnlineClassCancelSheetBack(); });
}

// The signed-in role code; a deputy counts as staff together with the manager.
int TOnlineClasses::Role() const {
  return form_.CurentUser;
}
bool TOnlineClasses::IsStaff() const {
  return Role() == kManager || Role() == kDeputyRole;
}
// Today's weekday for the school's UTC offset, in the 1..7 numbering the day select and the
// classes use.
int TOnlineClasses::Today() const {
  return GetDayOfWeek("", form_.Services().Clock, {form_.UTCH, form_.UTCM});
}
std::string TOnlineClasses::SchoolId() const {
  return form_.LogInDetails.AsString("UserSchlId");
}

void TOnlineClasses::ConnectionToast() {
  form_.Functions.Toast(std::string(kConnectionFailedToast));
}

void TOnlineClasses::ShowRetryCard(const std::string& placeHolder, const Action& retry) {
  form_.Functions.CardConnectproblemCreate(kTryAgain, placeHolder, retry);
}

// The cached course list belongs to the previous class or child, so it is emptied.
void TOnlineClasses::ClassOrChildChanged() {
  if (!CourseListMemTable.IsEmpty()) CourseListMemTable.EmptyDataSet();
}

// Bumping session_ makes every background Fetch answer that arrives afterwards be dropped, since
// Fetch compares the session it started in. The waiting room is closed and the cached tables and
// state are cleared so the next user starts empty.
void TOnlineClasses::SignOut() {
  ++session_;
  CloseWaitingRoom();
  teachers_ = TMemTable();
  OnlineClassMemTable.EmptyDataSet();
  CourseListMemTable.EmptyDataSet();
  recordings_.clear();
  listedDay_ = 0;
  cancelSheetId_.clear();
  Browsers.Clear();
}

// Moves OnlineClassMemTable's cursor to the class's row and reports success; callers then read the
// current record. When the first search fails, the filter is switched off and left off, and the
// search runs once more.
bool TOnlineClasses::LocateClass(std::int64_t OnlClssId) {
  TMemTable& t = OnlineClassMemTable;
  if (!t.Active()) return false;
  if (t.Locate("OnlClssId", std::to_string(OnlClssId))) return true;
  // The staff's class filter may hide it.
  t.SetFiltered(false);
  return t.Locate("OnlClssId", std::to_string(OnlClssId));
}

// ---- the list ----

void TOnlineClasses::OnlineClassListDrow(int Day, bool ShowDaySelectFlag) {
  TFunctions& f = form_.Functions;
  // A day outside 1..7 becomes today. listedDay_ remembers the listed day, which
  // OnlineClassesStatusUrlGet requires to be today.
  if (Day < 1 || Day > 7) Day = Today();
  listedDay_ = Day;
  // A teacher's title adds the current class's name, passed through Text before it goes to the
  // page.
  f.SimpleJsRun(
      Role() == kTeacher ? std::string(kTitle) + " " + Text(form_.ClassName).Str() : kTitle,
      kFirstTabTitle);
  f.SimpleJsRun("", kFirstTabFab);
  // OnlineClassCall passes false, so a day change keeps the selects on the page and only the
  // holder below them is refilled.
  if (ShowDaySelectFlag)
    f.SimpleJsRun(OnlineClassListDaySelectCreate(Day, IsStaff(), form_.ClassListMemTable).Str(),
                  kFirstTabContent);
  f.LoadingCardCreate(kTitle, kListHolder);
  // The answer is stored in OnlineClassMemTable, which every later step that works on a listed
  // class reads through LocateClass.
  form_.Requester
      .Request(ApiRequest{"OnlineClassListForKelvoApp",
                          {{"SchId", SchoolId()},
                           {"Rool", std::to_string(Role())},
                           {"ClassId", ListClassId()},
                           {"UserId", std::to_string(form_.UserID)},
                           {"Day", std::to_string(Day)}},
                          kKindOp})
      .Into(OnlineClassMemTable)
      .OnRows([this](TMemTable& rows) { ShowList(rows); })
      .OnEmpty([this] {
        TFunctions& fn = form_.Functions;
        if (IsStaff()) {
          // Staff keep the create button even with no classes, and get a practice card whose id 0
          // the practice path does not use.
          fn.SimpleJsRun(SetFab(Role(), kFabOnlineClass), kFirstTabFab);
          fn.CardDoesNotExistCreate(kNoClasses, kListHolder, "");
          fn.AddTextToDivConcat(OnlnClssCreateTestCard(0).Str(), kListHolder);
        } else {
          fn.CardDoesNotExistCreate(kNoClasses, kListHolder, "");
        }
      })
      // The tile's own command: it clears the online-class badge and, with
      // the popup open, does not enter the place again.
      .OnFail([this] {
        ShowRetryCard(kListHolder, Action::Command("HomeListClick", {1, 1}));
      })
      .Send();
}

std::string TOnlineClasses::ListClassId() const {
  // A parent's list is asked for the child: the student's id goes in the ClassId parameter.
  if (Role() == kParent) return form_.CurentStudentId;
  // A student's class is the one row of his class details, which sign-in
  // loads; only the staff's selector sets the current class.
  if (Role() == kStudent && form_.CurentClassId == 0 && form_.ClassListMemTable.Active() &&
      !form_.ClassListMemTable.IsEmpty())
    return form_.ClassListMemTable.ValueIn(form_.ClassListMemTable.AllRows().front(), "ClassId")
        .AsString();
  // Otherwise the selected class's number, 0 when none is selected.
  return std::to_string(form_.CurentClassId);
}

void TOnlineClasses::ShowList(TMemTable& rows) {
  TFunctions& f = form_.Functions;
  // Staff get both the create and the status buttons; teachers and staff see the folded list,
  // starting unfiltered, and the other roles one card per row.
  if (IsStaff())
    f.SimpleJsRun(SetFab(Role(), kFabOnlineClass) + SetFab(Role(), kFabOnlineStatus), kFirstTabFab);
  if (Role() == kTeacher || IsStaff())
    f.SimpleJsRun(OnlineClassListCreateForTeacher(rows, -1, Role()).Str(), kListHolder);
  else
    f.SimpleJsRun(OnlineClassListCreateForOthers(rows).Str(), kListHolder);
}

void TOnlineClasses::OnlineClassCall(int Day) {
  OnlineClassListDrow(Day, false);
}

// Filters the table already loaded instead of asking the server again; a table that was never
// filled or a filter matching nothing gives the no-classes card.
void TOnlineClasses::OnlineClassCallFilterClass(int ClassId) {
  TMemTable& t = OnlineClassMemTable;
  const Html html = t.Active() ? OnlineClassListCreateForTeacher(t, ClassId, Role()) : Html();
  if (html.Empty())
    form_.Functions.CardDoesNotExistCreate(kNoClasses, kListHolder, "");
  else
    form_.Functions.SimpleJsRun(html.Str(), kListHolder);
}

// ---- the form ----

void TOnlineClasses::OnlineClassTeacherslist(int OnlClssId) {
  // Loads the school's teachers, then draws the form into the edit popup. With an OnlClssId other
  // than -1, the class's rows are collected from OnlineClassMemTable and used to fill it. The page
  // calls come after the markup is written, since they work on its fields.
  TFunctions& f = form_.Functions;
  f.LoadingCardCreate("معلمان", kEditPopupContent);
  form_.Requester.Request(ApiRequest{"TeacherList", {{"ID", SchoolId()}}, kKindOp})
      .Into(teachers_)
      .OnRows([this, OnlClssId](TMemTable& teachers) {
        TFunctions& fn = form_.Functions;
        std::vector<TMemTable::Row> editing;
        TMemTable& classes = OnlineClassMemTable;
        if (OnlClssId != -1 && classes.Active())
          for (const auto& row : classes.AllRows())
            if (classes.ValueIn(row, "OnlClssId").AsInteger() == OnlClssId) editing.push_back(row);
        fn.SimpleJsRun(CreateNewOnlineClass(teachers, form_.ClassListMemTable, editing, classes,
                                            Role(), form_.UserID, Today())
                           .Str(),
                       kEditPopupContent);
        // Both calendars are built before any value is set: the stop-date one on its own input,
        // then the default start-date one.
        fn.CallPage(PageCallText("CustomBuildCalendarCreate", {Quoted(kStopDateInput)}));
        fn.CallPage(PageCallText("CalendarInit", {}));
        const auto setTime = [&fn](const std::string& time) {
          fn.CallPage(PageCallText("OnlineClassStartTimeSet", {Quoted(time)}));
        };
        // A new class starts at 8:00 and leaves the dates empty.
        if (editing.empty()) {
          setTime("8:00");
          return;
        }
        const auto& first = editing.front();
        setTime(ShownTime(classes.ValueIn(first, "OnlClssStartTime").AsInteger()));
        fn.JsRunSetInputValue(ShownDate(classes.ValueIn(first, "OnlClssStartDate").AsInteger()),
                              kDateInput, false);
        fn.JsRunSetInputValue(ShownDate(classes.ValueIn(first, "OnlClssStopDate").AsInteger()),
                              kStopDateInput, false);
        // Each row of the class ticks its class box through the page's handler, passing the class
        // id and the online class id, the same pair OnlineClassCourselist takes to preselect that
        // class's course.
        for (const auto& row : editing)
          fn.CallPage(PageCallText(
              "OnlineClassCheckBox",
              {Bare(std::to_string(classes.ValueIn(row, "OnlClssClassId").AsInteger())),
               Bare(std::to_string(OnlClssId))}));
      })
      .OnEmpty(
          [this] { form_.Functions.CardDoesNotExistCreate(kNoTeachers, kEditPopupContent, ""); })
      .OnFail([this] {
        // The retry runs the create button's command for the role, which opens the form again.
        ShowRetryCard(kEditPopupContent, Action::Command("FabClick", {Role(), kFabOnlineClass}));
      })
      .Send();
}

void TOnlineClasses::OnlineClassCourselist(int OnlClssClassId, int OnlClssId) {
  const std::string cls = std::to_string(OnlClssClassId);
  // A teacher is offered only their own courses for the class; other roles get every course of the
  // school for that class.
  ApiRequest request =
      Role() == kTeacher
          ? ApiRequest{"teacherCourseClass",
                       {{"TeacherID", std::to_string(form_.UserID)}, {"ClassID", cls}},
                       kKindOp}
          : ApiRequest{"CourseListForSchool2", {{"ClassID", cls}}, kKindOp};
  form_.Requester.Request(std::move(request))
      .Into(CourseListMemTable)
      .OnRows([this, cls, OnlClssId](TMemTable& courses) {
        Element select("select");
        select.Id("CrsSelectClass" + cls).Class("kv-course-select").Attr("aria-label", "درس");
        for (const auto& row : courses.AllRows())
          if (const auto id = IdOf(courses, row, "CrsId", "OnlineClassCourselist"))
            select.Child(Element("option")
                             .Attr("value", std::to_string(*id))
                             .Add(Str(courses, row, "CrsName")));
        // The select goes into the class's CrsListClass<id> span from ClassTable.
        form_.Functions.SimpleJsRun(select.Done().Str(), "CrsListClass" + cls);
        const TMemTable& classes = OnlineClassMemTable;
        if (!classes.Active()) return;
        // When editing, the row that matches both the online class and this class gives the course
        // to preselect in the new select.
        for (const auto& row : classes.AllRows())
          if (classes.ValueIn(row, "OnlClssId").AsInteger() == OnlClssId &&
              classes.ValueIn(row, "OnlClssClassId").AsString() == cls)
            form_.Functions.JsRunSetInputValue(classes.ValueIn(row, "CrsId").AsString(),
                                               "CrsSelectClass" + cls, false);
      })
      .OnEmpty([this] { form_.Functions.Toast("برای این کلاس درسی تعریف نشده است."); })
      .Send();
}

void TOnlineClasses::OnlineClassSabtOrEdit(int OnlClssId, const std::string& OnlClssTitle,
                                           const std::string& OnlClssStartDay,
                                           const std::string& OnlClssStartTime, int OnlClssDuration,
                                           int OnlClssTeacherId,
                                           const std::string& OnlClssCrsAndClassLists,
                                           const std::string& OnlClssStartDate,
                                           const std::string& OnlClssStopDate) {
  // Removes one separator and turns the digits into ASCII, so a page value "08:30" becomes "0830".
  auto without = [](std::string s, char c) {
    std::erase(s, c);
    return NumberToAscii(s);
  };
  std::string lists = OnlClssCrsAndClassLists;
  // The page ends the list with a separator.
  if (!lists.empty()) lists.pop_back();
  // With no class and course chosen, a dialog is shown and no request is made.
  if (lists.empty()) {
    form_.Functions.Dialog("لطفا کلاس و درس مربوطه را انتخاب نمایید.");
    return;
  }
  const std::string time = without(OnlClssStartTime, ':');
  // A start time that does not reduce to hmm or hhmm is logged, cut to 40 characters, and refused
  // before anything reaches the server.
  if (!IsClockTime(time)) {
    LogError("OnlineClassSabtOrEdit", "not a start time: " + OnlClssStartTime.substr(0, 40));
    form_.Functions.Dialog("لطفا ساعت شروع کلاس را انتخاب نمایید.");
    return;
  }
  const std::string day = NumberToAscii(OnlClssStartDay);
  std::vector<std::pair<std::string, std::string>> params = {
      {"OnlClssTitle", OnlClssTitle},
      {"OnlClssStartDay", day},
      {"OnlClssStartTime", time},
      {"OnlClssDuration", std::to_string(OnlClssDuration)},
      {"OnlClssTeacherId", std::to_string(OnlClssTeacherId)},
      {"OnlClssCrsAndClassLists", lists}};
  ApiRequest request;
  // -1 inserts a new class under the school; otherwise OnlClssId is placed first and the update
  // procedure is used. Both send the dates without slashes.
  if (OnlClssId == -1) {
    params.push_back({"OnlClssSchlId", SchoolId()});
    params.push_back({"OnlClssStartDate", without(OnlClssStartDate, '/')});
    params.push_back({"OnlClssStopDate", without(OnlClssStopDate, '/')});
    request = ApiRequest{"OnlineClassInsert", {}, kKindOp};
  } else {
    params.insert(params.begin(), {"OnlClssId", std::to_string(OnlClssId)});
    params.push_back({"OnlClssStartDate", without(OnlClssStartDate, '/')});
    params.push_back({"OnlClssStopDate", without(OnlClssStopDate, '/')});
    request = ApiRequest{"OnlineClassUpdateV2", {}, kKindOp};
  }
  for (auto& [name, value] : params) request.params.push_back({name, value});
  // The day to list after saving; a value outside 1..7 falls back to 1.
  int listDay = StrToInt(day);
  if (listDay < 1 || listDay > 7) listDay = 1;
  form_.Requester.Request(std::move(request))
      .OnRows([this, listDay](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "InsertFlag");
        // On success the edit place is left, closing the popup, and the saved class's weekday is
        // listed with its selects; the server's message is shown either way.
        if (answer.Success) {
          navigation_.BackFunc();
          OnlineClassListDrow(listDay, true);
        }
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TOnlineClasses::OnlineClassSelectForUpdate(int OnLClassId) {
  // A class missing from the loaded list is only logged; nothing opens.
  if (!LocateClass(OnLClassId)) {
    LogError("OnlineClasses", "no online class " + std::to_string(OnLClassId) + " in the list");
    return;
  }
  form_.Functions.SimpleJsRun("ویرایش کلاس آنلاین", kEditPopupTitle);
  form_.Functions.OpenPopUp(kEditPopup);
  navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
  // The popup and its place come first, so the loading card and the form are drawn into an open
  // popup.
  OnlineClassTeacherslist(OnLClassId);
}

void TOnlineClasses::OnlineClassDelete(int OnlClssId) {
  const std::string id = std::to_string(OnlClssId);
  form_.Requester.Request(ApiRequest{"OnlineClassDelete", {{"OnlClssID", id}}, kKindOp})
      .OnRows([this, id](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExectedFlag");
        // On success the class's list row, OnlClssId-<id>, is emptied instead of reloading the
        // list.
        if (answer.Success) form_.Functions.SimpleJsRun("", "OnlClssId-" + id);
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

// ---- joining ----

void TOnlineClasses::OnlineClassOpenUrl(int OnlClssId, int TestFlag) {
  // TestFlag 1 starts a practice class for the user and school; any other value joins the listed
  // class.
  const bool practice = TestFlag == 1;
  std::string checkUrl;
  // The class as it was when the user chose it, for the waiting card.
  std::pair<std::string, std::string> joining;
  ApiRequest request;
  if (practice) {
    request = ApiRequest{"OnlineClassTestStart",
                         {{"UserId", std::to_string(form_.UserID)}, {"SchlId", SchoolId()}},
                         kKindOp};
  } else {
    // A class no longer in the list redraws today's list and shows the connection toast.
    if (!LocateClass(OnlClssId)) {
      OnlineClassListDrow(Today(), true);
      ConnectionToast();
      return;
    }
    const TMemTable& t = OnlineClassMemTable;
    // The check address and the title and time are read now, from the located row, because the
    // table's cursor may move before the answer comes.
    checkUrl = t.AsString("CheckStartClass");
    joining = {t.AsString("OnlClssTitle"), ShownTime(t.AsInteger("OnlClssStartTime"))};
    request = ApiRequest{"OnlineClassCheckStartTime",
                         {{"OnlClssId", std::to_string(OnlClssId)},
                          {"UserId", std::to_string(form_.UserID)},
                          {"OnlClssStartDate", t.AsString("OnlClssStartDate")},
                          {"OnlClssStartTime", t.AsString("OnlClssStartTime")},
                          {"OnlClssDuration", t.AsString("OnlClssDuration")},
                          {"OnlClssStartDay", t.AsString("OnlClssStartDay")},
                          {"OnlClssStopDate", t.AsString("OnlClssStopDate")}},
                         kKindOp};
  }
  const std::string logLine = request.procedure + " " + std::to_string(OnlClssId);
  form_.Requester.Request(std::move(request))
      .OnRows([this, checkUrl, practice, logLine, joining](TMemTable& t) {
        LogInfo("OnlineClassOpenUrl", logLine);
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        if (answer.Success) {
          const std::string url = t.AsString("OnlClssUrl");
          // Only a parent or a student waits for the teacher; teachers, staff and practice classes
          // open at once.
          const bool waits = !practice && (Role() == kParent || Role() == kStudent);
          // The answer may name an address that creates the meeting; CreateMeetingThen calls it
          // first when it is not empty.
          CreateMeetingThen(t.AsString("OnlClssUrlCreateClass"),
                            [this, url, checkUrl, waits, joining] {
                              // joining_ is set just before the waiting room may open, so its card
                              // shows this class and not one chosen earlier.
                              joining_ = joining;
                              if (waits)
                                OnlineClassIsCreated(url, checkUrl, false);
                              else
                                OpenOnlClassURL(url);
                            });
        }
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

// Runs FetchConferenceText on the pool, turning an exception into error text, then posts done to
// the UI dispatcher with the text or with nullptr and the error. The weak pointer and the session
// captured at the start drop the answer when alive_ has expired or a sign-out has bumped session_;
// session_ is only read after the expiry test.
void TOnlineClasses::Fetch(const std::string& url, TFetchTimeouts timeouts,
                           std::function<void(const std::string*, const std::string&)> done) {
  std::weak_ptr<bool> alive = alive_;
  const std::uint64_t session = session_;
  IUiDispatcher& ui = form_.Services().Ui;
  form_.Services().Pool.Run([url, timeouts, done = std::move(done), alive, session, &ui, this] {
    auto text = std::make_shared<std::string>();
    std::string error;
    try {
      *text = FetchConferenceText(url, timeouts);
    } catch (const std::exception& e) {
      error = e.what();
    }
    ui.Post([text, error, done, alive, session, this] {
      if (alive.expired() || session != session_) return;
      done(error.empty() ? text.get() : nullptr, error);
    });
  });
}

void TOnlineClasses::CreateMeetingThen(const std::string& url, std::function<void()> next) {
  // No creation address means nothing to create, so the next step runs at once.
  if (url.empty()) {
    next();
    return;
  }
  // The server's own time-outs: creating a meeting may take a while.
  form_.Functions.PreLoader(1);
  Fetch(url, {10000, 15000}, [this, next](const std::string* text, const std::string& error) {
    form_.Functions.PreLoader(0);
    // A failed creation is logged, but next still runs, so joining goes on as when no creation was
    // needed.
    if (!text) {
      LogError("OnlineClassOpenUrl", "meeting not created: " + error);
      form_.ErrorLog(error, "OnlineClassUrlCreateClass");
    }
    next();
  });
}

// Str is the address asked whether the meeting runs. Running opens the class; a webinar that is
// not running shows a dialog; any other class opens the waiting room. A missing or empty answer,
// or one ReadMeetingRunning throws on, ends in the connection toast.
void TOnlineClasses::OnlineClassIsCreated(const std::string& OnlClssUrl, const std::string& Str,
                                          bool WebinarFlag) {
  form_.Functions.PreLoader(1);
  Fetch(Str, {},
        [this, OnlClssUrl, Str, WebinarFlag](const std::string* text, const std::string& error) {
          TFunctions& f = form_.Functions;
          f.PreLoader(0);
          if (!text) form_.ErrorLog(error, "OnlineClassIsCreated1");
          try {
            if (!text || text->empty()) throw ConferenceError(text ? "empty answer" : error);
            if (ReadMeetingRunning(*text)) {
              OpenOnlClassURL(OnlClssUrl);
            } else if (WebinarFlag) {
              f.Dialog(kNotRunningWebinar);
            } else {
              OpenWaitingRoom(OnlClssUrl, Str);
            }
          } catch (const std::exception& e) {
            ConnectionToast();
            form_.ErrorLog(e.what(), "OnlineClassIsCreated2");
          }
        });
}

// A new TWaiting replaces any earlier one, so a poll still out for the old one finds its pointer
// gone and is ignored.
void TOnlineClasses::OpenWaitingRoom(const std::string& OnlClssUrl, const std::string& checkUrl) {
  TFunctions& f = form_.Functions;
  const auto& [title, start] = joining_;
  waiting_ = std::make_unique<TWaiting>(TWaiting{OnlClssUrl, checkUrl, false});
  f.SimpleJsRun("در انتظار معلم", kEditPopupTitle);
  f.SimpleJsRun(OnlineClassWaitingCard(title, start).Str(), kEditPopupContent);
  f.OpenPopUp(kEditPopup);
  navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
  waitingTimer_.SetEnabled(true);
}

void TOnlineClasses::PollWaitingRoom() {
  // No room, or a poll already out, means this tick does nothing.
  if (!waiting_ || waiting_->asking) return;
  waiting_->asking = true;
  // The raw pointer identifies which room this poll belongs to when the answer comes back.
  TWaiting* asked = waiting_.get();
  Fetch(asked->checkUrl, {}, [this, asked](const std::string* text, const std::string& error) {
    // The room may have closed, or another opened, while the question was out.
    if (waiting_.get() != asked) return;
    waiting_->asking = false;
    bool running = false;
    try {
      if (!text) throw ConferenceError(error);
      running = ReadMeetingRunning(*text);
    } catch (const std::exception& e) {
      // The next tick asks again; the room stays calm.
      LogInfo("OnlineClassWaitingRoom", e.what());
      return;
    }
    // Not running yet: the next tick asks again.
    if (!running) return;
    // The address is copied before CloseWaitingRoom destroys the TWaiting that holds it.
    const std::string url = waiting_->url;
    CloseWaitingRoom();
    // Goes back only when the edit place is on top, so a screen opened meanwhile is not closed by
    // mistake.
    if (navigation_.Top() == kPlaceOnlineClassEdit) navigation_.BackFunc();
    OpenOnlClassURL(url);
  });
}

void TOnlineClasses::CloseWaitingRoom() {
  // The timer is stopped before the room is released, so no tick finds a half-closed room.
  waitingTimer_.SetEnabled(false);
  waiting_.reset();
}

bool TOnlineClasses::OpenOnlClassURL(const std::string& URL) {
  TFunctions& f = form_.Functions;
  // Only an http or https address is handed to a browser; anything else is logged, cut to 200
  // characters, and answered with the connection toast.
  if (!IsHttpAddress(URL)) {
    LogError("OpenOnlClassURL", "Refused to open: " + URL.substr(0, 200));
    ConnectionToast();
    return false;
  }
  f.ToastWithIcon("در حال بارگذاری...", "center", 5000, "cached", "material-icons", false);
  // The browser list is read again on each open, so a browser installed meanwhile is found.
  Browsers.ReadFromSystem(form_.Services().Shell);
  const auto browser = ChooseClassBrowser(Browsers);
  // Returns true only when a known browser was found and started; otherwise the install dialog
  // offers the download page and the class address itself.
  if (browser && form_.Services().Shell.StartProgram(BrowserArguments(*browser, URL))) return true;
  OpenOnlClassDialog(URL, kChromeDownload);
  return false;
}

void TOnlineClasses::OpenOnlClassDialog(const std::string& URL, const std::string& ChromeURL) {
  // The addresses travel as command arguments, written so that no quote or
  // separator of theirs can end the command early. The package is not used;
  // it is not left empty, which the address would drop as no argument.
  form_.Functions.KelvoCustomDialog("", kInstallText, "نصب", "بعدا",
                                    CommandAddress("OpenURL", {ChromeURL, 0}),
                                    CommandAddress("OpenURL", {URL, 0}), false);
}

// ---- cancellations ----

void TOnlineClasses::OnlClssCanselSheet(const std::string& OnlClssId) {
  // The argument is turned into a number and back, so the markup and the page call receive its
  // decimal form; cancelSheetId_ keeps it for the back action of the cancelled-date list.
  const std::string id = std::to_string(CommandArgToInt(OnlClssId));
  cancelSheetId_ = id;
  navigation_.PushUnlessOnTop(kPlaceOnlineClassCancelSheet);
  form_.Functions.SimpleJsRun(OnlineClassCancelDateCreate(id).Str(), kSheetInner);
  form_.Functions.CallPage(PageCallText("OnlClssCanselSheet", {Quoted(id)}));
}

void TOnlineClasses::OnlineClassCancel(int OnlClssId, const std::string& Date) {
  // A class missing from the list does nothing.
  if (!LocateClass(OnlClssId)) return;
  const TMemTable& t = OnlineClassMemTable;
  const std::string date = NumberToAscii(Date);
  // The class's weekday counts from Saturday, as GetDayOfWeek does; the
  // calendar's own numbering starts on Friday.
  if (GetDayOfWeek(date, form_.Services().Clock, {form_.UTCH, form_.UTCM}) ==
      t.AsInteger("OnlClssStartDay")) {
    // The page's prompt receives the date as yyyymmdd without slashes, with the class id, to
    // confirm the cancellation.
    std::string digits = date;
    std::erase(digits, '/');
    form_.Functions.CallPage(PageCallText("OnlClssCanselPromptDateDialog",
                                          {Quoted(std::to_string(OnlClssId)), Quoted(digits)}));
  } else {
    form_.Functions.Toast("کلاس " + Text(t.AsString("OnlClssTitle")).Str() +
                          " در این تاریخ تعریف نشده است. ");
  }
}

void TOnlineClasses::OnlineClassCancelTimeInsertUpdate(int OCCTId, int OnlClssId,
                                                       const std::string& Date,
                                                       const std::string& Desc) {
  // Digits are turned into ASCII and slashes removed, giving the yyyymmdd form the server stores.
  std::string date = NumberToAscii(Date);
  std::erase(date, '/');
  form_.Requester
      .Request(ApiRequest{"OnlineClassCancelTimeInsertUpdate",
                          {{"OCCTId", std::to_string(OCCTId)},
                           {"OCCTOnlClssId", std::to_string(OnlClssId)},
                           {"OCCTUserId", std::to_string(form_.UserID)},
                           {"OCCTDesc", Desc},
                           {"OCCtDate", date}},
                          kKindOp})
      .OnRows([this](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        ShowMessageAnswer(form_.Functions, answer);
        if (!answer.Success) return;
        // Leaving the place closes the sheet, so the back key finds what is open.
        if (navigation_.Top() == kPlaceOnlineClassCancelSheet)
          navigation_.BackFunc();
        else
          form_.Functions.CallPage(PageCallText("OnlClssCanselSheetClose", {}));
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

// The id is normalized as in OnlClssCanselSheet. An empty answer shows a toast and leaves the
// sheet as it was.
void TOnlineClasses::OnlineClassCanceledDateList(const std::string& OnlClssId) {
  const std::string id = std::to_string(CommandArgToInt(OnlClssId));
  form_.Requester
      .Request(ApiRequest{"OnlineClassCancelListSelect", {{"OCCTOnlClssId", id}}, kKindOp})
      .OnRows([this, id](TMemTable& t) {
        form_.Functions.SimpleJsRun(OnlineClassCanceledDateListCreate(id, t).Str(), kSheetInner);
        // Kept only after the list is drawn, so back returns to this class's cancel form.
        cancelSheetId_ = id;
        navigation_.PushUnlessOnTop(kPlaceOnlineClassCancelledDates);
      })
      .OnEmpty([this] { form_.Functions.Toast("این کلاس تا کنون لغو نشده است."); })
      .Send();
}

void TOnlineClasses::OnlineClassCancelTimeDelete(int OCCTId) {
  const std::string id = std::to_string(OCCTId);
  form_.Requester.Request(ApiRequest{"OnlineClassCancelTimeDelete", {{"OCCTId", id}}, kKindOp})
      .OnRows([this, id](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        // On success the cancelled date's row, OCCtDate<id>, is emptied from the list.
        if (answer.Success) form_.Functions.SimpleJsRun("", "OCCtDate" + id);
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TOnlineClasses::OnlineClassCancelSheetBack() {
  // The id is the one the list was drawn for, kept here rather than read
  // back from the page.
  if (!cancelSheetId_.empty()) OnlClssCanselSheet(cancelSheetId_);
}

// ---- attendance and access ----

void TOnlineClasses::OnlineClassParticipantDatesSelect(int OnlClssId) {
  const std::string id = std::to_string(OnlClssId);
  // The popup opens only once an answer or a failure arrives; an empty answer shows a toast
  // without opening it.
  auto open = [this] {
    form_.Functions.SimpleJsRun("حضور در کلاس آنلاین", kEditPopupTitle);
    form_.Functions.OpenPopUp(kEditPopup);
    navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
  };
  form_.Requester
      .Request(ApiRequest{"OnlineClassParticipantDatesSelect", {{"OnlClssID", id}}, kKindOp})
      .OnRows([this, id, open](TMemTable& t) {
        open();
        form_.Functions.SimpleJsRun(OnlineClassParticipantDatesCreate(t).Str(), kEditPopupContent);
        // The last row's date is listed first, matching the option
        // OnlineClassParticipantDatesCreate preselects.
        t.Last();
        OnlineClassParticipantListSelect(CommandArgToInt(id),
                                         Digits(t.AsInteger("OnlClssPrtcpntLoginDate"), 8));
      })
      .OnEmpty([this] { form_.Functions.Toast("متاسفانه شرکت کننده ای موجود نمی باشد"); })
      .OnFail([this, id, open] {
        open();
        ShowRetryCard(kEditPopupContent,
                      Action::Command("OnlineClassParticipantDatesSelect", {CommandArgToInt(id)}));
      })
      .Send();
}

void TOnlineClasses::OnlineClassParticipantListSelect(int OnlClssId,
                                                      const std::string& OnlClssPrtcpntDate) {
  // The date becomes ASCII yyyymmdd; the retry command carries it as a number.
  std::string date = NumberToAscii(OnlClssPrtcpntDate);
  std::erase(date, '/');
  const Action retry =
      Action::Command("OnlineClassParticipantListSelect", {OnlClssId, CommandArgToInt(date)});
  form_.Requester
      .Request(ApiRequest{"OnlineClassParticipantSelect",
                          {{"OnlClssID", std::to_string(OnlClssId)}, {"Date", date}},
                          kKindOp})
      .OnRows([this](TMemTable& t) {
        form_.Functions.SimpleJsRun(
            OnlineClassParticipantListCreate(t,
                                             [this](const std::string& pic, const std::string& id) {
                                               return files_.PictureFor(pic, id);
                                             })
                .Str(),
            kPeopleList);
      })
      .OnEmpty([this, retry] { ShowRetryCard(kPeopleList, retry); })
      .OnFail([this, retry] { ShowRetryCard(kPeopleList, retry); })
      .Send();
}

void TOnlineClasses::OnlineClassDeniedUserSelect(int OnlClssId) {
  // Unlike the attendance dates, the popup opens before asking, and an empty answer leaves the
  // retry card in it.
  TFunctions& f = form_.Functions;
  f.SimpleJsRun("مجوز استفاده از کلاس آنلاین", kEditPopupTitle);
  f.OpenPopUp(kEditPopup);
  navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
  const Action retry = Action::Command("OnlineClassDeniedUserSelect", {OnlClssId});
  form_.Requester
      .Request(ApiRequest{
          "OnlineClassDeniedUsersSelect", {{"OnlClssID", std::to_string(OnlClssId)}}, kKindOp})
      .OnRows([this](TMemTable& t) {
        form_.Functions.SimpleJsRun(OnlineClassDeniedUserCreate(t).Str(), kEditPopupContent);
      })
      .OnEmpty([this, retry] { ShowRetryCard(kEditPopupContent, retry); })
      .OnFail([this, retry] { ShowRetryCard(kEditPopupContent, retry); })
      .Send();
}

void TOnlineClasses::OnlineClassDeniedUserUpdateStatus(int OnlClssId, int UserId, int Status) {
  // Sent as kKindEx, with success reported through OnOk and no rows; the page call then flips only
  // that user's checkbox and chip to the given status.
  form_.Requester
      .Request(ApiRequest{"OnlnClssDndUsrUpdateStatus",
                          {{"OnlClssId", std::to_string(OnlClssId)},
                           {"UserId", std::to_string(UserId)},
                           {"Status", std::to_string(Status)}},
                          kKindEx})
      .OnOk([this, UserId, Status] {
        form_.Functions.Toast(std::string(kSavedToast));
        form_.Functions.CallPage(
            PageCallText("ChangeOnlineClassDeniedUserCheckBox",
                         {Quoted(std::to_string(UserId)), Quoted(std::to_string(Status))}));
      })
      .OnFail([this] { form_.Functions.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

// ---- recordings and running meetings ----

void TOnlineClasses::OnlineClassRecordedUrl(int OnlClssId) {
  if (!LocateClass(OnlClssId)) {
    ConnectionToast();
    return;
  }
  // The title is read before the fetch, from the located row, for the popup's header.
  const std::string title = OnlineClassMemTable.AsString("OnlClssTitle");
  form_.Functions.PreLoader(1);
  Fetch(OnlineClassMemTable.AsString("AllRecordsUrl"), {},
        [this, title](const std::string* text, const std::string& error) {
          TFunctions& f = form_.Functions;
          f.PreLoader(0);
          if (!text || text->empty()) {
            // Nothing to read is a failure too, never silence.
            ConnectionToast();
            form_.ErrorLog(text ? "empty answer" : error, "OnlineClassRecordedUrl1");
            return;
          }
          try {
            // The last successful read replaces recordings_, which OnLClssRecordedUrlOpen
            // searches.
            recordings_ = ReadRecordings(*text);
          } catch (const std::exception& e) {
            ConnectionToast();
            form_.ErrorLog(e.what(), "OnlineClassRecordedUrl2");
            return;
          }
          if (recordings_.empty()) {
            f.Dialog("برای این کلاس فایل ضبط شده ای وجود ندارد.");
            return;
          }
          // A class's title is often longer than the bar: it wraps in a
          // smaller type rather than ending in an ellipsis.
          f.SimpleJsRun(
              Element("span").Class("kv-long-title").Add("جلسات کلاس آنلاین " + title).Done().Str(),
              kEditPopupTitle);
          f.SimpleJsRun(OnlClssRecordsList(recordings_).Str(), kEditPopupContent);
          f.OpenPopUp(kEditPopup);
          navigation_.PushUnlessOnTop(kPlaceOnlineClassEdit);
        });
}

void TOnlineClasses::OnLClssRecordedUrlOpen(const std::string& Url) {
  // The list sends record ids; an id found in recordings_ opens that record's address.
  for (const auto& r : recordings_)
    if (r.RcrdId == Url) {
      OpenOnlClassURL(r.RcrdUrl);
      return;
    }
  // Any other value is tried as an address itself, which OpenOnlClassURL refuses unless it is http
  // or https.
  OpenOnlClassURL(Url);
}

void TOnlineClasses::OnlineClassesStatusUrlGet() {
  // The known meeting ids come from OnlineClassMemTable, which holds the listed day's classes, so
  // the status is only asked while today is listed.
  if (listedDay_ != Today()) {
    form_.Functions.Dialog(kChooseToday);
    return;
  }
  form_.Requester
      .Request(ApiRequest{"OnlineClassesStatus",
                          {{"UserId", std::to_string(form_.UserID)}, {"SchlId", SchoolId()}},
                          kKindOp})
      .OnRows([this](TMemTable& t) {
        const MessageAnswer answer = ReadMessageAnswer(t, "ExecFlag");
        const std::string url = t.AsString("OnlClssStatusUrl");
        // The status is fetched only on success with a non-empty address; the server's message is
        // shown either way.
        if (answer.Success && !url.empty()) OnlineClassesStatus(url);
        ShowMessageAnswer(form_.Functions, answer);
      })
      .OnEmpty([this] { ConnectionToast(); })
      .Send();
}

void TOnlineClasses::OnlineClassesStatus(const std::string& OnlClssUrl) {
  form_.Functions.PreLoader(1);
  Fetch(OnlClssUrl, {}, [this](const std::string* text, const std::string& error) {
    TFunctions& f = form_.Functions;
    f.PreLoader(0);
    if (!text) form_.ErrorLog(error, "OnlineClassesStatus1");
    try {
      if (!text || text->empty()) throw ConferenceError(text ? "empty answer" : error);
      TMemTable& t = OnlineClassMemTable;
      // The class filter is turned off so every listed class's meeting id counts as known.
      t.SetFiltered(false);
      std::set<std::string> known;
      if (t.Active())
        for (const auto& row : t.AllRows()) known.insert(Str(t, row, "OnlClssBBMeetingID"));
      f.SimpleJsRun(OnlineClassesStatusCreate(ReadMeetings(*text), known).Str(), kEditPopupContent);
      f.SimpleJsRun("وضعیت کلاس های آنلاین", kEditPopupTitle);
      // When the popup is already on top, a refresh redraws it in place without pushing the place
      // again.
      if (navigation_.Top() != kPlaceOnlineClassEdit) {
        navigation_.StackPush(kPlaceOnlineClassEdit);
        f.OpenPopUp(kEditPopup);
      }
    } catch (const std::exception& e) {
      // Any failure, from a missing answer to an unreadable one, shows the toast that no class is
      // running and is logged.
      f.Toast(kNoneRunningToast);
      form_.ErrorLog(e.what(), "OnlineClassesStatus2");
    }
  });
}

}  // namespace kelvo
