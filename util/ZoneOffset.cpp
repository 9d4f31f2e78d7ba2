/*
 * Finds the UTC offset in force at a given time from a compiled zone file and turns it into a
 * UtcOffset. TzifOffsetAt reads the TZif header and version-1 block and, for version 2 or later,
 * the 64-bit block and the POSIX rule in the footer that follows it. A time within the transition
 * list takes the offset of the last transition at or before it; a time after the last transition
 * goes to PosixTzOffsetAt, which parses the rule with RuleReader and ChangeRule. LoadUtcOffset
 * reads the file and falls back to the default offset when the file or the result is unusable.
 */
#include "util/ZoneOffset.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "util/Log.h"

namespace kelvo {
namespace {

constexpr long long kDay = 86400;

// --- POSIX TZ rules --------------------------------------------------------

struct RuleReader {
  std::string_view s;
  std::size_t i = 0;

  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // Reads at most maxDigits digits; no digit at all gives nothing.
  std::optional<int> Number(int maxDigits) {
    int value = 0, digits = 0;
    while (!AtEnd() && s[i] >= '0' && s[i] <= '9' && digits < maxDigits) {
      value = value * 10 + (s[i++] - '0');
      ++digits;
    }
    return digits ? std::optional<int>(value) : std::nullopt;
  }
  // An abbreviation: letters, or anything between "<" and ">".
  bool Name() {
    // The bracketed form accepts any characters up to the closing '>'; the plain form needs at
    // least three letters.
    if (Take('<')) {
      const auto close = s.find('>', i);
      if (close == std::string_view::npos) return false;
      i = close + 1;
      return true;
    }
    const std::size_t start = i;
    while (!AtEnd() && ((s[i] >= 'A' && s[i] <= 'Z') || (s[i] >= 'a' && s[i] <= 'z'))) ++i;
    return i - start >= 3;
  }
  // [+-]hh[:mm[:ss]] in seconds; hours up to 167 for rule times.
  std::optional<int> Duration() {
    // A leading '+' is consumed as well, with the same result as no sign.
    const int sign = Take('-') ? -1 : (Take('+'), 1);
    auto h = Number(3);
    if (!h || *h > 167) return std::nullopt;
    int seconds = *h * 3600;
    if (Take(':')) {
      auto m = Number(2);
      if (!m || *m > 59) return std::nullopt;
      seconds += *m * 60;
      if (Take(':')) {
        auto sec = Number(2);
        if (!sec || *sec > 59) return std::nullopt;
        seconds += *sec;
      }
    }
    return sign * seconds;
  }
};

// When in a year a change happens: "Jn", "n" or "Mm.w.d", then "/time".
struct ChangeRule {
  // Defaults to the month-week-day form; time defaults to 02:00 local.
  char kind = 'M';
  int a = 0, b = 0, c = 0;
  int time = 7200;

  // Seconds since the epoch, in the local time that is in force before the change.
  long long LocalSecondsIn(int year) const {
    const long long jan1 = DaysFromCivil(year, 1, 1);
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    long long day;
    if (kind == 'J') {
      // "Jn" counts 1..365 without 29 February, so J60 is always 1 March; "n" below counts from 0
      // and includes the leap day.
      day = jan1 + a - 1 + (leap && a >= 60 ? 1 : 0);  // 29 February is never counted
    } else if (kind == 'n') {
      day = jan1 + a;
    } else {
      const long long first = DaysFromCivil(year, a, 1);
      const long long next =
          a == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, a + 1, 1);
      // The epoch day was a Thursday, so +4 gives Sunday 0. For M3.2.0 in 2024, 1 March is a
      // Friday (5), the first Sunday is 3 March, and the second is 10 March.
      const int firstWeekday = static_cast<int>(((first + 4) % 7 + 7) % 7);  // 0 Sunday
      day = first + (c - firstWeekday + 7) % 7 + (b - 1) * 7L;
      while (day >= next) day -= 7;  // week 5 means the last such weekday
    }
    return day * kDay + time;
  }
};

std::optional<ChangeRule> ReadChangeRule(RuleReader& r) {
  ChangeRule rule;
  if (r.Take('J')) {
    rule.kind = 'J';
    auto n = r.Number(3);
    if (!n || *n < 1 || *n > 365) return std::nullopt;
    rule.a = *n;
  } else if (r.Take('M')) {
    auto m = r.Number(2);
    if (!m || *m < 1 || *m > 12 || !r.Take('.')) return std::nullopt;
    auto w = r.Number(1);
    if (!w || *w < 1 || *w > 5 || !r.Take('.')) return std::nullopt;
    auto d = r.Number(1);
    if (!d || *d > 6) return std::nullopt;
    // b is the week 1..5 and c the weekday 0 Sunday .. 6 Saturday.
    rule.a = *m, rule.b = *w, rule.c = *d;
  } else {
    rule.kind = 'n';
    auto n = r.Number(3);
    if (!n || *n > 365) return std::nullopt;
    rule.a = *n;
  }
  if (r.Take('/')) {
    auto t = r.Duration();
    if (!t) return std::nullopt;
    rule.time = *t;
  }
  return rule;
}

// --- TZif ------------------------------------------------------------------

struct ByteReader {
  std::string_view data;
  std::size_t pos = 0;

