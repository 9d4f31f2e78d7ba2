#include "net/ApiRequester.h"

#include <optional>

#include "net/TableJson.h"
#include "util/Log.h"
#include "util/RequiredFuncPackage.h"

namespace kelvo {

struct PendingRequest::Callbacks {
  ApiRequest request;
  TMemTable* table = nullptr;
  std::optional<std::weak_ptr<const void>> guard;
  std::function<void()> onEmpty;
  std::function<void(TMemTable&)> onRows;
  std::function<void()> onOk;
  std::function<void()> onFail;
  std::function<void(const std::string&)> onText;
  bool emptyIsFailure = false;
  bool preloader = true;
  std::uint64_t session = 0;
};

// What continuations may still reach once the requester is gone: only the
// flag that says so, and the session number. Both are touched on the UI
// thread alone.
struct ApiRequester::Shared {
  bool alive = true;
  std::uint64_t session = 1;
  TFunctions* functions = nullptr;
  std::shared_ptr<IApiCaller> api;
};

MessageAnswer ReadMessageAnswer(const TMemTable& table, std::string_view flagColumn) {
  return {table.AsString("Msg"), table.AsBoolean("ToastFlag"), table.AsBoolean(flagColumn)};
}

void ShowMessageAnswer(TFunctions& functions, const MessageAnswer& answer) {
  if (answer.Msg.empty()) return;
  // The toast and the dialog show their text as markup; the server's message
  // is data, with only its line breaks kept.
  const std::string shown = EscapeUserText(answer.Msg);
  if (answer.ToastFlag) {
    functions.Toast(shown, std::string(kCenter));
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
  TFunctions& functions = owner_.functions_;
  callbacks_->onRows = [&functions, flag = std::move(flagColumn),
                        onSuccess = std::move(onSuccess)](TMemTable& table) {
    const MessageAnswer answer = ReadMessageAnswer(table, flag);
    ShowMessageAnswer(functions, answer);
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
PendingRequest& PendingRequest::OnOkSaved(std::function<void()> fn) {
  TFunctions& functions = owner_.functions_;
  callbacks_->onOk = [&functions, fn = std::move(fn)] {
    functions.Toast(std::string(kSavedToast), std::string(kCenter));
    if (fn) fn();
  };
  return *this;
}
PendingRequest& PendingRequest::OnFail(std::function<void()> fn) {
  callbacks_->onFail = std::move(fn);
  return *this;
}
PendingRequest& PendingRequest::Quiet() {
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
  shared_->alive = false;
}

PendingRequest ApiRequester::Request(ApiRequest request) {
  return PendingRequest(*this, std::move(request));
}

PendingRequest ApiRequester::Request(std::string_view requestString) {
  return PendingRequest(*this, ParseRequestText(requestString));
}

void ApiRequester::EndSession() {
  ++shared_->session;
}

void ApiRequester::Start(std::shared_ptr<PendingRequest::Callbacks> request) {
  request->session = shared_->session;
  if (request->preloader) functions_.PreLoader(1);
  // Stage 2 holds the API caller and the request, never the requester.
  auto api = shared_->api;
  std::weak_ptr<Shared> weak = shared_;
  IUiDispatcher& ui = ui_;
  pool_.Run([api, weak, &ui, request] {
    std::string result;
    try {
      result = api->ApiCall(request->request);
    } catch (const std::exception& e) {
      LogError("ApiRequester", request->request.procedure + ": " + e.what());
      result.clear();
    } catch (...) {
      result.clear();
    }
    ui.Post([weak, request, result = std::move(result)]() mutable {
      if (auto shared = weak.lock()) Finish(shared, request, std::move(result));
    });
  });
}

void ApiRequester::Finish(const std::shared_ptr<Shared>& shared,
                          const std::shared_ptr<PendingRequest::Callbacks>& request,
                          std::string result) {
  if (!shared->alive) return;
  TFunctions& functions = *shared->functions;
  if (request->preloader) functions.PreLoader(0);
  const std::string& procedure = request->request.procedure;
  if (request->session != shared->session) {
    LogInfo("ApiRequester", procedure + ": answer of an ended session dropped");
    return;
  }
  if (request->guard && request->guard->expired()) return;

  const bool isOp = request->request.IsOp();
  auto fail = [&] {
    if (request->onFail) {
      request->onFail();
    } else if (isOp) {
      functions.Toast(std::string(kConnectionFailedToast), std::string(kCenter));
    } else {
      functions.Dialog(std::string(kTryAgainDialog));
    }
  };
  try {
    if (request->onText) {
      request->onText(result);
    } else if (!isOp) {
      if (result == kOkResult) {
        if (request->onOk) request->onOk();
      } else {
        fail();
      }
    } else {
      std::optional<TMemTable> temporary;
      TMemTable& table = request->table ? *request->table : temporary.emplace();
      const bool filled = FillTableFromJson(result, table);
      if (result == kEmptyAnswer) {
        if (request->emptyIsFailure) {
          fail();
        } else if (request->onEmpty) {
          request->onEmpty();
        }
      } else if (filled) {
        if (request->onRows) request->onRows(table);
      } else {
        fail();
      }
    }
  } catch (const std::exception& e) {
    LogError("ApiRequester", procedure + ": continuation failed: " + e.what());
  }
}

}  // namespace kelvo
