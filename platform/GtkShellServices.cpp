/*
 * Connects the program's shell requests to the desktop: GIO for opening addresses, network state,
 * default applications and starting programs; GTK for the file chooser and clipboard; libnotify
 * for notifications; GStreamer's playbin for sounds; and DesktopStyleWatch for the dark style. The
 * window and web view are referenced for the object's whole life. Asynchronous requests move their
 * std::function onto the heap and hand it to the GLib callback, which owns and frees it.
 * Notifications and sound are optional: their start-up results gate Notify and PlaySound, and the
 * destructor undoes the watches, the player and the notify init.
 */
#include "platform/GtkShellServices.h"

#include <libnotify/notify.h>

#include <cctype>
#include <memory>

#include "util/Log.h"

namespace kelvo {

std::string EngineVersionFromUserAgent(const std::string& userAgent) {
  static const std::string token = "AppleWebKit/";
  // e.g. a user agent holding "AppleWebKit/605.1.15 (" yields "605.1.15": the digits and dots
  // right after the token, up to the space.
  auto at = userAgent.find(token);
  if (at == std::string::npos) return "0";
  std::string version;
  for (auto i = at + token.size(); i < userAgent.size(); ++i) {
    char c = userAgent[i];
    if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') break;
    version += c;
  }
  // A token followed by no digit or dot also gives "0".
  return version.empty() ? "0" : version;
}

GtkShellServices::GtkShellServices(GtkWindow* window, WebKitWebView* view)
    : window_(GObjectPtr<GtkWindow>::Ref(window)), view_(GObjectPtr<WebKitWebView>::Ref(view)) {
  // Neither a notification daemon nor a sound device is required to run.
  notifyReady_ = notify_init("Kelvo");
  GError* raw = nullptr;
  // Failure is only logged; PlaySound checks gst_is_initialized and returns quietly.
  if (!gst_init_check(nullptr, nullptr, &raw)) {
    GErrorPtr error(raw);
    LogInfo("shell", std::string("no sound: ") + (error ? error->message : "gstreamer"));
  }
}

GtkShellServices::~GtkShellServices() {
  // Disconnected first so that the default monitor, which outlives this object, no longer calls
  // into it.
  if (networkSignal_) g_signal_handler_disconnect(g_network_monitor_get_default(), networkSignal_);
  if (playerWatch_) g_source_remove(playerWatch_);
  // NULL stops playback and releases the device before player_'s reference is dropped.
  if (player_) gst_element_set_state(player_.get(), GST_STATE_NULL);
  if (notifyReady_) notify_uninit();
}

void GtkShellServices::WatchNetwork(std::function<void(bool available)> changed) {
  GNetworkMonitor* monitor = g_network_monitor_get_default();
  // A second call replaces the callback and rereads the state but keeps the one signal connection.
  networkChanged_ = std::move(changed);
  networkAvailable_ = g_network_monitor_get_network_available(monitor);
  if (!networkSignal_)
    networkSignal_ = g_signal_connect(monitor, "network-changed", G_CALLBACK(OnNetworkChanged), this);
}

void GtkShellServices::WatchDarkStyle(std::function<void(bool dark)> changed) {
  // Resetting first destroys the old watch and its handlers before the new one connects and
  // reports at once.
  styleWatch_.reset();
  styleWatch_ = std::make_unique<DesktopStyleWatch>(std::move(changed));
}

void GtkShellServices::OnNetworkChanged(GNetworkMonitor*, gboolean available, gpointer self) {
  auto* services = static_cast<GtkShellServices*>(self);
  // e.g. two signals that both say TRUE: the second returns here without calling networkChanged_.
  const bool now = available != FALSE;
  if (now == services->networkAvailable_) return;
  services->networkAvailable_ = now;
  LogInfo("shell", now ? "the network is back" : "the network is gone");
  if (services->networkChanged_) services->networkChanged_(now);
}

void GtkShellServices::OpenUri(const std::string& uri) {
  GError* raw = nullptr;
  // Failure is logged, not reported to the caller.
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &raw)) {
    GErrorPtr error(raw);
    LogError("shell", "cannot open " + uri + ": " + (error ? error->message : "no handler"));
  }
}

