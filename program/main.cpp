// The program: the GTK window around the web view, wired to the core's main
// form. Everything but this file and platform/ is free of GTK and WebKit.

#include <gtk/gtk.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/Config.h"
#include "app/FileTransfer.h"
#include "app/MainForm.h"
#include "app/WindowState.h"
#include "platform/GlibDispatcher.h"
#include "platform/GtkShellServices.h"
#include "platform/KelvoWindow.h"
#include "platform/WebKitPageHost.h"
#include "program/Features.h"
#include "util/Log.h"
#include "util/ThreadPool.h"

namespace {

// The longest a screenshot waits for the page to say it is drawn.
constexpr int kScreenshotDelayMs = 1500;

struct MainLoop {
  MainLoop() : loop(g_main_loop_new(nullptr, FALSE)) {}
  ~MainLoop() { g_main_loop_unref(loop); }
  GMainLoop* loop;
};

// The desktop's name for the program: its desktop entry, icon and metadata
// carry it, and a second start finds the first through it.
constexpr const char* kApplicationId = "com.kelvo.Client";

// A window without its pages would only show white: say which file is
// missing, on the terminal and, with a display, in a dialog.
bool BundlePresent(const kelvo::TKelvoConfig& config, bool haveDisplay) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(config.FirstPagePath(), ec)) return true;
  const std::string message = "The page bundle was not found: the file " + config.FirstPagePath() +
                              " is missing from the folder " + config.KelvoAppUIFolder() + ".";
  std::cerr << "kelvo: " << message << "\n";
  if (haveDisplay && config.Screenshot.empty()) {
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", "Kelvo cannot start");
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Kelvo");
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
  }
  return false;
}

// The client proper, run once in the first start's activation; it returns
// when the window closes.
int RunClient(const kelvo::TKelvoConfig& config, kelvo::KelvoWindow** shown);

}  // namespace

int main(int argc, char** argv) {
  kelvo::ConfigParseResult parsed = kelvo::ParseConfigFromProcess(argc, argv);
  if (parsed.showHelp) {
    std::cout << kelvo::ConfigHelpText();
    return 0;
  }
  if (!parsed.errors.empty()) {
    for (const auto& error : parsed.errors) std::cerr << "kelvo: " << error << "\n";
    std::cerr << "kelvo: --help lists the options\n";
    return 2;
  }
  const kelvo::TKelvoConfig config = parsed.config;

  const bool haveDisplay = gtk_init_check(&argc, &argv);
  if (!BundlePresent(config, haveDisplay)) return 1;
  if (!haveDisplay) {
    std::cerr << "kelvo: cannot open the display\n";
    return 1;
  }
  kelvo::SetProcessFormats();

  // One client per user over the same settings and buffers: a second start
  // raises the first window and ends. A base folder given on the command
  // line is a place of its own (tests, portable use), not the user's.
  const bool oneFolder = config.SettingsDir.empty();
  GtkApplication* app = gtk_application_new(
      kApplicationId, oneFolder ? G_APPLICATION_NON_UNIQUE : G_APPLICATION_DEFAULT_FLAGS);
  GError* error = nullptr;
  if (!g_application_register(G_APPLICATION(app), nullptr, &error)) {
    // No session bus: nobody to find, so run alone.
    kelvo::LogError("startup", std::string("not registered with the desktop: ") + error->message);
    g_clear_error(&error);
    g_object_unref(app);
    app = gtk_application_new(kApplicationId, G_APPLICATION_NON_UNIQUE);
  }
  // Run below then only asks the first start to raise its window.
  if (g_application_get_is_remote(G_APPLICATION(app)))
    std::cerr << "kelvo: already running; its window was raised\n";

  struct Activation {
    const kelvo::TKelvoConfig* config;
    kelvo::KelvoWindow* window = nullptr;
    bool started = false;
    int status = 0;
  } activation{&config};
  g_signal_connect(app, "activate", G_CALLBACK(+[](GApplication* application, gpointer data) {
                     auto* a = static_cast<Activation*>(data);
                     if (a->started) {
                       if (a->window) {
                         kelvo::LogInfo("window", "raised for another start");
                         gtk_window_present(a->window->Window());
                       }
                       return;
                     }
                     a->started = true;
                     g_application_hold(application);
                     a->status = RunClient(*a->config, &a->window);
                     a->window = nullptr;
                     g_application_release(application);
                   }),
                   &activation);
  // The options are the client's own, read above.
  char* programOnly[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(app), 1, programOnly);
  g_object_unref(app);
  return status != 0 ? status : activation.status;
}

