/*
 * Numbers the thirteen badges, turns a counter column's text into a count, and keeps one entry per
 * badge. The constructor runs Clear, which gives each entry its number and column name with a
 * count of 0. Fill then reads every count by asking the caller's column lookup for that name. At
 * hands out an entry only for numbers 1 to 13.
 */
#include "app/BadgeTable.h"

#include <charconv>

namespace kelvo {

namespace {

// Entry n-1 is badge n, so the order is fixed: badge 1 is "BgOnlineClass" and badge 13, the chat
// badge, is "BgMessage".
constexpr std::array<std::string_view, kBadgeCount> kFieldNames = {
    "BgOnlineClass", "BgEntEx",    "BgService",       "BgGrade",      "BgHomework",
    "BgTest",        "BgWorkBook", "BgConsentLetter", "BgDecsipline", "BgFinance",
    "BgNews",        "BgSurvey",   "BgMessage"};

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  // Blank text gives an empty view, which from_chars then rejects, so it reads as 0.
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string_view BadgeFieldName(int badgeNumber) {
  return IsBadgeNumber(badgeNumber) ? kFieldNames[badgeNumber - 1] : std::string_view{};
}

std::int32_t BadgeValueFromText(std::string_view text) {
  text = Trim(text);
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over after the number fails the read. " 12 " gives 12 once trimmed, while "12a" and
  // "1.5" give 0. A number past the int32 range also gives 0.
  if (ec != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

TBadgeTable::TBadgeTable() {
  Clear();
}

void TBadgeTable::Clear() {
  for (int n = 1; n <= kBadgeCount; ++n) {
    entries_[n] = TBadge{static_cast<std::uint8_t>(n), std::string(BadgeFieldName(n)), 0};
  }
}

void TBadgeTable::Fill(const std::function<std::string(std::string_view)>& column) {
  for (int n = 1; n <= kBadgeCount; ++n) {
    entries_[n].BgValue = BadgeValueFromText(column(entries_[n].BgDbFiledName));
  }
}

TBadge* TBadgeTable::At(int badgeNumber) {
  return IsBadgeNumber(badgeNumber) ? &entries_[badgeNumber] : nullptr;
}

const TBadge* TBadgeTable::At(int badgeNumber) const {
  return IsBadgeNumber(badgeNumber) ? &entries_[badgeNumber] : nullptr;
}

}  // namespace kelvo
