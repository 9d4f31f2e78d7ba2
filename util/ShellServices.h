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
  // changed(dark) runs on the UI thread with whether the desktop prefers the
  // dark style: once soon after the call, then at every change. Where
  // nothing watches the desktop's style, never (the page stays light).
  virtual void WatchDarkStyle(std::function<void(bool dark)> changed) { (void)changed; }
  // Starts argv[0] with the rest as its arguments, each handed over as it is
  // (no shell reads them); false when it could not be started.
  virtual bool StartProgram(const std::vector<std::string>& argv) {
    (void)argv;
    return false;
  }
};

// The window's size and place on the desktop, in the desktop's units;
// Maximized: the window fills its screen (the size and place are the ones it
// returns to).
struct TWindowGeometry {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool Maximized = false;
  bool operator==(const TWindowGeometry&) const = default;
};

// A rectangle of the desktop: the part of a screen windows may take.
struct TScreenArea {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// The one window: splash versus web view, full screen, closing, its size,
// place and zoom.
class IWindowShell {
 public:
  virtual ~IWindowShell() = default;
  // Hides the splash (logo, busy indicator), shows the web view on the red fill.
  virtual void ShowPageView() = 0;
  virtual void SetFullScreen(bool on) = 0;
  // Closes the main window, which ends the program.
  virtual void Close() = 0;
  // The page's zoom: 1 is its own size.
  virtual void SetZoom(double level) { (void)level; }
  // The screen area nearest the point (x, y); nullopt where it is not known.
  virtual std::optional<TScreenArea> ScreenAreaAt(int x, int y) {
    (void)x, (void)y;
    return std::nullopt;
  }
  // Gives the window this size, and with withPlace this place too.
  virtual void PlaceWindow(const TWindowGeometry& geometry, bool withPlace) {
    (void)geometry, (void)withPlace;
  }
};

}  // namespace kelvo
