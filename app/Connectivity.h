#pragma once
// Whether the server can be reached, in one place. It learns from every
// answer (the server's own, one kept from before, or none) and from the
// desktop's network monitor, and tells the page: a quiet banner while the
// server is out of reach, saying since when what shows was last updated,
// with a retry; gone once the server answers again. Then the screen on top,
// if it shows kept answers and the user is still on it, loads again.

#include <cstdint>
#include <string>
#include <vector>

#include "app/Features.h"
#include "net/ApiRequester.h"

namespace kelvo {

class TMainForm;

// The banner's texts.
inline constexpr const char* kOfflineText = "اتصال به سرور برقرار نیست";
inline constexpr const char* kOfflineKeptText = "اتصال به سرور برقرار نیست؛ آخرین به‌روزرسانی";
// Said when the retry the user pressed still finds no server.
inline constexpr const char* kStillOfflineToast = "هنوز اتصال به سرور برقرار نیست";

class TConnectivity : public TFeature {
 public:
  explicit TConnectivity(TMainForm& form);

  bool Offline() const { return offline_; }
  // The desktop's network came or went.
  void NetworkChanged(bool available);
  // The banner's retry: the screen's kept answers are asked of the server
  // again; on a screen that showed none, the server is asked whether it is
  // back. Either way the user hears if it is not.
  void OfflineRetry();

  void SignOut() override;

 private:
  void Answered(const AnswerSource& source);
  void GoOffline();
  void BackOnline();
  void ShowBanner();
  // False when nothing of the screen on top was kept to ask for again.
  bool RetryKept();
  void AskWhetherBack();

  TMainForm& form_;
  bool offline_ = false;
  // The user pressed the retry and waits to hear how it went.
  bool retrying_ = false;
  // The oldest kept answer on the screen, and the requests that gave them,
  // with the places open when they came.
  std::int64_t keptAt_ = 0;
  std::vector<std::uint64_t> keptIds_;
  std::vector<int> keptPlaces_;
};

// The banner's markup: what it says, and the retry when kept answers show.
std::string OfflineBannerHtml(std::int64_t keptAt, int offsetMinutes);

}  // namespace kelvo
