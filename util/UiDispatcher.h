#pragma once
// The core's view of the event loop and of background threads. The GTK adapter
// implements these on GLib; tests use a dispatcher with a virtual clock.

#include <chrono>
#include <cstdint>
#include <functional>

namespace kelvo {

using TimerId = std::uint64_t;

class IUiDispatcher {
 public:
  virtual ~IUiDispatcher() = default;
  // Thread-safe. Queues fn to run on the UI thread; posts run in the order made.
  virtual void Post(std::function<void()> fn) = 0;
  // From a worker: runs fn on the UI thread and returns once it has run.
  // On the UI thread itself fn runs at once.
  virtual void RunSync(std::function<void()> fn) = 0;
  // UI thread only. A repeating timer; onTick runs on the UI thread every
  // intervalMs until StopTimer. Ids are never reused.
  virtual TimerId StartTimer(int intervalMs, std::function<void()> onTick) = 0;
  virtual void StopTimer(TimerId id) = 0;
  virtual bool IsUiThread() const = 0;
};

// Background work. Requests block for up to two posts of 25 s each, so an
// implementation must not let blocked tasks starve newer ones.
class IWorkerPool {
 public:
  virtual ~IWorkerPool() = default;
  virtual void Run(std::function<void()> task) = 0;
};

// Wall-clock time, so that tests can fix "today".
class IClock {
 public:
  virtual ~IClock() = default;
  virtual std::chrono::system_clock::time_point Now() const = 0;
};

}  // namespace kelvo
