#pragma once
// The one window: a splash (logo, busy indicator) until the page view is
// shown, then the web view on the red fill. It hands command addresses and
// script messages to whoever listens, and the back key to the form.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "platform/GObjectPtr.h"
#include "util/ShellServices.h"

namespace kelvo {

enum class Automation { Off, On };

struct KelvoWindowOptions {
  Automation automation = Automation::Off;
  std::string logoPath;  // empty or unreadable: the splash shows only the busy indicator
};

struct KelvoWindowEvents {
  // Every navigation of the page; true when the address was a command and
  // the navigation is to be cancelled.
  std::function<bool(const std::string& uri)> onNavigation;
  // A message the page posted to window.webkit.messageHandlers.kelvo: a
  // posted string as it is, a posted object as its JSON text.
  std::function<void(const std::string& message)> onScriptMessage;
  // Escape or the mouse's back button.
  std::function<void()> onBackKey;
  // A page finished loading (the address it loaded).
  std::function<void(const std::string& uri)> onPageLoaded;
  // The window is going away; the main loop should end.
  std::function<void()> onClosed;
};

class KelvoWindow : public IWindowShell {
 public:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 600;
  // The application name that WebDriver's browserName capability must equal.
  static constexpr const char* kAutomationName = "kelvo";

  KelvoWindow(const KelvoWindowOptions& options, KelvoWindowEvents events);
  ~KelvoWindow() override;
  KelvoWindow(const KelvoWindow&) = delete;
  KelvoWindow& operator=(const KelvoWindow&) = delete;

  GtkWindow* Window() const { return window_.get(); }
  WebKitWebView* WebView() const { return view_.get(); }

  void ShowPageView() override;
  void SetFullScreen(bool on) override;
  void Close() override;

  // Saves what the web view shows as a PNG; done(true) once written.
  void SaveSnapshot(const std::string& path, std::function<void(bool)> done);

 private:
  void BuildSplash(const std::string& logoPath);
  void ConnectSignals();
  void EnableAutomation(WebKitWebContext* context);
  void DestroyWindow();

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

  KelvoWindowEvents events_;
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<GtkStack> stack_;
  GObjectPtr<GtkSpinner> spinner_;
  GObjectPtr<GtkCssProvider> fill_;
  bool closing_ = false;
  bool destroyed_ = false;
};

}  // namespace kelvo
