/*
 * Turns what the page sends into command calls, and what the client sends into page-function
 * calls. Navigations and script messages are parsed into a CommandCall and go through Enqueue,
 * which posts the dispatch to the UI dispatcher; DispatchAddress dispatches at once instead.
 * Page-call texts are parsed before they reach the page host, and only RunClientScript hands
 * script text through as it is.
 */
#include "web/ScriptBridge.h"

#include "util/Log.h"
#include "web/CommaText.h"

namespace kelvo {
namespace {
constexpr const char* kLogWhere = "bridge";
}

ScriptBridge::ScriptBridge(IPageHost& page, IUiDispatcher& ui)
    : page_(page), ui_(ui), self_(std::make_shared<ScriptBridge*>(this)) {}

ScriptBridge::~ScriptBridge() = default;

void ScriptBridge::Enqueue(CommandCall call) {
  std::weak_ptr<ScriptBridge*> weak = self_;
  ui_.Post([weak, call = std::move(call)] {
    if (auto self = weak.lock()) (*self)->commands_.Dispatch(call);
  });
}

bool ScriptBridge::OnNavigation(const std::string& uri) {
  auto call = ParseCommandAddress(uri);
  if (!call) return false;
  Enqueue(std::move(*call));
  return true;
}

void ScriptBridge::OnScriptMessage(const std::string& message) {
  // A text that looks like a command message but fails to read is dropped, not tried again as an
  // address.
  if (LooksLikeCommandMessage(message)) {
    std::string why;
    if (auto call = ReadCommandMessage(message, &why)) {
      Enqueue(std::move(*call));
      return;
    }
    // Only the reason: the message may carry what the user typed, a password too.
    LogError(kLogWhere, "Command message dropped: " + why);
    return;
  }
  if (auto call = ParseCommandAddress(message)) {
    Enqueue(std::move(*call));
    return;
  }
  // Only the first 200 characters are logged, which keeps the log line short.
  LogError(kLogWhere, "Script message is not a command: " + message.substr(0, 200));
}

bool ScriptBridge::DispatchAddress(const std::string& address) const {
  const auto call = ParseCommandAddress(address);
  if (!call) {
    LogError(kLogWhere, "Not a command address: " + address.substr(0, 200));
    return false;
  }
  return commands_.Dispatch(*call);
}

void ScriptBridge::CallPage(const std::string& pageCallText, PageResult onResult) {
  auto call = ParsePageCall(pageCallText);
  if (!call) {
    LogError(kLogWhere, "Not a page-function call: " + pageCallText.substr(0, 200));
    // onResult still runs, with an empty string, so a caller waiting on it gets an answer.
    if (onResult) onResult(std::string());
    return;
  }
  page_.CallFunction(call->name, call->args, std::move(onResult));
}

void ScriptBridge::RunClientScript(const std::string& script, PageResult onResult) {
  page_.RunScript(script, std::move(onResult));
}

}  // namespace kelvo
