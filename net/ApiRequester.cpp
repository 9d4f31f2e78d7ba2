/*
 * Runs server requests off the UI thread and delivers their answers on it. PendingRequest collects
 * callbacks into a shared Callbacks record; Send hands it to Start on the UI thread, which numbers
 * it, shows the preloader for waited requests and calls the API on the worker pool. The result is
 * posted back to Finish. Finish drops answers of abandoned requests, ended sessions, expired
 * guards and cancellations, reports where the answer came from, then takes the text, Ex, table or
 * failure path. Continuations reach the requester's state only through a weak pointer to Shared.
 */
#include "net/ApiRequester.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <optional>

#include "net/TableJson.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

struct PendingRequest::Callbacks {
  ApiRequest request;
  TMemTable* table = nullptr;
  // When set and expired by the time the answer arrives, the answer is dropped with no callback
  // and no failure.
  std::optional<std::weak_ptr<const void>> guard;
  std::function<void()> onEmpty;
  std::function<void(TMemTable&)> onRows;
  std::function<void()> onOk;
  std::function<void()> onFail;
  std::function<void(const std::string&)> onText;
  bool emptyIsFailure = false;
  bool preloader = true;
  std::uint64_t session = 0;
  // Set for each send: a retry is a new transfer.
  std::uint64_t id = 0;
  // Passed to the API call as a raw pointer; the record's shared ownership keeps it alive while
  // the worker runs.
  std::shared_ptr<std::atomic<bool>> cancel;
  // Set by Abandon, which has already taken the request out of the waiting map; Finish then drops
  // the answer.
  bool abandoned = false;
};

// What continuations may still reach once the requester is gone: only the
// flag that says so, and the session number. Both are touched on the UI
// thread alone.
struct ApiRequester::Shared {
  bool alive = true;
  // Each answer carries the number current at its start; EndSession raises it, so older answers
  // are dropped.
  std::uint64_t session = 1;
  TFunctions* functions = nullptr;
  std::shared_ptr<IApiCaller> api;
  // Ids start at 1, so 0 can mean a request not kept for retry.
  std::uint64_t lastId = 0;
  // The requests the user waits for, by id: the preloader shows while any is.
  std::map<std::uint64_t, std::shared_ptr<PendingRequest::Callbacks>> waiting;
  // Failed requests a failure card may send again, oldest first.
  std::deque<std::shared_ptr<PendingRequest::Callbacks>> retryable;
  std::function<void(const AnswerSource&)> answerWatch;
  bool outOfReach = false;
};

namespace {
// Enough for every card a screen can show at once.
constexpr std::size_t kRetryableKept = 8;
}  // namespace

MessageAnswer ReadMessageAnswer(const TMemTable& table, std::string_view flagColumn) {
  // The values follow MessageAnswer's order: message, toast flag, and the success flag read from
  // the caller's column.
  return {table.AsString("Msg"), table.AsBoolean("ToastFlag"), table.AsBoolean(flagColumn)};
}

void ShowMessageAnswer(TFunctions& functions, const MessageAnswer& answer) {
  if (answer.Msg.empty()) return;
  // The toast and the dialog show their text as markup; the server's message
  // is data, with only its line breaks kept.
  const std::string shown = EscapeUserText(answer.Msg);
  if (answer.ToastFlag) {
    functions.Toast(shown);
  } else {
    functions.Dialog(shown);
  }
}

PendingRequest::PendingRequest(ApiRequester& owner, ApiRequest request)
    : owner_(owner), callbacks_(std::make_shared<Callbacks>()) {
  callbacks_->request = std::move(request);
}