  // Compares against the remaining bytes, so the check holds while pos is within the data.
  bool Has(std::size_t n) const { return n <= data.size() - pos; }
  std::uint64_t Big(int bytes) {
    std::uint64_t v = 0;
    for (int k = 0; k < bytes; ++k) v = v << 8 | static_cast<unsigned char>(data[pos++]);
    return v;
  }
};

struct TzifBlock {
  std::vector<std::int64_t> times;
  std::vector<std::uint8_t> typeOfTime;
  std::vector<std::int32_t> typeOffset;
};

struct Counts {
  std::uint64_t isut, isstd, leap, time, type, chars;
};

std::optional<Counts> ReadHeader(ByteReader& r) {
  if (!r.Has(44) || r.data.substr(r.pos, 4) != "TZif") return std::nullopt;
  // Skips the magic, the version byte and the reserved bytes to reach the six counts.
  r.pos += 20;
  Counts c;
  c.isut = r.Big(4), c.isstd = r.Big(4), c.leap = r.Big(4);
  c.time = r.Big(4), c.type = r.Big(4), c.chars = r.Big(4);
  if (c.type == 0) return std::nullopt;
  return c;
}

// One data block with times of timeBytes (4 in version 1, 8 after).
std::optional<TzifBlock> ReadBlock(ByteReader& r, const Counts& c, int timeBytes) {
  // The whole block's size is checked before reading, so the reads below stay inside the data.
  const std::uint64_t size = c.time * timeBytes + c.time + c.type * 6 + c.chars +
                             c.leap * (timeBytes + 4) + c.isstd + c.isut;
  if (c.time > r.data.size() || c.type > 256 || c.leap > r.data.size() || !r.Has(size))
    return std::nullopt;
  TzifBlock b;
  for (std::uint64_t k = 0; k < c.time; ++k) {
    const std::uint64_t raw = r.Big(timeBytes);
    // Version-1 times are sign-extended from 32 bits.
    b.times.push_back(timeBytes == 4 ? static_cast<std::int32_t>(raw)
                                     : static_cast<std::int64_t>(raw));
  }
  for (std::uint64_t k = 0; k < c.time; ++k) {
    b.typeOfTime.push_back(static_cast<std::uint8_t>(r.Big(1)));
    // A transition naming a type beyond the type count rejects the file.
    if (b.typeOfTime.back() >= c.type) return std::nullopt;
  }
  for (std::uint64_t k = 0; k < c.type; ++k) {
    b.typeOffset.push_back(static_cast<std::int32_t>(r.Big(4)));
    // Each type record keeps its 4-byte offset; the two remaining bytes are skipped.
    r.pos += 2;
  }
  // Skips the abbreviations, leap records and indicators to reach the next header or the footer.
  r.pos += c.chars + c.leap * (timeBytes + 4) + c.isstd + c.isut;
  return b;
}

}  // namespace

