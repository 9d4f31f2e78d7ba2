#pragma once
// The Iranian offset from UTC, read from the system's time-zone database
// (the TZif file of Asia/Tehran) rather than from a fixed rule, so that a
// change of law reaches the client with the next tzdata update.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "util/UShamsiDate.h"
#include "util/UiDispatcher.h"

namespace kelvo {

inline constexpr const char* kTehranZoneFile = "/usr/share/zoneinfo/Asia/Tehran";

// Seconds east of UTC that the TZif data gives for the instant unixSeconds:
// its transitions, and past the last one its POSIX rule; nullopt when the
// data is not TZif or is cut short.
std::optional<int> TzifOffsetAt(std::string_view tzif, std::int64_t unixSeconds);

// Offset seconds east of UTC for the instant under a POSIX TZ rule such as
// "<+0330>-3:30" or "CET-1CEST,M3.5.0,M10.5.0/3"; nullopt when unreadable.
std::optional<int> PosixTzOffsetAt(std::string_view rule, std::int64_t unixSeconds);

// The offset at the clock's now as `UTCH` / `UTCM`. When the file cannot be
// read, or gives an offset the two fields cannot hold, +03:30 with a log line.
UtcOffset LoadUtcOffset(const IClock& clock, const std::string& zoneFile = kTehranZoneFile);

}  // namespace kelvo
