// Ids the server sends, read as the numbers they must be.
#include "net/RowId.h"

#include <gtest/gtest.h>

namespace kelvo {
namespace {

TEST(RowId, IdsAreWholeNumbersOrNothing) {
  const struct {
    const char* text;
    std::optional<long long> id;
  } cases[] = {
      {"7", 7},
      {" 12 ", 12},
      {"0", 0},
      {"۱۲", 12},
      {"+5", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"3);alert(1);//", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RowId(c.text), c.id) << c.text;
}

}  // namespace
}  // namespace kelvo
