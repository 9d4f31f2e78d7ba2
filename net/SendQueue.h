#pragma once
// Sends that wait for the server. What a user sends while the server cannot
// be reached is kept on disk, per account, and goes by itself, in the order
// it was made, once the server answers again. Each send carries an id of its
// own (ClientSendId), the same on every try, which the server remembers: a
// send whose answer was lost on the way is stored once, however often it is
// tried. A send the server refused is held for its user, never sent again by
// itself.

#include <algorithm>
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

// The rows of a queue's file: per account (UserId), oldest first, each
// numbered in this run (Number) and held or not (Held). The file's path is
// asked for, and the file read, on first use: the data folder may be set up
// after the feature is built. Every change saves the whole file; a row is
// kept in memory even when the file cannot be written (that is logged).
template <class Row>
class TKeptRows {
 public:
  struct Format {
    // The columns written, then others a file may have from before.
    std::vector<std::vector<FieldDef>> columns;
    std::function<std::vector<Row>(const TMemTable&)> read;
    std::function<TMemTable::Row(const Row&)> write;
  };
  TKeptRows(std::function<std::string()> path, Format format)
      : pathOf_(std::move(path)), format_(std::move(format)) {}

  // Numbers the row and keeps it; its number.
  int Add(Row row) {
    Load();
    row.Number = ++lastNumber_;
    rows_.push_back(std::move(row));
    Save();
    return lastNumber_;
  }
  // Changes the row of that number, if any, and saves it.
  void Change(int Number, const std::function<void(Row&)>& change) {
    Load();
    for (auto& row : rows_)
      if (row.Number == Number) {
        change(row);
        Save();
      }
  }
  void Remove(int Number) {
    Load();
    if (std::erase_if(rows_, [Number](const Row& r) { return r.Number == Number; })) Save();
  }
  // The account's row of that number; another account's is not found.
  std::optional<Row> Find(std::int64_t UserId, int Number) {
    Load();
    for (const auto& row : rows_)
      if (row.Number == Number && row.UserId == UserId) return row;
    return std::nullopt;
  }
  std::vector<Row> Of(std::int64_t UserId) {
    Load();
    std::vector<Row> out;
    for (const auto& row : rows_)
      if (row.UserId == UserId) out.push_back(row);
    return out;
  }
  // The account's oldest row not held.
  std::optional<Row> NextWaiting(std::int64_t UserId) {
    Load();
    for (const auto& row : rows_)
      if (row.UserId == UserId && !row.Held) return row;
    return std::nullopt;
  }

 private:
  void Load() {
    if (loaded_) return;
    loaded_ = true;
    path_ = pathOf_();
    TMemTable table;
    if (!LoadQueueFile(path_, table, format_.columns)) return;
    for (auto& row : format_.read(table)) {
      row.Number = ++lastNumber_;
      rows_.push_back(std::move(row));
    }
  }
  void Save() const {
    std::vector<TMemTable::Row> rows;
    for (const auto& row : rows_) rows.push_back(format_.write(row));
    TMemTable table;
    table.Assign(format_.columns.front(), std::move(rows));
    // SaveToFile logs why it could not write; the rows stay in memory.
    table.SaveToFile(path_);
  }

  std::function<std::string()> pathOf_;
  Format format_;
  std::string path_;
  bool loaded_ = false;
  // Never given twice in a run, so a link left in the page can never reach
  // a newer row.
  int lastNumber_ = 0;
  std::vector<Row> rows_;
};

struct TQueuedSend {
  int Number = 0;  // names the send in this run of the program
  std::int64_t UserId = 0;
  std::string SendId;
  ApiRequest Request;
  bool Held = false;  // refused by the server: the user's to send again or delete
};

class TSendQueue {
 public:
  explicit TSendQueue(std::function<std::string()> path);

  // Keeps a new send, waiting; its number.
  int Add(std::int64_t UserId, ApiRequest request);
  void Hold(int Number);
  // Held again as waiting: the user asked to send it once more.
  void Release(int Number);
  void Remove(int Number) { sends_.Remove(Number); }
  std::optional<TQueuedSend> Find(std::int64_t UserId, int Number) {
    return sends_.Find(UserId, Number);
  }
  // The account's sends, oldest first.
  std::vector<TQueuedSend> Of(std::int64_t UserId) { return sends_.Of(UserId); }
  // The account's oldest send not held.
  std::optional<TQueuedSend> NextWaiting(std::int64_t UserId) { return sends_.NextWaiting(UserId); }

 private:
  TKeptRows<TQueuedSend> sends_;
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

  // What must be done before a send goes (a file it names reaches the file
  // server first): the send goes once ready(true) is called, and waits for
  // the server with ready(false).
  using Prepare = std::function<void(const TQueuedSend&, std::function<void(bool ready)>)>;
  void SetPrepare(Prepare prepare) { prepare_ = std::move(prepare); }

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
  void Go(const TQueuedSend& send);
  void Finish(const TQueuedSend& send, SendEnd end);

  ApiRequester& requester_;
  TSendQueue queue_;
  std::function<std::int64_t()> account_;
  Ended ended_;
  Prepare prepare_;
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
