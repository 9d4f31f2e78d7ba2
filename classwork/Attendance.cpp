/*
 * Draws the attendance screens. These are the staff grid of students by period for a chosen date,
 * the parent's and student's absence list with its month calendar and the gate's times, and a
 * class's entry records by date. DrowAbsents asks for the class timetable of the date's weekday
 * and then for the students, so the grid's columns come from the timetable and its boxes from the
 * student rows. The entry screen keeps its records in TmpMemTable and its date in entryDate_.
 * EntExitUpdate changes that table in place after the server accepts, so counts and lists follow
 * without a reload.
 */
#include "classwork/Attendance.h"

#include <algorithm>
#include <memory>

#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/Navigation.h"
#include "app/Places.h"
#include "classwork/Grades.h"
#include "classwork/Homework.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "net/RowId.h"
#include "net/SendQueue.h"
#include "screens/Roles.h"
#include "screens/ScreenText.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/CommandTable.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kTitle = "حضور غیاب";
constexpr const char* kNoStudents = "دانش آموزی در این کلاس ثبت نشده است.";
constexpr const char* kNoTimetableToday =
    "برای این روز برنامه کلاسی تعیین نشده است. <br>برای حضورغیاب دانش آموزان در این روز نیاز به "
    "تعریف برنامه کلاسی میباشد.";
constexpr const char* kBadDate =
    "مشکلی رخ داده است. لطفا تاریخ مد نظر خود را دوباره انتخاب نمایید. ";
constexpr const char* kNoTag =
    "لطفا کد نوشته شده بر روی تگ حضور غیاب فرزند خود را از قسمت ثبت تگ ثبت نمایید.";
constexpr const char* kNoTime = "-- : --";
constexpr const char* kHgErr = "HGERR";
constexpr const char* kStdList = "stdlist";
constexpr const char* kEntryTitle = "ورود و خروج";
// A whole-day absence covers the periods a school day can have at most.
constexpr int kWholeDayPeriods = 8;
// PeriodName has words only up to this period. The grids leave out any period past it.
constexpr int kMaxPeriod = 10;
// The parent's grid shows at least four period columns, and more only when a record has a higher
// period.
constexpr int kParentGridMinPeriods = 4;

constexpr const char* kPeriodNames[] = {"اول", "دوم",  "سوم",  "چهارم", "پنجم",
                                        "ششم", "هفتم", "هشتم", "نهم",   "دهم"};

// Shown when either request of DrowAbsents fails.
std::string RetryCard() {
  return CardHtml(
             {.body = Paragraph("لطفا دوباره تلاش نمایید.\nبرای تلاش مجدد کلیک کنید.") +
                      ButtonRow({ButtonHtml({.kind = ButtonKind::Secondary,
                                             .label = "تلاش مجدد",
                                             .action = Action::Command("ClassButtonClick", {1}),
                                             .icon = "refresh"})})})
      .Str();
}

struct TEntryCounts {
  int recorded = 0, notRecorded = 0;
};
// Over every record, whatever the list on screen shows.
TEntryCounts CountEntries(const TMemTable& t) {
  // A blank or space-only EnxDate counts as not recorded; anything else counts as recorded.
  TEntryCounts c;
  for (const auto& row : t.AllRows())
    ++(Trimmed(t.ValueIn(row, "EnxDate").AsString()).empty() ? c.notRecorded : c.recorded);
  return c;
}

// The id the grid's box gets and the one ChangeHozourGhiyabCheckBox is later given. For example,
// period 3 of student 42 gives "HgCB3-42".
std::string CheckBoxId(int zang, const std::string& stdId) {
  return "HgCB" + std::to_string(zang) + "-" + stdId;
}

}  // namespace

std::string GateTimeText(const std::string& text) {
  // Reads up to six digits as hhmmss, padded on the left: "83015" gives "08:30:15". Blank, longer,
  // non-digit or all-zero text gives the no-time mark.
  const std::string raw = Trimmed(text);
  if (raw.empty() || raw.size() > 6 ||
      !std::all_of(raw.begin(), raw.end(), [](unsigned char c) { return std::isdigit(c); }))
    return kNoTime;
  const std::string six = std::string(6 - raw.size(), '0') + raw;
  if (six == "000000") return kNoTime;
  return six.substr(0, 2) + ":" + six.substr(2, 2) + ":" + six.substr(4, 2);
}

namespace {

std::string GateTime(TMemTable& t, std::string_view column) {
  return GateTimeText(t.AsString(column));
}

}  // namespace

