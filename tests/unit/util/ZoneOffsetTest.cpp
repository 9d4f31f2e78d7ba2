/*
 * Checks UTC-offset lookup against TZif data built in memory, against POSIX TZ rule strings,
 * against truncated and malformed data, and through LoadUtcOffset with the system Tehran zone file
 * and with temporary files. A TZif lookup uses the transition table and falls back to the footer
 * rule after the last transition; offsets are seconds east of UTC. LoadUtcOffset falls back to
 * 3:30 with one logged line when a file cannot be used.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/Fakes.h"
#include "util/Log.h"
#include "util/ZoneOffset.h"

namespace kelvo {
namespace {

using namespace std::chrono;

// Seconds since the Unix epoch of the given UTC date and hour, noon by default.
std::int64_t At(int y, unsigned m, unsigned d, int hour = 12) {
  return duration_cast<seconds>(
             (sys_days{year{y} / month{m} / day{d}} + hours{hour}).time_since_epoch())
      .count();
}

// Writes the low bytes of v most significant first, as TZif stores integers: v = 0x0102 with bytes
// = 2 appends 0x01 then 0x02.
void Put(std::string& out, std::uint64_t v, int bytes) {
  for (int k = bytes - 1; k >= 0; --k) out.push_back(static_cast<char>(v >> (8 * k) & 0xFF));
}

// A version-2 TZif file: transitions to the given types, then the footer rule.
std::string Tzif(const std::vector<std::pair<std::int64_t, int>>& transitions,
                 const std::vector<int>& typeOffsets, const std::string& footer) {
  // The data is written twice, with 4-byte then 8-byte transition times, as a version-2 file
  // carries both; each block holds the magic, version and 15 reserved bytes, six counts (no
  // indicators or leap seconds, 4 name bytes), the times, one type index per time, then six-byte
  // type records of offset, DST flag and name index.
  std::string out;
  for (int timeBytes : {4, 8}) {
    out += "TZif2";
    out.append(15, '\0');
    for (std::uint64_t c : {0ul, 0ul, 0ul, transitions.size(), typeOffsets.size(), 4ul})
      Put(out, c, 4);
    for (const auto& t : transitions) Put(out, static_cast<std::uint64_t>(t.first), timeBytes);
    for (const auto& t : transitions) out.push_back(static_cast<char>(t.second));
    for (int offset : typeOffsets) {
      Put(out, static_cast<std::uint32_t>(offset), 4);
      out.push_back(0);
      out.push_back(0);
    }
    // Four bytes: "ABC" and its terminating NUL, matching the name count.
    out.append("ABC", 4);
  }
  return out + "\n" + footer + "\n";
}

// Transitions switch to type 1 (16200 s, 4:30) in 2000 and back to type 0 (12600 s, 3:30) in 2010.
TEST(ZoneOffset, TransitionsThenTheFooterRule) {
  const std::string tz =
      Tzif({{At(2000, 1, 1), 1}, {At(2010, 1, 1), 0}}, {12600, 16200}, "<+0330>-3:30");
  struct Case {
    std::int64_t t;
    int offset;
  } cases[] = {
      {At(1990, 1, 1), 12600},  // before the first transition: the first type
      {At(2005, 6, 1), 16200},
      {At(2009, 12, 31), 16200},
      {At(2026, 12, 12), 12600},  // past the last one: the rule
  };
  for (const auto& c : cases) EXPECT_EQ(TzifOffsetAt(tz, c.t), c.offset) << c.t;
}

// A POSIX offset is written west of UTC, so -3:30 means 12600 east. Jn counts days 1 to 365
// ignoring 29 February and /24 moves the change to the end of that day: J79/24 starts summer time
// entering 21 March, so 20:00 UTC (23:30 local) is before it. Mm.w.d picks the w-th (5 = last)
// weekday d of month m, at 02:00 local unless given: 01:00 UTC on 29 March 2026 is 02:00 CET.
TEST(ZoneOffset, PosixRulesWithSummerTime) {
  struct Case {
    const char* rule;
    std::int64_t t;
    std::optional<int> offset;
  } cases[] = {
      {"<+0330>-3:30", At(2026, 6, 1), 12600},
      {"<+0330>-3:30<+0430>,J79/24,J263/24", At(2020, 6, 1), 16200},
      {"<+0330>-3:30<+0430>,J79/24,J263/24", At(2020, 12, 1), 12600},
      {"<+0330>-3:30<+0430>,J79/24,J263/24", At(2020, 3, 20, 20), 12600},  // 23:30 local, 20 March
      {"<+0330>-3:30<+0430>,J79/24,J263/24", At(2020, 3, 20, 21), 16200},  // from 21 March
      {"CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 3, 29, 0), 3600},
      {"CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 3, 29, 1), 7200},
      {"CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 10, 25, 0), 7200},
      {"CET-1CEST,M3.5.0,M10.5.0/3", At(2026, 10, 25, 1), 3600},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", At(2026, 1, 15), 39600},  // southern summer
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", At(2026, 7, 15), 36000},
      {"EST5", At(2026, 7, 15), -18000},
      {"", 0, std::nullopt},
      {"<+0330", 0, std::nullopt},
      {"CET-1CEST", 0, std::nullopt},
      {"CET-1CEST,M13.1.0,M4.1.0", 0, std::nullopt},
      {"CET-1CEST,J0,J5", 0, std::nullopt},
      {"XX-1", 0, std::nullopt},
  };
  // The failing rules show what is refused: an empty text, an unclosed "<" name, a summer name
  // with no change dates, month 13, a J day of 0 and a two-letter zone name.
  for (const auto& c : cases) EXPECT_EQ(PosixTzOffsetAt(c.rule, c.t), c.offset) << c.rule;
}

TEST(ZoneOffset, DamagedDataGivesNothingAndNeverReadsPastTheEnd) {
  const std::string tz = Tzif({{At(2000, 1, 1), 1}}, {12600, 16200}, "<+0330>-3:30");
  // Every prefix at least two bytes short of the whole must give nothing or one of the two offsets
  // the file defines.
  for (std::size_t n = 0; n + 1 < tz.size(); ++n) {
    // Cut inside the footer the last transition's type still stands.
    const auto offset = TzifOffsetAt(std::string_view(tz).substr(0, n), At(2026, 1, 1));
    EXPECT_TRUE(!offset || *offset == 16200 || *offset == 12600) << n;
  }
  EXPECT_EQ(TzifOffsetAt("TZif2 not a zone file at all, only words......", 0), std::nullopt);
  // A transition pointing at type 7 when only one type exists is refused.
  std::string badType = Tzif({{At(2000, 1, 1), 7}}, {12600}, "");
  EXPECT_EQ(TzifOffsetAt(badType, At(2026, 1, 1)), std::nullopt);
}

TEST(ZoneOffset, LoadsTehranFromTheSystemDatabase) {
  if (!std::filesystem::exists(kTehranZoneFile)) GTEST_SKIP() << "no tzdata";
  test::TestDispatcher clock;
  clock.SetNow(sys_days{year{2026} / 12 / 12});
  const UtcOffset now = LoadUtcOffset(clock);
  EXPECT_EQ(now.UTCH, 3);
  EXPECT_EQ(now.UTCM, 30);
  clock.SetNow(sys_days{year{2020} / 6 / 1});  // summer time was still kept then
  EXPECT_EQ(LoadUtcOffset(clock).UTCH, 4);
}

// A missing file, text that is not TZif and a negative offset each fall back to 3:30 with exactly
// one log line, while a valid 4:30 file with no footer is used silently: 4 × 60 + 30 = 270
// minutes.
TEST(ZoneOffset, FallsBackToThreeThirtyWithALogLine) {
  std::vector<std::string> log;
  SetLogSink([&](LogLevel, const std::string&, const std::string& m) { log.push_back(m); });
  test::TestDispatcher clock;
  const auto dir = std::filesystem::temp_directory_path() / "kelvo-zone-test";
  std::filesystem::create_directories(dir);
  const std::pair<std::string, std::string> files[] = {
      {"missing", ""},
      {"garbage", "not a zone file"},
      {"west", Tzif({}, {-18000}, "EST5")},  // an offset the fields cannot hold
  };
  for (const auto& [name, content] : files) {
    const auto path = dir / name;
    // Empty content writes no file, so "missing" stays absent.
    if (!content.empty()) std::ofstream(path, std::ios::binary) << content;
    log.clear();
    const UtcOffset offset = LoadUtcOffset(clock, path.string());
    EXPECT_EQ(offset.UTCH * 100 + offset.UTCM, 330) << name;
    EXPECT_EQ(log.size(), 1u) << name;
  }
  std::ofstream(dir / "summer", std::ios::binary) << Tzif({}, {16200}, "");
  log.clear();
  EXPECT_EQ(LoadUtcOffset(clock, (dir / "summer").string()).Minutes(), 270);
  EXPECT_TRUE(log.empty());
  // Clearing the sink stops later logging from reaching the destroyed vector.
  SetLogSink({});
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelvo
