#pragma once
// How a person reads a date, a number, an amount or a size on any screen.
//
// One digit system everywhere: Western digits (0-9), for dates, times,
// amounts and counts alike; what the user types is read in either system
// (NumberToAscii). Dates are Solar Hijri; weekdays are named in words.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo {

// Persian and Arabic-Indic digits to 0-9; nothing else changes.
std::string WesternDigits(std::string_view text);

// 1250000 -> "1,250,000".
std::string GroupedNumber(long long n);
// 1250000 -> "1,250,000 ریال". Text that is not a whole number (the server's
// amounts arrive as text) comes back as it was, with its digits Western.
std::string Money(long long amount);
std::string MoneyText(std::string_view amount);

// Saturday first, as the Solar Hijri week: 0 "شنبه" .. 6 "جمعه"; "" outside.
std::string_view WeekdayName(int fromSaturday);
// The Solar Hijri months: 1 "فروردین" .. 12 "اسفند"; "" outside.
std::string_view ShamsiMonthName(int month);
// The weekday of a Solar Hijri "yyyy/mm/dd"; "" when the text is no date.
std::string_view WeekdayOfShamsi(std::string_view date);

// A Gregorian date and time from the server ("2026-12-14 10:05:33",
// "2026-12-14T10:05", "2026/12/14") as "1405/09/23 10:05" (time only when it
// has one); text that holds no date comes back as it was.
std::string ShamsiDateTimeOf(std::string_view gregorian);

// A moment (seconds since the epoch) as the local "weekday yyyy/mm/dd HH:MM",
// Solar Hijri, offsetMinutes ahead of UTC.
std::string ShamsiMomentText(std::int64_t seconds, int offsetMinutes);

// A Solar Hijri date stored as the digits yyyymmdd (leading zeros may be
// missing; Persian digits read too) as "yyyy/mm/dd"; "0000/00/00" for text
// that is no such date.
std::string ShamsiDateText(std::string_view yyyymmdd);
// The digits of a date the page sends ("1405/09/25", Persian digits too),
// as the server stores it: "14050925".
std::string DateDigits(std::string_view pageDate);

// Sizes and speeds in Persian units: "1.5 مگابایت", "120 کیلوبایت بر ثانیه".
std::string SizeInWords(std::uint64_t bytes);
std::string SpeedInWords(double bytesPerSecond);

}  // namespace kelvo
