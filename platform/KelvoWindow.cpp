#include "platform/KelvoWindow.h"

#include <glib/gstdio.h>

#include <memory>
#include <optional>

#include "util/Log.h"

namespace kelvo {

namespace {

constexpr GdkRGBA kRedFill = {0xE6 / 255.0, 0.0, 0.0, 1.0};
constexpr guint kMouseBackButton = 8;
constexpr int kLogoMargin = 80;
// The busy indicator at 1.5 times its usual 32 px.
constexpr int kSpinnerSize = 48;

// A script message as the bridge reads it: a posted string as it is (a
// command address), a posted object as JSON (a command message).
std::string ScriptMessageText(WebKitJavascriptResult* result) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  GCharPtr text;
  if (value && jsc_value_is_string(value))
    text.reset(jsc_value_to_string(value));
  else if (value && jsc_value_is_object(value))
    text.reset(jsc_value_to_json(value, 0));
  return text ? std::string(text.get()) : std::string();
}

// The page is the program's own and needs little of the browser: what no
// screen uses is off, so a script that got into a page can reach no local
// file, no clipboard, no camera and no storage. The copy and paste the screens
// offer go through the client (PasteTxt, CopyTxt); sounds play in the client.
// The bus map draws its tiles as images, without WebGL.
void LockDown(WebKitSettings* settings, Automation automation) {
  webkit_settings_set_enable_page_cache(settings, FALSE);
  webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
  webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_webgl(settings, FALSE);
  webkit_settings_set_enable_media_stream(settings, FALSE);
  webkit_settings_set_enable_webrtc(settings, FALSE);
  webkit_settings_set_enable_webaudio(settings, FALSE);
  webkit_settings_set_enable_encrypted_media(settings, FALSE);
  webkit_settings_set_enable_html5_local_storage(settings, FALSE);
  webkit_settings_set_enable_html5_database(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, automation == Automation::On);
  // What the page fetches from outside (the bus map's tiles) names the
  // program, as tile services ask of the programs that use them.
  webkit_settings_set_user_agent_with_application_details(settings, "Kelvo", nullptr);
}

// The command channel exists only in a script world of its own, which the
// page's scripts cannot reach, and a relay in that world is put only into
// the top frame of the bundle's own pages. A frame, or a page from anywhere
// else, never gets the channel; the bundle's page hands its commands to the
// relay as a DOM event (kelvo.js).
constexpr const char* kCommandWorld = "kelvo";
constexpr const char* kCommandRelay = R"(
(function () {
  var channel = window.webkit.messageHandlers.kelvo;
  document.addEventListener('kelvo-command', function (event) {
    if (typeof event.detail === 'string') channel.postMessage(event.detail);
  });
})();)";

void AddCommandChannel(WebKitUserContentManager* content, const std::string& pageFolder) {
  webkit_user_content_manager_register_script_message_handler_in_world(content, "kelvo",
                                                                         kCommandWorld);
  GCharPtr folder(g_filename_to_uri(pageFolder.c_str(), nullptr, nullptr));
  if (!folder) {
    LogError("window", "no page folder for the command channel: " + pageFolder);
    return;
  }
  const std::string pages = std::string(folder.get()) + "/*";
  const gchar* allow[] = {pages.c_str(), nullptr};
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      kCommandRelay, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kCommandWorld, allow, nullptr);
  webkit_user_content_manager_add_script(content, relay);
  webkit_user_script_unref(relay);
}

// A listener that throws must not unwind through GTK's C frames.
template <typename Fn, typename... Args>
auto Guarded(const char* where, const Fn& fn, Args&&... args) {
  using R = decltype(fn(std::forward<Args>(args)...));
  try {
    if (fn) return fn(std::forward<Args>(args)...);
  } catch (const std::exception& e) {
    LogError(where, e.what());
  } catch (...) {
    LogError(where, "unknown exception");
  }
  return R();
}

}  // namespace

