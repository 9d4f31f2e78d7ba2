#pragma once
// The per-section counters of unseen items ("badges") that the home tiles and
// the chat tab carry: form state, kept in the main form from sign-in to
// sign-out. Badge numbers run from 1 to 13.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvo {

struct TBadge {
  std::uint8_t BgIndex = 0;
  // Both the name of the counter's column in the server's answers and the id
  // of the page element that anchors the badge.
  std::string BgDbFiledName;
  std::int32_t BgValue = 0;
};

constexpr int kBadgeCount = 13;
constexpr int kChatBadge = 13;

// Badge number (1..13) → its column and element name; empty outside the range.
std::string_view BadgeFieldName(int badgeNumber);

inline bool IsBadgeNumber(int n) {
  return n >= 1 && n <= kBadgeCount;
}

// A counter column as the server sends it: a whole decimal number, or 0 for
// anything else (empty, text, a fraction), so a bad column hides the badge.
std::int32_t BadgeValueFromText(std::string_view text);

// Entries are addressed by badge number; index 0 is unused so that the numbers
// read as they are written everywhere else.
class TBadgeTable {
 public:
  TBadgeTable();
  // Fills every entry from a row that carries the 13 counter columns (the login
  // row and the badge poll's row share them). column(name) gives the text.
  void Fill(const std::function<std::string(std::string_view column)>& column);
  // nullptr outside 1..13: the page and the dialogs send other numbers too.
  TBadge* At(int badgeNumber);
  const TBadge* At(int badgeNumber) const;
  void Clear();

 private:
  std::array<TBadge, kBadgeCount + 1> entries_;
};

}  // namespace kelvo
