#pragma once
// Fakes of the core's outside interfaces for unit tests.

#include <map>
#include <mutex>
#include <condition_variable>
#include <deque>
#include <thread>
#include <string>
#include <vector>

#include "util/ShellServices.h"
#include "util/UiDispatcher.h"
#include "web/PageHost.h"

namespace kelvo::test {

// Records every page call as the page would receive it (name and string
// arguments, after the comma-text reading), so quoting faults show in tests.
class FakePageHost : public IPageHost {
 public:
  struct Call {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const Call&) const = default;
  };
  void CallFunction(const std::string& name, const std::vector<std::string>& args,
                    PageResult onResult) override;
  void RunScript(const std::string& script, PageResult onResult) override;
  void LoadPage(const std::string& path) override { loadedPages.push_back(path); }

  // Answers the page would give: by function name, or by script text.
  std::map<std::string, std::string> functionResults;
  std::map<std::string, std::string> scriptResults;

  std::vector<Call> calls;
  std::vector<std::string> scripts;
  std::vector<std::string> loadedPages;

  // Calls of one page function, in order.
  std::vector<Call> CallsOf(const std::string& name) const;
  // Every call but those of `except`, each as "Name:arg|arg", for compact
  // expectations.
  std::vector<std::string> CallLines(const std::string& except = "") const;
  void Clear() { calls.clear(); scripts.clear(); loadedPages.clear(); }
};

// A UI dispatcher on a virtual clock. The test thread is the UI thread. Posts
// from other threads queue up until RunPending or AdvanceBy.
class TestDispatcher : public IUiDispatcher, public IClock {
 public:
  TestDispatcher();
  void Post(std::function<void()> fn) override;
  void RunSync(std::function<void()> fn) override;
  TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(TimerId id) override;
  bool IsUiThread() const override;
  std::chrono::system_clock::time_point Now() const override { return now_; }

  // Runs queued posts (and any they queue) on the calling thread.
  int RunPending();
  // Waits (real time, up to timeoutMs) until `done` holds, running posts meanwhile.
  bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000);
  // Moves the virtual clock, firing timers in time order.
  void AdvanceBy(std::chrono::milliseconds d);
  void SetNow(std::chrono::system_clock::time_point t) { now_ = t; }
  bool TimerRunning(TimerId id) const { return timers_.count(id) != 0; }
  size_t RunningTimerCount() const { return timers_.size(); }

 private:
  struct Timer {
    int intervalMs;
    std::chrono::system_clock::time_point due;
    std::function<void()> onTick;
  };
  std::thread::id uiThread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::map<TimerId, Timer> timers_;
  TimerId nextId_ = 1;
  std::chrono::system_clock::time_point now_;
};

// Runs each task on a thread of its own (joined at destruction).
class ThreadPerTaskPool : public IWorkerPool {
 public:
  ~ThreadPerTaskPool() override;
  void Run(std::function<void()> task) override;

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

// Runs each task at once on the caller's thread.
class InlinePool : public IWorkerPool {
 public:
  void Run(std::function<void()> task) override { task(); }
};

class FakeShell : public IShellServices, public IWindowShell {
 public:
  void OpenUri(const std::string& uri) override { opened.push_back(uri); }
  void ChooseFile(std::function<void(std::optional<std::string>)> done) override {
    done(nextChosenFile);
  }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void GetClipboardText(std::function<void(std::string)> done) override { done(clipboard); }
  void Notify(const std::string& title, const std::string& body) override {
    notifications.push_back(title + "|" + body);
  }
  void NotifyWithAction(const std::string& title, const std::string& body,
                        std::function<void()> onClick) override {
    Notify(title, body);
    notificationClicks.push_back(std::move(onClick));
  }
  void PlaySound(const std::string& path) override { sounds.push_back(path); }
  std::string WebEngineVersion() override { return engineVersion; }
  std::vector<TInstalledBrowser> InstalledBrowsers() override { return browsers; }
  bool StartProgram(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    return startSucceeds;
  }
  void WatchNetwork(std::function<void(bool)> changed) override {
    networkChanged = std::move(changed);
  }
  void WatchDarkStyle(std::function<void(bool)> changed) override {
    darkStyleChanged = std::move(changed);
  }
  void ShowPageView() override { ++pageViewShown; }
  void SetFullScreen(bool on) override { fullScreen = on; }
  void Close() override { closed = true; }
  void SetZoom(double level) override { zoom = level; }
  std::optional<TScreenArea> ScreenAreaAt(int, int) override { return screenArea; }
  void PlaceWindow(const TWindowGeometry& geometry, bool withPlace) override {
    placed = geometry;
    placedWithPlace = withPlace;
  }

  std::vector<std::string> opened, notifications, sounds;
  std::vector<std::function<void()>> notificationClicks;
  std::function<void(bool)> networkChanged;
  std::function<void(bool)> darkStyleChanged;
  double zoom = 1;
  std::optional<TScreenArea> screenArea = TScreenArea{0, 0, 1920, 1080};
  std::optional<TWindowGeometry> placed;
  bool placedWithPlace = false;
  std::vector<TInstalledBrowser> browsers;
  std::vector<std::vector<std::string>> started;
  bool startSucceeds = true;
  std::optional<std::string> nextChosenFile;
  std::string clipboard;
  std::string engineVersion = "605.1.15";
  int pageViewShown = 0;
  bool fullScreen = false;
  bool closed = false;
};

}  // namespace kelvo::test
