/*
 * Runs work on the GLib main loop of the thread that built the dispatcher. Post appends to a
 * mutex-guarded queue that a shared_ptr shares with a single idle source, which drains it. RunSync
 * posts and blocks on a promise unless it is already on that thread. Timers map an id to a GLib
 * timeout whose heap TimerTick carries the callback. The destructor closes the queue and removes
 * the live timers.
 */
#include "platform/GlibDispatcher.h"

#include <future>

#include "util/Log.h"

namespace kelvo {

namespace {
// A posted function that throws must not unwind through GLib's C frames.
void RunGuarded(const std::function<void()>& fn, const char* where) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogError(where, e.what());
  } catch (...) {
    LogError(where, "unknown exception");
  }
}
}  // namespace

struct GlibDispatcher::TimerTick {
  GlibDispatcher* owner;
  TimerId id;
  std::function<void()> onTick;
};

GlibDispatcher::GlibDispatcher()
    : uiThread_(std::this_thread::get_id()), queue_(std::make_shared<Queue>()) {}

GlibDispatcher::~GlibDispatcher() {
  {
    // Closing under the lock stops later posts, and a pending drain ends without running the
    // dropped items.
    std::lock_guard lock(queue_->mutex);
    queue_->closed = true;
    queue_->items.clear();
  }
  // Removing a source runs its destroy notify, which frees its TimerTick.
  for (auto& [id, source] : timers_) g_source_remove(source);
}

// One idle source drains the whole queue, so posts run strictly in the order
// they were made, whichever thread made them.
void GlibDispatcher::Post(std::function<void()> fn) {
  std::lock_guard lock(queue_->mutex);
  if (queue_->closed) return;
  queue_->items.push_back(std::move(fn));
  // scheduled stays true while an idle source exists, so a burst of posts adds only one source.
  if (!queue_->scheduled) {
    queue_->scheduled = true;
    // The source holds its own shared_ptr copy, freed by the destroy notify, which keeps the queue
    // alive after the dispatcher is gone.
    auto* keep = new std::shared_ptr<Queue>(queue_);
    g_idle_add_full(G_PRIORITY_DEFAULT, DrainQueue, keep,
                    [](gpointer p) { delete static_cast<std::shared_ptr<Queue>*>(p); });
  }
}

gboolean GlibDispatcher::DrainQueue(gpointer data) {
  auto& queue = *static_cast<std::shared_ptr<Queue>*>(data);
  for (;;) {
    std::function<void()> fn;
    {
      // The lock is released before fn runs, so fn may Post without deadlock; what it posts runs
      // in this same drain.
      std::lock_guard lock(queue->mutex);
      if (queue->items.empty() || queue->closed) {
        queue->scheduled = false;
        return G_SOURCE_REMOVE;
      }
      fn = std::move(queue->items.front());
      queue->items.pop_front();
    }
    RunGuarded(fn, "dispatcher");
  }
}

void GlibDispatcher::RunSync(std::function<void()> fn) {
  // Inline on the UI thread, because waiting there would block the only thread that drains the
  // queue.
  if (IsUiThread()) {
    fn();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  auto finished = done->get_future();
  Post([fn = std::move(fn), done] {
    RunGuarded(fn, "dispatcher.RunSync");
    // RunGuarded swallows an exception from fn, so the promise is still fulfilled and the waiter
    // released.
    done->set_value();
  });
  finished.wait();
}

TimerId GlibDispatcher::StartTimer(int intervalMs, std::function<void()> onTick) {
  TimerId id = nextTimer_++;
  auto* tick = new TimerTick{this, id, std::move(onTick)};
  guint source =
      g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max(intervalMs, 1)), FireTimer,
                         tick, [](gpointer p) { delete static_cast<TimerTick*>(p); });
  timers_[id] = source;
  return id;
}

gboolean GlibDispatcher::FireTimer(gpointer data) {
  auto* tick = static_cast<TimerTick*>(data);
  GlibDispatcher* owner = tick->owner;
  TimerId id = tick->id;
  // The tick may stop its own timer, which frees `tick`; run a copy.
  auto onTick = tick->onTick;
  RunGuarded(onTick, "timer");
  // A tick that called StopTimer has erased its id, so the source is removed; otherwise it fires
  // again.
  return owner->timers_.count(id) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

void GlibDispatcher::StopTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  guint source = it->second;
  timers_.erase(it);
  g_source_remove(source);
}

bool GlibDispatcher::IsUiThread() const {
  return std::this_thread::get_id() == uiThread_;
}

}  // namespace kelvo
