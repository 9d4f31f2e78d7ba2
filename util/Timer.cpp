#include "util/Timer.h"

namespace kelvo {

TTimer::TTimer(IUiDispatcher& ui, int intervalMs, int tag)
    : Tag(tag), ui_(ui), interval_(intervalMs) {}

TTimer::~TTimer() {
  Disarm();
}

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) {
    Disarm();
    Arm();
  }
}

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) {
    Arm();
  } else {
    Disarm();
  }
}

void TTimer::Arm() {
  // An enabled timer with no interval waits for one instead of spinning.
  if (interval_ <= 0) return;
  id_ = ui_.StartTimer(interval_, [this] {
    // A copy: the handler may replace OnTimer or stop this timer.
    auto handler = OnTimer;
    if (handler) handler();
  });
}

void TTimer::Disarm() {
  if (id_ == 0) return;
  ui_.StopTimer(id_);
  id_ = 0;
}

}  // namespace kelvo
