#include "app/Connectivity.h"

#include <algorithm>
#include <utility>

#include "app/MainForm.h"
#include "util/Display.h"
#include "util/Log.h"
#include "web/Pieces.h"

namespace kelvo {

std::string OfflineBannerHtml(std::int64_t keptAt, int offsetMinutes) {
  Element banner("div");
  banner.Class("kv-offline-bar").Child(Icon("cloud_off"));
  if (keptAt == 0) {
    banner.Child(Element("span").Class("kv-offline-text").Add(kOfflineText));
  } else {
    banner.Child(Element("span").Class("kv-offline-text").Add(
        std::string(kOfflineKeptText) + " " + ShamsiMomentText(keptAt, offsetMinutes)));
    banner.Child(ButtonHtml({.kind = ButtonKind::Secondary,
                             .label = "تلاش دوباره",
                             .action = Action::Command("OfflineRetry"),
                             .small = true}));
  }
  return banner.Done().Str();
}

TConnectivity::TConnectivity(TMainForm& form) : form_(form) {
  form_.Requester.SetAnswerWatch([this](const AnswerSource& source) { Answered(source); });
  form_.Commands().Register("OfflineRetry", this, &TConnectivity::OfflineRetry);
  form_.Services().Shell.WatchNetwork([this](bool available) { NetworkChanged(available); });
}

void TConnectivity::Answered(const AnswerSource& source) {
  const bool retried = std::exchange(retrying_, false);
  if (source.reached) {
    if (offline_) BackOnline();
    return;
  }
  if (retried) form_.Functions.Toast(kStillOfflineToast);
  if (source.keptAt != 0) {
    // The banner speaks of the screen on top: kept answers of a screen left
    // before are that screen's, and only the latest screen's load again.
    const bool sameScreen = form_.Stack.Codes() == keptPlaces_;
    keptAt_ = sameScreen && keptAt_ != 0 ? std::min(keptAt_, source.keptAt) : source.keptAt;
    if (!sameScreen) {
      keptIds_.clear();
      keptPlaces_ = form_.Stack.Codes();
    }
    if (source.retryId != 0) keptIds_.push_back(source.retryId);
  }
  GoOffline();
}

void TConnectivity::GoOffline() {
  if (!offline_) LogInfo("TConnectivity", "the server is out of reach");
  offline_ = true;
  ShowBanner();
}

void TConnectivity::BackOnline() {
  LogInfo("TConnectivity", "the server answers again");
  offline_ = false;
  keptAt_ = 0;
  form_.Functions.CallPage(PageCallText("OfflineBanner", {Quoted("")}));
  RetryKept();
  form_.ServerBackFeatures();
}

void TConnectivity::ShowBanner() {
  const int offset = form_.UTCH * 60 + form_.UTCM;
  form_.Functions.CallPage(
      PageCallText("OfflineBanner", {Quoted(OfflineBannerHtml(keptAt_, offset))}));
}

bool TConnectivity::RetryKept() {
  std::vector<std::uint64_t> ids;
  ids.swap(keptIds_);
  // The user has moved on: what shows now is not what was kept.
  if (form_.Stack.Codes() != keptPlaces_) return false;
  bool sent = false;
  for (std::uint64_t id : ids) sent = form_.Requester.Retry(id) || sent;
  return sent;
}

// The lightest reading there is; its answer, through the watch, says
// whether the server is back, and if so the banner goes.
void TConnectivity::AskWhetherBack() {
  form_.Requester.Request({"BadgeCountSelect", {{"UserId", std::to_string(form_.UserID)}}, kKindOp})
      .WithoutPreloader()
      .Quiet()
      .Send();
}

void TConnectivity::OfflineRetry() {
  retrying_ = true;
  if (!RetryKept()) AskWhetherBack();
}

void TConnectivity::NetworkChanged(bool available) {
  if (!available) {
    GoOffline();
  } else if (offline_) {
    // The network is back; whether the server is, its next answer says.
    RetryKept();
  }
}

void TConnectivity::SignOut() {
  retrying_ = false;
  keptIds_.clear();
  keptPlaces_.clear();
  keptAt_ = 0;
  if (offline_) ShowBanner();
}

}  // namespace kelvo
