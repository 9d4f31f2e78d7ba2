/*
 * Converts between Shamsi and Gregorian dates by day-of-year arithmetic anchored on each Shamsi
 * new year. ShamsiYear gives a Shamsi year's leap flag and the March day of its 1 Farvardin.
 * MiladiToShamsi and ShamsiToMiladi offset a day number from that Gregorian date and walk the
 * month tables to get month and day. The string helpers read "yyyy/mm/dd" either at fixed
 * character positions or by slashes, convert, and format again. DaysFromCivil and CivilFromDays
 * supply a day count for weekdays, ISO weeks and date shifts, and the local-time helpers add or
 * remove a UtcOffset.
 */
#include "util/UShamsiDate.h"

#include <array>
#include <cstdio>
#include <optional>

#include "util/Display.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {
namespace {

using u16 = std::uint16_t;

// The month that gains the extra day in a leap year, indexed by CalendarKind: Shamsi row 0 is
// month 12 and Miladi row 1 is month 2.
constexpr std::array<u16, 2> kLeapMonth = {12, 2};
// Month lengths in a common year; DaysOfMonth adds the leap day.
constexpr std::array<std::array<u16, 12>, 2> kDaysPerMonth = {{
    {31, 31, 31, 31, 31, 31, 30, 30, 30, 30, 30, 29},
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
}};
// Days before each month in a common year, so entry 12 is the year length; DayOfYearOf adds one
// after the leap month.
constexpr std::array<std::array<u16, 13>, 2> kDaysBeforeMonth = {{
    {0, 31, 62, 93, 124, 155, 186, 216, 246, 276, 306, 336, 365},
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
}};

// The table rows depend on Shamsi being 0 and Miladi being 1.
std::size_t Index(CalendarKind kind) {
  return static_cast<std::size_t>(kind);
}

// Shamsi years in which the 33-year cycle is broken (Borkowski). Past the last
// one the last cycle simply continues.
constexpr std::array<int, 20> kBreakYears = {-61,  9,    38,   199,  426,  686,  756,
                                             818,  1111, 1181, 1210, 1635, 2060, 2097,
                                             2192, 2262, 2324, 2394, 2456, 3178};

struct ShamsiYearInfo {
  bool leap;
  int marchDay;  // day of March, in Gregorian year jy + 621, of 1 Farvardin
};

// Walks the break years, adding 8 leap days for each full 33 years of a period plus one for every
// 4 years left over. jump ends as the length of the period holding jy, and jp as its start. For jy
// 1403: leapJ reaches 294 at break year 1210; n = 193 adds 47, giving 341. leapG for 2024 is also
// 341, so marchDay is 20 (20 March 2024), and ((194 % 33) - 1) % 4 = 0 makes 1403 leap.
ShamsiYearInfo ShamsiYear(int jy) {
  const int gy = jy + 621;
  int leapJ = -14;
  int jp = kBreakYears.front();
  int jump = 0;
  std::size_t i = 1;
  for (; i < kBreakYears.size(); ++i) {
    const int jm = kBreakYears[i];
    jump = jm - jp;
    if (jy < jm) break;
    leapJ += jump / 33 * 8 + jump % 33 / 4;
    jp = jm;
  }
  // Beyond the table: a cycle too long to end, with no short last period.
  if (i == kBreakYears.size()) jump = 33 * 30000;
  int n = jy - jp;
  leapJ += n / 33 * 8 + (n % 33 + 3) / 4;
  // A period whose length leaves 4 over a multiple of 33 gets an extra leap day in the year 4
  // before its end.
  if (jump % 33 == 4 && jump - n == 4) ++leapJ;
  // Gregorian leap days counted on the same base, so their difference moves the new year from 20
  // March.
  const int leapG = gy / 4 - (gy / 100 + 1) * 3 / 4 - 150;
  const int marchDay = 20 + leapJ - leapG;
  // In the last five years of a period, n is counted back from the period's end so the leap test
  // below follows that period's short final cycle.
  if (jump - n < 6) n = n - jump + (jump + 4) / 33 * 33;
  int leap = ((n + 1) % 33 - 1) % 4;
  // (n + 1) % 33 of 0 gives -1 here under C++ truncating division; mapping it to 4 makes such a
  // year common.
  if (leap == -1) leap = 4;
  return {leap == 0, marchDay};
}

bool MiladiLeap(int y) {
  return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}
int MiladiYearLength(int y) {
  return MiladiLeap(y) ? 366 : 365;
}

// 1 Monday .. 7 Sunday.
int IsoWeekday(long long days) {
  // Day 0 gives (0 + 3) % 7 + 1 = 4, a Thursday; negative days are brought back into range on the
  // next line.
  const long long w = (days + 3) % 7;  // 1970-01-01 was a Thursday
  return static_cast<int>(w < 0 ? w + 7 : w) + 1;
}

std::string Two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string FormatMiladi(int y, int m, int d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", y, m, d);
  return buf;
}

// Year without padding, month and day with a "0" below 10.
std::string FormatDateParts(int y, int m, int d) {
  // For 1403, 1 and 5 this gives "1403/01/05".
  auto part = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return std::to_string(y) + "/" + part(m) + "/" + part(d);
}

struct Parts {
  int y, m, d;
};
// Characters 1-4, 6-7 and 9-10; throws ConvertError.
Parts ReadFixedParts(std::string_view text) {
  // CodePointCopy positions here are 1-based, as in "yyyy/mm/dd".
  return {StrToInt(CodePointCopy(text, 1, 4)), StrToInt(CodePointCopy(text, 6, 2)),
          StrToInt(CodePointCopy(text, 9, 2))};
}

bool InU16(int v) {
  return v >= 0 && v <= 0xFFFF;
}

using Converter = bool (*)(u16&, u16&, u16&);
// Values are overwritten only when conv succeeds, so "2024/02/30" fails conversion and comes back
// as "2024/02/30".
std::string ConvertDateStr(std::string_view text, Converter conv) {
  Parts p = ReadFixedParts(text);
  if (InU16(p.y) && InU16(p.m) && InU16(p.d)) {
    u16 y = static_cast<u16>(p.y), m = static_cast<u16>(p.m), d = static_cast<u16>(p.d);
    if (conv(y, m, d)) p = {y, m, d};
  }
  return FormatDateParts(p.y, p.m, p.d);
}

// A valid "yyyy/mm/dd" Gregorian date in the short date format, or nothing.
std::optional<CivilDate> ParseMiladi(std::string_view text) {
  // Both slashes are required; the day is everything after the second, and a part StrToInt cannot
  // read gives nothing via the catch below.
  const auto first = text.find('/');
  const auto second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  try {
    const int y = StrToInt(text.substr(0, first));
    const int m = StrToInt(text.substr(first + 1, second - first - 1));
    const int d = StrToInt(text.substr(second + 1));
    if (InU16(y) && InU16(m) && InU16(d) &&
        IsValidDate(CalendarKind::Miladi, static_cast<u16>(y), static_cast<u16>(m),
                    static_cast<u16>(d)))
      return CivilDate{y, m, d};
  } catch (const ConvertError&) {
  }
  return std::nullopt;
}

CivilDate ParseMiladiOrThrow(std::string_view text) {
  auto date = ParseMiladi(text);
  if (!date) throw ConvertError("'" + std::string(text) + "' is not a valid date");
  return *date;
}

std::string ShiftMiladi(const CivilDate& c, int days) {
  // Going through the day count carries across months and years: 2024/12/31 shifted by 1 gives
  // 2025/01/01.
  const CivilDate s = CivilFromDays(DaysFromCivil(c.y, c.m, c.d) + days);
  return FormatMiladi(s.y, s.m, s.d);
}

int ToIntOr(std::string_view text, int fallback) {
  try {
    return StrToInt(text);
  } catch (const ConvertError&) {
    return fallback;
  }
}

std::string_view Trim(std::string_view s) {
  // Only space, tab, CR and LF count as blanks.
  const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

long long DaysFromCivil(int y, int m, int d) {
  // Counts the year from 1 March so that a leap day falls at the end of it; January and February
  // belong to the previous year, and era is floored so negative years work. DaysFromCivil(1970, 1,
  // 1) gives yoe 369 and doy 306, which comes out as 0.
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

CivilDate CivilFromDays(long long z) {
  z += 719468;
  // The inverse of DaysFromCivil: era is floored for negative counts, and the year is moved
  // forward again for January and February.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400) + (m <= 2), m, d};
}

bool IsLeapYear(CalendarKind kind, u16 year) {
  // Every Shamsi test runs the full ShamsiYear walk.
  return kind == CalendarKind::Miladi ? MiladiLeap(year) : ShamsiYear(year).leap;
}

u16 DaysOfMonth(CalendarKind kind, u16 year, u16 month) {
  if (year == 0 || month < 1 || month > 12) return 0;
  const u16 days = kDaysPerMonth[Index(kind)][month - 1];
  // Esfand of 1403, a leap year, gives 29 + 1 = 30.
  return month == kLeapMonth[Index(kind)] && IsLeapYear(kind, year) ? days + 1 : days;
}

bool IsValidDate(CalendarKind kind, u16 year, u16 month, u16 day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysOfMonth(kind, year, month);
}

u16 DayOfYearOf(CalendarKind kind, u16 year, u16 month, u16 day) {
  if (!IsValidDate(kind, year, month, day)) return 0;
  const bool shifted = month > kLeapMonth[Index(kind)] && IsLeapYear(kind, year);
  // Shamsi 1403/12/30 gives 336 + 30 = 366; Miladi 2024/03/01 gives 59 + 1 + 1 = 61.
  return kDaysBeforeMonth[Index(kind)][month - 1] + day + (shifted ? 1 : 0);
}

bool DateOfYearDay(CalendarKind kind, u16 n, u16 year, u16& month, u16& day) {
  month = 0;
  day = 0;
  int left = n;
  // Subtracts month lengths until n falls inside one: Shamsi n = 187 passes six 31-day months and
  // lands on month 7, day 1. n of 0 leaves month and day 0, which fails the validity check.
  for (u16 m = 1; m <= 12 && left >= 1; ++m) {
    const int days = DaysOfMonth(kind, year, m);
    if (left <= days) {
      month = m;
      day = static_cast<u16>(left);
      break;
    }
    left -= days;
  }
  return IsValidDate(kind, year, month, day);
}

bool MiladiToShamsi(u16& year, u16& month, u16& day) {
  // Gregorian years up to 621 have no Shamsi year 1 new year before them.
  if (!IsValidDate(CalendarKind::Miladi, year, month, day) || year <= 621) return false;
  const int g = DayOfYearOf(CalendarKind::Miladi, year, month, day);
  int jy = year - 621;
  const int newYear = DayOfYearOf(CalendarKind::Miladi, year, 3, ShamsiYear(jy).marchDay);
  int n;
  // 2024/03/20 is day 80, the same as the 1403 new year, so it becomes 1403/01/01.
  if (g >= newYear) {
    n = g - newYear + 1;
  } else {
    // Before Nowruz the date belongs to the previous Shamsi year: 2024/01/01 is 1 + 365 - 80 + 1 =
    // day 287 of 1402 (new year 21 March 2023), which is 1402/10/11.
    --jy;
    const int prevNewYear = DayOfYearOf(CalendarKind::Miladi, year - 1, 3, ShamsiYear(jy).marchDay);
    n = g + MiladiYearLength(year - 1) - prevNewYear + 1;
  }
  u16 m, d;
  if (jy < 1 || !DateOfYearDay(CalendarKind::Shamsi, static_cast<u16>(n), jy, m, d)) return false;
  year = static_cast<u16>(jy);
  month = m;
  day = d;
  return true;
}

bool ShamsiToMiladi(u16& year, u16& month, u16& day) {
  if (!IsValidDate(CalendarKind::Shamsi, year, month, day)) return false;
  const int n = DayOfYearOf(CalendarKind::Shamsi, year, month, day);
  int gy = year + 621;
  int g = DayOfYearOf(CalendarKind::Miladi, gy, 3, ShamsiYear(year).marchDay) + n - 1;
  // A day past the Gregorian year's end rolls into the next year: 1403/10/11 is day 366 of 2024
  // (31 December), while 1403/10/12 gives 367 and becomes 2025/01/01.
  if (g > MiladiYearLength(gy)) {
    g -= MiladiYearLength(gy);
    ++gy;
  }
  u16 m, d;
  if (gy > 9999 || !DateOfYearDay(CalendarKind::Miladi, static_cast<u16>(g), gy, m, d))
    return false;
  year = static_cast<u16>(gy);
  month = m;
  day = d;
  return true;
}

std::string MiladiStrToShamsiStr(std::string_view text) {
  return ConvertDateStr(text, &MiladiToShamsi);
}

std::string ShamsiStrToMiladiStr(std::string_view text) {
  return ConvertDateStr(text, &ShamsiToMiladi);
}

void DecodeDateStr(std::string_view text, CalendarKind kind, u16& year, u16& month, u16& day) {
  year = month = day = 0;
  text = Trim(text);
  if (text.empty()) return;
  // Gregorian text first goes through the slash parser, then falls back to fixed positions.
  if (kind == CalendarKind::Miladi) {
    if (auto date = ParseMiladi(text)) {
      year = static_cast<u16>(date->y);
      month = static_cast<u16>(date->m);
      day = static_cast<u16>(date->d);
      return;
    }
    // Parts read before an unreadable one keep their values.
    try {
      const int y = StrToInt(CodePointCopy(text, 1, 4));
      if (InU16(y)) year = static_cast<u16>(y);
      const int m = StrToInt(CodePointCopy(text, 6, 2));
      if (InU16(m)) month = static_cast<u16>(m);
      const int d = StrToInt(CodePointCopy(text, 9, 2));
      if (InU16(d)) day = static_cast<u16>(d);
    } catch (const ConvertError&) {
    }
    return;
  }
  // Shamsi text is split on slashes; a missing part reads as 0, a year below 1000 becomes 0, and
  // month and day outside 0..12 and 0..31 become 0.
  const auto first = text.find('/');
  const std::string_view yearText = text.substr(0, first);
  std::string_view monthText, dayText;
  if (first != std::string_view::npos) {
    const auto second = text.find('/', first + 1);
    monthText = text.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1);
    if (second != std::string_view::npos) dayText = text.substr(second + 1);
  }
  const int y = ToIntOr(yearText, 0);
  const int m = ToIntOr(monthText, 0);
  const int d = ToIntOr(dayText, 0);
  year = y >= 1000 && InU16(y) ? static_cast<u16>(y) : 0;
  month = m >= 0 && m <= 12 ? static_cast<u16>(m) : 0;
  day = d >= 0 && d < 32 ? static_cast<u16>(d) : 0;
}

int WeekOfYearStr(std::string_view text, CalendarKind kind) {
  u16 y, m, d;
  DecodeDateStr(text, kind, y, m, d);
  if (kind == CalendarKind::Shamsi) {
    // Only months before m are added, and the Shamsi leap day sits in month 12, so common-year
    // lengths are enough. Day 8 gives 8 / 7 + 1 = week 2.
    int n = d;
    for (u16 i = 1; i < m; ++i) n += kDaysPerMonth[0][i - 1];
    return n / 7 + (n % 7 > 0 ? 1 : 0);
  }
  if (!IsValidDate(kind, y, m, d)) return 0;
  // ISO 8601: the week belongs to the year of its Thursday.
  const long long days = DaysFromCivil(y, m, d);
  // 2021/01/01, a Friday, maps to Thursday 2020/12/31, day 366, so it is week 53.
  const CivilDate thursday = CivilFromDays(days - IsoWeekday(days) + 4);
  const int doy = DayOfYearOf(CalendarKind::Miladi, thursday.y, thursday.m, thursday.d);
  return (doy - 1) / 7 + 1;
}

int DayOfWeekStr(std::string_view text, CalendarKind kind) {
  u16 y, m, d;
  DecodeDateStr(text, kind, y, m, d);
  if (kind == CalendarKind::Shamsi && !ShamsiToMiladi(y, m, d)) return 0;
  if (!IsValidDate(CalendarKind::Miladi, y, m, d)) return 0;
  // ISO Sunday 7 becomes 1, Monday 1 becomes 2, Saturday 6 becomes 7.
  const int w = IsoWeekday(DaysFromCivil(y, m, d)) % 7 + 1;  // Sunday 1 .. Saturday 7
  if (kind == CalendarKind::Miladi) return w;
  // Sunday 1 .. Thursday 5 move to 3 .. 7; Friday 6 and Saturday 7 become 1 and 2.
  return w <= 5 ? w + 2 : w - 5;
}

int ShamsiWeekColumn(u16 year, u16 month, u16 day) {
  if (!ShamsiToMiladi(year, month, day)) return -1;
  // The ISO weekday runs Monday 1 .. Sunday 7; Saturday is 6.
  return (IsoWeekday(DaysFromCivil(year, month, day)) + 1) % 7;
}

std::string TodayMiladiStr(const IClock& clock, UtcOffset offset) {
  using namespace std::chrono;
  const auto local = clock.Now() + minutes(offset.Minutes());
  // floor keeps times before 1970 on the correct day.
  const CivilDate c = CivilFromDays(floor<days>(local).time_since_epoch().count());
  return FormatMiladi(c.y, c.m, c.d);
}

int GetDayOfWeek(std::string_view TmpDate, const IClock& clock, UtcOffset offset) {
  const std::string date =
      TmpDate.empty() ? MiladiStrToShamsiStr(TodayMiladiStr(clock, offset)) : std::string(TmpDate);
  const int a = DayOfWeekStr(date, CalendarKind::Shamsi);
  if (a == 0) return 0;
  // Turns Friday 1 .. Thursday 7 into Saturday 1 .. Friday 7: Friday becomes 7, each other day
  // moves down one.
  return a == 1 ? 7 : a - 1;
}

std::string GetPersMonth(const IClock& clock, UtcOffset offset) {
  const std::string shamsi = MiladiStrToShamsiStr(TodayMiladiStr(clock, offset));
  // Characters 6-7 of the Shamsi string are the month; an unreadable month passes 0.
  return std::string(ShamsiMonthName(ToIntOr(CodePointCopy(shamsi, 6, 2), 0)));
}

std::string ConSHamsiToMiladi(std::string_view d, std::string_view t, UtcOffset offset) {
  std::string g = ShamsiStrToMiladiStr(d);
  int h = StrToInt(CodePointCopy(t, 1, 2));
  const int m = StrToInt(CodePointCopy(t, 4, 2));
  // Subtracts the offset with a borrow: 01:10 at +03:30 borrows an hour (h 0), falls before 03:00
  // so the date moves back a day and the hour is 21, and the minute is 10 - 30 + 60 = 40, giving
  // ",2140".
  const bool borrow = m < offset.UTCM;
  if (borrow) --h;
  int hour;
  if (h < offset.UTCH) {
    g = ShiftMiladi(ParseMiladiOrThrow(g), -1);
    hour = h - offset.UTCH + 24;
  } else {
    hour = h - offset.UTCH;
  }
  const int minute = m - offset.UTCM + (borrow ? 60 : 0);
  return g + "," + Two(hour) + Two(minute);
}

std::string TimeSum(std::string_view t, std::string_view d, UtcOffset offset) {
  auto padded = [](std::string_view s) {
    std::string out(s);
    // Restores leading zeros lost from a number, so "93015" becomes "093015".
    if (out.size() < 6) out.insert(0, 6 - out.size(), '0');
    return out;
  };
  try {
    const std::string tt = padded(t);
    const int hour = StrToInt(tt.substr(0, 2));
    const int minute = StrToInt(tt.substr(2, 2));
    const std::string second = tt.substr(4, 2);
    // The seconds are only checked for being a number and kept as text.
    StrToInt(second);
    const int s = minute + offset.UTCM;
    // Adds the offset with a carry: 22:45 UTC at +03:30 gives s 75, hs 26, so local 02:15 on the
    // next day.
    const int hs = hour + (s >= 60 ? 1 : 0) + offset.UTCH;
    const int localMinute = s >= 60 ? s - 60 : s;
    const int localHour = hs >= 24 ? hs - 24 : hs;

    const std::string dd = padded(d);
    // The two-digit year is taken as 20YY; 240320 becomes 2024/03/20, which after the carry above
    // turns into 1403/01/02.
    const CivilDate date =
        ParseMiladiOrThrow("20" + dd.substr(0, 2) + "/" + dd.substr(2, 2) + "/" + dd.substr(4, 2));
    const std::string local = ShiftMiladi(date, hs >= 24 ? 1 : 0);
    return Two(localHour) + ":" + Two(localMinute) + ":" + second + " , " +
           MiladiStrToShamsiStr(local);
  } catch (const ConvertError&) {
    return "X";
  }
}

}  // namespace kelvo