std::optional<int> PosixTzOffsetAt(std::string_view rule, std::int64_t unixSeconds) {
  RuleReader r{rule};
  if (!r.Name()) return std::nullopt;
  auto stdWest = r.Duration();
  if (!stdWest) return std::nullopt;
  // POSIX rules count hours west of UTC, so "IRST-3:30" reads -12600 and gives an offset of 12600.
  const int stdOffset = -*stdWest;
  // A rule with no daylight part is standard time all year.
  if (r.AtEnd()) return stdOffset;
  if (!r.Name()) return std::nullopt;
  // Daylight time defaults to one hour ahead of standard.
  int dstOffset = stdOffset + 3600;
  if (r.Peek() != ',' && !r.AtEnd()) {
    auto dstWest = r.Duration();
    if (!dstWest) return std::nullopt;
    dstOffset = -*dstWest;
  }
  if (!r.Take(',')) return std::nullopt;
  auto start = ReadChangeRule(r);
  if (!start || !r.Take(',')) return std::nullopt;
  auto end = ReadChangeRule(r);
  if (!end || !r.AtEnd()) return std::nullopt;

  // The year is found from local standard time, with days floored for negative times.
  const long long localStd = unixSeconds + stdOffset;
  const long long day = localStd >= 0 ? localStd / kDay : (localStd - kDay + 1) / kDay;
  const int year = CivilFromDays(day).y;
  // The start happens in standard time and the end in daylight time, so each uses the offset in
  // force before it.
  const long long startUtc = start->LocalSecondsIn(year) - stdOffset;
  const long long endUtc = end->LocalSecondsIn(year) - dstOffset;
  // When the end comes earlier in the year than the start, summer is everything outside the span
  // from end to start.
  const bool summer = startUtc < endUtc ? unixSeconds >= startUtc && unixSeconds < endUtc
                                        : !(unixSeconds >= endUtc && unixSeconds < startUtc);
  return summer ? dstOffset : stdOffset;
}

std::optional<int> TzifOffsetAt(std::string_view tzif, std::int64_t unixSeconds) {
  ByteReader r{tzif};
  auto counts = ReadHeader(r);
  if (!counts) return std::nullopt;
  // The version byte follows the magic; the 44-byte header check keeps it in range.
  const char version = tzif[4];
  auto block = ReadBlock(r, *counts, 4);
  if (!block) return std::nullopt;
  std::string_view footer;
  // From version 2 the 32-bit block is skipped in favour of the 64-bit one, and its footer rule
  // covers times after the last transition.
  if (version >= '2') {
    counts = ReadHeader(r);
    if (!counts) return std::nullopt;
    block = ReadBlock(r, *counts, 8);
    if (!block) return std::nullopt;
    // "\n" rule "\n"
    if (r.Has(1) && r.data[r.pos] == '\n') {
      const auto close = r.data.find('\n', r.pos + 1);
      if (close != std::string_view::npos) footer = r.data.substr(r.pos + 1, close - r.pos - 1);
    }
  }
  const auto& times = block->times;
  // With no transitions, or before the first one, the first type's offset is used.
  if (times.empty() || unixSeconds < times.front()) return block->typeOffset.front();
  if (unixSeconds >= times.back() && !footer.empty()) return PosixTzOffsetAt(footer, unixSeconds);
  // Scans back to the last transition at or before the time; the checks above keep k from going
  // below 0.
  std::size_t k = times.size() - 1;
  while (times[k] > unixSeconds) --k;
  return block->typeOffset[block->typeOfTime[k]];
}

UtcOffset LoadUtcOffset(const IClock& clock, const std::string& zoneFile) {
  std::ifstream in(zoneFile, std::ios::binary);
  std::ostringstream data;
  data << in.rdbuf();
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(clock.Now().time_since_epoch()).count();
  // An unopenable or unreadable file gives no offset.
  const std::optional<int> offset = in ? TzifOffsetAt(data.str(), now) : std::nullopt;
  // Whole minutes from 00:00 up to 23:59 east: what `UTCH` and `UTCM` can hold.
  if (!offset || *offset < 0 || *offset >= 24 * 3600 || *offset % 60 != 0) {
    LogError("UtcOffset", "cannot read the offset from " + zoneFile + "; using +03:30");
    // The default UtcOffset is +03:30.
    return {};
  }
  // 12600 seconds gives 3 hours and 30 minutes.
  return {static_cast<std::uint8_t>(*offset / 3600),
          static_cast<std::uint8_t>(*offset % 3600 / 60)};
}

}  // namespace kelvo
