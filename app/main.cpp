// The program: the GTK window around the web view, wired to the core.

#include <gtk/gtk.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "platform/GlibDispatcher.h"
#include "platform/GtkShellServices.h"
#include "platform/KelvoWindow.h"
#include "util/Log.h"

namespace {

struct ProgramOptions {
  kelvo::Automation automation = kelvo::Automation::Off;
  std::string screenshot;  // save the first page here, then quit
  bool help = false;
};

constexpr int kScreenshotDelayMs = 1500;  // web fonts and styles settle after the load

ProgramOptions ParseOptions(int argc, char** argv) {
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--automation")
      options.automation = kelvo::Automation::On;
    else if (arg.rfind("--screenshot=", 0) == 0)
      options.screenshot = arg.substr(std::strlen("--screenshot="));
    else if (arg == "--help" || arg == "-h")
      options.help = true;
  }
  return options;
}

void PrintHelp() {
  std::cout << "Usage: kelvo [options]\n"
               "Run from a folder two levels below the page bundle: the first page is\n"
               "<current folder>/../../KelvoAppUI/html/FirstPage.html.\n\n"
               "  --automation        let WebDriver drive the window (WebKitWebDriver)\n"
               "  --screenshot=PATH   save the first page as a PNG once it has loaded, then quit\n"
               "  --help              this text\n";
}

}  // namespace

int main(int argc, char** argv) {
  ProgramOptions options = ParseOptions(argc, argv);
  if (options.help) {
    PrintHelp();
    return 0;
  }
  gtk_init(&argc, &argv);
  // GTK takes the user's locale; numbers and dates stay in the one format
  // the client and the server share, whatever the locale.
  std::setlocale(LC_NUMERIC, "C");
  std::setlocale(LC_TIME, "C");

  const std::filesystem::path cwd = std::filesystem::current_path();
  const std::filesystem::path bundle = cwd / ".." / ".." / "KelvoAppUI";
  kelvo::GlibDispatcher dispatcher;

  std::unique_ptr<kelvo::KelvoWindow> window;
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  bool snapshotTaken = false;
  kelvo::KelvoWindowEvents events;
  events.onClosed = [loop] { g_main_loop_quit(loop); };
  events.onPageLoaded = [&](const std::string&) {
    window->ShowPageView();
    if (options.screenshot.empty() || snapshotTaken) return;
    snapshotTaken = true;
    dispatcher.StartTimer(kScreenshotDelayMs, [&] {
      window->SaveSnapshot(options.screenshot, [&](bool) { window->Close(); });
    });
  };
  window = std::make_unique<kelvo::KelvoWindow>(
      kelvo::KelvoWindowOptions{options.automation, (bundle / "img" / "logo.png").string()},
      std::move(events));
  kelvo::GtkShellServices shell(window->Window(), window->WebView());

  std::string first = (bundle / "html" / "FirstPage.html").lexically_normal().string();
  kelvo::GCharPtr uri(g_filename_to_uri(first.c_str(), nullptr, nullptr));
  if (uri) webkit_web_view_load_uri(window->WebView(), uri.get());

  g_main_loop_run(loop);
  window.reset();
  g_main_loop_unref(loop);
  return 0;
}
