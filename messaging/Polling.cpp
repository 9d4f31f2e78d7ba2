#include "messaging/Polling.h"

#include <cstdlib>

#include "app/MainForm.h"
#include "app/Navigation.h"
#include "messaging/Chat.h"
#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "screens/Badges.h"

namespace kelvo {

TMessagePolling::TMessagePolling(const TFeatureShell& shell, TChat& chat, TBadges& badges)
    : NewMassageTimer(shell.Form.Services().Ui, shell.Form.Config().PollInterval()),
      form_(shell.Form),
      chat_(chat),
      badges_(badges) {
  form_.Commands().Register("NotificationClick", this, &TMessagePolling::NotificationClick);
  NewMassageTimer.OnTimer = [this] { NewMassageTimerTimer(); };
}

TMessagePolling::~TMessagePolling() {
  *alive_ = false;
}

// The place on top and the contact are read here, on the UI thread, when the
// tick fires; each answer is used only if they are still the same when it
// comes back, so a late answer never lands in another conversation.
void TMessagePolling::NewMassageTimerTimer() {
  const int top = form_.Stack.empty() ? kPlaceFirstPage : form_.Stack.back();
  if (top == kPlaceConversation && !chat_.CurentContactId().empty())
    PollConversation(chat_.CurentContactId());
  TTimer& timer = NewMassageTimer;
  if (timer.Tag != 1) {
    timer.Tag = 1;
    return;
  }
  timer.Tag = 0;
  if (top == kPlaceSchool) PollBadges();
}

void TMessagePolling::PollConversation(const std::string& contactId) {
  form_.Requester
      .Request({"ChatHistoryListUnread",
                {{"CurentID", std::to_string(form_.UserID)}, {"ContactID", contactId}},
                kKindOp})
      .Guard(alive_)
      .WithoutPreloader()
      .Quiet()
      .OnRows([this, contactId](TMemTable& t) {
        if (chat_.ShowsConversation(contactId)) chat_.CtrateChatMessages(t);
      })
      .Send();
}

void TMessagePolling::PollBadges() {
  form_.Requester.Request({"BadgeCountSelect", {{"UserId", std::to_string(form_.UserID)}}, kKindOp})
      .Guard(alive_)
      .WithoutPreloader()
      .Quiet()
      .OnRows([this](TMemTable& t) {
        const TBadge* chat = form_.BgArray.At(kChatBadge);
        const std::int32_t before = chat ? chat->BgValue : 0;
        // Only the school part's tabs keep their badges live.
        if (form_.Stack.empty() || form_.Stack.back() != kPlaceSchool) return;
        badges_.BadgeUpdate(t);
        if (chat != nullptr && chat->BgValue > before) AnnounceNewMessage();
      })
      .Send();
}

// Names the sender of the newest unread conversation; without one (or
// without an answer) the notice names nobody.
void TMessagePolling::AnnounceNewMessage() {
  auto table = std::make_shared<TMemTable>();
  const auto plain = [this] { NotificationClick(kNewMessageNotice); };
  form_.Requester.Request({"TotalMessageList", {{"ID", std::to_string(form_.UserID)}}, kKindOp})
      .Into(*table)
      .Guard(alive_)
      .WithoutPreloader()
      .Quiet()
      .OnRows([this, table, plain](TMemTable& t) {
        for (const auto& row : t.AllRows()) {
          if (std::atoll(t.ValueIn(row, "unread").AsString().c_str()) <= 0) continue;
          NotifyFrom(std::to_string(t.ValueIn(row, "UserId").AsInteger()), ContactRowName(t, row));
          return;
        }
        plain();
      })
      .OnEmpty(plain)
      .OnFail(plain)
      .Send();
}

// A click opens the sender's conversation over the chat tab, unless the
// account has changed since.
void TMessagePolling::NotifyFrom(const std::string& contactId, const std::string& name) {
  auto alive = alive_;
  const std::int64_t user = form_.UserID;
  form_.NotifyDesktop(NewMessageNotice(name), [this, alive, user, contactId] {
    if (!*alive || form_.UserID != user || user == 0) return;
    form_.Sections.Run("TabPageClick", {"3"});
    form_.Functions.OpenPopUp("my-popup");
    chat_.ListClick(contactId, 0);
  });
}

std::string NewMessageNotice(const std::string& sender) {
  return "پیام جدید از " + sender;
}

void TMessagePolling::NotificationClick(const std::string& AlertBody) {
  form_.NotifyDesktop(AlertBody);
}

void TMessagePolling::SignOut() {
  NewMassageTimer.SetEnabled(false);
  NewMassageTimer.Tag = 0;
}

void TMessagePolling::SchoolEntered() {
  NewMassageTimer.SetEnabled(true);
}

}  // namespace kelvo
