#pragma once
// IShellServices on GIO, GTK, libnotify and GStreamer.

#include <gst/gst.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>

#include "platform/DesktopStyle.h"
#include "platform/GObjectPtr.h"
#include "util/ShellServices.h"

namespace kelvo {

// The `AppleWebKit/x.y.z` token of a user agent ("605.1.15"), or "0" when it
// has none, which the start-up gate reads as too old.
std::string EngineVersionFromUserAgent(const std::string& userAgent);

class GtkShellServices : public IShellServices {
 public:
  // window: parent of the file chooser; view: whose engine is asked for its version.
  GtkShellServices(GtkWindow* window, WebKitWebView* view);
  ~GtkShellServices() override;
  GtkShellServices(const GtkShellServices&) = delete;
  GtkShellServices& operator=(const GtkShellServices&) = delete;

  void OpenUri(const std::string& uri) override;
  void ChooseFile(std::function<void(std::optional<std::string>)> done) override;
  void SetClipboardText(const std::string& text) override;
  void GetClipboardText(std::function<void(std::string)> done) override;
  void Notify(const std::string& title, const std::string& body) override;
  void NotifyWithAction(const std::string& title, const std::string& body,
                        std::function<void()> onClick) override;
  void PlaySound(const std::string& path) override;
  std::string WebEngineVersion() override;
  std::vector<TInstalledBrowser> InstalledBrowsers() override;
  bool StartProgram(const std::vector<std::string>& argv) override;
  // Through GIO's network monitor; only a change of whether the network is
  // there is told, never a route change that leaves it as it was.
  void WatchNetwork(std::function<void(bool available)> changed) override;
  // Through the settings portal and GTK's settings (DesktopStyleWatch).
  void WatchDarkStyle(std::function<void(bool dark)> changed) override;

 private:
  static void OnNetworkChanged(GNetworkMonitor* monitor, gboolean available, gpointer self);
  GObjectPtr<GtkWindow> window_;
  GObjectPtr<WebKitWebView> view_;
  bool notifyReady_ = false;
  // One player: a new sound replaces the one still playing.
  GObjectPtr<GstElement> player_;
  guint playerWatch_ = 0;
  std::function<void(bool)> networkChanged_;
  gulong networkSignal_ = 0;
  bool networkAvailable_ = true;
  std::unique_ptr<DesktopStyleWatch> styleWatch_;
};

}  // namespace kelvo
