#pragma once
// A student's absences and lates as a Solar Hijri month calendar, Saturday
// in the first column, for the student and the parents: each day's mark at a
// glance, above the list of dates. The months step from the records already
// loaded; nothing is asked of the server again.

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// One record of a student's absence list: an absence in a period or the
// whole day, or a late arrival to a period (a column only some servers send).
struct TAbsence {
  std::string date;  // yyyymmdd
  int zang = 0;
  bool wholeDay = false;
  bool late = false;
};

struct TShamsiMonth {
  int year = 0, month = 0;
  // Months counted from year 0, so that stepping crosses years.
  int Index() const { return year * 12 + month - 1; }
  static TShamsiMonth FromIndex(int index) { return {index / 12, index % 12 + 1}; }
  friend auto operator<=>(const TShamsiMonth&, const TShamsiMonth&) = default;
};

// A date of eight digits yyyymmdd that exists; nullopt for any other text.
struct TShamsiDay {
  TShamsiMonth month;
  int day = 0;
};
std::optional<TShamsiDay> ShamsiDayOf(std::string_view yyyymmdd);

// What one day of the calendar says.
struct TDayMarks {
  bool wholeDay = false;
  int absentPeriods = 0;  // periods absent on a day not missed whole
  int latePeriods = 0;    // periods come late to, where not absent
  bool Absent() const { return wholeDay || absentPeriods > 0; }
};
// The days of one month that hold a record, by day of month. A period
// recorded twice counts once; a day missed whole says only that, and a late
// to a period the student missed is no late.
std::map<int, TDayMarks> MarksOfMonth(const std::vector<TAbsence>& records, TShamsiMonth month);

// The months the calendar steps through: from the earliest record's month to
// the latest's, or on to today's month when today lies in the school year
// (Mehr to Shahrivar) of the latest record. Nullopt without a record that
// holds a date.
struct TMonthSpan {
  TShamsiMonth first, last;
};
std::optional<TMonthSpan> CalendarSpan(const std::vector<TAbsence>& records,
                                       std::string_view todayDigits);

// The calendar's inside for one month of the span: the month's name between
// the steps to the months before and after (off at the span's ends), then the
// weeks of the month, or, for a month without a record, words that say so.
// A marked day is a button to its row in the list.
// The id of a date's row in the list below the calendar, where a tap on the
// day leads.
std::string AbsenceRowId(std::string_view yyyymmdd);
std::string AbsenceCalendarMonth(const std::vector<TAbsence>& records, const TMonthSpan& span,
                                 TShamsiMonth shown);

// The calendar as a screen keeps it: the records of the child or student on
// screen and the month shown.
class TAbsenceCalendar {
 public:
  // The element the month is drawn into; it stays while the months change.
  static constexpr const char* kPlaceId = "AbsenceCalendar";
  // Shows the span's last month.
  void Load(std::vector<TAbsence> records, std::string_view todayDigits);
  void Clear();
  bool Empty() const { return !span_; }
  // Moves by `by` months; false, and nothing moves, outside the span.
  bool Step(int by);
  TShamsiMonth Shown() const { return shown_; }
  // The whole card, for the screen; "" without a record.
  std::string Card() const;
  // The month alone, for the card's place.
  std::string Month() const;

 private:
  std::vector<TAbsence> records_;
  std::optional<TMonthSpan> span_;
  TShamsiMonth shown_;
};

}  // namespace kelvo