std::string PeriodName(int zang) {
  // Outside 1..10 the number itself is the name, so 12 gives "12".
  return zang >= 1 && zang <= kMaxPeriod ? kPeriodNames[zang - 1] : std::to_string(zang);
}

std::vector<TPeriod> ReadPeriods(TMemTable& t) {
  std::vector<TPeriod> periods;
  for (t.First(); !t.Eof(); t.Next()) {
    const int zang = static_cast<int>(t.AsInteger("TtableZang"));
    // The walk stops at the first row that repeats the last period kept, so rows ordered by period
    // give each period once.
    if (!periods.empty() && periods.back().zang == zang) break;
    // Rows with a period outside 1..10, or with no number in CrsTchId, are skipped.
    if (zang < 1 || zang > kMaxPeriod) continue;
    if (const auto slot = RowIdIn(t, "CrsTchId", "attendance")) periods.push_back({zang, *slot});
  }
  // Rewinds the table so the next reader starts at its first row.
  t.First();
  return periods;
}

std::vector<TStudentDay> ReadStudentDays(TMemTable& t) {
  std::vector<TStudentDay> students;
  for (t.First(); !t.Eof(); t.Next()) {
    const auto number = RowIdIn(t, "StdId", "attendance");
    if (!number) continue;
    const std::string id = std::to_string(*number);
    // A new student starts each time StdId differs from the one kept last, so the rows of one
    // student must come together to give a single entry.
    if (students.empty() || students.back().StdId != id)
      students.push_back(
          {id, t.AsString("UserSname") + " " + t.AsString("UserLname"), t.AsString("UserPic"), 0});
    TStudentDay& s = students.back();
    const std::string abs = Trimmed(t.AsString("AbsCrstechID"));
    const int zang = static_cast<int>(t.AsInteger("TtableZang"));
    // A row with no absence adds nothing, though it may have started the student.
    if (abs.empty()) continue;
    // absent is a bit set with bit p-1 for period p. "-1" marks the whole day and sets the low
    // eight bits, which leaves periods 9 and 10 present.
    if (abs == "-1")
      s.absent |= (1u << kWholeDayPeriods) - 1;
    else if (zang >= 1 && zang <= kMaxPeriod)
      s.absent |= 1u << (zang - 1);
  }
  t.First();
  return students;
}

std::vector<TAbsence> ReadAbsences(TMemTable& t) {
  std::vector<TAbsence> out;
  for (t.First(); !t.Eof(); t.Next()) {
    const bool late = t.AsBoolean("AbsLate");
    // One record per row. A row flagged late never counts as a whole-day absence, even when it
    // carries "-1".
    out.push_back({Trimmed(t.AsString("AbsDATE")), static_cast<int>(t.AsInteger("TtableZang")),
                   !late && Trimmed(t.AsString("AbsCrstechID")) == "-1", late});
  }
  t.First();
  return out;
}

// ---- builders ----

namespace {

// A person's round picture, with the id its copy arrives under later.
Html PictureOf(const std::string& src, const std::string& name, const std::string& id) {
  return Element("img").Id(id).Class("kv-avatar").Attr("src", src).Attr("alt", name);
}

// One period of a student: present (checked) or absent, said by the box's
// check and its name, not by its colour alone; a tap changes it.
Html PresenceCell(long long stdId, const TPeriod& p, bool absent) {
  const std::string zang = std::to_string(p.zang);
  const std::string box = CheckBoxId(p.zang, std::to_string(stdId));
  // The box itself is disabled, so only the label's click changes it. The click hands the period,
  // the student and the teacher-course id to the page's ChangeHozourGhiyabStatus.
  return Element("label")
      .Class("checkbox kv-presence")
      .Attr("role", "button")
      .Attr("aria-label", "زنگ " + PeriodName(p.zang))
      .On("click", Action::Page("ChangeHozourGhiyabStatus", {p.zang, stdId, p.crsTchId}))
      .Child(Element("input")
                 .Id(box)
                 .Attr("type", "checkbox")
                 .Attr("name", "HgCheckBox")
                 .Attr("value", zang)
                 .Flag("disabled")
                 .Flag("checked", !absent))
      .Child(Element("i")
                 .Id(box + "-icon")
                 .Class("icon-checkbox")
                 .Class(absent ? "kv-absent Absent" + zang : "Present" + zang)
                 .Attr("title", absent ? "غایب" : "حاضر"));
}

// A student's row of the grid: picture, name and a cell for every period.
std::vector<Html> StudentCells(const TStudentDay& s, long long id,
                               const std::vector<TPeriod>& periods, const std::string& picture) {
  // The picture id matches the one CreateAbsents handed to the picture source, so a copy fetched
  // later reaches this img.
  std::vector<Html> cells{PictureOf(picture, s.name, "ImgAbsents-" + std::to_string(id)),
                          Text(s.name)};
  for (const auto& p : periods)
    cells.push_back(PresenceCell(id, p, (s.absent >> (p.zang - 1)) & 1u));
  return cells;
}

}  // namespace

