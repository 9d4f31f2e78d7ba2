/*
 * Decides whether the desktop prefers a dark style and reports it through a callback.
 * DesktopStyleWatch listens to two sources: GTK's default settings, through property notifications
 * on the prefer-dark flag and the theme name, and the freedesktop settings portal on the session
 * bus. Both the portal's ReadOne or Read reply and its SettingChanged signal store their result in
 * portalDark_. Every path ends in Tell, which takes portalDark_ when it is set and otherwise GTK's
 * settings, and calls the callback only when the result differs from told_. One cancellable,
 * cancelled in the destructor, makes pending bus callbacks return before they touch the watch.
 */
#include "platform/DesktopStyle.h"

#include <cstring>
#include <string>

#include "util/Log.h"

namespace kelvo {

namespace {

constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
// The two named color-scheme values; any other number leaves the portal without an answer, and GTK
// decides.
constexpr guint32 kPreferDark = 1;
constexpr guint32 kPreferLight = 2;

// Only the destructor cancels, so a callback that sees cancellation must not touch the watch.
bool Cancelled(const GError* error) {
  return error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
}

}  // namespace

std::optional<bool> PortalSchemeIsDark(GVariant* value) {
  // Takes its own reference so the loop can unref every layer the same way, the caller's value
  // included, which stays the caller's.
  GVariant* inner = value ? g_variant_ref(value) : nullptr;
  // ReadOne answers (v), the older Read (v) holding another v.
  while (inner && (g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT) ||
                   g_variant_is_of_type(inner, G_VARIANT_TYPE("(v)")))) {
    // Each pass peels one layer: a bare v through get_variant, a (v) tuple through its first
    // child; e.g. ReadOne's (v) around a u32 takes two passes, Read's (v) holding v holding u32
    // takes three.
    GVariant* next = g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)
                         ? g_variant_get_variant(inner)
                         : g_variant_get_child_value(inner, 0);
    // The next layer holds its own reference, so the outer one can go.
    g_variant_unref(inner);
    inner = next;
  }
  std::optional<bool> dark;
  if (inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
    const guint32 scheme = g_variant_get_uint32(inner);
    // Any other value leaves dark empty.
    if (scheme == kPreferDark) dark = true;
    if (scheme == kPreferLight) dark = false;
  }
  if (inner) g_variant_unref(inner);
  return dark;
}

bool GtkPrefersDark(gboolean preferDarkTheme, const char* themeName) {
  if (preferDarkTheme) return true;
  // With no dark flag and no theme name the answer is light.
  if (!themeName) return false;
  const std::string name = themeName;
  // Lowercased in ASCII so that case does not matter: "Adwaita-Dark" folds to "adwaita-dark",
  // which ends in "-dark" and counts, while "Darkly" does not.
  GCharPtr lower(g_ascii_strdown(name.c_str(), -1));
  const std::string folded = lower.get();
  // A name shorter than the five-character suffix is light, and the size check keeps compare from
  // being given a start before the string.
  return folded.size() >= 5 &&
         (folded.compare(folded.size() - 5, 5, "-dark") == 0 ||
          folded.compare(folded.size() - 5, 5, ":dark") == 0);
}

DesktopStyleWatch::DesktopStyleWatch(std::function<void(bool dark)> changed)
    : changed_(std::move(changed)), cancellable_(GObjectPtr<GCancellable>::Adopt(g_cancellable_new())) {
  GtkSettings* settings = gtk_settings_get_default();
  if (settings) {
    // Either property feeds the GTK side, so a change to either reruns Tell with this watch as
    // data.
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                     G_CALLBACK(OnGtkChanged), this);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(OnGtkChanged), this);
  }
  // Runs at once with GTK's view so the callback fires before the portal answers; a later portal
  // answer calls it again only if it differs.
  Tell();
  // Properties are not loaded because the settings are read by method call; the cancellable lets
  // the destructor abandon creation.
  g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr,
                           "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                           "org.freedesktop.portal.Settings", cancellable_.get(), OnPortal, this);
}

DesktopStyleWatch::~DesktopStyleWatch() {
  // Cancelling first makes a pending proxy creation or call finish with a cancelled error, which
  // the callbacks check before using this.
  g_cancellable_cancel(cancellable_.get());
  if (GtkSettings* settings = gtk_settings_get_default())
    g_signal_handlers_disconnect_by_data(settings, this);
  if (portal_) g_signal_handlers_disconnect_by_data(portal_.get(), this);
}

