/*
 * Tests the display helpers: money grouped with its currency, Gregorian server dates shown as
 * Solar Hijri, weekday and month names, digit normalisation, sizes and speeds in words, stored
 * eight-digit dates and local moments built from a Unix time and an offset. Input that does not
 * parse comes back unchanged, or as a zero date for stored dates.
 */
#include "util/Display.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(Display, AmountsAreGroupedWithTheirCurrency) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"150000", "150,000 ریال"}, {"۱۵۰۰۰۰", "150,000 ریال"}, {"1,250,000", "1,250,000 ریال"},
      {"0", "0 ریال"},           {"-4500", "-4,500 ریال"},   {"12.00", "12 ریال"},
      {"نامشخص", "نامشخص"},      {"", ""},                   {"99999999999999999999", "99999999999999999999"},
  };
  // Persian digits and existing commas are accepted, "12.00" loses its zero fraction, and text
  // that is not a number or needs more than 64 bits comes back unchanged.
  for (const Case& c : cases) EXPECT_EQ(MoneyText(c.in), c.out) << c.in;
  EXPECT_EQ(GroupedNumber(999), "999");
  EXPECT_EQ(GroupedNumber(1000), "1,000");
}

TEST(Display, GregorianServerDatesReadAsSolarHijri) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"2026-12-14 10:05:33", "1405/09/23 10:05"},
      {"2026-12-14T08:00:00.123", "1405/09/23 08:00"},
      {"2026/03/21", "1405/01/01"},
      {"۲۰۲۶-۱۲-۱۴", "1405/09/23"},
      {"not a date", "not a date"},
      {"2026-13-40 10:00", "2026-13-40 10:00"},
  };
  // Times are cut to minutes, fractional seconds are dropped, date-only input gives a date only,
  // and month 13 leaves the text unchanged.
  for (const Case& c : cases) EXPECT_EQ(ShamsiDateTimeOf(c.in), c.out) << c.in;
}

TEST(Display, WeekdaysInWordsAndUnitsInPersian) {
  EXPECT_EQ(WeekdayOfShamsi("1405/09/23"), "دوشنبه");  // 2026-12-14, a Monday
  EXPECT_EQ(WeekdayName(0), "شنبه");
  // Weekday indexes run from 0 to 6, so 7 gives an empty name, as month 13 does below.
  EXPECT_EQ(WeekdayName(7), "");
  EXPECT_EQ(WeekdayOfShamsi("1405/13/01"), "");
  EXPECT_EQ(ShamsiMonthName(1), "فروردین");
  EXPECT_EQ(ShamsiMonthName(12), "اسفند");
  EXPECT_EQ(ShamsiMonthName(13), "");
  EXPECT_EQ(WesternDigits("۱۴۰۵/۰۹/۲۳ ٣"), "1405/09/23 3");
  // 1536 * 1024 = 1,572,864 bytes, which is 1.5 units of 1024 * 1024.
  EXPECT_EQ(SizeInWords(1536 * 1024), "1.5 مگابایت");
  EXPECT_EQ(SizeInWords(12), "12 بایت");
  EXPECT_EQ(SpeedInWords(120 * 1024), "120 کیلوبایت بر ثانیه");
}

// Dates are read in either digit system and shown in Western digits.
TEST(Display, StoredSolarHijriDatesShowAsYearMonthDay) {
  const std::pair<const char*, const char*> cases[] = {
      {"14020110", "1402/01/10"}, {"۱۴۰۲۰۱۱۰", "1402/01/10"},   {" 14050923 ", "1405/09/23"},
      {"", "0000/00/00"},         {"1402/01/10", "0000/00/00"}, {"140201101", "0000/00/00"},
      {"x", "0000/00/00"},
  };
  // Only exactly eight digits after trimming are a date; slashes, nine digits, empty text or
  // letters give the zero date.
  for (const auto& [text, shown] : cases) EXPECT_EQ(ShamsiDateText(text), shown) << text;
  EXPECT_EQ(DateDigits("۱۴۰۵/۰۹/۲۵"), "14050925");
  EXPECT_EQ(DateDigits("1405/09/25"), "14050925");
}

// A moment kept by the client shows in the local Solar Hijri calendar, the
// offset carrying it over midnight into the new year where it does.
TEST(Display, MomentsShowAsLocalSolarHijriDateAndTime) {
  EXPECT_EQ(ShamsiMomentText(1797243120, 210), "دوشنبه 1405/09/23 13:42");
  // The offset is in minutes: 1774039200 is 20:40 on 1404/12/29 with no offset, and adding 210
  // minutes (3:30) gives 00:10 on 1405/01/01.
  EXPECT_EQ(ShamsiMomentText(1774039200, 210), "شنبه 1405/01/01 00:10");
  EXPECT_EQ(ShamsiMomentText(1774039200, 0), "جمعه 1404/12/29 20:40");
}

}  // namespace
}  // namespace kelvo
