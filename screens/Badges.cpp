#include "screens/Badges.h"

#include <charconv>
#include <stdexcept>

#include "app/MainForm.h"
#include "net/MemTable.h"
#include "util/Log.h"

namespace kelvo {

namespace {

constexpr std::array<std::string_view, kBadgeCount> kFieldNames = {
    "BgOnlineClass", "BgEntEx",    "BgService",       "BgGrade",      "BgHomework",
    "BgTest",        "BgWorkBook", "BgConsentLetter", "BgDecsipline", "BgFinance",
    "BgNews",        "BgSurvey",   "BgMessage"};

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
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
  if (ec != std::errc{} || end != text.data() + text.size()) return 0;
  return value;
}

TBgArray::TBgArray() {
  Clear();
}

void TBgArray::Clear() {
  for (int n = 1; n <= kBadgeCount; ++n) {
    entries_[n] = TBadge{static_cast<std::uint8_t>(n), std::string(BadgeFieldName(n)), 0};
  }
}

void TBgArray::Fill(const std::function<std::string(std::string_view)>& column) {
  for (int n = 1; n <= kBadgeCount; ++n) {
    entries_[n].BgValue = BadgeValueFromText(column(entries_[n].BgDbFiledName));
  }
}

TBadge* TBgArray::At(int badgeNumber) {
  return IsBadgeNumber(badgeNumber) ? &entries_[badgeNumber] : nullptr;
}

const TBadge* TBgArray::At(int badgeNumber) const {
  return IsBadgeNumber(badgeNumber) ? &entries_[badgeNumber] : nullptr;
}

// ---- drawing and clearing ----

namespace {

constexpr std::string_view kChatBadgeElement = "BgMessage";

std::string ChatBadgeHtml(std::int32_t value) {
  return "<span class='badge bg-color-red' style='height: 18px;margin-top: -250px;border-radius: "
         "15px;font-weight:bold;font-size: 12px;margin-right: -4px;position: relative;'>" +
         std::to_string(value) + "</span>";
}

}  // namespace

TBadges::TBadges(TMainForm& form) : form_(form) {}

void TBadges::SetBadge(int BgIndex) {
  try {
    const TBadge* badge = form_.BgArray.At(BgIndex);
    if (badge == nullptr) throw std::out_of_range("no badge " + std::to_string(BgIndex));
    if (badge->BgDbFiledName == kChatBadgeElement) {
      form_.Functions.SimpleJsRun(badge->BgValue != 0 ? ChatBadgeHtml(badge->BgValue) : "",
                                  badge->BgDbFiledName);
      return;
    }
    // The third argument names the badge's anchor element, so the page can
    // find the tile the count belongs to.
    form_.Functions.CallPage(PageCallText(
        "badgenumder", {Bare(badge->BgValue != 0 ? 1 : 0), Quoted(std::to_string(badge->BgValue)),
                        Quoted(badge->BgDbFiledName)}));
  } catch (const std::exception& e) {
    LogError("SetBadge", e.what());
  }
}

void TBadges::BadgeUpdate(const TMemTable& table) {
  form_.BgArray.Fill([&](std::string_view column) { return table.AsString(column); });
  for (int n = 1; n <= kBadgeCount; ++n) SetBadge(n);
}

void TBadges::BadgeDbUpdate(int BadgeNumber) {
  TBadge* badge = form_.BgArray.At(BadgeNumber);
  if (badge == nullptr || badge->BgValue == 0) return;
  badge->BgValue = 0;
  SetBadge(BadgeNumber);
  // Fire and forget: a reset lost on the way only shows the badge again at
  // the next poll.
  ApiRequest request{
      "BadgeCountUpdate",
      {{"UserId", std::to_string(form_.UserID)}, {"value", "0"}, {"Column", badge->BgDbFiledName}},
      std::string(kKindEx)};
  form_.Services().Pool.Run([api = form_.Http, request = std::move(request)] {
    try {
      api->ApiCall(request);
    } catch (...) {
    }
  });
}

}  // namespace kelvo
