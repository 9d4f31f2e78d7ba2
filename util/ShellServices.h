#pragma once
// Desktop services the core asks of the window system. The GTK adapter
// implements them; unit tests use a recording fake.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// A web browser the desktop knows: its display name and the program that
// starts it (a name looked up on PATH, or a path).
struct TInstalledBrowser {
  std::string Name;
  std::string Program;
  bool operator==(const TInstalledBrowser&) const = default;
};

class IShellServices {
 public:
  virtual ~IShellServices() = default;
  // Opens an http(s) address or a local file with the desktop's default
  // program; returns at once. Callers have already checked what may be opened.
  virtual void OpenUri(const std::string& uri) = 0;
  // Native file chooser; done gets the chosen path, or nullopt when cancelled.
  virtual void ChooseFile(std::function<void(std::optional<std::string>)> done) = 0;
  virtual void SetClipboardText(const std::string& text) = 0;
  virtual void GetClipboardText(std::function<void(std::string)> done) = 0;
  // Both optional at run time: no notification daemon or sound device is not an error.
  virtual void Notify(const std::string& title, const std::string& body) = 0;
  // A notification whose click brings the window forward and runs onClick
  // (on the UI thread); where clicks cannot be had, a plain one.
  virtual void NotifyWithAction(const std::string& title, const std::string& body,
                                std::function<void()> onClick) {
    (void)onClick;
    Notify(title, body);
  }
  virtual void PlaySound(const std::string& path) = 0;
  // The web engine's version, such as "605.1.15".
  virtual std::string WebEngineVersion() = 0;
  // The web browsers installed for the user, in the desktop's order.
  virtual std::vector<TInstalledBrowser> InstalledBrowsers() { return {}; }
  // changed(available) runs on the UI thread whenever the desktop's network
  // comes or goes; where nothing watches the network, never.
  virtual void WatchNetwork(std::function<void(bool available)> changed) { (void)changed; }
  // Starts argv[0] with the rest as its arguments, each handed over as it is
  // (no shell reads them); false when it could not be started.
  virtual bool StartProgram(const std::vector<std::string>& argv) {
    (void)argv;
    return false;
  }
};

// The one window: splash versus web view, full screen, closing.
class IWindowShell {
 public:
  virtual ~IWindowShell() = default;
  // Hides the splash (logo, busy indicator), shows the web view on the red fill.
  virtual void ShowPageView() = 0;
  virtual void SetFullScreen(bool on) = 0;
  // Closes the main window, which ends the program.
  virtual void Close() = 0;
};

}  // namespace kelvo
