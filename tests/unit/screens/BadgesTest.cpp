/*
 * Checks the badge helpers: reading a counter from text, and a table of badges numbered 1 to 13,
 * each tied to the database column that Fill reads its count from.
 */
#include <gtest/gtest.h>

#include <map>

#include "screens/Badges.h"

namespace kelvo {
namespace {

// A minus sign is kept and spaces around a number are accepted; fractions, trailing letters, empty
// text and a value too big for int all give 0.
TEST(BadgeValueFromText, OnlyWholeNumbersCount) {
  const std::pair<std::string, int> cases[] = {
      {"3", 3},  {" 7 ", 7}, {"0", 0},           {"", 0}, {"abc", 0}, {"2.5", 0},
      {"4x", 0}, {"-2", -2}, {"99999999999", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(BadgeValueFromText(text), value) << text;
}

TEST(TBadgeTable, NumbersOutsideTheTableHaveNoEntry) {
  TBadgeTable bg;
  EXPECT_EQ(bg.At(0), nullptr);
  EXPECT_EQ(bg.At(14), nullptr);
  EXPECT_EQ(bg.At(-1), nullptr);
  ASSERT_NE(bg.At(13), nullptr);
  EXPECT_EQ(bg.At(13)->BgDbFiledName, "BgMessage");
  EXPECT_EQ(bg.At(1)->BgDbFiledName, "BgOnlineClass");
  EXPECT_EQ(bg.At(9)->BgDbFiledName, "BgDecsipline");
}

TEST(TBadgeTable, FillReadsEachCounterByItsColumn) {
  const std::map<std::string, std::string, std::less<>> row = {
      {"BgHomework", "4"}, {"BgTest", "text"}, {"BgMessage", "2"}};
  TBadgeTable bg;
  // A missing column yields empty text and "text" is no number, so badges 1 and 6 both end at 0.
  bg.Fill([&](std::string_view column) {
    const auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
  });
  EXPECT_EQ(bg.At(5)->BgValue, 4);
  EXPECT_EQ(bg.At(6)->BgValue, 0);
  EXPECT_EQ(bg.At(13)->BgValue, 2);
  EXPECT_EQ(bg.At(1)->BgValue, 0);
}

}  // namespace
}  // namespace kelvo