std::string CreateHozourGhiyabDateBox(const std::string& date, const std::string& Count) {
  // Tapping the date opens the page's AbsentCalendarShow. Callers pass "__" as Count while the
  // count is not known.
  const Html day = FormList({DateField({.id = kDateInput,
                                        .label = "تاریخ :",
                                        .value = date,
                                        .onTap = Action::Page("AbsentCalendarShow")})});
  return Element("div")
      .Class("searchbar-hide-on-search kv-date-box")
      .Child(CardHtml({.body = day, .footer = LabelValue("تعداد :", Count)}))
      .Done()
      .Str();
}

std::string CreateAbsents(const std::vector<TPeriod>& periods,
                          const std::vector<TStudentDay>& students, const std::string& selectdate,
                          const TPictureSource& picture) {
  // The columns are the picture, the name, and then one per timetable period in the timetable's
  // order.
  Table grid{.id = kStdList, .headers = {"", "نام و نام خانوادگی"}};
  Element counts("div");
  counts.Class("kv-absent-counts").Child(Meta("تعداد غایبین"));
  // One count under each period drawn, also where the day skips one.
  for (const auto& p : periods) {
    const std::string zang = std::to_string(p.zang);
    grid.headers.push_back("زنگ " + PeriodName(p.zang));
    counts.Child(
        Element("span")
            .Class("kv-absent-count")
            .Add("زنگ " + PeriodName(p.zang) + " : ")
            .Child(Element("b").Id("AbzentCountZang" + zang).Class("AbzentCountZangClass")));
  }
  for (const auto& s : students) {
    const auto id = RowId(s.StdId);
    // A student whose StdId is no number gets no row. The count in the date box still includes
    // them, since it uses students.size().
    if (!id) continue;
    const std::string pictureId = "ImgAbsents-" + std::to_string(*id);
    grid.rows.push_back(StudentCells(s, *id, periods, picture ? picture(s.pic, pictureId) : s.pic));
  }
  // The date box, the entry-list button and the grid together fill the tab.
  return CreateHozourGhiyabDateBox(selectdate, std::to_string(students.size())) +
         CreateEntryListButton(selectdate) +
         Element("div").Class("kv-absent-grid").Child(counts).Child(TableHtml(grid)).Done().Str();
}

TGateDay ReadGateDay(TMemTable& t) {
  TGateDay day{false, kNoTime, kNoTime};
  // An empty table gives no tag and both times as the no-time mark.
  if (t.IsEmpty()) return day;
  t.First();
  // Only the first row is read. The tag needs an EnxTagId column holding a nonzero value.
  day.hasTag = t.FindField("EnxTagId") && t.AsInteger("EnxTagId") != 0;
  day.entry = GateTime(t, "fTime");
  day.exit = GateTime(t, "lTime");
  return day;
}

std::string CreateInterExit(const TGateDay& day) {
  return CardHtml({.title = "وضعیت امروز دانش آموز",
                   .body = List({{.id = "GateEntry", .title = "ورود :", .after = day.entry},
                                 {.id = "GateExit", .title = "خروج :", .after = day.exit}})})
      .Str();
}

