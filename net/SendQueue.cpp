/*
 * Keeps the sends of TQueuedSender on disk through TKeptRows and sends them one at a time. Send
 * adds a row and calls SendWaiting, which starts the account's oldest unheld row only while
 * sending_ is 0. SendOne marks that row in sending_ and runs the optional prepare step, and Go
 * then issues the request with its send id. Finish clears sending_ and asked_, removes or holds
 * the row by outcome, reports to ended_ and, unless the server was out of reach, starts the next
 * send; SignOut resets both numbers.
 */
#include "net/SendQueue.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <utility>

#include "net/ApiRequester.h"
#include "net/MemTable.h"
#include "util/Log.h"

namespace kelvo {

namespace {

// The one column list written and accepted: Save writes these four in this order, matching the row
// writer in the constructor.
std::vector<FieldDef> Columns() {
  return {{"UserId", FieldType::Integer},
          {"SendId", FieldType::Text, 40},
          {"Request", FieldType::Text, 16000},
          {"Held", FieldType::Boolean}};
}

}  // namespace

// The first param of that name wins; a missing name and an empty value both give "".
std::string ParamOf(const ApiRequest& request, std::string_view name) {
  for (const auto& p : request.params)
    if (p.name == name) return p.value;
  return {};
}

std::string NewSendId() {
  // Seeded once and kept per thread, so threads never share generator state.
  static thread_local std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  // Two 64-bit draws, each written as 16 hex digits lowest nibble first, make the 32 digits.
  for (int half = 0; half < 2; ++half) {
    std::uint64_t bits = random();
    for (int i = 0; i < 16; ++i, bits >>= 4) id += kHex[bits & 0xf];
  }
  return id;
}

// The request comes by value, so the stored request never carries the id; each try appends it to a
// fresh copy.
ApiRequest WithSendId(ApiRequest request, const std::string& sendId) {
  request.params.push_back({std::string(kClientSendIdField), sendId});
  return request;
}

bool LoadQueueFile(const std::string& path, TMemTable& table,
                   const std::vector<std::vector<FieldDef>>& accepted) {
  std::error_code ec;
  // A missing file, or one whose existence check fails, reads as no file and is not moved.
  if (!std::filesystem::exists(path, ec)) return false;
  if (table.LoadFromFile(path) &&
      std::find(accepted.begin(), accepted.end(), table.Fields()) != accepted.end())
    return true;
  // Either failure renames the file, so the queue starts with no rows.
  const std::string aside = path + ".broken";
  std::rename(path.c_str(), aside.c_str());
  LogError("SendQueue", path + ": unreadable, moved to " + aside);
  return false;
}

bool SaidConnectionNeeded(ApiRequester& requester) {
  // Only OutOfReach decides; when the server is reachable nothing is shown and the caller sends.
  if (!requester.OutOfReach()) return false;
  requester.Functions().Toast(std::string(kConnectionNeededText));
  return true;
}

// The reader keeps the file's row order and Load numbers rows from 1 in that order, so
// oldest-first survives a restart; the 0 read here is replaced there.
TSendQueue::TSendQueue(std::function<std::string()> path)
    : sends_(std::move(path),
             {{Columns()},
              [](const TMemTable& table) {
                std::vector<TQueuedSend> sends;
                for (const auto& row : table.AllRows())
                  sends.push_back({0, table.ValueIn(row, "UserId").AsInteger(),
                                   table.ValueIn(row, "SendId").AsString(),
                                   ParseStoredText(table.ValueIn(row, "Request").AsString()),
                                   table.ValueIn(row, "Held").AsBoolean()});
                return sends;
              },
              [](const TQueuedSend& s) -> TMemTable::Row {
                return {FieldValue::Integer(s.UserId), FieldValue::Text(s.SendId),
                        FieldValue::Text(s.Request.ToStoredText()), FieldValue::Boolean(s.Held)};
              }}) {}

int TSendQueue::Add(std::int64_t UserId, ApiRequest request) {
  // The send id is made once and stored with the row, so every try reuses it.
  return sends_.Add({0, UserId, NewSendId(), std::move(request), false});
}

void TSendQueue::Hold(int Number) {
  // A number with no row changes nothing and saves nothing.
  sends_.Change(Number, [](TQueuedSend& s) { s.Held = true; });
}

void TSendQueue::Release(int Number) {
  sends_.Change(Number, [](TQueuedSend& s) { s.Held = false; });
}

TQueuedSender::TQueuedSender(ApiRequester& requester, std::function<std::string()> path,
                             std::function<std::int64_t()> account, Ended ended)
    : requester_(requester),
      queue_(std::move(path)),
      account_(std::move(account)),
      ended_(std::move(ended)) {}

int TQueuedSender::Send(ApiRequest request) {
  // A later Send before this one's first answer replaces asked_, so only the latest send counts as
  // the form's.
  asked_ = queue_.Add(account_(), std::move(request));
  SendWaiting();
  return asked_;
}

void TQueuedSender::SendWaiting() {
  // While a send is on its way, the next is started by its Finish instead.
  if (sending_ != 0) return;
  if (const auto next = queue_.NextWaiting(account_())) SendOne(*next);
}

bool TQueuedSender::SendAgain(int Number) {
  // Find limits this to the signed-in account's rows.
  if (!queue_.Find(account_(), Number)) return false;
  queue_.Release(Number);
  SendWaiting();
  return true;
}

bool TQueuedSender::Delete(int Number) {
  // The send on its way is refused, so its row stays until its answer arrives.
  if (Number == sending_ || !queue_.Find(account_(), Number)) return false;
  queue_.Remove(Number);
  return true;
}

std::vector<TQueuedSend> TQueuedSender::Kept() {
  return queue_.Of(account_());
}

void TQueuedSender::SendOne(const TQueuedSend& send) {
  // Set before prepare runs, so SendWaiting starts nothing else meanwhile.
  sending_ = send.Number;
  if (!prepare_) return Go(send);
  prepare_(send, [this, send](bool ready) {
    // The account was left meanwhile: the send stays on disk for its next turn.
    if (sending_ != send.Number) return;
    if (ready)
      Go(send);
    else
      Finish(send, SendEnd::Waits);
  });
}

void TQueuedSender::Go(const TQueuedSend& send) {
  TFunctions& functions = requester_.Functions();
  requester_
      .Request(WithSendId(send.Request, send.SendId))
      // Nothing may give the wait up: a send given up would stay on its way
      // for good, and every send after it would wait behind it.
      .WithoutPreloader()
      .OnOk([this, send] { Finish(send, SendEnd::Stored); })
      .OnFail([this, send, &functions] {
        const auto& failure = functions.CurrentFailure();
        // Only a NoConnection failure leaves the send waiting; any other failure, or none
        // recorded, counts as refused.
        const bool unreached = failure && failure->kind == FailureKind::NoConnection;
        Finish(send, unreached ? SendEnd::Waits : SendEnd::Refused);
      })
      .Send();
}

void TQueuedSender::Finish(const TQueuedSend& send, SendEnd end) {
  // After SignOut sending_ is already 0 or names a newer send, which is left alone.
  if (sending_ == send.Number) sending_ = 0;
  const bool asked = send.Number == asked_;
  if (asked) asked_ = 0;
  // Stored removes the row. Refused removes it when asked, so the form shows the error, and
  // otherwise holds it. Waits leaves it unchanged.
  if (end == SendEnd::Stored || (end == SendEnd::Refused && asked)) queue_.Remove(send.Number);
  if (end == SendEnd::Refused && !asked) queue_.Hold(send.Number);
  ended_(send, end, asked);
  // After Waits no next send starts: the queue stops until SendWaiting is called again.
  if (end != SendEnd::Waits) SendWaiting();
}

}  // namespace kelvo
