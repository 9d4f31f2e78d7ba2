#pragma once
// The process's worker pool. Requests block for up to two posts of 25 s each,
// so a fixed-size pool would let a few slow calls starve everything behind
// them (the 5 s polling, the next screen). This pool starts a thread whenever
// a task arrives and no thread is idle, up to a generous cap; threads idle for
// a while exit again.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "util/UiDispatcher.h"

namespace kelvo {

class ThreadPool : public IWorkerPool {
 public:
  explicit ThreadPool(std::size_t maxThreads = 256,
                      std::chrono::milliseconds idleTimeout = std::chrono::seconds(30));
  // Runs every task already queued, then joins all threads.
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Thread-safe. A task that throws is logged; the pool goes on.
  void Run(std::function<void()> task) override;

  std::size_t ThreadCount() const;

 private:
  void WorkerLoop();
  void JoinFinished(std::unique_lock<std::mutex>& lock);

  const std::size_t maxThreads_;
  const std::chrono::milliseconds idleTimeout_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable allGone_;
  std::deque<std::function<void()>> queue_;
  std::unordered_map<std::thread::id, std::thread> threads_;
  std::vector<std::thread> finished_;  // exited threads waiting to be joined
  std::size_t idle_ = 0;
  bool stopping_ = false;
};

}  // namespace kelvo