std::string CreatePresentAbsentParent(const std::vector<TAbsence>& absences, bool countflag,
                                      const std::string& studentName) {
  const std::string title = "غیبت های دانش آموز";
  // Without records, or with countflag false, only the empty card is shown. A word for the user
  // stands in when no name is given.
  if (absences.empty() || !countflag)
    return CardHtml({.title = title,
                     .body = EmptyState(
                         "غیبتی برای " + (studentName.empty() ? std::string("شما") : studentName) +
                             " ثبت نشده است.",
                         "event_available")})
        .Str();
  std::vector<std::string> dates;
  int highest = kParentGridMinPeriods;
  for (const auto& a : absences) {
    // A new row starts only when the date changes from the previous record, so records must come
    // grouped by date for each date to get one row.
    if (dates.empty() || dates.back() != a.date) dates.push_back(a.date);
    // A period past 10 adds no column, so such a record shows only through a whole-day mark.
    if (a.zang <= kMaxPeriod) highest = std::max(highest, a.zang);
  }
  Table grid{.headers = {"تاریخ"}};
  // A header for every period a row draws a cell for.
  for (int p = 1; p <= highest; ++p) grid.headers.push_back("زنگ " + PeriodName(p));
  for (const auto& date : dates) {
    std::vector<Html> cells{
        Element("span").Id(AbsenceRowId(date)).Class("kv-ltr").Add(HomeworkDateText(date))};
    for (int p = 1; p <= highest; ++p) {
      auto recorded = [&](bool late) {
        return std::any_of(absences.begin(), absences.end(), [&](const TAbsence& a) {
          // A whole-day record fills every column of its date. Otherwise a record matches a period
          // only by number and by the same late flag.
          return a.date == date && a.late == late && (a.wholeDay || a.zang == p);
        });
      };
      // Absent outweighs late in one period.
      cells.push_back(
          recorded(false)
              ? Element("span").Class("kv-day-mark kv-absent").Attr("title", "غایب").Add("غ")
          : recorded(true)
              ? Element("span").Class("kv-day-mark kv-late").Attr("title", "تأخیر").Add("ت")
              : Element("span").Class("kv-day-mark").Attr("title", "حاضر").Add(""));
    }
    grid.rows.push_back(std::move(cells));
  }
  return CardHtml({.title = title,
                   .body = Element("div").Class("kelvo-absence-grid").Child(TableHtml(grid))})
      .Str();
}

std::string CreateEntryListButton(const std::string& date) {
  // The command carries the date, so the entry list opens for the grid's day.
  return Element("div")
      .Class("block kelvo-entry-open")
      .Child(ButtonHtml({.kind = ButtonKind::Secondary,
                         .label = "ورود و خروج دانش آموزان",
                         .action = Action::Command("EntExitListDrow", {date}),
                         .icon = "login",
                         .small = true}))
      .Done()
      .Str();
}

std::string CreateEntryListPage(const std::string& date, int recorded, int notRecorded) {
  const Html counts =
      Element("div")
          .Class("kv-entry-counts")
          .Child(Element("span")
                     .Add("غایبین : ")
                     .Child(Element("b").Id("Acount").Add(std::to_string(notRecorded))))
          .Child(Element("span")
                     .Add("حاضرین : ")
                     .Child(Element("b").Id("Pcount").Add(std::to_string(recorded))));
  // The segmented control starts on its first tab, the not-recorded list that EntExitListDrow
  // draws next. ShowEntryCounts later rewrites Acount and Pcount by their ids.
  return CreateHozourGhiyabDateBox(date, std::to_string(recorded + notRecorded)) +
         Segmented({{"غایبین", Action::Command("PresentAbsentList", {1}), "EntryTab1"},
                    {"حاضرین", Action::Command("PresentAbsentList", {0}), "EntryTab0"}},
                   0)
             .Str() +
         (counts + Element("div").Class("kelvo-entries").Id(kStdList)).Str();
}

// ---- the feature ----

TAttendance::TAttendance(const TFeatureShell& shell)
    : form_(shell.Form), navigation_(shell.Navigation), files_(shell.Files) {
  RegisterCommands();
  RegisterSections();
  RegisterPlaces();
}

void TAttendance::RegisterCommands() {
  CommandTable& c = form_.Commands();
  c.Register("GiveValueDateAbsent", this, &TAttendance::GiveValueDateAbsent);
  c.Register("UpdateHozourGhiyabStatus", this, &TAttendance::UpdateHozourGhiyabStatus);
  c.Register("PresentAbsentList", this, &TAttendance::PresentAbsentList);
  c.Register("EntExitUpdate", this, &TAttendance::EntExitUpdate);
  c.Register("EntExitListDrow", this, &TAttendance::EntExitListDrow);
  c.Register("AbsenceCalendarStep", this, &TAttendance::AbsenceCalendarStep);
}

void TAttendance::RegisterPlaces() {
  // The list filters its table; the next opening must start whole.
  navigation_.SetBackAction({kPlaceAttendance}, [this](const BackStep&) {
    form_.Functions.ClosePopUp(kFirstTabPopup);
    TmpMemTable.EmptyDataSet();
    TmpMemTable.SetFiltered(false);
  });
  // Back from the entry records empties them and draws the attendance grid again for the entry
  // list's date.
  navigation_.SetBackAction({kPlaceEntryRecords}, [this](const BackStep&) {
    TmpMemTable.EmptyDataSet();
    TmpMemTable.SetFiltered(false);
    DrowAbsents(std::to_string(form_.UserID), std::to_string(form_.CurentClassId), entryDate_);
  });
}

