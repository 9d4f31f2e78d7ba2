#pragma once
// The one window: a splash (logo, busy indicator) until the page view is
// shown, then the web view on the red fill. It hands command addresses and
// script messages to whoever listens, and the back key to the form.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/GObjectPtr.h"
#include "util/ShellServices.h"
#include "web/PagePolicy.h"

namespace kelvo {

enum class Automation { Off, On };

struct KelvoWindowOptions {
  Automation automation = Automation::Off;
  std::string logoPath;  // empty or unreadable: the splash shows only the busy indicator
  // The bundle's page folder: the only pages the view may show.
  std::string pageFolder;
};

struct KelvoWindowEvents {
  // A command address the bundle's page navigated to.
  std::function<void(const std::string& uri)> onNavigation;
  // A web link the user clicked: it opens in the desktop's browser.
  std::function<void(const std::string& uri)> onOpenOutside;
  // A message the page posted to window.webkit.messageHandlers.kelvo: a
  // posted string as it is, a posted object as its JSON text.
  std::function<void(const std::string& message)> onScriptMessage;
  // A local file dropped onto the window; true when a form took it as its
  // attachment (otherwise the drop goes to the page, which may not navigate).
  std::function<bool(const std::string& path)> onFileDropped;
  // Escape or the mouse's back button.
  std::function<void()> onBackKey;
  // Ctrl+plus (+1), Ctrl+minus (-1) or Ctrl+0 (0).
  std::function<void(int step)> onZoomKey;
  // The window moved, was resized, maximized or given back its size.
  std::function<void(const TWindowGeometry&)> onGeometryChanged;
  // A page finished loading (the address it loaded).
  std::function<void(const std::string& uri)> onPageLoaded;
  // The page's web process ended (a crash, the memory limit, a kill).
  std::function<void()> onPageProcessEnded;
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
  void SetZoom(double level) override;
  std::optional<TScreenArea> ScreenAreaAt(int x, int y) override;
  void PlaceWindow(const TWindowGeometry& geometry, bool withPlace) override;

  // Calls done once the page's fonts have loaded and the frame after the
  // script calls sent so far has been drawn (also when the page cannot say).
  void WhenPageDrawn(std::function<void()> done);
  // Saves what the web view shows as a PNG; done(true) once written.
  // wholePage: the whole document, not only what the window shows.
  void SaveSnapshot(const std::string& path, bool wholePage, std::function<void(bool)> done);

 private:
  void BuildSplash(const std::string& logoPath);
  void ConnectSignals();
  void EnableAutomation(WebKitWebContext* context);
  void DestroyWindow();

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean OnKeyRelease(GtkWidget*, GdkEventKey*, gpointer self);
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self);
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
  // The window's size and place as the user left it: while maximized, the
  // ones it returns to.
  void TellGeometry();
  // The back key acts once per press and release: a held key repeats its
  // press, which must not go back (or out) again.
  void BackKeyDown(bool& down);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean OnDragDrop(GtkWidget*, GdkDragContext*, gint, gint, guint time, gpointer self);
  static void OnDragDataReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData*,
                                 guint info, guint time, gpointer self);
  static void OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

  // A navigation the policy decided on; true when the view is not to follow it.
  bool Intercept(WebKitNavigationAction* action, bool newWindow);

  // The drop in progress is the client's (a form takes the file), not the page's.
  bool droppingFile_ = false;
  KelvoWindowEvents events_;
  TPagePolicy policy_;
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitUserContentManager> content_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<GtkStack> stack_;
  GObjectPtr<GtkSpinner> spinner_;
  GObjectPtr<GtkCssProvider> fill_;
  bool closing_ = false;
  bool backKeyDown_ = false;
  bool backButtonDown_ = false;
  bool destroyed_ = false;
  bool maximized_ = false;
  bool fullScreen_ = false;
  TWindowGeometry geometry_;
};

}  // namespace kelvo