KelvoWindow::KelvoWindow(const KelvoWindowOptions& options, KelvoWindowEvents events)
    : events_(std::move(events)), policy_(options.pageFolder) {
  window_ = GObjectPtr<GtkWindow>::Ref(GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL)));
  gtk_window_set_title(window_.get(), "کلوو");
  gtk_window_set_default_size(window_.get(), kWidth, kHeight);
  // The screens are laid out for at least the phone-sized window; larger,
  // they follow its width.
  GdkGeometry least{};
  least.min_width = kWidth;
  least.min_height = kHeight;
  gtk_window_set_geometry_hints(window_.get(), nullptr, &least, GDK_HINT_MIN_SIZE);

  WebKitWebContext* context = webkit_web_context_get_default();
  // Every page is read afresh from disk: the bundle is part of the program.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  if (options.automation == Automation::On) EnableAutomation(context);

  content_ = GObjectPtr<WebKitUserContentManager>::Adopt(webkit_user_content_manager_new());
  AddCommandChannel(content_.get(), options.pageFolder);

  // WebDriver may only drive a view made for automation.
  view_ = GObjectPtr<WebKitWebView>::Sink(WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_.get(),
      "is-controlled-by-automation", options.automation == Automation::On, nullptr)));
  LockDown(webkit_web_view_get_settings(view_.get()), options.automation);
  webkit_web_view_set_background_color(view_.get(), &kRedFill);

  stack_ = GObjectPtr<GtkStack>::Ref(GTK_STACK(gtk_stack_new()));
  BuildSplash(options.logoPath);
  gtk_stack_add_named(stack_.get(), GTK_WIDGET(view_.get()), "page");
  gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(stack_.get()));
  ConnectSignals();
  gtk_widget_show_all(GTK_WIDGET(window_.get()));
  gtk_stack_set_visible_child_name(stack_.get(), "splash");
}

KelvoWindow::~KelvoWindow() {
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  g_signal_handlers_disconnect_by_data(view_.get(), this);
  g_signal_handlers_disconnect_by_data(window_.get(), this);
  g_signal_handlers_disconnect_by_data(webkit_web_context_get_default(), this);
  DestroyWindow();
}

void KelvoWindow::DestroyWindow() {
  if (destroyed_) return;
  destroyed_ = true;
  gtk_widget_destroy(GTK_WIDGET(window_.get()));
}

void KelvoWindow::BuildSplash(const std::string& logoPath) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* logo = gtk_image_new();
  if (!logoPath.empty()) {
    // Drawn at the display's own scale, so that it is sharp on a 2x screen.
    const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window_.get()));
    GError* raw = nullptr;
    auto pixbuf = GObjectPtr<GdkPixbuf>::Adopt(gdk_pixbuf_new_from_file_at_scale(
        logoPath.c_str(), (kWidth - 2 * kLogoMargin) * scale, -1, TRUE, &raw));
    GErrorPtr error(raw);
    if (pixbuf) {
      cairo_surface_t* surface = gdk_cairo_surface_create_from_pixbuf(pixbuf.get(), scale, nullptr);
      gtk_image_set_from_surface(GTK_IMAGE(logo), surface);
      cairo_surface_destroy(surface);
    } else
      LogError("window", "no logo: " + std::string(error ? error->message : logoPath));
  }
  gtk_widget_set_margin_start(logo, kLogoMargin);
  gtk_widget_set_margin_end(logo, kLogoMargin);
  gtk_widget_set_valign(logo, GTK_ALIGN_CENTER);
  gtk_box_pack_start(GTK_BOX(box), logo, TRUE, TRUE, 0);

  spinner_ = GObjectPtr<GtkSpinner>::Ref(GTK_SPINNER(gtk_spinner_new()));
  gtk_widget_set_size_request(GTK_WIDGET(spinner_.get()), kSpinnerSize, kSpinnerSize);
  gtk_widget_set_margin_bottom(GTK_WIDGET(spinner_.get()), kSpinnerSize);
  gtk_spinner_start(spinner_.get());
  gtk_box_pack_end(GTK_BOX(box), GTK_WIDGET(spinner_.get()), FALSE, FALSE, 0);
  gtk_stack_add_named(stack_.get(), box, "splash");
}