void TAttendance::SignOut() {
  // Forgets the entry date, the rows and the calendar, so nothing is kept for the next user.
  entryDate_.clear();
  TmpMemTable.EmptyDataSet();
  calendar_.Clear();
}

void TAttendance::ClassOrChildChanged() {
  if (!TmpMemTable.IsEmpty()) TmpMemTable.EmptyDataSet();
  calendar_.Clear();
}

void TAttendance::RegisterSections() {
  TSectionCalls& s = form_.Sections;
  // A missing section argument reads as empty text.
  auto arg = [](const TSectionArgs& a, std::size_t i) {
    return i < a.size() ? a[i] : std::string();
  };
  s.Set("DrowAbsents",
        [this, arg](const TSectionArgs& a) { DrowAbsents(arg(a, 0), arg(a, 1), arg(a, 2)); });
  s.Set("DrowPresentAbsentParent",
        [this, arg](const TSectionArgs& a) { DrowPresentAbsentParent(arg(a, 0)); });
  s.Set("DrowPresentAbsentStd", [this](const TSectionArgs&) { DrowPresentAbsentStd(); });
}

std::string TAttendance::SchoolId() const {
  return form_.LogInDetails.AsString("UserSchlId");
}

void TAttendance::GiveValueDateAbsent(const std::string& date) {
  // A date picked on the calendar goes to whichever of the two screens is on top. On any other
  // screen it is ignored.
  if (form_.Stack.empty()) return;
  if (form_.Stack.back() == kPlaceEntryRecords) {
    EntExitListDrow(date);
    return;
  }
  if (form_.Stack.back() != kPlaceAttendance) return;
  DrowAbsents(std::to_string(form_.UserID), std::to_string(form_.CurentClassId), date);
}

void TAttendance::DrowAbsents(const std::string& UserId, const std::string& ClassId,
                              const std::string& date) {
  TFunctions& f = form_.Functions;
  f.SimpleJsRun(kTitle, kFirstTabTitle);
  const std::string digits = DateForServer(date);
  int day = 0;
  // The weekday is asked only for an eight-digit date, and a throwing conversion counts as no day.
  if (digits.size() == 8) {
    try {
      day = GetDayOfWeek(date, form_.Services().Clock, {form_.UTCH, form_.UTCM});
    } catch (const std::exception&) {
      day = 0;
    }
  }
  // A day outside 1..7 shows the date box with an error holder and the bad-date card inside it.
  if (day < 1 || day > 7) {
    f.SimpleJsRun(CreateHozourGhiyabDateBox("", "__") + "<div id='HGERR'></div>", kFirstTabContent);
    f.CardConnectproblemCreate(kBadDate, kHgErr);
    return;
  }
  // A teacher asks only for their own timetable; any other role sends -1.
  const std::string teacher = form_.CurentUser == kTeacher ? UserId : "-1";
  // Shared, because the callbacks run after this function returns and read both.
  auto timetable = std::make_shared<TMemTable>();
  auto hasPeriods = std::make_shared<bool>(false);
  // The student list is asked only once the timetable has answered, with rows or empty, and
  // hasPeriods says which.
  auto students = [this, &f, ClassId, digits, date, timetable, hasPeriods] {
    form_.Requester
        .Request({"HozourGhiyabStudentListForApp",
                  {{"SchlId", SchoolId()}, {"ClassId", ClassId}, {"Date", digits}},
                  kKindOp})
        .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, ""); })
        .OnFail([&f] { f.SimpleJsRun(RetryCard(), kFirstTabContent); })
        .OnRows([this, &f, date, timetable, hasPeriods](TMemTable& rows) {
          // Without periods the student rows are not drawn, but the entry-list button still leads
          // to the gate records.
          if (!*hasPeriods) {
            // The gate's records do not depend on the day's periods.
            f.SimpleJsRun(CreateHozourGhiyabDateBox(date, "__") + CreateEntryListButton(date) +
                              "<div id='HGERR'></div>",
                          kFirstTabContent);
            f.CardDoesNotExistCreate(kNoTimetableToday, kHgErr, "");
            return;
          }
          const auto periods = ReadPeriods(*timetable);
          f.SimpleJsRun(CreateAbsents(periods, ReadStudentDays(rows), date,
                                      [this](const std::string& p, const std::string& id) {
                                        return files_.PictureFor(p, id);
                                      }),
                        kFirstTabContent);
          // The page is told how many period columns there are, so it can count the absences under
          // each.
          f.CallPage(
              PageCallText("HozourGhiyabAbsentCount", {Bare(static_cast<int>(periods.size()))}));
        })
        .Send();
  };
  // Into keeps the timetable's rows in the shared table for ReadPeriods in the later callback.
  form_.Requester
      .Request({"HozourGhiyabTotalBarnameForClass",
                {{"SchlId", SchoolId()},
                 {"Day", std::to_string(day)},
                 {"ClassId", ClassId},
                 {"TeacherUserId", teacher}},
                kKindOp})
      .Into(*timetable)
      .OnRows([students, hasPeriods](TMemTable&) {
        *hasPeriods = true;
        students();
      })
      .OnEmpty([students] { students(); })
      .OnFail([&f] { f.SimpleJsRun(RetryCard(), kFirstTabContent); })
      .Send();
}

