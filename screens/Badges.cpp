#include "screens/Badges.h"

#include <stdexcept>

#include "app/MainForm.h"
#include "net/MemTable.h"
#include "util/Log.h"
#include "web/Pieces.h"

namespace kelvo {

namespace {

constexpr std::string_view kChatBadgeElement = "BgMessage";

std::string ChatBadgeHtml(std::int32_t value) {
  return Badge(std::to_string(value)).Str();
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

// The page shows what the table held when the home screen was drawn, and
// every change since; a poll mostly brings the same counts, and redrawing
// them would wake the page (and the window's compositor) for nothing every
// ten seconds of the day.
void TBadges::BadgeUpdate(const TMemTable& table) {
  const TBadgeTable shown = form_.BgArray;
  form_.BgArray.Fill([&](std::string_view column) { return table.AsString(column); });
  for (int n = 1; n <= kBadgeCount; ++n)
    if (form_.BgArray.At(n)->BgValue != shown.At(n)->BgValue) SetBadge(n);
}

void TBadges::BadgeDbUpdate(int BadgeNumber) {
  TBadge* badge = form_.BgArray.At(BadgeNumber);
  if (badge == nullptr || badge->BgValue == 0) return;
  badge->BgValue = 0;
  SetBadge(BadgeNumber);
  // Fire and forget: a reset lost on the way only shows the badge again at
  // the next poll.
  form_.Requester
      .Request({"BadgeCountUpdate",
                {{"UserId", std::to_string(form_.UserID)},
                 {"value", "0"},
                 {"Column", badge->BgDbFiledName}},
                kKindEx})
      .WithoutPreloader()
      .Quiet()
      .Send();
}

void TBadges::SignOut() {
  form_.BgArray.Clear();
}

}  // namespace kelvo