PendingRequest& PendingRequest::Into(TMemTable& table) {
  callbacks_->table = &table;
  return *this;
}
PendingRequest& PendingRequest::Guard(std::weak_ptr<const void> owner) {
  callbacks_->guard = std::move(owner);
  return *this;
}
PendingRequest& PendingRequest::OnEmpty(std::function<void()> fn) {
  callbacks_->onEmpty = std::move(fn);
  return *this;
}
PendingRequest& PendingRequest::OnRows(std::function<void(TMemTable&)> fn) {
  callbacks_->onRows = std::move(fn);
  return *this;
}
PendingRequest& PendingRequest::OnMessage(std::string flagColumn, std::function<void()> onSuccess) {
  // The TFunctions is captured by reference, so it must outlive every answer of this request.
  TFunctions& functions = owner_.functions_;
  callbacks_->onRows = [&functions, flag = std::move(flagColumn),
                        onSuccess = std::move(onSuccess)](TMemTable& table) {
    const MessageAnswer answer = ReadMessageAnswer(table, flag);
    ShowMessageAnswer(functions, answer);
    // onSuccess runs after the message is shown, and only when the flag column says success.
    if (answer.Success && onSuccess) onSuccess();
  };
  // An empty answer carries no message: it is a failure like any other.
  callbacks_->emptyIsFailure = true;
  return *this;
}
PendingRequest& PendingRequest::OnOk(std::function<void()> fn) {
  callbacks_->onOk = std::move(fn);
  return *this;
}
// The saved toast shows before the caller's continuation runs.
PendingRequest& PendingRequest::OnOkSaved(std::function<void()> fn) {
  TFunctions& functions = owner_.functions_;
  callbacks_->onOk = [&functions, fn = std::move(fn)] {
    functions.Toast(std::string(kSavedToast));
    if (fn) fn();
  };
  return *this;
}
PendingRequest& PendingRequest::OnFail(std::function<void()> fn) {
  callbacks_->onFail = std::move(fn);
  return *this;
}
PendingRequest& PendingRequest::OnFailCard(std::string text, std::string placeHolder) {
  TFunctions& functions = owner_.functions_;
  return OnFail([&functions, text = std::move(text), placeHolder = std::move(placeHolder)] {
    functions.CardConnectproblemCreate(text, placeHolder);
  });
}
PendingRequest& PendingRequest::Quiet() {
  // An empty failure handler keeps Fail from falling back to its default toast or dialog.
  return OnFail([] {});
}
PendingRequest& PendingRequest::WithoutPreloader() {
  callbacks_->preloader = false;
  return *this;
}
PendingRequest& PendingRequest::OnText(std::function<void(const std::string&)> fn) {
  callbacks_->onText = std::move(fn);
  return *this;
}

void PendingRequest::Send() {
  ApiRequester& owner = owner_;
  // On the UI thread the request starts at once; from any other thread it is posted, and it starts
  // only if the requester still exists when the post runs.
  if (owner.ui_.IsUiThread()) {
    owner.Start(callbacks_);
    return;
  }
  std::weak_ptr<ApiRequester::Shared> weak = owner.shared_;
  owner.ui_.Post([weak, &owner, request = callbacks_] {
    auto shared = weak.lock();
    if (shared && shared->alive) owner.Start(request);
  });
}

ApiRequester::ApiRequester(TFunctions& functions, IUiDispatcher& ui, IWorkerPool& pool,
                           std::shared_ptr<IApiCaller> api)
    : functions_(functions), ui_(ui), pool_(pool), shared_(std::make_shared<Shared>()) {
  shared_->functions = &functions;
  shared_->api = std::move(api);
}

ApiRequester::~ApiRequester() {
  // Closures already queued find Shared gone or this flag false, and do nothing.
  shared_->alive = false;
}

PendingRequest ApiRequester::Request(ApiRequest request) {
  return PendingRequest(*this, std::move(request));
}

PendingRequest ApiRequester::Request(std::string_view requestString) {
  return PendingRequest(*this, ParseRequestText(requestString));
}

// Marks each waited request abandoned and raises its cancel flag for the worker's call, then
// empties the map, leaving the preloader to the caller. Requests sent without the preloader are
// not in the map and go on.
void ApiRequester::Abandon(Shared& shared, std::string_view why) {
  auto& waiting = shared.waiting;
  for (auto& [id, request] : waiting) {
    request->abandoned = true;
    request->cancel->store(true);
    LogInfo("ApiRequester", request->request.procedure + ": " + std::string(why));
  }
  waiting.clear();
}

