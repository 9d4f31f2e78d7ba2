#pragma once
// Whether the desktop prefers the dark style: the settings portal's colour
// scheme where it states one, else GTK's own preference (a dark variant asked
// for, or a theme named dark). Both are watched while the watch lives.

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "platform/GObjectPtr.h"

namespace kelvo {

// The portal's "color-scheme" value (a uint, perhaps inside variants): true
// for "prefer dark", false for "prefer light", nullopt for no preference or
// anything else.
std::optional<bool> PortalSchemeIsDark(GVariant* value);
// GTK's preference: the dark variant asked for, or a theme whose name says dark.
bool GtkPrefersDark(gboolean preferDarkTheme, const char* themeName);

class DesktopStyleWatch {
 public:
  // changed(dark) runs at once, then on every change, on the UI thread.
  explicit DesktopStyleWatch(std::function<void(bool dark)> changed);
  ~DesktopStyleWatch();
  DesktopStyleWatch(const DesktopStyleWatch&) = delete;
  DesktopStyleWatch& operator=(const DesktopStyleWatch&) = delete;

 private:
  static void OnPortal(GObject*, GAsyncResult* result, gpointer self);
  static void OnRead(GObject* proxy, GAsyncResult* result, gpointer self);
  static void OnSettingChanged(GDBusProxy*, gchar* sender, gchar* signal, GVariant* parameters,
                               gpointer self);
  static void OnGtkChanged(GObject*, GParamSpec*, gpointer self);
  void Read(const char* method);
  void Tell();

  std::function<void(bool)> changed_;
  GObjectPtr<GCancellable> cancellable_;
  GObjectPtr<GDBusProxy> portal_;
  std::optional<bool> portalDark_;
  std::optional<bool> told_;
};

}  // namespace kelvo