void KelvoWindow::ConnectSignals() {
  g_signal_connect(view_.get(), "decide-policy", G_CALLBACK(OnDecidePolicy), this);
  g_signal_connect(content_.get(), "script-message-received::kelvo", G_CALLBACK(OnScriptMessage),
                   this);
  g_signal_connect(view_.get(), "load-changed", G_CALLBACK(OnLoadChanged), this);
  g_signal_connect(view_.get(), "web-process-terminated", G_CALLBACK(OnWebProcessTerminated),
                   this);
  // Before the view's own handler, which would take button 8 as history back.
  g_signal_connect(view_.get(), "button-press-event", G_CALLBACK(OnButtonPress), this);
  g_signal_connect(view_.get(), "button-release-event", G_CALLBACK(OnButtonRelease), this);
  g_signal_connect(window_.get(), "key-press-event", G_CALLBACK(OnKeyPress), this);
  g_signal_connect(window_.get(), "key-release-event", G_CALLBACK(OnKeyRelease), this);
  // A key or button let go while another window has the focus sends its
  // release there; the next press here must count again.
  g_signal_connect(window_.get(), "focus-out-event", G_CALLBACK(OnFocusOut), this);
  g_signal_connect(window_.get(), "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_.get(), "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_.get(), "window-state-event", G_CALLBACK(OnWindowState), this);
  // Before the view's own handlers, which would hand the drop to the page.
  g_signal_connect(view_.get(), "drag-drop", G_CALLBACK(OnDragDrop), this);
  g_signal_connect(view_.get(), "drag-data-received", G_CALLBACK(OnDragDataReceived), this);
  // No browser menu (reload, back) over the application's own screens.
  g_signal_connect(view_.get(), "context-menu",
                   G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) -> gboolean { return TRUE; }),
                   nullptr);
  // WebDriver ends its session by closing the view, and waits until the page
  // has really gone: destroy the window now, end the loop next.
  g_signal_connect(view_.get(), "close", G_CALLBACK(+[](WebKitWebView*, gpointer data) {
                     auto* self = static_cast<KelvoWindow*>(data);
                     self->DestroyWindow();
                     self->Close();
                   }),
                   this);
}

void KelvoWindow::EnableAutomation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  g_signal_connect(context, "automation-started", G_CALLBACK(OnAutomationStarted), this);
}

void KelvoWindow::OnAutomationStarted(WebKitWebContext*, WebKitAutomationSession* session,
                                      gpointer self) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationName);
  webkit_application_info_set_version(info, 6, 0, 1);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives this program's own view rather than a new one.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) -> WebKitWebView* {
                     return static_cast<KelvoWindow*>(self)->WebView();
                   }),
                   self);
}

gboolean KelvoWindow::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const bool newWindow = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  if (!static_cast<KelvoWindow*>(self)->Intercept(action, newWindow)) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

bool KelvoWindow::Intercept(WebKitNavigationAction* action, bool newWindow) {
  const gchar* raw = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const std::string uri = raw ? raw : "";
  const bool clicked =
      webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
      webkit_navigation_action_is_user_gesture(action);
  switch (policy_.Decide({uri, clicked})) {
    case NavigationVerdict::BundlePage:
      if (!newWindow) return false;
      break;  // the program has one window
    case NavigationVerdict::Command: {
      // Only a page of the bundle may command the client.
      const gchar* from = webkit_web_view_get_uri(view_.get());
      if (from && policy_.IsBundlePage(from)) {
        Guarded("bridge", events_.onNavigation, uri);
        return true;
      }
      LogError("window", std::string("refused a command from ") + (from ? from : "no page"));
      return true;
    }
    case NavigationVerdict::OpenOutside:
      Guarded("window", events_.onOpenOutside, uri);
      return true;
    case NavigationVerdict::Refuse:
      break;
  }
  LogError("window", std::string("refused ") + (newWindow ? "a new window for " : "to show ") +
                         uri.substr(0, 200));
  return true;
}

void KelvoWindow::OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                  gpointer self) {
  auto* window = static_cast<KelvoWindow*>(self);
  // The relay is only in the bundle's pages; a page that replaced one while
  // a message was on its way is not one of them.
  const gchar* from = webkit_web_view_get_uri(window->view_.get());
  if (!from || !window->policy_.IsBundlePage(from)) {
    LogError("bridge", std::string("refused a script message from ") + (from ? from : "no page"));
    return;
  }
  std::string message = ScriptMessageText(result);
  if (message.empty()) {
    LogError("bridge", "script message that is neither a command nor a command address");
    return;
  }
  Guarded("bridge", window->events_.onScriptMessage, message);
}

void KelvoWindow::BackKeyDown(bool& down) {
  if (down) return;
  down = true;
  Guarded("back key", events_.onBackKey);
}

namespace {

// The zoom keys with Ctrl, as browsers take them: "=" is plus without Shift.
struct ZoomKey {
  guint keyval;
  int step;
};
constexpr ZoomKey kZoomKeys[] = {
    {GDK_KEY_plus, 1},  {GDK_KEY_equal, 1},       {GDK_KEY_KP_Add, 1},
    {GDK_KEY_minus, -1}, {GDK_KEY_underscore, -1}, {GDK_KEY_KP_Subtract, -1},
    {GDK_KEY_0, 0},      {GDK_KEY_KP_0, 0},        {GDK_KEY_Farsi_0, 0},
};

std::optional<int> ZoomStepOf(guint keyval) {
  for (const ZoomKey& key : kZoomKeys)
    if (key.keyval == keyval) return key.step;
  return std::nullopt;
}

// A zoom key with Ctrl held, in the layout in use or, for a layout whose keys
// say other things (Persian), in the first one.
std::optional<int> ZoomStep(const GdkEventKey* event) {
  if (!(event->state & GDK_CONTROL_MASK)) return std::nullopt;
  if (auto step = ZoomStepOf(event->keyval)) return step;
  guint first = 0;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  if (!gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                           static_cast<GdkModifierType>(event->state), 0, &first,
                                           nullptr, nullptr, nullptr))
    return std::nullopt;
  return ZoomStepOf(first);
}

}  // namespace

