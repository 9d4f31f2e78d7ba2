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
#include "platform/GlibDispatcher.h"
#include "platform/GtkShellServices.h"
#include "platform/KelvoWindow.h"
#include "platform/WebKitPageHost.h"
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

  gtk_init(&argc, &argv);
  kelvo::SetProcessFormats();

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
    auto* files = form ? form->Feature<kelvo::TFileTransfer>() : nullptr;
    return files && files->FileDropped(path);
  };
  events.onBackKey = [&] {
    if (form) form->BackKey();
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
    auto take = [&, taken, timer] {
      dispatcher.StopTimer(*timer);
      if (std::exchange(*taken, true)) return;
      window->SaveSnapshot(config.Screenshot, [&](bool) { window->Close(); });
    };
    *timer = dispatcher.StartTimer(kScreenshotDelayMs, take);
    // Posted, so that the first page's own commands (which draw its label)
    // queued before the load finished are handled and their page calls sent
    // before the page is asked whether it is drawn.
    dispatcher.Post([&, take] { window->WhenPageDrawn(take); });
  };

  const std::string logo =
      (std::filesystem::path(config.KelvoAppUIFolder()) / "img" / "logo.png").string();
  const std::string pages =
      std::filesystem::path(config.FirstPagePath()).parent_path().string();
  kelvo::KelvoWindow shellWindow(
      {config.Automation ? kelvo::Automation::On : kelvo::Automation::Off, logo, pages},
      std::move(events));
  window = &shellWindow;
  kelvo::WebKitPageHost page(shellWindow.WebView());
  kelvo::GtkShellServices shell(shellWindow.Window(), shellWindow.WebView());

  kelvo::TMainForm mainForm({page, dispatcher, *pool, shell, shellWindow, clock, config});
  form = &mainForm;
  mainForm.FormCreate();

  g_main_loop_run(loop.loop);
  form = nullptr;
  // The window goes at once; a request blocked on the network may keep the
  // process a little longer, but never runs into a destroyed form.
  gtk_widget_hide(GTK_WIDGET(shellWindow.Window()));
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
  pool.reset();
  return 0;
}
