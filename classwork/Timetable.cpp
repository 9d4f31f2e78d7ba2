#include "classwork/Timetable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "app/MainForm.h"
#include "classwork/Grades.h"
#include "classwork/Homework.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "screens/Roles.h"
#include "util/Display.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/PageElements.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kNoTimetable = "برنامه کلاسی برای شما تعریف نشده است.";

bool InGrid(std::int64_t day, std::int64_t zang) {
  return day >= 1 && day <= kTimetableDays && zang >= 1 && zang <= kMaxTimetablePeriods;
}

// An hhmm integer as "hh:mm"; anything that is not one reads as 0.
std::string TimeText(const std::string& hhmm) {
  std::string digits;
  for (char c : hhmm)
    if (c != ' ') digits += c;
  int value = 0;
  const bool number = !digits.empty() && digits.size() <= 4 &&
                      std::all_of(digits.begin(), digits.end(),
                                  [](unsigned char c) { return std::isdigit(c) != 0; });
  if (number) value = std::stoi(digits);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", value / 100, value % 100);
  return buffer;
}

// The course over its teacher and room, on one quiet line.
Html Entry(const TTimetableRow& r) {
  Element entry("div");
  entry.Class("kv-slot").Child(Element("div").Class("kv-slot-course").Add(r.course));
  for (const std::string* meta : {&r.teacher, &r.room})
    if (!meta->empty()) entry.Child(Element("span").Class("kv-meta").Add(*meta));
  return entry;
}

// The cell of one slot: the rows of that day and period, in table order.
Html SlotCell(const std::vector<const TTimetableRow*>& slot, bool oddWeek) {
  const TTimetableRow& first = *slot.front();
  if (first.oddEven == 0) return Entry(first);
  // Rows repeated for one entry are one entry; the other week's is the first
  // row that differs from the first one's week.
  const TTimetableRow* second = nullptr;
  for (const auto* r : slot)
    if (r->oddEven != first.oddEven) {
      second = r;
      break;
    }
  Html cell = Element("div").ClassIf(oddWeek, "kelvo-this-week").Child(Entry(first));
  if (second)
    cell += Element("div")
                .Class("kv-other-week")
                .ClassIf(!oddWeek, "kelvo-this-week")
                .Child(Entry(*second));
  return cell;
}

// One period of a day: its time at the reading start, what is taught beside it.
Html PeriodRow(const std::string& time, const Html& what) {
  return Element("div")
      .Class("kv-period")
      .Child(Element("div").Class("kv-period-time kv-meta").Attr("dir", "ltr").Add(time))
      .Child(Element("div").Class("kv-period-slot").Child(what));
}

// A day as a card of its own, named in words; today's also says so.
Html DayCard(int day, bool isToday, const std::vector<Html>& periods) {
  const Html body = periods.empty() ? Meta("کلاسی ندارد") : Join(periods);
  return Element("div")
      .Class("kv-tt-day")
      .ClassIf(isToday, "kelvo-today")
      .Child(CardHtml({.title = std::string(WeekdayName(day - 1)),
                       .headerExtra = isToday ? Badge("امروز", Tone::Accent) : Html(),
                       .body = body}));
}

}  // namespace

std::optional<std::vector<TTimetableRow>> ReadTimetable(TMemTable& t) {
  if (t.RecordCount() > kMaxTimetableRows) return std::nullopt;
  std::vector<TTimetableRow> rows;
  rows.reserve(t.RecordCount());
  for (t.First(); !t.Eof(); t.Next()) {
    // Read whole before narrowing: 2^32 + 1 must not pass for period 1.
    const std::int64_t day = t.AsInteger("TtableDay");
    const std::int64_t zang = t.AsInteger("TtableZang");
    if (!InGrid(day, zang)) {
      t.First();
      return std::nullopt;
    }
    rows.push_back({static_cast<int>(day), static_cast<int>(zang), t.AsInteger("TtableOddEnent"),
                    t.AsString("TtableTimeStart"), t.AsString("TtableTimeEnd"),
                    t.AsString("CrsName"), t.AsString("UserLname"), t.AsString("RoomName")});
  }
  t.First();
  return rows;
}

int ShamsiWeekOfYear(const std::string& shamsi) {
  std::uint16_t y = 0, m = 0, d = 0;
  DecodeDateStr(shamsi, CalendarKind::Shamsi, y, m, d);
  if (!IsValidDate(CalendarKind::Shamsi, y, m, d)) return 0;
  const std::string newYear = std::to_string(y) + "/01/01";
  // DayOfWeekStr numbers Friday 1, Saturday 2 .. Thursday 7: the days of the
  // first week that lie before 1 Farvardin.
  const int sinceSaturday = (DayOfWeekStr(newYear, CalendarKind::Shamsi) + 5) % 7;
  const int dayOfYear = DayOfYearOf(CalendarKind::Shamsi, y, m, d);
  return (dayOfYear - 1 + sinceSaturday) / 7 + 1;
}

std::string WeekText(const std::string& shamsi) {
  const int week = ShamsiWeekOfYear(shamsi);
  return week % 2 == 0 && week != 0 ? "(هفته زوج)" : "(هفته فرد)";
}

