#pragma once
// The five-second poll (the setting poll-interval-ms): the open
// conversation's new messages while it is on top, the badge counters on
// every second tick while the school part's tabs are on top, and the desktop
// notification with its sound.

#include <cstdint>
#include <memory>
#include <string>

#include "app/Features.h"
#include "util/Timer.h"

namespace kelvo {

class TMainForm;
class TChat;
class TBadges;

inline constexpr const char* kNewMessageNotice = "پیام جدید دارید";
// The notice naming who wrote (plain text; the desktop shows it as text).
std::string NewMessageNotice(const std::string& sender);

class TMessagePolling : public TFeature {
 public:
  TMessagePolling(const TFeatureShell& shell, TChat& chat, TBadges& badges);
  ~TMessagePolling() override;

  // Form event of NewMassageTimer.
  void NewMassageTimerTimer();
  // Page handler: a desktop notification with the bundle's sound.
  void NotificationClick(const std::string& AlertBody);

  void SignOut() override;
  void SchoolEntered() override;

  // The five-second tick (or the configured one), running while the school
  // part is open.
  TTimer NewMassageTimer;

 private:
  void PollConversation(const std::string& contactId);
  void PollBadges();
  void AnnounceNewMessage();
  void NotifyFrom(const std::string& contactId, const std::string& name);

  TMainForm& form_;
  TChat& chat_;
  TBadges& badges_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvo
