/*
 * Runs each task on a new thread at once, under the mutex. The destructor swaps the threads out
 * under the lock and joins them outside it, so it waits for every task already started.
 */
#include "platform/ThreadPerTaskPool.h"

#include "util/Log.h"

namespace kelvo {

ThreadPerTaskPool::~ThreadPerTaskPool() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
  }
  for (auto& t : threads) t.join();
}

void ThreadPerTaskPool::Run(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  threads_.emplace_back([task = std::move(task)] {
    // An exception leaving a thread would end the process.
    try {
      task();
    } catch (const std::exception& e) {
      LogError("worker", e.what());
    } catch (...) {
      LogError("worker", "unknown exception");
    }
  });
}

}  // namespace kelvo