Html ClassroomApp(const std::vector<TTimetableRow>& rows, const TTimetableToday& today) {
  // The rows of each slot, in table order, gathered in one pass: the week's
  // size comes from these bounds, never from a number the server sent.
  std::vector<const TTimetableRow*> slots[kTimetableDays][kMaxTimetablePeriods];
  const TTimetableRow* firstOfPeriod[kMaxTimetablePeriods] = {};
  int M = 0;
  for (const auto& r : rows) {
    if (!InGrid(r.day, r.zang)) continue;
    M = std::max(M, r.zang);
    slots[r.day - 1][r.zang - 1].push_back(&r);
    if (!firstOfPeriod[r.zang - 1]) firstOfPeriod[r.zang - 1] = &r;
  }
  // Days are cards, one under the other, so the week fits the window's width
  // however many periods it has.
  std::vector<Html> days;
  for (int d = 1; d <= kTimetableDays; ++d) {
    std::vector<Html> periods;
    bool taught = false;
    // Each slot is looked up on its own: a row repeated, out of order or
    // missing its other week never shifts or stops the rest of the week.
    for (int p = 1; p <= M; ++p) {
      const TTimetableRow* first = firstOfPeriod[p - 1];
      if (!first) continue;  // a period no day has
      const auto& slot = slots[d - 1][p - 1];
      const TTimetableRow& times = slot.empty() ? *first : *slot.front();
      periods.push_back(PeriodRow(TimeText(times.start) + " - " + TimeText(times.end),
                                  slot.empty() ? Meta("-") : SlotCell(slot, today.oddWeek)));
      taught = taught || !slot.empty();
    }
    days.push_back(DayCard(d, d == today.day, taught ? periods : std::vector<Html>{}));
  }
  return Element("div").Class("kelvo-timetable").Children(days);
}

TTimetable::TTimetable(const TFeatureShell& shell) : form_(shell.Form) {
  form_.Sections.Set("DrowClassProgram", [this](const TSectionArgs& a) {
    DrowClassProgram(a.empty() ? std::string() : a[0], a.size() > 1 ? CommandArgToInt(a[1]) : 0);
  });
}

void TTimetable::ShowTimetable() {
  const auto rows = ReadTimetable(BarnameClasiMemTable);
  if (!rows) {
    LogError("DrowClassProgram", "timetable answer out of range: a day outside 1 to " +
                                     std::to_string(kTimetableDays) + ", a period outside 1 to " +
                                     std::to_string(kMaxTimetablePeriods) + " or more than " +
                                     std::to_string(kMaxTimetableRows) + " rows");
    ShowFailure();
    return;
  }
  form_.Functions.SimpleJsRun(ClassroomApp(*rows, Today()).Str(), kFirstTabContent);
}

void TTimetable::ShowFailure() {
  // The next opening asks again.
  if (BarnameClasiMemTable.Active()) BarnameClasiMemTable.EmptyDataSet();
  form_.Functions.CardConnectproblemCreate(kListLoadFailed, kFirstTabContent);
}

TTimetableToday TTimetable::Today() const {
  const std::string today = TodayShamsi(form_);
  TTimetableToday t;
  if (today.empty()) return t;
  try {
    t.day = GetDayOfWeek(today, form_.Services().Clock, {form_.UTCH, form_.UTCM});
  } catch (const std::exception&) {
    t.day = 0;
  }
  t.oddWeek = ShamsiWeekOfYear(today) % 2 != 0;
  return t;
}

void TTimetable::DrowClassProgram(const std::string& UserId, int CurentUser) {
  TFunctions& f = form_.Functions;
  const bool manager = CurentUser == kManager;
  f.SimpleJsRun(Text(manager ? "برنامه کلاسی کلاس " + form_.ClassName
                             : "برنامه کلاسی " + WeekText(TodayShamsi(form_)))
                    .Str(),
                kFirstTabTitle);
  TMemTable& cached = BarnameClasiMemTable;
  if (!cached.IsEmpty()) {
    ShowTimetable();
    return;
  }
  ApiRequest request = manager ? ApiRequest{"BarnameClassiCelasHa",
                                            {{"ClassId", std::to_string(form_.CurentClassId)}},
                                            kKindOp}
                               : ApiRequest{"BarnameClassi",
                                            {{"ID", UserId},
                                             {"Rool", std::to_string(CurentUser)},
                                             {"studentUserId", form_.CurentStudentId}},
                                            kKindOp};
  form_.Requester.Request(std::move(request))
      .Into(cached)
      .OnEmpty([&f] { f.CardDoesNotExistCreate(kNoTimetable, kFirstTabContent, ""); })
      .OnRows([this](TMemTable&) { ShowTimetable(); })
      .OnFail([this] { ShowFailure(); })
      .Send();
}

void TTimetable::SignOut() {
  BarnameClasiMemTable.EmptyDataSet();
}

void TTimetable::ClassOrChildChanged() {
  if (!BarnameClasiMemTable.IsEmpty()) BarnameClasiMemTable.EmptyDataSet();
}

}  // namespace kelvo