namespace {

int RunClient(const kelvo::TKelvoConfig& config, kelvo::KelvoWindow** shown) {
  // Before the web engine, which keeps its own storage in the same folder.
  for (const std::string& problem : kelvo::PrepareStorageFolders(config))
    kelvo::LogError("storage", problem + "; nothing is stored there this session");
  MainLoop loop;
  kelvo::GlibDispatcher dispatcher;
  kelvo::SystemClock clock;
  // Emptied before the form goes: a request still running must finish while
  // everything it may touch is alive.
  std::optional<kelvo::ThreadPool> pool(std::in_place);
  // Window events reach the form once it exists; the window must exist first,
  // since the form is built on its page host and shell.
  kelvo::TMainForm* form = nullptr;
  kelvo::KelvoWindow* window = nullptr;
  bool snapshotStarted = false;

  kelvo::KelvoWindowEvents events;
  events.onNavigation = [&](const std::string& uri) {
    if (form) form->Bridge.OnNavigation(uri);
  };
  events.onOpenOutside = [&](const std::string& uri) {
    if (form) form->Functions.OpenURLorFile(uri);
  };
  events.onScriptMessage = [&](const std::string& address) {
    if (form) form->Bridge.OnScriptMessage(address);
  };
  events.onFileDropped = [&](const std::string& path) {
    return form && form->FileDropped && form->FileDropped(path);
  };
  events.onBackKey = [&] {
    if (form) form->BackKey();
  };
  events.onZoomKey = [&](int step) {
    if (auto* state = form ? form->Feature<kelvo::TWindowState>() : nullptr) state->ZoomKey(step);
  };
  events.onGeometryChanged = [&](const kelvo::TWindowGeometry& geometry) {
    if (auto* state = form ? form->Feature<kelvo::TWindowState>() : nullptr)
      state->GeometryChanged(geometry);
  };
  events.onPageProcessEnded = [&] {
    if (form) form->PageProcessEnded();
  };
  events.onClosed = [&] {
    if (form) form->FormClose();
    g_main_loop_quit(loop.loop);
  };
  events.onPageLoaded = [&](const std::string& uri) {
    kelvo::LogInfo("window", "showing " + uri);
    if (config.Screenshot.empty() || snapshotStarted) return;
    snapshotStarted = true;
    auto taken = std::make_shared<bool>(false);
    auto timer = std::make_shared<kelvo::TimerId>();
    auto take = [&, taken, timer](const char* when) {
      dispatcher.StopTimer(*timer);
      if (std::exchange(*taken, true)) return;
      kelvo::LogInfo("window", std::string("screenshot ") + when);
      // Another page than the first (the style page) is pictured whole.
      window->SaveSnapshot(config.Screenshot, !config.Page.empty(), [&](bool) { window->Close(); });
    };
    *timer = dispatcher.StartTimer(kScreenshotDelayMs, [take] { take("after the longest wait"); });
    // Posted, so that the first page's own commands (which draw its label)
    // queued before the load finished are handled and their page calls sent
    // before the page is asked whether it is drawn.
    dispatcher.Post(
        [&, take] { window->WhenPageDrawn([take] { take("once the page is drawn"); }); });
  };

  const std::string logo =
      (std::filesystem::path(config.KelvoAppUIFolder()) / "img" / "logo.png").string();
  const std::string pages = std::filesystem::path(config.FirstPagePath()).parent_path().string();
  kelvo::KelvoWindow shellWindow(
      {config.Automation ? kelvo::Automation::On : kelvo::Automation::Off, logo, pages},
      std::move(events));
  window = &shellWindow;
  *shown = &shellWindow;
  kelvo::WebKitPageHost page(shellWindow.WebView());
  kelvo::GtkShellServices shell(shellWindow.Window(), shellWindow.WebView());

  kelvo::TMainForm mainForm(
      {page, dispatcher, *pool, shell, shellWindow, clock, config, kelvo::CreateFeatures});
  form = &mainForm;
  mainForm.FormCreate();

  g_main_loop_run(loop.loop);
  form = nullptr;
  // The window goes at once; a request blocked on the network may keep the
  // process a little longer, but never runs into a destroyed form.
  gtk_widget_hide(GTK_WIDGET(shellWindow.Window()));
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  pool.reset();
  *shown = nullptr;
  return 0;
}

}  // namespace