void TAttendance::UpdateHozourGhiyabStatus(int StdId, int index, const std::string& date,
                                           int CrsTchId, int Zang) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  const std::string digits = DateForServer(date);
  int day = 0;
  try {
    day = GetDayOfWeek(date, form_.Services().Clock, {form_.UTCH, form_.UTCM});
  } catch (const std::exception&) {
    day = 0;
  }
  // A date that is not eight digits, or that has no weekday, shows the bad-date dialog and sends
  // nothing.
  if (digits.size() != 8 || day < 1) {
    f.Dialog(kBadDate);
    return;
  }
  const std::string stdId = std::to_string(StdId);
  form_.Requester
      .Request({"HozourGhiyaDailyUpdate2",
                {{"StdId", stdId},
                 {"index", std::to_string(index)},
                 {"CrsTchId", std::to_string(CrsTchId)},
                 {"Date", digits},
                 {"Day", std::to_string(day)}},
                kKindEx})
      .OnOk([&f, stdId, index, Zang] {
        f.Toast(std::string(kSavedToast));
        // Only after the server accepts does the page flip the box by its id, given the index and
        // the period. A failure leaves the box as it was.
        f.CallPage(PageCallText("ChangeHozourGhiyabCheckBox",
                                {Quoted(CheckBoxId(Zang, stdId)), Quoted(std::to_string(index)),
                                 Quoted(std::to_string(Zang))}));
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

// ---- parents and students ----

std::string TAttendance::AbsencesPage(std::vector<TAbsence> absences,
                                      const std::string& studentName) {
  // Today's Shamsi digits set how far the calendar's span may reach.
  const std::string today = DateDigits(
      MiladiStrToShamsiStr(TodayMiladiStr(form_.Services().Clock, {form_.UTCH, form_.UTCM})));
  // The list is built before the records are moved into the calendar.
  const std::string list = CreatePresentAbsentParent(absences, true, studentName);
  calendar_.Load(std::move(absences), today);
  return calendar_.Card() + list;
}

void TAttendance::AbsenceCalendarStep(int by) {
  // A late press of a screen that is gone moves nothing it could show.
  if (form_.Stack.empty() || form_.Stack.back() != kPlaceAttendance) return;
  // Step returns false at the span's ends, and then nothing is redrawn. Otherwise only the month's
  // element is replaced.
  if (calendar_.Step(by))
    form_.Functions.SimpleJsRun(calendar_.Month(), TAbsenceCalendar::kPlaceId);
}

void TAttendance::DrowPresentAbsentParent(const std::string& UserId) {
  TFunctions& f = form_.Functions;
  // Cleared before asking, so the calendar holds only what this drawing loads.
  calendar_.Clear();
  auto absences = std::make_shared<std::vector<TAbsence>>();
  // The gate's day is asked only once the absences are in: without them the
  // screen shows the failure card alone, and its retry starts over here.
  auto gate = [this, &f, absences] {
    auto draw = [this, &f, absences](const TGateDay& day) {
      f.SimpleJsRun(CreateInterExit(day) + AbsencesPage(*absences, form_.StudentName),
                    kFirstTabContent);
    };
    form_.Requester.Request({"EntExitTime", {{"StudenUserId", form_.CurentStudentId}}, kKindOp})
        .OnRows([&f, draw](TMemTable& t) {
          const TGateDay day = ReadGateDay(t);
          // A gate answer without a tag shows the tag dialog, and the page is still drawn with the
          // times read.
          if (!day.hasTag) f.Dialog(kNoTag);
          draw(day);
        })
        .OnEmpty([&f, draw] {
          f.Dialog(kNoTag);
          // An empty gate answer also shows the tag dialog and draws the page with a default day.
          draw({});
        })
        .OnFailCard(kListLoadFailed, kFirstTabContent)
        .Send();
  };
  form_.Requester
      .Request({"AbsentDate", {{"ID", UserId}, {"StdUserId", form_.CurentStudentId}}, kKindOp})
      .OnRows([absences, gate](TMemTable& t) {
        *absences = ReadAbsences(t);
        gate();
      })
      .OnEmpty([gate] { gate(); })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

void TAttendance::DrowPresentAbsentStd() {
  TFunctions& f = form_.Functions;
  calendar_.Clear();
  // The student asks by their own user id. An empty answer still draws the page, with an empty
  // calendar and the no-absence card.
  form_.Requester
      .Request({"StdAbsentSDate", {{"StdUserId", std::to_string(form_.UserID)}}, kKindOp})
      .OnEmpty([&f, this] { f.SimpleJsRun(AbsencesPage({}, ""), kFirstTabContent); })
      .OnRows([&f, this](TMemTable& t) {
        f.SimpleJsRun(AbsencesPage(ReadAbsences(t), ""), kFirstTabContent);
      })
      .OnFailCard(kListLoadFailed, kFirstTabContent)
      .Send();
}

// ---- entry records ----

namespace {
// What the gate read for a record, when the records carry it.
std::string GateLine(const TMemTable& t, const TMemTable::Row& row) {
  // Without an fTime column there is no gate line.
  if (!t.FindField("fTime")) return "";
  return "ورود : " + GateTimeText(t.ValueIn(row, "fTime").AsString()) +
         " · خروج : " + GateTimeText(t.ValueIn(row, "lTime").AsString());
}
}  // namespace

std::string CreateEntryList(const TMemTable& t, int Paflag, int classId,
                            const TPictureSource& picture) {
  // A nonzero Paflag lists the students with no entry record; zero lists those with one.
  const bool notRecorded = Paflag != 0;
  std::vector<ListRow> rows;
  for (const auto& row : t.AllRows()) {
    const bool recorded = !Trimmed(t.ValueIn(row, "EnxDate").AsString()).empty();
    if (recorded == notRecorded) continue;
    const auto stdId = RowId(t.ValueIn(row, "StdId").AsString());
    const auto user = RowId(t.ValueIn(row, "UserId").AsString());
    // A row without numeric ids is logged and left out, since its button and element ids need the
    // numbers.
    if (!stdId || !user) {
      LogError("attendance", "an entry record whose StdId or UserId is no number was left out");
      continue;
    }
    const std::string pictureId = "ImgAbsents-" + std::to_string(*user);
    const std::string pic = t.ValueIn(row, "UserPic").AsString();
    // The row's id is the student id, the element EntExitUpdate empties once the change is
    // accepted.
    rows.push_back(
        {.id = std::to_string(*stdId),
         .title =
             t.ValueIn(row, "UserSname").AsString() + " " + t.ValueIn(row, "UserLname").AsString(),
         .subtitle = GateLine(t, row),
         .picture = picture ? picture(pic, pictureId) : pic,
         .pictureId = pictureId,
         .trailing = ButtonHtml({.kind = ButtonKind::Secondary,
                                 .label = notRecorded ? "حاضر" : "غایب",
                                 .action = Action::Page("EntExitSabt", {*stdId, Paflag, -1}),
                                 .icon = notRecorded ? "how_to_reg" : "person_remove",
                                 .small = true})});
  }
  // An empty half gives empty text, which empties the list holder.
  if (rows.empty()) return "";
  Html h;
  // Only the not-recorded half has the all-students button, which passes the class id in place of
  // -1.
  if (notRecorded)
    h = ButtonRow({ButtonHtml({.kind = ButtonKind::Primary,
                               .label = "ثبت حضور همه دانش آموزان",
                               .action = Action::Page("EntExitSabt", {0, 1, classId}),
                               .icon = "done_all"})});
  return (h + Element("div")
                  .Class("searchbar-found")
                  .Child(List(rows, {.media = true, .inset = true}))
                  .Done())
      .Str();
}

void TAttendance::EntExitListDrow(const std::string& date) {
  TFunctions& f = form_.Functions;
  const std::string digits = DateForServer(date);
  // A date that is not eight digits stops here, before the screen changes.
  if (digits.size() != 8) {
    f.Dialog(kBadDate);
    return;
  }
  // Pushed only when not already on top, so picking a new date here adds no second back step.
  navigation_.PushUnlessOnTop(kPlaceEntryRecords);
  // Kept for the back action, which redraws the grid for this date.
  entryDate_ = date;
  f.SimpleJsRun(kEntryTitle, kFirstTabTitle);
  TMemTable& t = TmpMemTable;
  t.SetFiltered(false);
  form_.Requester
      .Request({"EntExtStudentList",
                {{"SchlId", SchoolId()},
                 {"ClassId", std::to_string(form_.CurentClassId)},
                 {"Date", digits}},
                kKindOp})
      .Into(t)
      .OnRows([this, &f, date](TMemTable& rows) {
        const TEntryCounts c = CountEntries(rows);
        f.SimpleJsRun(CreateEntryListPage(date, c.recorded, c.notRecorded), kFirstTabContent);
        // Draws the not-recorded half, the tab the page starts on.
        PresentAbsentList(1);
      })
      .OnEmpty([this, &f] {
        // Emptied so the counts and lists of another date do not linger.
        TmpMemTable.EmptyDataSet();
        f.CardDoesNotExistCreate(kNoStudents, kFirstTabContent, "");
      })
      .OnFail([this, &f] {
        TmpMemTable.EmptyDataSet();
        f.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent);
      })
      .Send();
}

void TAttendance::PresentAbsentList(int Paflag) {
  const bool notRecorded = Paflag != 0;
  const std::string h = CreateEntryList(
      TmpMemTable, Paflag, form_.CurentClassId,
      [this](const std::string& p, const std::string& id) { return files_.PictureFor(p, id); });
  form_.Functions.SimpleJsRun(h, kStdList);
  // The entry screen's tabs mark the list shown; elsewhere they are absent.
  form_.Functions.AddOrRemoveClass(notRecorded, "button-active", "EntryTab1");
  form_.Functions.AddOrRemoveClass(!notRecorded, "button-active", "EntryTab0");
}

void TAttendance::EntExitUpdate(int StdId, int Paflag, int AllFlag, const std::string& date) {
  if (SaidConnectionNeeded(form_.Requester)) return;
  TFunctions& f = form_.Functions;
  // AllFlag -1 changes one student. Any other value marks the whole class and sends stdid 0.
  const bool one = AllFlag == -1;
  const std::string digits = DateForServer(date);
  form_.Requester
      .Request({"EntExtInsertDeleteStudent",
                {{"stdid", one ? std::to_string(StdId) : "0"},
                 {"ClassId", one ? "-1" : std::to_string(form_.CurentClassId)},
                 {"Paflag", std::to_string(Paflag)},
                 {"Date", digits}},
                kKindEx})
      .OnOk([this, &f, one, StdId, digits] {
        TMemTable& t = TmpMemTable;
        const bool wasFiltered = t.Filtered();
        // The table is changed only after the server accepts, with the filter off so that Locate
        // and the walk see every row. The filter is put back afterwards.
        t.SetFiltered(false);
        if (one) {
          if (t.Locate("StdId", std::to_string(StdId)) && t.Edit()) {
            // One student toggles: a blank EnxDate gets the date, and a set one is cleared.
            t.SetString("EnxDate", Trimmed(t.AsString("EnxDate")).empty() ? digits : "");
            t.Post();
          }
          // Its element leaves the half on screen, since the student now belongs to the other
          // half.
          f.SimpleJsRun("", std::to_string(StdId));
        } else {
          for (t.First(); !t.Eof(); t.Next()) {
            // For the whole class, every blank row gets the date and rows already set are left
            // alone.
            if (!Trimmed(t.AsString("EnxDate")).empty() || !t.Edit()) continue;
            t.SetString("EnxDate", digits);
            t.Post();
          }
          // The not-recorded list is emptied whole.
          f.SimpleJsRun("", kStdList);
        }
        t.SetFiltered(wasFiltered);
        // The counts are taken from the changed table.
        ShowEntryCounts();
        f.Toast(std::string(kSavedToast));
      })
      .OnFail([&f] { f.Toast(std::string(kTryAgainDialog)); })
      .Send();
}

void TAttendance::ShowEntryCounts() {
  // Rewrites the two counts the entry page drew, by their ids, from every row of the table.
  const TEntryCounts c = CountEntries(TmpMemTable);
  form_.Functions.SimpleJsRun(std::to_string(c.recorded), "Pcount");
  form_.Functions.SimpleJsRun(std::to_string(c.notRecorded), "Acount");
}

}  // namespace kelvo
