#pragma once
// The UI dispatcher on the GLib main loop of the thread that creates it.

#include <glib.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "util/UiDispatcher.h"

namespace kelvo {

class GlibDispatcher : public IUiDispatcher {
 public:
  GlibDispatcher();
  ~GlibDispatcher() override;
  GlibDispatcher(const GlibDispatcher&) = delete;
  GlibDispatcher& operator=(const GlibDispatcher&) = delete;

  void Post(std::function<void()> fn) override;
  void RunSync(std::function<void()> fn) override;
  TimerId StartTimer(int intervalMs, std::function<void()> onTick) override;
  void StopTimer(TimerId id) override;
  bool IsUiThread() const override;

 private:
  // Shared with the idle source, so a post that races the destructor finds
  // the queue closed instead of a freed dispatcher.
  struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> items;
    bool scheduled = false;
    bool closed = false;
  };
  struct TimerTick;
  static gboolean DrainQueue(gpointer data);
  static gboolean FireTimer(gpointer data);

  std::thread::id uiThread_;
  std::shared_ptr<Queue> queue_;
  std::map<TimerId, guint> timers_;  // id -> GLib source id
  TimerId nextTimer_ = 1;
};

class SystemClock : public IClock {
 public:
  std::chrono::system_clock::time_point Now() const override {
    return std::chrono::system_clock::now();
  }
};

}  // namespace kelvo
