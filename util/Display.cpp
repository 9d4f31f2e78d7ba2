/*
 * Turns numbers, dates and sizes into the text screens show. Persian and Arabic-Indic digits
 * become Western ones, whole numbers get thousands separators and a currency word, and Gregorian
 * dates and Unix times become Shamsi dates, with a weekday where asked. Byte counts and speeds are
 * scaled to the largest fitting unit with one decimal. Functions that parse text first pass it
 * through WesternDigits, and after MiladiToShamsi succeeds they read the converted date back from
 * the same variables.
 */
#include "util/Display.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <regex>

#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"

namespace kelvo {
namespace {

constexpr std::array<std::string_view, 7> kWeekdays{"شنبه",     "یکشنبه", "دوشنبه", "سه‌شنبه",
                                                     "چهارشنبه", "پنجشنبه", "جمعه"};
constexpr std::string_view kRial = "ریال";

// One decimal place, none when it is .0: "1.5", "12".
std::string OneDecimal(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Divides by 1024 until the value is below 1024 or the last unit is reached. For example, 5000
// becomes 4.88, shown as "4.9" in the second unit; larger values stay in the last unit.
std::string InUnits(double v, const std::array<std::string_view, 4>& units) {
  std::size_t u = 0;
  while (v >= 1024 && u + 1 < units.size()) {
    v /= 1024;
    ++u;
  }
  return OneDecimal(v) + " " + std::string(units[u]);
}

}  // namespace

// Works on UTF-8 bytes. Each such digit is two bytes, and the second byte's offset from the range
// start gives the digit. Any other byte, including a lone lead byte at the end, is copied
// unchanged.
std::string WesternDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (i + 1 < text.size()) {
      const auto n = static_cast<unsigned char>(text[i + 1]);
      if (c == 0xDB && n >= 0xB0 && n <= 0xB9) {  // U+06F0..U+06F9 Persian
        out.push_back(static_cast<char>('0' + (n - 0xB0)));
        ++i;
        continue;
      }
      if (c == 0xD9 && n >= 0xA0 && n <= 0xA9) {  // U+0660..U+0669 Arabic-Indic
        out.push_back(static_cast<char>('0' + (n - 0xA0)));
        ++i;
        continue;
      }
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

// The sign is removed and put back, and a comma goes before each digit whose count of remaining
// digits is a multiple of three. For example, 1234567 gives "1,234,567" and -1000 gives "-1,000".
std::string GroupedNumber(long long n) {
  const bool negative = n < 0;
  std::string digits = std::to_string(n);
  if (negative) digits.erase(0, 1);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

std::string Money(long long amount) {
  return GroupedNumber(amount) + " " + std::string(kRial);
}

// After digits are made Western and commas removed, the text may hold an optional minus, up to 18
// digits and a fraction of zeros only, so stoll cannot overflow. For example, "12,000.00" goes to
// Money(12000). Any other text, such as one with a real fraction, comes back with only its digits
// converted.
std::string MoneyText(std::string_view amount) {
  std::string digits = WesternDigits(amount);
  std::erase(digits, ',');
  static const std::regex kWhole(R"(\s*(-?[0-9]{1,18})(\.0*)?\s*)");
  std::smatch m;
  if (!std::regex_match(digits, m, kWhole)) return WesternDigits(amount);
  return Money(std::stoll(m[1].str()));
}

// Index 0 is the first name of the list; anything outside 0..6 gives empty text.
std::string_view WeekdayName(int fromSaturday) {
  if (fromSaturday < 0 || fromSaturday >= static_cast<int>(kWeekdays.size())) return "";
  return kWeekdays[static_cast<std::size_t>(fromSaturday)];
}

std::string_view ShamsiMonthName(int month) {
  static constexpr std::string_view kMonths[] = {"فروردین", "اردیبهشت", "خرداد", "تیر",
                                                 "مرداد",   "شهریور",   "مهر",   "آبان",
                                                 "آذر",     "دی",       "بهمن",  "اسفند"};
  return month >= 1 && month <= 12 ? kMonths[month - 1] : "";
}

std::string_view WeekdayOfShamsi(std::string_view date) {
  // Shamsi: Friday 1, Saturday 2 .. Thursday 7.
  const int d = DayOfWeekStr(WesternDigits(date), CalendarKind::Shamsi);
  // Zero from DayOfWeekStr means the date could not be read.
  if (d == 0) return "";
  // Turns the 1..7 code into the Saturday-based index: 1 gives 6, 2 gives 0 and 7 gives 5.
  return WeekdayName(d == 1 ? 6 : d - 2);
}

// Reads year, month and day separated by - or /. An optional T or blanks may follow with
// hours:minutes; seconds and anything after are ignored. A "YYYY-MM-DDTHH:MM:SS" input gives the
// Shamsi date plus " HH:MM". Text that does not match or convert comes back exactly as given, not
// digit-converted.
std::string ShamsiDateTimeOf(std::string_view gregorian) {
  static const std::regex kDateTime(
      R"(\s*([0-9]{4})[-/]([0-9]{1,2})[-/]([0-9]{1,2})(?:[T ]+([0-9]{1,2}):([0-9]{2})(?::[0-9]{2}(?:\.[0-9]+)?)?)?.*)");
  const std::string text = WesternDigits(gregorian);
  std::smatch m;
  if (!std::regex_match(text, m, kDateTime)) return std::string(gregorian);
  auto y = static_cast<std::uint16_t>(std::stoi(m[1].str()));
  auto mo = static_cast<std::uint16_t>(std::stoi(m[2].str()));
  auto d = static_cast<std::uint16_t>(std::stoi(m[3].str()));
  if (!MiladiToShamsi(y, mo, d)) return std::string(gregorian);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04u/%02u/%02u", y, mo, d);
  std::string out = buf;
  if (m[4].matched) {
    std::snprintf(buf, sizeof buf, " %02d:%s", std::stoi(m[4].str()), m[5].str().c_str());
    out += buf;
  }
  return out;
}

// Shifts UTC seconds by the offset, then splits them into days and seconds of the day, rounding
// toward negative infinity. For example, -1 local second gives days -1 and inDay 86399, which is
// 23:59 of the day before.
std::string ShamsiMomentText(std::int64_t seconds, int offsetMinutes) {
  const std::int64_t local = seconds + static_cast<std::int64_t>(offsetMinutes) * 60;
  std::int64_t days = local / 86400;
  std::int64_t inDay = local % 86400;
  if (inDay < 0) {
    inDay += 86400;
    --days;
  }
  const CivilDate civil = CivilFromDays(days);
  auto y = static_cast<std::uint16_t>(civil.y);
  auto m = static_cast<std::uint16_t>(civil.m);
  auto d = static_cast<std::uint16_t>(civil.d);
  if (!MiladiToShamsi(y, m, d)) return {};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04u/%02u/%02u %02d:%02d", y, m, d,
                static_cast<int>(inDay / 3600), static_cast<int>(inDay % 3600 / 60));
  const std::string text = buf;
  // The weekday is read from the yyyy/mm/dd part, the first ten characters.
  const std::string_view weekday = WeekdayOfShamsi(text.substr(0, 10));
  return weekday.empty() ? text : std::string(weekday) + " " + text;
}

// Trims blanks, then requires at most eight digits and pads them on the left to eight, so "140215"
// becomes "00140215" before DateMask. Empty, blank, longer or non-digit input gives "0000/00/00".
std::string ShamsiDateText(std::string_view yyyymmdd) {
  std::string digits = WesternDigits(yyyymmdd);
  const auto first = digits.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "0000/00/00";
  digits = digits.substr(first, digits.find_last_not_of(" \t\r\n") - first + 1);
  if (digits.size() > 8 || digits.find_first_not_of("0123456789") != std::string::npos)
    return "0000/00/00";
  return DateMask(std::string(8 - digits.size(), '0') + digits, true);
}

// Keeps only the digits after conversion, so "12/3-4" gives "1234".
std::string DateDigits(std::string_view pageDate) {
  std::string out;
  for (char c : WesternDigits(pageDate))
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string SizeInWords(std::uint64_t bytes) {
  static constexpr std::array<std::string_view, 4> kUnits{"بایت", "کیلوبایت", "مگابایت", "گیگابایت"};
  return InUnits(static_cast<double>(bytes), kUnits);
}

std::string SpeedInWords(double bytesPerSecond) {
  static constexpr std::array<std::string_view, 4> kUnits{"بایت بر ثانیه", "کیلوبایت بر ثانیه",
                                                          "مگابایت بر ثانیه", "گیگابایت بر ثانیه"};
  // Negative, NaN or infinite speeds are shown as zero.
  if (!std::isfinite(bytesPerSecond) || bytesPerSecond < 0) bytesPerSecond = 0;
  return InUnits(bytesPerSecond, kUnits);
}

}  // namespace kelvo
