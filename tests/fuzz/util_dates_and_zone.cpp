// Dates and times from the server and the page, and the zone file from the
// disk: the readers either give a result or report a conversion error, and
// never read past their input.
#include <cstdint>
#include <string>

#include "util/RequiredFuncPackage.h"
#include "util/UShamsiDate.h"
#include "util/ZoneOffset.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto half = input.substr(0, size / 2), rest = input.substr(size / 2);
  for (auto kind : {kelvo::CalendarKind::Shamsi, kelvo::CalendarKind::Miladi}) {
    std::uint16_t y, m, d;
    kelvo::DecodeDateStr(input, kind, y, m, d);
    (void)kelvo::WeekOfYearStr(input, kind);
    (void)kelvo::DayOfWeekStr(input, kind);
  }
  (void)kelvo::TimeSum(half, rest, {});
  try {
    (void)kelvo::MiladiStrToShamsiStr(input);
    (void)kelvo::ShamsiStrToMiladiStr(input);
    (void)kelvo::ConSHamsiToMiladi(half, rest, {});
  } catch (const kelvo::ConvertError&) {
  }
  (void)kelvo::DateMask(input, true);
  (void)kelvo::TimeMask(input, true);
  (void)kelvo::TzifOffsetAt(input, 1765500000);
  (void)kelvo::PosixTzOffsetAt(input, 1765500000);
  return 0;
}