void ApiRequester::EndSession() {
  ++shared_->session;
  // Failure cards of the ended session can no longer send again.
  shared_->retryable.clear();
  // Its page is going: nothing of it is waited for any more.
  Abandon(*shared_, "given up with its session");
}

// False when nothing is waited for; otherwise the preloader is turned off here, since Abandon
// leaves it on.
bool ApiRequester::AbandonWaiting() {
  Shared& shared = *shared_;
  if (shared.waiting.empty()) return false;
  Abandon(shared, "abandoned by the user");
  functions_.PreLoader(0);
  return true;
}

bool ApiRequester::Waiting() const {
  return !shared_->waiting.empty();
}

void ApiRequester::SetAnswerWatch(std::function<void(const AnswerSource&)> watch) {
  shared_->answerWatch = std::move(watch);
}

bool ApiRequester::OutOfReach() const {
  return shared_->outOfReach;
}

bool ApiRequester::Retry(std::uint64_t id) {
  auto& kept = shared_->retryable;
  const auto it = std::find_if(kept.begin(), kept.end(), [id](const auto& r) { return r->id == id; });
  // Not found once evicted, already retried, or cleared by EndSession.
  if (it == kept.end()) return false;
  auto request = *it;
  kept.erase(it);
  // Start gives it a new id, the current session and a fresh cancel flag.
  Start(std::move(request));
  return true;
}

void ApiRequester::Start(std::shared_ptr<PendingRequest::Callbacks> request) {
  Shared& shared = *shared_;
  request->session = shared.session;
  request->id = ++shared.lastId;
  // A new flag for each send, so a cancel of an earlier transfer does not reach this one.
  request->cancel = std::make_shared<std::atomic<bool>>(false);
  request->abandoned = false;
  if (request->preloader) {
    // The preloader is switched on only by the first waited request; with two in flight it goes
    // off when the second finishes.
    if (shared.waiting.empty()) functions_.PreLoader(1);
    shared.waiting.emplace(request->id, request);
  }
  // Stage 2 holds the API caller and the request, never the requester.
  auto api = shared.api;
  std::weak_ptr<Shared> weak = shared_;
  IUiDispatcher& ui = ui_;
  pool_.Run([api, weak, &ui, request] {
    // What the worker reports if the call throws: no connection.
    ApiResult result{std::string(kErrResult), FailureKind::NoConnection};
    try {
      result = api->Call(request->request, request->cancel.get());
    } catch (const std::exception& e) {
      LogError("ApiRequester", request->request.procedure + ": " + e.what());
    } catch (...) {
      LogError("ApiRequester", request->request.procedure + ": unknown failure");
    }
    // Back on the UI thread, Finish runs only if Shared still exists.
    ui.Post([weak, request, result = std::move(result)]() mutable {
      if (auto shared = weak.lock()) Finish(shared, request, std::move(result));
    });
  });
}

// The preloader goes with the last request waited for.
void ApiRequester::StopWaiting(Shared& shared, const PendingRequest::Callbacks& request) {
  // Only the removal that empties the map turns the preloader off; a request that was not in it
  // changes nothing.
  if (shared.waiting.erase(request.id) && shared.waiting.empty()) shared.functions->PreLoader(0);
}

std::uint64_t ApiRequester::KeepForRetry(Shared& shared,
                                         const std::shared_ptr<PendingRequest::Callbacks>& request) {
  // Only a screen the user waited for offers to load again.
  if (!request->preloader) return 0;
  shared.retryable.push_back(request);
  // With a limit of eight, the ninth kept request pushes out the oldest.
  if (shared.retryable.size() > kRetryableKept) shared.retryable.pop_front();
  return request->id;
}

