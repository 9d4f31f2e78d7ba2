#pragma once
// One-to-one chat: the conversations list of the chat tab, an open
// conversation with its history, text and file messages, deleting, and the
// file bubbles' progress. The polling (messaging/Polling.h) appends what
// arrives while a conversation is open.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Features.h"
#include "messaging/UnsentTexts.h"
#include "net/KelvoFtpCmp.h"
#include "net/MemTable.h"
#include "net/SendQueue.h"
#include "web/F7TypeDef.h"

namespace kelvo {

class TMainForm;
class TNavigation;
class TFileTransfer;
class TSegments;

// The server keeps a text message in at most this many UTF-16 units.
inline constexpr std::size_t kChatPieceUnits = 2048;
// How many of a conversation's messages are drawn when it opens, and again
// each time the user scrolls up to the earliest one drawn: a history of
// thousands opens as fast as a short one.
inline constexpr std::size_t kChatHistoryWindow = 60;

inline constexpr std::string_view kMessageSentDirection = "sent";
inline constexpr std::string_view kMessageReceivedDirection = "received";
// The chip of a contact whom neither the lists nor the server could name.
inline constexpr std::string_view kUnknownContact = "مخاطب ناشناس";

// The first piece of a text to send and the rest: at most maxUnits UTF-16
// units, cut only between characters (never inside a UTF-8 sequence or a
// surrogate pair), so both pieces stay valid text.
std::pair<std::string, std::string> SplitChatPiece(std::string_view text,
                                                   std::size_t maxUnits = kChatPieceUnits);

// A text holding nothing but blanks and line breaks is not a message.
bool IsBlankMessage(std::string_view text);

// A file name as a script string literal that may stand inside a
// single-quoted attribute: quotes, "<", ">" and "&" are written as \u escapes.
std::string AttributeScriptString(std::string_view text);

// A message's date and time, which the server keeps Gregorian (yyyymmdd,
// hhmmss), as a reader reads them: "1405/09/23 10:05".
std::string ChatTimeText(const std::string& MsgDate, const std::string& MsgTime);
// The footer under a bubble: ticks (sent only), date and time, and the
// delete button of a sent message.
std::string CreateMessagefooter(std::int64_t MsgId, bool ReceiverFlag, std::int32_t MsgStatuse,
                                const std::string& MsgTime, const std::string& MsgDate);
// The file bubble for the remote name FileName (escaped here); fills gauge.
std::string CreateFileMessage(std::int64_t MsgId, const std::string& FileName, bool isLocal,
                              Tf7Gauge& gauge);
// The conversations list of the chat tab.
std::string CreateHistoryChat(
    const TMemTable& table,
    const std::function<std::string(const std::string& pic, const std::string& id)>& picture);
// A contact list's row of the user id contactId (UserId); nullptr when none.
const TMemTable::Row* FindContactRow(const TMemTable& list, const std::string& contactId);
// The name a contact list's row shows: UserSname and UserLname.
std::string ContactRowName(const TMemTable& list, const TMemTable::Row& row);

// One group of the batch AddAllMessageChat splits at "|": a "|" inside a
// field is written as its entity, so it can never shift the fields.
std::string MessageGroup(const std::string& body, std::string_view direction,
                         const std::string& footer, std::int64_t MsgId);

class TChat : public TFeature {
 public:
  TChat(const TFeatureShell& shell, TSegments& segments);
  ~TChat() override;

  // Page handlers.
  std::string ListClick(const std::string& ContactId, int unread);
  void ReadMessage();
  void ChatInsert(const std::string& iStr, int MsgType, int MsgId);
  std::string DeleteMessage(int MsgId);
  void ChatSendFile(const std::string& FileName);
  void ChatTimerExit();
  void MessageDownloadFile(int MsgId);
  void MessagReSendFile(int MsgId);
  void MessageCancelSendFile(int MsgId);
  // A text that could not be sent, by its number: sent again, or deleted.
  void ChatResendText(int Number);
  void ChatDeleteText(int Number);
  // The page reached the top of the bubbles drawn: the window of history
  // before them goes above them.
  void ChatLoadEarlier();

  // Page builders.
  void DrowChat(int AIndex, std::int64_t UserId);
  // Appends every row of table to the conversation (the history's latest
  // window, the polling's new messages).
  void CtrateChatMessages(const TMemTable& table);
  void SetChatChip(const std::string& AName, const std::string& APic);
  void SetChatAlink(const std::string& FileName, int MsgId, int StatuseFlag, TWorkMode AWorkMode);

