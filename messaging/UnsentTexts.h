#pragma once
// Chat texts the server has not stored yet. Each is written to disk before it
// is sent and stays there until the server has stored all of it or the user
// deletes it, so neither a failed send nor a sign-out, exit or crash loses
// what was typed. Rows carry the account they belong to: one computer may be
// shared by several accounts, and none sees another's texts.
//
// A text waits (goes by itself once the server answers again) unless the
// server refused it; then it is held for the user. Its send id names the
// piece on its way, so that a piece whose answer was lost is stored once.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/SendQueue.h"

namespace kelvo {

inline constexpr std::string_view kUnsentTextsFile = "TmChatUnsent.xml";

struct TUnsentText {
  int Number = 0;  // names the bubble and its links in this run of the program
  std::int64_t UserId = 0;  // the account that wrote it
  std::string ContactId;
  std::string MsgText;  // what is still to be sent
  std::string SendId;   // of the piece going next
  bool Held = false;    // refused: sent again only by the user
};

class TUnsentTexts {
 public:
  explicit TUnsentTexts(std::function<std::string()> path);

  // Keeps a new text, waiting; its number.
  int Add(std::int64_t UserId, const std::string& ContactId, const std::string& MsgText);
  // After a piece was stored: what remains to be sent, a send of its own.
  void SetRest(int Number, const std::string& rest);
  // Refused by the server, or asked by the user to send again.
  void SetHeld(int Number, bool held);
  void Remove(int Number) { texts_.Remove(Number); }
  // The account's text of that number; another account's is not found.
  std::optional<TUnsentText> Find(std::int64_t UserId, int Number) {
    return texts_.Find(UserId, Number);
  }
  // The account's texts to the contact, oldest first.
  std::vector<TUnsentText> Of(std::int64_t UserId, const std::string& ContactId);
  // The account's oldest text that waits, whoever it goes to.
  std::optional<TUnsentText> NextWaiting(std::int64_t UserId) {
    return texts_.NextWaiting(UserId);
  }

 private:
  TKeptRows<TUnsentText> texts_;
};

}  // namespace kelvo
