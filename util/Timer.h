#pragma once
// A form timer on the UI dispatcher: stopped until enabled, fires OnTimer on
// the UI thread every Interval ms. Changing Interval while it runs starts the
// period anew, as the exam and map timers rely on from their own ticks.

#include <atomic>
#include <functional>

#include "util/UiDispatcher.h"

namespace kelvo {

class TTimer {
 public:
  explicit TTimer(IUiDispatcher& ui, int intervalMs = 1000, int tag = 0);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  // Atomic: a transfer's work events set it from their own thread while the
  // UI thread's ticks read it.
  std::atomic<int> Tag{0};
  std::function<void()> OnTimer;

 private:
  void Arm();
  void Disarm();

  IUiDispatcher& ui_;
  int interval_;
  bool enabled_ = false;
  TimerId id_ = 0;
};

}  // namespace kelvo