// The X server repeats a held key as further presses (GDK asks it for
// detectable auto-repeat, so no release comes between them); a held zoom
// key zooms on, as in a browser.
gboolean KelvoWindow::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  auto* window = static_cast<KelvoWindow*>(self);
  if (const std::optional<int> step = ZoomStep(event)) {
    Guarded("zoom", window->events_.onZoomKey, *step);
    return TRUE;
  }
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  window->BackKeyDown(window->backKeyDown_);
  return TRUE;
}

gboolean KelvoWindow::OnKeyRelease(GtkWidget*, GdkEventKey* event, gpointer self) {
  if (event->keyval != GDK_KEY_Escape) return FALSE;
  static_cast<KelvoWindow*>(self)->backKeyDown_ = false;
  return TRUE;
}

// A double click's extra events are the same click seen again.
gboolean KelvoWindow::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->button != kMouseBackButton) return FALSE;
  auto* window = static_cast<KelvoWindow*>(self);
  if (event->type == GDK_BUTTON_PRESS) window->BackKeyDown(window->backButtonDown_);
  return TRUE;
}

gboolean KelvoWindow::OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->button != kMouseBackButton) return FALSE;
  static_cast<KelvoWindow*>(self)->backButtonDown_ = false;
  return TRUE;
}

gboolean KelvoWindow::OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer self) {
  auto* window = static_cast<KelvoWindow*>(self);
  window->backKeyDown_ = false;
  window->backButtonDown_ = false;
  return FALSE;
}

gboolean KelvoWindow::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  static_cast<KelvoWindow*>(self)->TellGeometry();
  return FALSE;
}

gboolean KelvoWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto* window = static_cast<KelvoWindow*>(self);
  window->maximized_ = event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED;
  window->fullScreen_ = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  window->TellGeometry();
  return FALSE;
}

// Full screen is the exam's, not the user's; maximized, the window keeps
// the size and place it returns to.
void KelvoWindow::TellGeometry() {
  if (destroyed_ || closing_ || fullScreen_ || !gtk_widget_get_visible(GTK_WIDGET(window_.get())))
    return;
  if (!maximized_) {
    gtk_window_get_position(window_.get(), &geometry_.X, &geometry_.Y);
    gtk_window_get_size(window_.get(), &geometry_.Width, &geometry_.Height);
  }
  geometry_.Maximized = maximized_;
  Guarded("window", events_.onGeometryChanged, geometry_);
}

void KelvoWindow::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const gchar* uri = webkit_web_view_get_uri(view);
  Guarded("window", static_cast<KelvoWindow*>(self)->events_.onPageLoaded,
          std::string(uri ? uri : ""));
}

void KelvoWindow::OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                         gpointer self) {
  LogError("window", std::string("the page's web process ended: ") +
                         (reason == WEBKIT_WEB_PROCESS_CRASHED                   ? "crashed"
                          : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "memory limit"
                                                                                : "terminated"));
  Guarded("window", static_cast<KelvoWindow*>(self)->events_.onPageProcessEnded);
}

// A drop onto a form that takes attachments: the client asks for the dropped
// addresses itself and keeps the drop from the page.
gboolean KelvoWindow::OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                 guint time, gpointer self) {
  auto* window = static_cast<KelvoWindow*>(self);
  const GdkAtom uris = gdk_atom_intern_static_string("text/uri-list");
  if (!window->events_.onFileDropped ||
      !g_list_find(gdk_drag_context_list_targets(context), GDK_ATOM_TO_POINTER(uris)))
    return FALSE;
  window->droppingFile_ = true;
  gtk_drag_get_data(widget, context, uris, time);
  return TRUE;
}