void GtkShellServices::ChooseFile(std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      "انتخاب فایل", window_.get(), GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  // The callback lives on the heap and is owned by the signal connection, whose destroy notify
  // deletes it.
  auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
  g_signal_connect_data(
      chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
        auto& reply = *static_cast<std::function<void(std::optional<std::string>)>*>(data);
        std::optional<std::string> chosen;
        if (response == GTK_RESPONSE_ACCEPT) {
          // Only an accepted choice with a local filename gives a path; cancelling, or a file with
          // no local path, replies nullopt.
          GCharPtr path(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
          if (path) chosen = path.get();
        }
        reply(chosen);
        g_object_unref(dialog);  // the reference gtk_file_chooser_native_new gave us
      }),
      callback,
      [](gpointer data, GClosure*) {
        delete static_cast<std::function<void(std::optional<std::string>)>*>(data);
      },
      GConnectFlags(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

void GtkShellServices::SetClipboardText(const std::string& text) {
  // The explicit length copies exactly the bytes of text.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.c_str(),
                         static_cast<gint>(text.size()));
}

void GtkShellServices::GetClipboardText(std::function<void(std::string)> done) {
  auto* callback = new std::function<void(std::string)>(std::move(done));
  gtk_clipboard_request_text(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
      [](GtkClipboard*, const gchar* text, gpointer data) {
        // The unique_ptr takes back the heap callback so that it is freed after the reply; a
        // clipboard with no text replies with an empty string.
        std::unique_ptr<std::function<void(std::string)>> reply(
            static_cast<std::function<void(std::string)>*>(data));
        (*reply)(text ? text : "");
      },
      callback);
}

void GtkShellServices::Notify(const std::string& title, const std::string& body) {
  if (!notifyReady_) return;
  // Notification servers read the body as markup; a sender's name or any
  // other text in it must show as text.
  GCharPtr text(g_markup_escape_text(body.c_str(), -1));
  // Adopt holds the new notification's reference, so it is released when Notify returns, after
  // show has sent it.
  auto note = GObjectPtr<NotifyNotification>::Adopt(
      notify_notification_new(title.c_str(), text.get(), nullptr));
  GError* raw = nullptr;
  if (!notify_notification_show(note.get(), &raw)) {
    GErrorPtr error(raw);
    LogInfo("shell", std::string("notification not shown: ") + (error ? error->message : ""));
  }
}

void GtkShellServices::NotifyWithAction(const std::string& title, const std::string& body,
                                        std::function<void()> onClick) {
  if (!notifyReady_) return;
  GCharPtr text(g_markup_escape_text(body.c_str(), -1));
  // Not adopted: this reference is released by the closed handler, or below when show fails.
  NotifyNotification* note = notify_notification_new(title.c_str(), text.get(), nullptr);
  struct Click {
    GtkWindow* window;
    std::function<void()> run;
  };
  // libnotify frees the Click block through the given free function once it drops the action.
  notify_notification_add_action(
      note, "default", "باز کردن",
      +[](NotifyNotification*, char*, gpointer data) {
        auto* click = static_cast<Click*>(data);
        // A click raises the program's window before running onClick.
        gtk_window_present(click->window);
        if (click->run) click->run();
      },
      new Click{window_.get(), std::move(onClick)},
      +[](gpointer data) { delete static_cast<Click*>(data); });
  // Kept until the desktop closes it, so that its click can still arrive.
  g_signal_connect(note, "closed",
                   G_CALLBACK(+[](NotifyNotification* closed, gpointer) { g_object_unref(closed); }),
                   nullptr);
  GError* raw = nullptr;
  if (!notify_notification_show(note, &raw)) {
    GErrorPtr error(raw);
    LogInfo("shell", std::string("notification not shown: ") + (error ? error->message : ""));
    // Released here, since the notification never reached the desktop.
    g_object_unref(note);
  }
}

void GtkShellServices::PlaySound(const std::string& path) {
  if (!gst_is_initialized()) return;
  // The playbin is made once and reused, so its bus watch is added only once.
  if (!player_) {
    GstElement* playbin = gst_element_factory_make("playbin", "kelvo-sound");
    if (!playbin) {
      LogInfo("shell", "no sound: playbin is not installed");
      return;
    }
    // Sink takes over playbin's floating reference.
    player_ = GObjectPtr<GstElement>::Sink(playbin);
    GstBus* bus = gst_element_get_bus(player_.get());
    // Back to NULL at the end or on an error, so the device is released.
    playerWatch_ = gst_bus_add_watch(
        bus,
        [](GstBus*, GstMessage* message, gpointer data) -> gboolean {
          // data is player_'s element; the destructor removes this watch before player_ releases
          // it.
          auto* playbin = static_cast<GstElement*>(data);
          if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError* raw = nullptr;
            gst_message_parse_error(message, &raw, nullptr);
            GErrorPtr error(raw);
            LogInfo("shell", std::string("sound failed: ") + (error ? error->message : ""));
          }
          if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR ||
              GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS)
            gst_element_set_state(playbin, GST_STATE_NULL);
          return G_SOURCE_CONTINUE;
        },
        player_.get());
    // gst_element_get_bus returned a new reference, released once the watch is added.
    gst_object_unref(bus);
  }
  GError* raw = nullptr;
  // g_filename_to_uri takes only absolute paths, so a relative path fails here and nothing plays.
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, &raw));
  GErrorPtr error(raw);
  if (!uri) {
    LogError("shell", "cannot play " + path);
    return;
  }
  // Back to NULL first, so a sound still playing stops and the new uri plays from its start.
  gst_element_set_state(player_.get(), GST_STATE_NULL);
  g_object_set(player_.get(), "uri", uri.get(), nullptr);
  if (gst_element_set_state(player_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
    LogInfo("shell", "sound failed: no output device");
}

std::string GtkShellServices::WebEngineVersion() {
  WebKitSettings* settings = webkit_web_view_get_settings(view_.get());
  const gchar* agent = webkit_settings_get_user_agent(settings);
  // A view with no user agent yields "0".
  return EngineVersionFromUserAgent(agent ? agent : "");
}

// The browsers are the programs whose desktop entries take https addresses.
std::vector<TInstalledBrowser> GtkShellServices::InstalledBrowsers() {
  std::vector<TInstalledBrowser> browsers;
  // The list holds a reference to each GAppInfo, released together below.
  GList* all = g_app_info_get_all_for_type("x-scheme-handler/https");
  for (GList* item = all; item; item = item->next) {
    auto* info = static_cast<GAppInfo*>(item->data);
    const char* name = g_app_info_get_name(info);
    const char* program = g_app_info_get_executable(info);
    // Entries without a name or an executable are left out.
    if (name && *name && program && *program) browsers.push_back({name, program});
  }
  g_list_free_full(all, g_object_unref);
  return browsers;
}

bool GtkShellServices::StartProgram(const std::vector<std::string>& argv) {
  // An empty argv starts nothing and reports false.
  if (argv.empty()) return false;
  std::vector<char*> args;
  // The pointers borrow argv's strings, which live through the call; the trailing nullptr ends the
  // array.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  GError* raw = nullptr;
  const gboolean started = g_spawn_async(
      nullptr, args.data(), nullptr,
      GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
      nullptr, nullptr, nullptr, &raw);
  if (!started) {
    GErrorPtr error(raw);
    LogError("shell", "cannot start " + argv[0] + ": " + (error ? error->message : "spawn failed"));
  }
  return started;
}

}  // namespace kelvo
