// Ids and dates as the administration screens read them from the server.
#include <gtest/gtest.h>

#include "admin/ServerValues.h"

namespace kelvo::test {
namespace {

TEST(ServerValues, IdsAreWholeNumbersOrNothing) {
  const struct {
    const char* text;
    std::optional<long long> id;
  } cases[] = {
      {"7", 7},
      {" 12 ", 12},
      {"0", 0},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"3);alert(1);//", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IdOf(c.text), c.id) << c.text;
}

// Dates are read in either digit system and shown in Western digits.
TEST(ServerValues, SolarHijriDatesShowAsYearMonthDay) {
  const std::pair<const char*, const char*> cases[] = {
      {"14020110", "1402/01/10"}, {"۱۴۰۲۰۱۱۰", "1402/01/10"},   {" 14050923 ", "1405/09/23"},
      {"", "0000/00/00"},         {"1402/01/10", "0000/00/00"}, {"140201101", "0000/00/00"},
      {"x", "0000/00/00"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(ShamsiDateText(text), shown) << text;
  EXPECT_EQ(DateDigits("۱۴۰۵/۰۹/۲۵"), "14050925");
  EXPECT_EQ(DateDigits("1405/09/25"), "14050925");
}

}  // namespace
}  // namespace kelvo::test