void KelvoWindow::OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                     GtkSelectionData* data, guint, guint time, gpointer self) {
  auto* window = static_cast<KelvoWindow*>(self);
  if (!window->droppingFile_) return;  // the page's own drag
  window->droppingFile_ = false;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  bool taken = false;
  GStrvPtr uris(gtk_selection_data_get_uris(data));
  if (uris && uris.get()[0]) {
    GCharPtr path(g_filename_from_uri(uris.get()[0], nullptr, nullptr));
    if (path) taken = Guarded("window", window->events_.onFileDropped, std::string(path.get()));
  }
  if (!taken) LogInfo("window", "a drop no form takes was ignored");
  gtk_drag_finish(context, taken, FALSE, time);
}

gboolean KelvoWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<KelvoWindow*>(self)->Close();
  return TRUE;  // the owner destroys the window once the loop has ended
}

void KelvoWindow::ShowPageView() {
  gtk_spinner_stop(spinner_.get());
  gtk_stack_set_visible_child_name(stack_.get(), "page");
  if (!fill_) {
    fill_ = GObjectPtr<GtkCssProvider>::Adopt(gtk_css_provider_new());
    gtk_css_provider_load_from_data(fill_.get(), "window { background-color: #E60000; }", -1,
                                    nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_.get())),
                                   GTK_STYLE_PROVIDER(fill_.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  }
  gtk_widget_grab_focus(GTK_WIDGET(view_.get()));
}

void KelvoWindow::SetZoom(double level) {
  webkit_web_view_set_zoom_level(view_.get(), level);
}

std::optional<TScreenArea> KelvoWindow::ScreenAreaAt(int x, int y) {
  GdkMonitor* monitor =
      gdk_display_get_monitor_at_point(gtk_widget_get_display(GTK_WIDGET(window_.get())), x, y);
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  return TScreenArea{area.x, area.y, area.width, area.height};
}

void KelvoWindow::PlaceWindow(const TWindowGeometry& geometry, bool withPlace) {
  gtk_window_resize(window_.get(), geometry.Width, geometry.Height);
  if (withPlace) gtk_window_move(window_.get(), geometry.X, geometry.Y);
  if (geometry.Maximized) gtk_window_maximize(window_.get());
}

void KelvoWindow::SetFullScreen(bool on) {
  if (on)
    gtk_window_fullscreen(window_.get());
  else
    gtk_window_unfullscreen(window_.get());
}

// Deferred: Close is reached from page commands and WebKit signals, and the
// view must not go away inside its own signal.
void KelvoWindow::Close() {
  if (closing_) return;
  closing_ = true;
  g_idle_add(
      [](gpointer self) -> gboolean {
        Guarded("window", static_cast<KelvoWindow*>(self)->events_.onClosed);
        return G_SOURCE_REMOVE;
      },
      this);
}

void KelvoWindow::WhenPageDrawn(std::function<void()> done) {
  // Two animation frames: the first is the one being prepared when the
  // fonts are ready, the second starts only once that one is on screen.
  static constexpr const char* kDrawn =
      "await document.fonts.ready;"
      "await new Promise(function (drawn) {"
      "  requestAnimationFrame(function () { requestAnimationFrame(drawn); }); });"
      "return true;";
  webkit_web_view_call_async_javascript_function(
      view_.get(), kDrawn, -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
        GError* raw = nullptr;
        GObjectPtr<JSCValue> value = GObjectPtr<JSCValue>::Adopt(
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &raw));
        GErrorPtr error(raw);
        if (error) LogInfo("window", std::string("page cannot say it is drawn: ") + error->message);
        Guarded("window", *done);
      },
      new std::function<void()>(std::move(done)));
}

void KelvoWindow::SaveSnapshot(const std::string& path, bool wholePage,
                               std::function<void(bool)> done) {
  struct Request {
    std::string path;
    std::function<void(bool)> done;
  };
  webkit_web_view_get_snapshot(
      view_.get(), wholePage ? WEBKIT_SNAPSHOT_REGION_FULL_DOCUMENT : WEBKIT_SNAPSHOT_REGION_VISIBLE,
      WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Request> request(static_cast<Request*>(data));
        GError* raw = nullptr;
        cairo_surface_t* surface =
            webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(source), result, &raw);
        GErrorPtr error(raw);
        bool written = false;
        if (surface) {
          // Written beside and renamed, so a reader never sees half a PNG.
          std::string partial = request->path + ".part";
          written = cairo_surface_write_to_png(surface, partial.c_str()) == CAIRO_STATUS_SUCCESS &&
                    g_rename(partial.c_str(), request->path.c_str()) == 0;
          cairo_surface_destroy(surface);
        }
        if (!written)
          LogError("window", "snapshot not saved to " + request->path +
                                 (error ? std::string(": ") + error->message : ""));
        if (request->done) request->done(written);
      },
      new Request{path, std::move(done)});
}

}  // namespace kelvo