void DesktopStyleWatch::OnPortal(GObject*, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, &raw);
  GErrorPtr error(raw);
  // Checked before self is cast, since after cancellation the watch may be gone.
  if (Cancelled(error.get())) return;
  auto* watch = static_cast<DesktopStyleWatch*>(self);
  // Without a proxy, the watch goes on with GTK's settings alone.
  if (!proxy) {
    LogInfo("style", std::string("no settings portal: ") + (error ? error->message : "none"));
    return;
  }
  // Adopt takes the reference that the finish call returned.
  watch->portal_ = GObjectPtr<GDBusProxy>::Adopt(proxy);
  // Connected before the first read, so a change that comes while the read is pending still
  // arrives.
  g_signal_connect(proxy, "g-signal", G_CALLBACK(OnSettingChanged), watch);
  // ReadOne first; OnRead falls back to Read when the portal does not know it.
  watch->Read("ReadOne");
}

void DesktopStyleWatch::Read(const char* method) {
  // The (ss) arguments are namespace and key; -1 takes the proxy's default timeout.
  g_dbus_proxy_call(portal_.get(), method, g_variant_new("(ss)", kAppearance, kColorScheme),
                    G_DBUS_CALL_FLAGS_NONE, -1, cancellable_.get(), OnRead, this);
}

// A portal older than ReadOne knows only Read; one without the appearance
// settings, or no portal at all behind the name, leaves GTK's preference.
void DesktopStyleWatch::OnRead(GObject* proxy, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GVariant* answer = g_dbus_proxy_call_finish(G_DBUS_PROXY(proxy), result, &raw);
  GErrorPtr error(raw);
  if (Cancelled(error.get())) return;
  auto* watch = static_cast<DesktopStyleWatch*>(self);
  if (!answer) {
    // An unknown method means an older portal, so the same setting is asked for again through
    // Read.
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
      watch->Read("Read");
      return;
    }
    LogInfo("style", std::string("the portal names no colour scheme: ") + error->message);
    return;
  }
  // An answer other than 1 or 2 empties portalDark_, so Tell falls back to GTK's settings.
  watch->portalDark_ = PortalSchemeIsDark(answer);
  g_variant_unref(answer);
  watch->Tell();
}

void DesktopStyleWatch::OnSettingChanged(GDBusProxy*, gchar*, gchar* signal, GVariant* parameters,
                                         gpointer self) {
  // Only SettingChanged carrying namespace, key and value is handled; other portal signals pass.
  if (std::strcmp(signal, "SettingChanged") != 0 ||
      !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
    return;
  const gchar* space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // &s borrows the strings from parameters, while v gives a new reference, released below whatever
  // the key.
  g_variant_get(parameters, "(&s&sv)", &space, &key, &value);
  auto* watch = static_cast<DesktopStyleWatch*>(self);
  if (std::strcmp(space, kAppearance) == 0 && std::strcmp(key, kColorScheme) == 0) {
    watch->portalDark_ = PortalSchemeIsDark(value);
    watch->Tell();
  }
  g_variant_unref(value);
}

// A change to either property recomputes the whole answer rather than using the notified value.
void DesktopStyleWatch::OnGtkChanged(GObject*, GParamSpec*, gpointer self) {
  static_cast<DesktopStyleWatch*>(self)->Tell();
}

// The portal's word, when it has one, over GTK's; told only when it changes.
void DesktopStyleWatch::Tell() {
  // Starts light, so with no portal answer and no GTK settings the watch reports light.
  bool dark = false;
  if (portalDark_) {
    dark = *portalDark_;
  } else if (GtkSettings* settings = gtk_settings_get_default()) {
    gboolean preferDark = FALSE;
    gchar* theme = nullptr;
    // theme comes back as a new copy, hence GCharPtr.
    g_object_get(settings, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name",
                 &theme, nullptr);
    GCharPtr themeName(theme);
    dark = GtkPrefersDark(preferDark, themeName.get());
  }
  // told_ starts empty, so the first Tell calls changed_ whatever dark is.
  if (told_ == dark) return;
  told_ = dark;
  if (changed_) changed_(dark);
}

}  // namespace kelvo
