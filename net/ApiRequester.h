#pragma once
// The handler pattern, once: show the preloader, run the request on the worker
// pool, come back to the UI thread, hide the preloader and take exactly one of
// the caller's cases. A screen handler reads
//
//   requester.Request({"TeacherHomwork", {{"ID", id}, {"Class", cls}}, kKindOp})
//       .Into(rows_)
//       .OnRows([this](TMemTable& t) { DrowHomework(t); })
//       .OnEmpty([this] { ShowEmptyCard(); })
//       .Send();
//
// Continuations are guarded: none runs after the requester is destroyed, none
// runs for a session that has ended (EndSession), none for a guarded owner
// that has gone, and none for a request the user abandoned (the back key, a
// cancel, another screen chosen).
// The preloader shows while any request the user waits for is on the wire.
//
// A failed request the user waited for can be sent again as it was, with its
// continuations (Retry): the failure cards offer that, so a screen loads in
// place without its handler knowing.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "net/ApiRequest.h"
#include "net/HttpConnection.h"
#include "net/MemTable.h"
#include "util/UiDispatcher.h"
#include "web/Functions.h"

namespace kelvo {

// The common texts of server handlers.
inline constexpr std::string_view kConnectionFailedToast =
    "عدم برقراری ارتباط لطفا دوباره تلاش کنید.";
inline constexpr std::string_view kConnectionFailedDialog = "مشکل در برقراری ارتباط ";
inline constexpr std::string_view kSavedToast = "با موفقیت ثبت شد";
inline constexpr std::string_view kTryAgainDialog = "دوباره تلاش کنید";
inline constexpr std::string_view kOkResult = "OK";
inline constexpr std::string_view kEmptyAnswer = "[]";

// The one-row answer of many changing procedures.
struct MessageAnswer {
  std::string Msg;
  bool ToastFlag = false;
  bool Success = false;  // the column the procedure names (ExecFlag for most)
};
MessageAnswer ReadMessageAnswer(const TMemTable& table, std::string_view flagColumn = "ExecFlag");
// Msg, when not empty, as a toast at "center" (ToastFlag) or as a dialog;
// escaped as user text ("<br>" kept), so markup in it shows as text.
void ShowMessageAnswer(TFunctions& functions, const MessageAnswer& answer);

// Where an answer came from: the server (reached), the memory of an earlier
// answer while the server was out of reach (keptAt, with the request's id for
// a retry when the user waits for it), or nowhere (neither).
struct AnswerSource {
  bool reached = false;
  std::int64_t keptAt = 0;
  std::uint64_t retryId = 0;
};

class ApiRequester;

class PendingRequest {
 public:
  // Fill this named table (Op); without it a temporary table is used.
  PendingRequest& Into(TMemTable& table);
  // Drop the continuation once owner has expired (a closed screen).
  PendingRequest& Guard(std::weak_ptr<const void> owner);

  // Op: shortened result text "[]".
  PendingRequest& OnEmpty(std::function<void()> fn);
  // Op: the fill succeeded; the table's first row is current.
  PendingRequest& OnRows(std::function<void(TMemTable&)> fn);
  // Op: a message answer. Shows Msg, then runs onSuccess when flagColumn is
  // true. "[]" or a failed fill take the failure case.
  PendingRequest& OnMessage(std::string flagColumn, std::function<void()> onSuccess);
  // Ex: the result text is exactly "OK".
  PendingRequest& OnOk(std::function<void()> fn);
  // Ex: the success toast, then fn (closing the panel, for most).
  PendingRequest& OnOkSaved(std::function<void()> fn);
  // Failure of either kind. Without it: Op shows the connection toast, Ex the
  // "try again" dialog.
  PendingRequest& OnFail(std::function<void()> fn);
  // Failure of a screen's load: the connection-problem card with text in
  // placeHolder, saying what failed and offering to load again in place.
  PendingRequest& OnFailCard(std::string text, std::string placeHolder);
  // Failure shows nothing (background reports).
  PendingRequest& Quiet();
  // No preloader: loads the user did not ask for (the class list after sign-in).
  PendingRequest& WithoutPreloader();
  // The raw result text instead of any judging (GetFileSize's bare number).
  // A failed request's "Err" comes here too, under the failure's scope, so a
  // card drawn for it says what failed and offers to load again.
  PendingRequest& OnText(std::function<void(const std::string&)> fn);

  // Stage 1: preloader on, request to the pool. From a worker thread it is
  // first posted to the UI thread.
  void Send();

 private:
  friend class ApiRequester;
  struct Callbacks;
  PendingRequest(ApiRequester& owner, ApiRequest request);

  ApiRequester& owner_;
  std::shared_ptr<Callbacks> callbacks_;
};

class ApiRequester {
 public:
  // The dispatcher must outlive every task given to pool; the API caller is
  // shared so that a request still on the wire keeps it alive.
  ApiRequester(TFunctions& functions, IUiDispatcher& ui, IWorkerPool& pool,
               std::shared_ptr<IApiCaller> api);
  ~ApiRequester();
  ApiRequester(const ApiRequester&) = delete;
  ApiRequester& operator=(const ApiRequester&) = delete;

  PendingRequest Request(ApiRequest request);
  PendingRequest Request(std::string_view requestString);

  // Sign-out or another account: answers of requests sent before are dropped.
  void EndSession();

  // The requests the user waits for (those with the preloader) are given up:
  // their transfers end, their answers are dropped, the preloader goes.
  // False when none was waiting.
  bool AbandonWaiting();
  bool Waiting() const;
  // Sends a failed request again as it was; false when it is not known (any
  // more): only the last few failures, and only of this session, are kept.
  bool Retry(std::uint64_t id);

  TFunctions& Functions() { return functions_; }

  // True from a request that could not reach the server until one that did:
  // a change that cannot wait for the server says so instead of trying.
  bool OutOfReach() const;
  // Told, on the UI thread, where each answer came from (the offline banner).
  void SetAnswerWatch(std::function<void(const AnswerSource&)> watch);

 private:
  friend class PendingRequest;
  struct Shared;
  void Start(std::shared_ptr<PendingRequest::Callbacks> request);
  static void Finish(const std::shared_ptr<Shared>& shared,
                     const std::shared_ptr<PendingRequest::Callbacks>& request, ApiResult result);
  // Runs failureCase (by default the request's own, or the common text)
  // under the failure's scope, keeping the request for a retry.
  static void Fail(Shared& shared, const std::shared_ptr<PendingRequest::Callbacks>& request,
                   FailureKind kind, const std::function<void()>& failureCase = {});
  static void StopWaiting(Shared& shared, const PendingRequest::Callbacks& request);
  // Keeps a request the user waited for, so that it can be sent again; its
  // id, or 0 for one nobody waited for.
  static std::uint64_t KeepForRetry(Shared& shared,
                                    const std::shared_ptr<PendingRequest::Callbacks>& request);
  static void Abandon(Shared& shared, std::string_view why);

  TFunctions& functions_;
  IUiDispatcher& ui_;
  IWorkerPool& pool_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace kelvo
