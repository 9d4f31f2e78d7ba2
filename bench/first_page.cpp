// Start-up to a picture of the first page: the client (`kelvo --screenshot`
// with a fresh base folder, so settings, bridge, first-page commands and the
// page's own readiness check all run) against bench_bare_window, a bare
// WebKitGTK window of the same size loading the same page and saving its
// picture once drawn. Both are whole processes, alternating in the same
// iterations. Counters: the client's time over the bare window's
// (`client_vs_bare_time`) and the same for the peak resident memory of the
// window process (`client_vs_bare_rss`; the web content process is left out
// of both). Needs a display: run under xvfb-run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
  double seconds = 0;
  double peakKb = 0;
  bool ok = false;
};

// Runs a program to its end, quietly, with its time and peak memory.
Outcome RunToEnd(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Outcome outcome;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) == pid) {
      outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      outcome.peakKb = static_cast<double>(usage.ru_maxrss);
    }
  }
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return outcome;
}

void BM_Ratio(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("needs a display: run under xvfb-run");
    return;
  }
  // Two levels below the run tree, where a base folder finds the bundle.
  const fs::path dir =
      fs::path(KELVO_RUN_DIR) / "bench" / ("first-page-" + std::to_string(getpid()));
  const std::string page = std::string(KELVO_RUN_DIR) + "/KelvoAppUI/html/FirstPage.html";
  const std::string png = (dir / "first.png").string();
  double client = 0, bare = 0, clientKb = 0, bareKb = 0;
  for (auto _ : state) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const Outcome b = RunToEnd({KELVO_BARE_WINDOW, page, png});
    const Outcome c =
        RunToEnd({KELVO_PROGRAM, "--base-dir=" + dir.string(), "--screenshot=" + png});
    if (!b.ok || !c.ok) {
      state.SkipWithError(b.ok ? "the client did not save its picture"
                               : "the bare window did not save its picture");
      break;
    }
    bare += b.seconds;
    client += c.seconds;
    bareKb += b.peakKb;
    clientKb += c.peakKb;
  }
  fs::remove_all(dir);
  if (bare > 0) {
    state.counters["client_vs_bare_time"] = client / bare;
    state.counters["client_vs_bare_rss"] = clientKb / bareKb;
    state.counters["client_s"] = client / static_cast<double>(state.iterations());
    state.counters["bare_s"] = bare / static_cast<double>(state.iterations());
  }
}

BENCHMARK(BM_Ratio)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
