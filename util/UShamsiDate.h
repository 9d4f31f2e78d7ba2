#pragma once
// Solar Hijri (Shamsi) and Gregorian (Miladi) dates, their string forms, week
// and weekday numbers, and the Iranian local-time helpers.
//
// Shamsi leap years follow the official calendar: the 33-year arithmetic with
// break years, as Borkowski published it, which matches the astronomical
// calendar for the years in use. Conversions go through the Gregorian day of
// each Shamsi new year, so no day is skipped or repeated around 1 January.

#include <cstdint>
#include <string>
#include <string_view>

#include "util/UiDispatcher.h"

namespace kelvo {

enum class CalendarKind : std::uint8_t { Shamsi = 0, Miladi = 1 };

bool IsLeapYear(CalendarKind kind, std::uint16_t year);
// 0 when the year is 0 or the month is outside 1..12.
std::uint16_t DaysOfMonth(CalendarKind kind, std::uint16_t year, std::uint16_t month);
bool IsValidDate(CalendarKind kind, std::uint16_t year, std::uint16_t month, std::uint16_t day);
// Ordinal day 1..366; 0 for an invalid date.
std::uint16_t DayOfYearOf(CalendarKind kind, std::uint16_t year, std::uint16_t month,
                          std::uint16_t day);
// False (month and day 0) when n lies beyond the end of the year.
bool DateOfYearDay(CalendarKind kind, std::uint16_t n, std::uint16_t year, std::uint16_t& month,
                   std::uint16_t& day);
// The three values are replaced only on success.
bool MiladiToShamsi(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);
bool ShamsiToMiladi(std::uint16_t& year, std::uint16_t& month, std::uint16_t& day);

// "yyyy/mm/dd" both ways. A part that is not a number throws ConvertError
// (util/RequiredFuncPackage.h); an impossible date comes back reformatted but
// unconverted.
std::string MiladiStrToShamsiStr(std::string_view text);
std::string ShamsiStrToMiladiStr(std::string_view text);

// Never throws: unreadable parts are 0.
void DecodeDateStr(std::string_view text, CalendarKind kind, std::uint16_t& year,
                   std::uint16_t& month, std::uint16_t& day);
// 0 when the text holds no valid date.
int WeekOfYearStr(std::string_view text, CalendarKind kind);
// Miladi: Sunday 1 .. Saturday 7. Shamsi: Friday 1, Saturday 2 .. Thursday 7.
// 0 when the text holds no valid date.
int DayOfWeekStr(std::string_view text, CalendarKind kind);
// The column of a Shamsi date in a week that starts on Saturday: 0 Saturday
// .. 6 Friday; -1 for a date that does not exist.
int ShamsiWeekColumn(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// Proleptic Gregorian dates as days since 1970-01-01, and back.
struct CivilDate {
  int y, m, d;
};
long long DaysFromCivil(int y, int m, int d);
CivilDate CivilFromDays(long long days);

// --- local time -------------------------------------------------------

// The local offset from UTC as the main form keeps it (`UTCH`, `UTCM`).
struct UtcOffset {
  std::uint8_t UTCH = 3;
  std::uint8_t UTCM = 30;
  int Minutes() const { return UTCH * 60 + UTCM; }
};

// Today's Gregorian date "yyyy/mm/dd" in local time.
std::string TodayMiladiStr(const IClock& clock, UtcOffset offset);

// Weekday of a Shamsi date string, Saturday 1 .. Friday 7; an empty text means today.
int GetDayOfWeek(std::string_view TmpDate, const IClock& clock, UtcOffset offset);
// Persian name of the current Shamsi month.
std::string GetPersMonth(const IClock& clock, UtcOffset offset);
// Local Shamsi date `d` and time `t` (HH:MM) to UTC "yyyy/mm/dd,HHMM".
// Throws ConvertError on text that is not a date and time.
std::string ConSHamsiToMiladi(std::string_view d, std::string_view t, UtcOffset offset);
// UTC time HHMMSS and date YYMMDD to "HH:MM:SS , yyyy/mm/dd" (local, Shamsi);
// "X" when they cannot be read.
std::string TimeSum(std::string_view t, std::string_view d, UtcOffset offset);

}  // namespace kelvo