void ApiRequester::Fail(Shared& shared, const std::shared_ptr<PendingRequest::Callbacks>& request,
                        FailureKind kind, const std::function<void()>& failureCase) {
  TFunctions& functions = *shared.functions;
  // The retry id is 0 for a request not kept; the scope object lives until the chosen handler has
  // returned.
  const RequestFailure failure{kind, KeepForRetry(shared, request)};
  TFunctions::FailureScope scope(functions, failure);
  // Order of handlers: the caller's failure case, then onFail, then the default by kind, a toast
  // for Op and a dialog for Ex.
  if (failureCase) {
    failureCase();
  } else if (request->onFail) {
    request->onFail();
  } else if (request->request.IsOp()) {
    functions.Toast(functions.FailureText(kConnectionFailedToast));
  } else {
    functions.Dialog(functions.FailureText(kTryAgainDialog));
  }
}

void ApiRequester::Finish(const std::shared_ptr<Shared>& shared,
                          const std::shared_ptr<PendingRequest::Callbacks>& request,
                          ApiResult result) {
  if (!shared->alive) return;
  const std::string& procedure = request->request.procedure;
  // Checked before StopWaiting because Abandon has already taken the request out of the map.
  if (request->abandoned) {
    LogInfo("ApiRequester", procedure + ": answer of an abandoned request dropped");
    return;
  }
  // The map is updated before the session, guard and cancel drops, so those answers still release
  // the preloader.
  StopWaiting(*shared, *request);
  if (request->session != shared->session) {
    LogInfo("ApiRequester", procedure + ": answer of an ended session dropped");
    return;
  }
  if (request->guard && request->guard->expired()) return;
  if (result.failure == FailureKind::Cancelled) return;
  {
    AnswerSource source;
    // An answer counts as reached only when it came live over a connection. One with a nonzero
    // keptAt does not count, and it is offered for retry when it was waited for.
    source.reached = result.keptAt == 0 && result.failure != FailureKind::NoConnection;
    source.keptAt = result.keptAt;
    shared->outOfReach = !source.reached;
    if (result.keptAt != 0) source.retryId = KeepForRetry(*shared, request);
    if (shared->answerWatch) shared->answerWatch(source);
  }

  try {
    // A raw-text reader takes precedence over every other callback.
    if (request->onText) {
      // A raw-text reader judges failures itself, and may show their card.
      if (result.Ok())
        request->onText(result.text);
      else
        Fail(*shared, request, result.failure, [&] { request->onText(result.text); });
    } else if (!result.Ok()) {
      Fail(*shared, request, result.failure);
    } else if (!request->request.IsOp()) {
      // Ex requests succeed only on exactly the OK result text; any other text is a failed answer.
      if (result.text == kOkResult) {
        if (request->onOk) request->onOk();
      } else {
        Fail(*shared, request, FailureKind::FailedAnswer);
      }
    } else {
      std::optional<TMemTable> temporary;
      // Rows go into the caller's table if one was given, else into a table that lives only for
      // this answer.
      TMemTable& table = request->table ? *request->table : temporary.emplace();
      const bool filled = FillTableFromJson(result.text, table);
      // The empty answer is a failure under OnMessage, goes to onEmpty if that is set, and
      // otherwise does nothing.
      if (result.text == kEmptyAnswer) {
        if (request->emptyIsFailure) {
          Fail(*shared, request, FailureKind::FailedAnswer);
        } else if (request->onEmpty) {
          request->onEmpty();
        }
      } else if (filled) {
        if (request->onRows) request->onRows(table);
      } else {
        // An object where a table was due is how a server reports its own
        // error; anything else is no answer of the service at all. (The
        // reading took the text's first character away.)
        const bool errorObject = !result.text.empty() && result.text[0] == '{';
        LogError("ApiRequester", procedure + ": the answer is not a table" +
                                     (errorObject ? std::string(" but an object") : ""));
        Fail(*shared, request, errorObject ? FailureKind::ServerError : FailureKind::Unreadable);
      }
    }
  } catch (const std::exception& e) {
    // A throwing continuation is logged and goes no further than here.
    LogError("ApiRequester", procedure + ": continuation failed: " + e.what());
  }
}

}  // namespace kelvo