  // The user id of the open conversation's contact; empty when none is open.
  const std::string& CurentContactId() const { return contactId_; }
  // A conversation is open with this contact and nothing lies over it.
  bool ShowsConversation(const std::string& contactId) const;
  // The contact's name as the lists loaded it; empty when unknown.
  std::string ContactName(const std::string& contactId) const;

  void SignOut() override;
  // The texts that waited for the server go, in the order they were made.
  void ServerBack() override;
  void SchoolEntered() override;

 private:
  struct FileSend {
    std::string remote;
    // The contact the file goes to, whichever conversation is open when
    // its upload ends.
    std::string receiver;
    bool cancelled = false;
  };
  struct ContactChip {
    std::string name;
    std::string pic;
    static ContactChip Of(const TMemTable& list, const TMemTable::Row& row);
  };
  // Where a text being sent came from: the typing area follows it (emptied
  // once it is sent or kept), while a kept text sent again leaves whatever
  // the user is typing now alone. A waiting text keeps its bubble, where it
  // stands among the others, while it goes; a text the user sends again by
  // its retry has left its bubble.
  enum class TextSource { MessageArea, Kept, Retried };
  // Why a text was not stored: the server refused it (held for the user),
  // or could not be reached (it waits).
  enum class Refusal { Refused, Unreached };
  // Sends the kept text of this number (or what remains of it).
  void SendText(int number, const std::string& receiver, const std::string& text,
                TextSource source);
  void TextNotStored(int number, const std::string& receiver, const std::string& text,
                     TextSource source, Refusal refusal);
  // A text goes at once only when no text of the account is on its way or
  // waits before it: texts reach the server in the order they were made.
  bool GoesNext(int number);
  // Sends the account's oldest waiting text, unless one is on its way; each
  // text stored sends the next.
  void SendWaiting();
  void SendFileRecord(const std::string& receiver, const std::string& file, int MsgId);
  // False when the server refused the piece.
  bool TextStored(int number, const std::string& receiver, const std::string& piece,
                  const std::string& rest, TextSource source, const TMemTable& row);
  void CloseConversation();
  // Forgets what the open conversation showed and kept.
  void ForgetConversation();
  // Rows [from, to) of table as bubbles: below the ones shown, or above them
  // when earlier.
  void DrawMessages(const TMemTable& table, std::size_t from, std::size_t to, bool earlier);
  // The window of history_ that ends where the drawn part begins.
  void DrawHistoryWindow(bool earlier);
  // The history's messages not drawn yet hold this temporary file number.
  bool HistoryHolds(int number) const;
  // A text that was not stored stays in its conversation, marked, with a retry.
  void ShowUnsent(const std::string& contactId);
  // Waiting for the server, or held (refused), in one look.
  void ShowUnsentBubble(int number, const std::string& text, bool held);
  static std::string UnsentBubbleId(int number);
  void LoadHistory(const std::string& contactId, int unread);
  // Asks the server who a contact missing from the loaded lists is.
  void LookUpContact(const std::string& contactId);
  void ShowChip();
  // The chat tab is in front with the places open that a load of it found
  // (a conversation opened over it meanwhile does not hide it).
  bool ShowsTab(const std::vector<int>& asked) const;
  int NewFileNumber() const;
  bool IsLocalCopy(const std::string& name) const;
  void OnUploadDone(const std::string& field, int MsgId);
  void OnProgress(const std::string& field, int MsgId, int code, TWorkMode mode);
  // The contact as the loaded lists have it; nullopt when none has it.
  std::optional<ContactChip> FindContact(const std::string& contactId) const;

  TMainForm& form_;
  TNavigation& navigation_;
  TFileTransfer& files_;
  TSegments& segments_;
  TMemTable conversations_;
  std::string contactId_;
  // Who the open conversation is with; nullopt while the server is asked.
  std::optional<ContactChip> contact_;
  // Owners that answers are guarded with: the conversation opened last,
  // until it closes, and the chat tab's latest load (a newer load drops the
  // older one's answer).
  std::shared_ptr<const int> conversation_;
  std::shared_ptr<const int> tabLoad_;
  // Remote names of the open conversation's file messages, by bubble id.
  std::map<int, std::string> fileNames_;
  // Files being sent, by their bubble's temporary number.
  std::map<int, FileSend> fileSends_;
  // Message ids shown in the open conversation.
  std::set<std::int64_t> shown_;
  // The open conversation's history as the server answered it, kept while
  // some of it is not drawn: rows before historyDrawn_ wait for the user to
  // scroll up to them.
  TMemTable history_;
  std::size_t historyDrawn_ = 0;
  TUnsentTexts unsent_;
  // Numbers of the kept texts on their way to the server.
  std::set<int> sending_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kelvo
