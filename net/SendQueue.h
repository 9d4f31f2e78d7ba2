#pragma once
// Sends that wait for the server. What a user sends while the server cannot
// be reached is kept on disk, per account, and goes by itself, in the order
// it was made, once the server answers again. Each send carries an id of its
// own (ClientSendId), the same on every try, which the server remembers: a
// send whose answer was lost on the way is stored once, however often it is
// tried. A send the server refused is held for its user, never sent again by
// itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/ApiRequest.h"
#include "net/MemTable.h"

namespace kelvo {

class ApiRequester;

inline constexpr std::string_view kClientSendIdField = "ClientSendId";

// The value of the request's field of that name; "" without one.
std::string ParamOf(const ApiRequest& request, std::string_view name);

// 32 random hex digits: no two sends of any client share one.
std::string NewSendId();
// The request as it goes out: the send id as its last field.
ApiRequest WithSendId(ApiRequest request, const std::string& sendId);

// Reads a queue's file into table, when there is one. A file that cannot be
// read, or whose columns are none of those accepted, is moved aside
// (".broken") for a person to look at rather than overwritten by the next
// save, and reads as no file.
bool LoadQueueFile(const std::string& path, TMemTable& table,
                   const std::vector<std::vector<FieldDef>>& accepted);

struct TQueuedSend {
  int Number = 0;  // names the send in this run of the program
  std::int64_t UserId = 0;
  std::string SendId;
  ApiRequest Request;
  bool Held = false;  // refused by the server: the user's to send again or delete
};

class TSendQueue {
 public:
  // The file's path is asked for, and the file read, on first use: the data
  // folder may be set up after the feature is built.
  explicit TSendQueue(std::function<std::string()> path);

  // Keeps a new send, waiting; its number. Kept in memory even when the file
  // cannot be written (that is logged).
  int Add(std::int64_t UserId, ApiRequest request);
  void Hold(int Number);
  // Held again as waiting: the user asked to send it once more.
  void Release(int Number);
  void Remove(int Number);
  std::optional<TQueuedSend> Find(std::int64_t UserId, int Number);
  // The account's sends, oldest first.
  std::vector<TQueuedSend> Of(std::int64_t UserId);
  // The account's oldest send not held.
  std::optional<TQueuedSend> NextWaiting(std::int64_t UserId);

 private:
  void Load();
  void Save() const;
  TQueuedSend* At(int Number);

  std::function<std::string()> pathOf_;
  std::string path_;
  bool loaded_ = false;
  // Never given twice in a run, so a link left in the page can never reach
  // a newer send.
  int lastNumber_ = 0;
  std::vector<TQueuedSend> sends_;
};

// How a queued send ended this time.
enum class SendEnd {
  Stored,   // the server has it; it is kept no more
  Waits,    // the server could not be reached: it goes when it answers again
  Refused,  // the server's word or an error answer: held for the user
};

// Sends the queue's sends of the account signed in through the requester, one
// at a time, oldest first: each stored one sends the next, a refused one holds
// up none after it, and one that finds no server stops the rest until
// SendWaiting is called again. For sends whose answer is "OK" (Ex).
//
// The first answer to the send just made is the form's that made it (asked):
// the form still shows what was typed, so one refused then is given up, not
// held, and the form says so as it always has. Later answers are the queue's.
class TQueuedSender {
 public:
  using Ended = std::function<void(const TQueuedSend&, SendEnd, bool asked)>;
  TQueuedSender(ApiRequester& requester, std::function<std::string()> path,
                std::function<std::int64_t()> account, Ended ended);

  // Keeps the request on disk and sends it after the ones waiting before it;
  // its number.
  int Send(ApiRequest request);
  // The server answers again, or the account was signed in.
  void SendWaiting();
  // A held send, waiting again and sent in its turn. False when the account
  // has no such send.
  bool SendAgain(int Number);
  // A send not on its way is given up. False when the account has none such.
  bool Delete(int Number);
  std::vector<TQueuedSend> Kept();
  // The account is left: a send on its way is not waited for any more (its
  // answer is dropped with the session); it stays on disk until it is sent.
  void SignOut() { sending_ = asked_ = 0; }

 private:
  void SendOne(const TQueuedSend& send);
  void Finish(const TQueuedSend& send, SendEnd end);

  ApiRequester& requester_;
  TSendQueue queue_;
  std::function<std::int64_t()> account_;
  Ended ended_;
  int sending_ = 0;  // the send on its way, 0 when none
  int asked_ = 0;    // the send just made, until its first answer
};

// Changes made for others to read at once (grades, attendance, homework and
// announcements a teacher or manager saves) are not kept to be sent later: a
// change sent long after it was made could undo a newer one. While the server
// is out of reach their saves say that a connection is needed and send
// nothing, so the form stays as typed. True when it was said.
inline constexpr std::string_view kConnectionNeededText = "برای ثبت، اتصال به سرور لازم است";
bool SaidConnectionNeeded(ApiRequester& requester);

}  // namespace kelvo
