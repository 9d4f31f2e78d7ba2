/*
 * Implements the test fakes. FakePageHost records each page call and script and answers at once
 * from its canned maps. TestDispatcher keeps a queue of posted work and a map of timers on a
 * virtual clock, and the test thread drains them through RunPending, RunUntil or AdvanceBy. Only
 * the queue is guarded by the mutex; timers and the clock are not. ThreadPerTaskPool starts one
 * thread per task and joins them all when it is destroyed.
 */
#include "Fakes.h"

#include <algorithm>

namespace kelvo::test {

// The call is recorded before the answer, so a callback that inspects calls already sees it.
void FakePageHost::CallFunction(const std::string& name, const std::vector<std::string>& args,
                                PageResult onResult) {
  calls.push_back({name, args});
  if (onResult) {
    auto it = functionResults.find(name);
    // A name with no canned answer gets an empty string rather than no callback.
    onResult(it == functionResults.end() ? std::string() : it->second);
  }
}

void FakePageHost::RunScript(const std::string& script, PageResult onResult) {
  scripts.push_back(script);
  if (onResult) {
    auto it = scriptResults.find(script);
    onResult(it == scriptResults.end() ? std::string() : it->second);
  }
}

std::vector<FakePageHost::Call> FakePageHost::CallsOf(const std::string& name) const {
  std::vector<Call> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
               [&](const Call& c) { return c.name == name; });
  return out;
}

// For example, a call "Show" with args {"a","b"} gives "Show:a|b", and a call with no args gives
// "Show:".
std::vector<std::string> FakePageHost::CallLines(const std::string& except) const {
  std::vector<std::string> out;
  for (const auto& c : calls) {
    if (c.name == except) continue;
    std::string line = c.name + ":";
    for (std::size_t i = 0; i < c.args.size(); ++i) line += (i ? "|" : "") + c.args[i];
    out.push_back(line);
  }
  return out;
}

// The constructing thread becomes the UI thread. The clock starts at a fixed virtual time, so
// tests see the same Now() on every run.
TestDispatcher::TestDispatcher()
    : uiThread_(std::this_thread::get_id()),
      now_(std::chrono::sys_days{std::chrono::year{2026} / 12 / 12} + std::chrono::hours{9}) {}

void TestDispatcher::Post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
  }
  // This wakes a RunUntil that is waiting on an empty queue.
  wake_.notify_all();
}

void TestDispatcher::RunSync(std::function<void()> fn) {
  if (IsUiThread()) {
    fn();
    return;
  }
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  // From another thread, this blocks until the test thread runs the post through RunPending,
  // RunUntil or AdvanceBy. If none of them runs, it waits forever.
  Post([&] {
    fn();
    std::lock_guard lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock lock(m);
  cv.wait(lock, [&] { return done; });
}

TimerId TestDispatcher::StartTimer(int intervalMs, std::function<void()> onTick) {
  TimerId id = nextId_++;
  // The first tick falls one interval after the current virtual time. Ids start at 1 and are never
  // reused.
  timers_[id] = Timer{intervalMs, now_ + std::chrono::milliseconds(intervalMs), std::move(onTick)};
  return id;
}

void TestDispatcher::StopTimer(TimerId id) { timers_.erase(id); }

bool TestDispatcher::IsUiThread() const { return std::this_thread::get_id() == uiThread_; }

int TestDispatcher::RunPending() {
  int ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      // The lock is released before fn runs, so fn may Post more work, which this same loop then
      // runs.
      if (queue_.empty()) return ran;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    fn();
    ++ran;
  }
}

bool TestDispatcher::RunUntil(const std::function<bool()>& done, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    RunPending();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    // The wait returns false only at the deadline with the queue still empty. One last drain and
    // check then decides the result.
    if (!wake_.wait_until(lock, deadline, [&] { return !queue_.empty(); })) {
      lock.unlock();
      RunPending();
      return done();
    }
  }
}

void TestDispatcher::AdvanceBy(std::chrono::milliseconds d) {
  auto end = now_ + d;
  for (;;) {
    RunPending();
    auto next = std::min_element(timers_.begin(), timers_.end(), [](auto& a, auto& b) {
      return a.second.due < b.second.due;
    });
    // For example, with a timer of interval 100 and AdvanceBy(250), ticks fire at +100 and +200,
    // then the clock settles at +250.
    if (next == timers_.end() || next->second.due > end) break;
    now_ = next->second.due;
    TimerId id = next->first;
    // Due moves on before the tick. A copied function is then called, because erasing the entry
    // would destroy the function while it runs.
    next->second.due += std::chrono::milliseconds(next->second.intervalMs);
    auto tick = next->second.onTick;  // the tick may stop or restart its own timer
    tick();
    (void)id;
  }
  now_ = end;
  RunPending();
}

ThreadPerTaskPool::~ThreadPerTaskPool() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // The threads are joined outside the lock, so a running task that calls Run is not stuck on
    // the mutex.
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

void ThreadPerTaskPool::Run(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  threads_.emplace_back(std::move(task));
}

}  // namespace kelvo::test
