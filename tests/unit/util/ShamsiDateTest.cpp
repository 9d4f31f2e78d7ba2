/*
 * Checks the Shamsi and Gregorian calendar helpers and the clock-driven local-time helpers.
 * Conversions are checked as pairs that must invert each other, and one test walks every Gregorian
 * day from 1900 to 2100 through both directions. Functions taking year, month and day by reference
 * convert in place and return success as a bool. The string converters hand back an unconverted
 * date when it is invalid and throw ConvertError when it cannot be read. "Today" comes from the
 * fake TestDispatcher, whose SetNow fixes the clock.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "support/Fakes.h"
#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"

namespace kelvo {
namespace {

using u16 = std::uint16_t;
constexpr auto Sh = CalendarKind::Shamsi;
constexpr auto Mi = CalendarKind::Miladi;

// The expected list has a five-year gap between 1403 and 1408, so a plain every-fourth-year rule
// would not produce it; the Gregorian checks cover the century rule (1900) and its 400-year
// exception (2000).
TEST(ShamsiCalendar, LeapYearsFollowTheOfficialCalendar) {
  std::vector<int> leap;
  for (u16 y = 1390; y <= 1409; ++y)
    if (IsLeapYear(Sh, y)) leap.push_back(y);
  EXPECT_EQ(leap, (std::vector<int>{1391, 1395, 1399, 1403, 1408}));
  EXPECT_TRUE(IsLeapYear(Mi, 2000));
  EXPECT_FALSE(IsLeapYear(Mi, 1900));
  EXPECT_TRUE(IsLeapYear(Mi, 2024));
}

// Esfand, month 12, has 30 days only in a leap year (1403) and 29 otherwise (1404); an
// out-of-range month or year 0 yields 0 instead of failing.
TEST(ShamsiCalendar, DaysOfMonth) {
  struct Case {
    CalendarKind kind;
    u16 year, month, days;
  } cases[] = {
      {Sh, 1403, 12, 30}, {Sh, 1404, 12, 29}, {Sh, 1404, 1, 31},
      {Sh, 1404, 7, 30},  {Mi, 2023, 2, 28},  {Mi, 2024, 2, 29},
      {Sh, 1404, 13, 0},  {Sh, 0, 1, 0},      {Mi, 2024, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaysOfMonth(c.kind, c.year, c.month), c.days) << c.year << "/" << c.month;
}

// The pairs straddle the Shamsi new year, which falls on 20 or 21 March: 2024/03/20 is already
// 1403/01/01, while 2021/03/20 is still 1399/12/30, the last day of leap year 1399.
TEST(ShamsiCalendar, ConvertsBothWaysAtTheNewYearBoundaries) {
  struct Case {
    const char* miladi;
    const char* shamsi;
  } cases[] = {
      {"2022/11/01", "1401/08/10"}, {"2021/03/20", "1399/12/30"}, {"2021/03/21", "1400/01/01"},
      {"2022/03/20", "1400/12/29"}, {"2022/03/21", "1401/01/01"}, {"2024/03/20", "1403/01/01"},
      {"2025/03/20", "1403/12/30"}, {"2025/03/21", "1404/01/01"}, {"2026/03/20", "1404/12/29"},
      {"2026/03/21", "1405/01/01"}, {"2026/12/12", "1405/09/21"}, {"2025/12/31", "1404/10/10"},
      {"2026/01/01", "1404/10/11"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MiladiStrToShamsiStr(c.miladi), c.shamsi) << c.miladi;
    EXPECT_EQ(ShamsiStrToMiladiStr(c.shamsi), c.miladi) << c.shamsi;
  }
}

TEST(ShamsiCalendar, InvalidDatesComeBackUnconverted) {
  EXPECT_EQ(ShamsiStrToMiladiStr("1404/12/30"), "1404/12/30");
  EXPECT_EQ(MiladiStrToShamsiStr("2023/02/29"), "2023/02/29");
  // The unconverted result is rebuilt from the fields that were read, so the year 0000 comes back
  // as 0.
  EXPECT_EQ(ShamsiStrToMiladiStr("0000/01/01"), "0/01/01");
  EXPECT_THROW(ShamsiStrToMiladiStr("14x1/01/01"), ConvertError);
  EXPECT_THROW(MiladiStrToShamsiStr(""), ConvertError);

  // The in-place converters leave the fields untouched when they return false.
  u16 y = 1404, m = 12, d = 30;
  EXPECT_FALSE(ShamsiToMiladi(y, m, d));
  EXPECT_EQ((std::array<u16, 3>{y, m, d}), (std::array<u16, 3>{1404, 12, 30}));
  y = 621, m = 3, d = 21;  // before the first Shamsi year
  EXPECT_FALSE(MiladiToShamsi(y, m, d));
  y = 9999, m = 1, d = 1;  // its Gregorian year is out of range
  EXPECT_FALSE(ShamsiToMiladi(y, m, d));
}

// Each day converted to Shamsi must follow the previous result by exactly one day: the next day of
// the same month, day 1 of the next month only after the last day of the previous one, or 1/1 only
// after the last day of month 12. A prevY of 0 marks the first day.
TEST(ShamsiCalendar, EveryDayFrom1900To2100RoundTripsAndStaysConsecutive) {
  u16 prevY = 0, prevM = 0, prevD = 0;
  for (u16 year = 1900; year <= 2100; ++year) {
    for (u16 n = 1; n <= (IsLeapYear(Mi, year) ? 366 : 365); ++n) {
      u16 gm, gd;
      ASSERT_TRUE(DateOfYearDay(Mi, n, year, gm, gd));
      u16 y = year, m = gm, d = gd;
      ASSERT_TRUE(MiladiToShamsi(y, m, d)) << year << "/" << gm << "/" << gd;
      if (prevY != 0) {
        const bool nextDay = y == prevY && m == prevM && d == prevD + 1;
        const bool nextMonth =
            y == prevY && m == prevM + 1 && d == 1 && prevD == DaysOfMonth(Sh, prevY, prevM);
        const bool nextYear = y == prevY + 1 && m == 1 && d == 1 && prevM == 12 &&
                              prevD == DaysOfMonth(Sh, prevY, 12);
        ASSERT_TRUE(nextDay || nextMonth || nextYear) << year << "/" << gm << "/" << gd;
      }
      // The Shamsi date is saved before the call below, because ShamsiToMiladi overwrites y, m and
      // d with the Gregorian date that is then compared.
      prevY = y, prevM = m, prevD = d;
      ASSERT_TRUE(ShamsiToMiladi(y, m, d));
      ASSERT_EQ((std::array<u16, 3>{y, m, d}), (std::array<u16, 3>{year, gm, gd}));
    }
  }
}

// 1403/12/30 is day 366: six 31-day months, five 30-day months and Esfand's 30 give 186 + 150 +
// 30. 1 March is day 61 in 2024 (31 + 29 + 1) and day 60 in 2023; an invalid date gives 0.
TEST(ShamsiCalendar, DayOfYearAndBack) {
  EXPECT_EQ(DayOfYearOf(Sh, 1403, 12, 30), 366);
  EXPECT_EQ(DayOfYearOf(Mi, 2024, 3, 1), 61);
  EXPECT_EQ(DayOfYearOf(Mi, 2023, 3, 1), 60);
  EXPECT_EQ(DayOfYearOf(Sh, 1404, 12, 30), 0);
  // m and d start at 9 so the call must write both; 12/30 is checked as m*100+d = 1230.
  u16 m = 9, d = 9;
  EXPECT_TRUE(DateOfYearDay(Sh, 366, 1403, m, d));
  EXPECT_EQ(m * 100 + d, 1230);
  // The failing call zeroes both outputs.
  EXPECT_FALSE(DateOfYearDay(Sh, 366, 1404, m, d));
  EXPECT_EQ(m + d, 0);
}

// A two-digit year becomes 0 while its month and day are still read, and a bad month zeroes the
// day too, even a readable one as in 2022/xx/01. Spaces are trimmed, "-" also separates Gregorian
// parts, and a Gregorian day is not checked against its month's length.
TEST(DecodeDateStr, ReadsWhatItCanAndZeroesTheRest) {
  struct Case {
    const char* text;
    CalendarKind kind;
    u16 y, m, d;
  } cases[] = {
      {"1401/8/5", Sh, 1401, 8, 5},
      {"99/01/01", Sh, 0, 1, 1},
      {"1401/13/40", Sh, 1401, 0, 0},
      {" 1401/08/10 ", Sh, 1401, 8, 10},
      {"", Sh, 0, 0, 0},
      {"abc", Sh, 0, 0, 0},
      {"1401", Sh, 1401, 0, 0},
      {"2022/11/01", Mi, 2022, 11, 1},
      {"2022/1/5", Mi, 2022, 1, 5},
      {"2022-11-01", Mi, 2022, 11, 1},
      {"2022/xx/01", Mi, 2022, 0, 0},
      {"2023/02/30", Mi, 2023, 2, 30},
  };
  for (const auto& c : cases) {
    // Seeding with 7 shows every field is written, zero included.
    u16 y = 7, m = 7, d = 7;
    DecodeDateStr(c.text, c.kind, y, m, d);
    EXPECT_EQ((std::array<u16, 3>{y, m, d}), (std::array<u16, 3>{c.y, c.m, c.d})) << c.text;
  }
}

// Gregorian weeks follow ISO numbering and Gregorian weekdays count Sunday as 1, while the Shamsi
// weekday puts Friday at 1 and Saturday at 2; an invalid date yields 0.
TEST(WeekAndWeekday, Numbers) {
  EXPECT_EQ(WeekOfYearStr("2022/11/01", Mi), 44);
  EXPECT_EQ(WeekOfYearStr("2021/01/01", Mi), 53);  // ISO: still the last week of 2020
  EXPECT_EQ(WeekOfYearStr("1401/08/10", Sh), 33);
  EXPECT_EQ(WeekOfYearStr("1401/01/07", Sh), 1);
  EXPECT_EQ(WeekOfYearStr("nonsense", Mi), 0);
  EXPECT_EQ(DayOfWeekStr("2022/11/01", Mi), 3);  // a Tuesday; Sunday is 1
  EXPECT_EQ(DayOfWeekStr("1401/08/13", Sh), 1);  // a Friday
  EXPECT_EQ(DayOfWeekStr("1401/08/14", Sh), 2);  // a Saturday
  EXPECT_EQ(DayOfWeekStr("1404/12/30", Sh), 0);
}

// A month calendar's first row: where day 1 stands in a Saturday-first week.
TEST(WeekAndWeekday, ColumnInASaturdayFirstWeek) {
  // Columns run from 0 for Saturday to 6 for Friday; an invalid date gives -1.
  struct Case {
    u16 year, month, day;
    int column;
  } cases[] = {
      {1405, 1, 1, 0},    // 2026-03-21, a Saturday
      {1404, 1, 1, 6},    // 2025-03-21, a Friday
      {1405, 7, 1, 4},    // 2026-09-23, a Wednesday
      {1405, 9, 23, 2},   // 2026-12-14, a Monday
      {1403, 12, 30, 5},  // 2025-03-20, a Thursday: Esfand's 30th of a leap year
      {1404, 12, 30, -1}, {1405, 13, 1, -1}, {0, 1, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShamsiWeekColumn(c.year, c.month, c.day), c.column)
        << c.year << "/" << c.month << "/" << c.day;
}

// The offset is added to the clock's UTC time before the date is taken: 20:00 UTC plus 3:30 is
// 23:30, still the 12th.
TEST(LocalTime, TodayComesFromTheClock) {
  test::TestDispatcher clock;
  using namespace std::chrono;
  // 2026-12-12 21:00 UTC is already the 13th in Tehran.
  clock.SetNow(sys_days{year{2026} / 12 / 12} + hours{20});
  EXPECT_EQ(TodayMiladiStr(clock, {0, 0}), "2026/12/12");
  EXPECT_EQ(TodayMiladiStr(clock, {3, 30}), "2026/12/12");
  clock.SetNow(sys_days{year{2026} / 12 / 12} + hours{21});
  EXPECT_EQ(TodayMiladiStr(clock, {3, 30}), "2026/12/13");

  clock.SetNow(sys_days{year{2026} / 12 / 12} + hours{8});
  EXPECT_EQ(GetPersMonth(clock, {}), "آذر");
  // GetDayOfWeek counts Saturday as 1 through Friday as 7, and an empty date means today;
  // 1401/08/10, a Tuesday, is 4.
  EXPECT_EQ(GetDayOfWeek("", clock, {}), 1);  // 1405/09/21 is a Saturday
  EXPECT_EQ(GetDayOfWeek("1401/08/14", clock, {}), 1);
  EXPECT_EQ(GetDayOfWeek("1401/08/13", clock, {}), 7);
  EXPECT_EQ(GetDayOfWeek("1401/08/10", clock, {}), 4);
  clock.SetNow(sys_days{year{2026} / 3 / 21} + hours{8});
  EXPECT_EQ(GetPersMonth(clock, {}), "فروردین");
}

// The time is HHMMSS without a leading zero and the date YYMMDD in UTC: 05:30:00 plus 3:30 is
// 09:00:00 on 2022/11/01, which is 1401/08/10, and 21:30:00 crosses into 1401/08/11. Any
// unreadable part gives "X".
TEST(LocalTime, TimeSumTurnsUtcIntoLocalShamsi) {
  struct Case {
    const char* t;
    const char* d;
    UtcOffset offset;
    const char* out;
  } cases[] = {
      {"53000", "221101", {3, 30}, "09:00:00 , 1401/08/10"},
      {"213000", "221101", {3, 30}, "01:00:00 , 1401/08/11"},
      {"202959", "221101", {3, 30}, "23:59:59 , 1401/08/10"},
      {"203000", "250320", {3, 30}, "00:00:00 , 1404/01/01"},  // across Nowruz
      {"0", "221101", {4, 30}, "04:30:00 , 1401/08/10"},
      {"5x000", "221101", {3, 30}, "X"},
      {"53000", "221340", {3, 30}, "X"},
      {"53000", "", {3, 30}, "X"},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeSum(c.t, c.d, c.offset), c.out) << c.t << " " << c.d;
}

// The offset is subtracted from local Shamsi time and the UTC Gregorian date is returned with
// HHMM: 02:15 minus 3:30 is 22:45 of the day before, 2022/10/31.
TEST(LocalTime, ConSHamsiToMiladiGivesUtc) {
  struct Case {
    const char* d;
    const char* t;
    const char* out;
  } cases[] = {
      {"1401/08/10", "02:15", "2022/10/31,2245"},
      {"1401/08/10", "09:00", "2022/11/01,0530"},
      {"1401/08/10", "03:30", "2022/11/01,0000"},
      {"1404/01/01", "03:29", "2025/03/20,2359"},  // back into the old year
  };
  for (const auto& c : cases) EXPECT_EQ(ConSHamsiToMiladi(c.d, c.t, {3, 30}), c.out) << c.t;
  EXPECT_THROW(ConSHamsiToMiladi("1401/08/10", "ab:cd", {}), ConvertError);
  EXPECT_THROW(ConSHamsiToMiladi("1401/08/10", "", {}), ConvertError);
}

}  // namespace
}  // namespace kelvo
