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

void ScriptBridge::Enqueue(const std::string& address) {
  std::weak_ptr<ScriptBridge*> weak = self_;
  ui_.Post([weak, address] {
    if (auto self = weak.lock()) (*self)->DispatchAddress(address);
  });
}

bool ScriptBridge::OnNavigation(const std::string& uri) {
  if (!IsCommandAddress(uri)) return false;
  Enqueue(uri);
  return true;
}

void ScriptBridge::OnScriptMessage(const std::string& address) {
  if (!IsCommandAddress(address)) {
    LogError(kLogWhere, "Script message is not a command address: " + address.substr(0, 200));
    return;
  }
  Enqueue(address);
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
    if (onResult) onResult(std::string());
    return;
  }
  page_.CallFunction(call->name, call->args, std::move(onResult));
}

void ScriptBridge::RunClientScript(const std::string& script, PageResult onResult) {
  page_.RunScript(script, std::move(onResult));
}

}  // namespace kelvo
