/*
 * Builds an absence-and-lateness calendar card, one month at a time, from absence records whose
 * dates are eight Shamsi date digits. Load keeps the records, works out the span of months they
 * cover (stretched to today's month within the same school year) and shows the last month of it.
 * Step moves the shown month inside that span, Month renders the step buttons, the title and
 * either the month grid with a legend or an empty state, and Card wraps Month in a card. Clear
 * drops everything, after which Month and Card give empty strings.
 */
#include "classwork/AbsenceCalendar.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "util/Display.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "web/Markup.h"
#include "web/Pieces.h"

namespace kelvo {
namespace {

constexpr const char* kTitle = "تقویم غیبت و تأخیر";
constexpr const char* kStepCommand = "AbsenceCalendarStep";
constexpr int kDaysInWeek = 7;
constexpr int kSchoolYearFirstMonth = 7;  // Mehr
// Bits of the periods a day can have; a whole day is a flag of its own.
constexpr int kMaxPeriod = 16;

// The week's initials over the columns, Saturday first; a reader says the
// whole name.
constexpr std::string_view kWeekInitials[kDaysInWeek] = {"ش", "ی", "د", "س", "چ", "پ", "ج"};

// Months from kSchoolYearFirstMonth onwards belong to the school year of their own year, and
// earlier months belong to the one before. For example, month 3 of year Y gives Y-1 and month 8
// gives Y.
int SchoolYearOf(TShamsiMonth m) {
  return m.month >= kSchoolYearFirstMonth ? m.year : m.year - 1;
}

std::string MonthTitle(TShamsiMonth m) {
  return std::string(ShamsiMonthName(m.month)) + " " + std::to_string(m.year);
}

// What a reader says of a marked day, and what a pointer shows over it:
// "3 مهر: غیبت در 2 زنگ، تأخیر".
std::string DayName(int day, TShamsiMonth m, const TDayMarks& marks) {
  std::vector<std::string> said;
  if (marks.wholeDay) said.push_back("غیبت تمام روز");
  if (marks.absentPeriods > 0)
    said.push_back(marks.absentPeriods == 1
                       ? "غیبت یک زنگ"
                       : "غیبت در " + std::to_string(marks.absentPeriods) + " زنگ");
  if (marks.latePeriods > 0) said.push_back("تأخیر");
  std::string name = std::to_string(day) + " " + std::string(ShamsiMonthName(m.month));
  for (std::size_t i = 0; i < said.size(); ++i) name += (i == 0 ? ": " : "، ") + said[i];
  return name;
}

// A mark says what it is in its letter; the colour only repeats it.
Html Mark(std::string_view letter, std::string_view kind) {
  return Element("span").Class("kv-cal-mark").Class(kind).Attr("aria-hidden", "true").Add(letter);
}

// Packs the date as yyyymmdd: year Y, month 7, day 3 gives Y*10000+703. The arithmetic pads the
// month and day to two digits, so AbsenceRowId yields the same id as it does for a record's own
// date digits.
std::string DateDigitsOf(TShamsiMonth m, int day) {
  return std::to_string((m.year * 100 + m.month) * 100 + day);
}

Html DayCell(int day, TShamsiMonth m, const TDayMarks* marks) {
  Element cell("td");
  cell.Class("kv-cal-day");
  // Only marked days become buttons that can be focused and clicked. Unmarked days stay plain
  // spans.
  Element inside(marks ? "button" : "span");
  inside.Class("kv-cal-day-inside");
  inside.Child(Element("span").Class("kv-cal-number").Add(std::to_string(day)));
  if (marks) {
    const std::string name = DayName(day, m, *marks);
    cell.ClassIf(marks->Absent(), "kv-cal-absent").ClassIf(marks->latePeriods > 0, "kv-cal-late");
    inside.Attr("type", "button")
        .Attr("aria-label", name)
        .Attr("title", name)
        .On("click", Action::Page("ShowAndMark", {AbsenceRowId(DateDigitsOf(m, day))}));
    Element letters("span");
    letters.Class("kv-cal-marks");
    if (marks->Absent())
      letters.Child(Mark("غ", marks->wholeDay ? "kv-absent kv-whole" : "kv-absent"));
    if (marks->latePeriods > 0) letters.Child(Mark("ت", "kv-late"));
    inside.Child(letters);
  }
  return cell.Child(inside);
}

Html WeekHeader() {
  Element row("tr");
  for (int d = 0; d < kDaysInWeek; ++d)
    row.Child(Element("th")
                  .Attr("scope", "col")
                  .Attr("abbr", WeekdayName(d))
                  .Attr("title", WeekdayName(d))
                  .Add(kWeekInitials[d]));
  return Element("thead").Child(row);
}

// The month's weeks: blank cells before day 1 up to its weekday, and after
// the last day to the week's end.
Html MonthGrid(TShamsiMonth m, const std::map<int, TDayMarks>& marks) {
  // With lead 3 and 30 days, three blanks come first and the days fill columns 3 to 32. The row
  // breaks before columns 7, 14 and so on. Two blanks then pad the last row up to 35.
  const int days = DaysOfMonth(CalendarKind::Shamsi, static_cast<std::uint16_t>(m.year),
                               static_cast<std::uint16_t>(m.month));
  const int lead =
      ShamsiWeekColumn(static_cast<std::uint16_t>(m.year), static_cast<std::uint16_t>(m.month), 1);
  Element body("tbody");
  Element week("tr");
  int column = 0;
  auto blank = [&] { week.Child(Element("td").Class("kv-cal-blank")); };
  for (; column < lead; ++column) blank();
  for (int day = 1; day <= days; ++day, ++column) {
    // The row is flushed before the day is added and never at column 0, so no empty first row
    // appears when lead is 0.
    if (column > 0 && column % kDaysInWeek == 0) {
      body.Child(week);
      week = Element("tr");
    }
    const auto found = marks.find(day);
    week.Child(DayCell(day, m, found == marks.end() ? nullptr : &found->second));
  }
  for (; column % kDaysInWeek != 0; ++column) blank();
  // The last row always holds at least one day, because every month has a day 1.
  body.Child(week);
  return Element("table").Class("kv-cal-grid").Child(WeekHeader()).Child(body);
}

Html StepButton(std::string_view id, std::string_view icon, std::string_view name, int by,
                bool possible) {
  return Element("button")
      .Id(id)
      .Class("kv-icon-btn kv-cal-step")
      .Attr("type", "button")
      .Attr("aria-label", name)
      .Attr("title", name)
      .Flag("disabled", !possible)
      .On("click", Action::Command(kStepCommand, {by}))
      .Child(Icon(icon));
}

Html Legend() {
  return Element("div")
      .Class("kv-cal-legend kv-meta")
      .Child(Mark("غ", "kv-absent"))
      .Add("غیبت")
      .Child(Mark("غ", "kv-absent kv-whole"))
      .Add("غیبت تمام روز")
      .Child(Mark("ت", "kv-late"))
      .Add("تأخیر");
}

}  // namespace

std::string AbsenceRowId(std::string_view yyyymmdd) {
  return "AbsDay-" + Trimmed(WesternDigits(yyyymmdd));
}

std::optional<TShamsiDay> ShamsiDayOf(std::string_view yyyymmdd) {
  // Eastern digits are turned into Western ones and trimmed. Anything other than exactly eight
  // ASCII digits forming a valid Shamsi date yields no day.
  const std::string digits = Trimmed(WesternDigits(yyyymmdd));
  if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int year = std::stoi(digits.substr(0, 4));
  const int month = std::stoi(digits.substr(4, 2));
  const int day = std::stoi(digits.substr(6, 2));
  if (!IsValidDate(CalendarKind::Shamsi, static_cast<std::uint16_t>(year),
                   static_cast<std::uint16_t>(month), static_cast<std::uint16_t>(day)))
    return std::nullopt;
  return TShamsiDay{{year, month}, day};
}

std::map<int, TDayMarks> MarksOfMonth(const std::vector<TAbsence>& records, TShamsiMonth month) {
  struct TBits {
    bool wholeDay = false;
    std::uint32_t absent = 0, late = 0;
  };
  std::map<int, TBits> bits;
  for (const auto& r : records) {
    const auto day = ShamsiDayOf(r.date);
    // Records with unreadable dates or from other months are skipped.
    if (!day || day->month != month) continue;
    TBits& b = bits[day->day];
    // A whole-day absence only sets the flag, and the flag later outweighs every period bit of
    // that day. A late record marked whole-day falls through to the period bits.
    if (!r.late && r.wholeDay) {
      b.wholeDay = true;
      continue;
    }
    // A period the server numbers outside the day still shows the day.
    const std::uint32_t period = 1u << std::clamp(r.zang - 1, 0, kMaxPeriod - 1);
    (r.late ? b.late : b.absent) |= period;
  }
  std::map<int, TDayMarks> marks;
  for (const auto& [day, b] : bits)
    marks[day] = b.wholeDay
                     ? TDayMarks{true, 0, 0}
                     : TDayMarks{false, std::popcount(b.absent), std::popcount(b.late & ~b.absent)};
  return marks;
}

std::optional<TMonthSpan> CalendarSpan(const std::vector<TAbsence>& records,
                                       std::string_view todayDigits) {
  std::optional<TMonthSpan> span;
  for (const auto& r : records) {
    const auto day = ShamsiDayOf(r.date);
    if (!day) continue;
    // The first readable record opens the span, and later ones widen it.
    if (!span) span = TMonthSpan{day->month, day->month};
    span->first = std::min(span->first, day->month);
    span->last = std::max(span->last, day->month);
  }
  const auto today = ShamsiDayOf(todayDigits);
  // Today is added only when it comes after the last marked month and lies in the same school
  // year. This lets the user land on the current month even when it has no marks.
  if (span && today && today->month > span->last &&
      SchoolYearOf(today->month) == SchoolYearOf(span->last))
    span->last = today->month;
  return span;
}

std::string AbsenceCalendarMonth(const std::vector<TAbsence>& records, const TMonthSpan& span,
                                 TShamsiMonth shown) {
  const auto marks = MarksOfMonth(records, shown);
  // In a right-to-left row the earlier month stands at the start, the right.
  const Html head = Element("div")
                        .Class("kv-cal-head")
                        .Child(StepButton("AbsenceCalendarPrev", "chevron_right", "ماه قبل", -1,
                                          shown > span.first))
                        .Child(Element("span")
                                   .Class("kv-cal-title")
                                   .Attr("aria-live", "polite")
                                   .Add(MonthTitle(shown)))
                        .Child(StepButton("AbsenceCalendarNext", "chevron_left", "ماه بعد", 1,
                                          shown < span.last));
  // A month without marks still gets the head, so the user can step away from it.
  if (marks.empty())
    return (head + EmptyState("در " + MonthTitle(shown) + " غیبت یا تأخیری ثبت نشده است.",
                              "event_available"))
        .Str();
  return (head + MonthGrid(shown, marks) + Legend()).Str();
}

void TAbsenceCalendar::Load(std::vector<TAbsence> records, std::string_view todayDigits) {
  records_ = std::move(records);
  span_ = CalendarSpan(records_, todayDigits);
  // With no readable record there is no span and shown_ is a default month. Month and Card then
  // ignore shown_.
  shown_ = span_ ? span_->last : TShamsiMonth{};
}

void TAbsenceCalendar::Clear() {
  records_.clear();
  span_.reset();
  shown_ = {};
}

bool TAbsenceCalendar::Step(int by) {
  if (!span_) return false;
  // The count comes from the page: any number, so the sum is taken wide.
  const long long to = static_cast<long long>(shown_.Index()) + by;
  // A step outside the span returns false and leaves shown_ as it was.
  if (to < span_->first.Index() || to > span_->last.Index()) return false;
  shown_ = TShamsiMonth::FromIndex(static_cast<int>(to));
  return true;
}

std::string TAbsenceCalendar::Month() const {
  // Without a span nothing is rendered, which also covers the time before Load and after Clear.
  return span_ ? AbsenceCalendarMonth(records_, *span_, shown_) : std::string();
}

std::string TAbsenceCalendar::Card() const {
  // An empty string means no card is shown at all.
  if (!span_) return "";
  return CardHtml(
             {.title = kTitle,
              .body = Element("div").Id(kPlaceId).Class("kv-calendar").Child(Trusted(Month()))})
      .Str();
}

}  // namespace kelvo
