#pragma once
// The bridge between the page and the client. Page to client: command
// addresses caught as navigations (generated HTML) and command messages
// posted by the bundle's own script, queued on the UI thread and dispatched
// through the command table in arrival order. Client to page: page-call
// texts read into a function name and string arguments and handed to the
// page host.

#include <memory>
#include <string>

#include "util/UiDispatcher.h"
#include "web/CommandTable.h"
#include "web/PageHost.h"

namespace kelvo {

class ScriptBridge {
 public:
  ScriptBridge(IPageHost& page, IUiDispatcher& ui);
  ~ScriptBridge();
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  CommandTable& Commands() { return commands_; }
  const CommandTable& Commands() const { return commands_; }

  // From the web view's navigation policy, any thread. True when uri is a
  // command address: the caller then ignores the navigation, and the command
  // is queued. Several location.href changes in one script turn reach the
  // policy as one, which is why the bundle's own script posts instead.
  bool OnNavigation(const std::string& uri);
  // From the "kelvo" script message handler, every message delivered in
  // order: a command message (JSON {"name", "args"}, the arguments taken
  // whole) or a command address. Anything else is logged and dropped.
  void OnScriptMessage(const std::string& message);

  // Parses and dispatches one command address at once (UI thread).
  bool DispatchAddress(const std::string& address) const;

  // UI thread. "Name(args)" with the arguments as comma text; calls the page
  // function with string arguments. A text that is not such a call is logged
  // and onResult gets "" — a text carrying data never runs as script.
  void CallPage(const std::string& pageCallText, PageResult onResult = {});
  // Runs a script text the client itself wrote (fixed reads of an element).
  void RunClientScript(const std::string& script, PageResult onResult = {});

 private:
  // Both entries above end here: one queue on the UI thread, so a StackPush
  // and the BackFunc after it can never overtake each other, whatever form
  // each came in.
  void Enqueue(CommandCall call);

  IPageHost& page_;
  IUiDispatcher& ui_;
  CommandTable commands_;
  // Queued commands hold a weak reference, so one still queued when the
  // bridge goes away does nothing.
  std::shared_ptr<ScriptBridge*> self_;
};

}  // namespace kelvo
