#include "util/ThreadPool.h"

#include <pthread.h>

#include <exception>

#include "util/Log.h"

namespace kelvo {

ThreadPool::ThreadPool(std::size_t maxThreads, std::chrono::milliseconds idleTimeout)
    : maxThreads_(maxThreads == 0 ? 1 : maxThreads), idleTimeout_(idleTimeout) {}

ThreadPool::~ThreadPool() {
  std::unique_lock lock(mutex_);
  stopping_ = true;
  wake_.notify_all();
  allGone_.wait(lock, [this] { return threads_.empty(); });
  JoinFinished(lock);
}

std::size_t ThreadPool::ThreadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void ThreadPool::JoinFinished(std::unique_lock<std::mutex>& lock) {
  std::vector<std::thread> done;
  done.swap(finished_);
  lock.unlock();
  for (auto& t : done) t.join();
  lock.lock();
}

void ThreadPool::Run(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  JoinFinished(lock);
  queue_.push_back(std::move(task));
  // Every queued task beyond the idle threads gets a thread of its own while
  // the cap allows; beyond the cap, tasks wait for the next free thread.
  if (queue_.size() > idle_ && threads_.size() < maxThreads_) {
    std::thread t([this] { WorkerLoop(); });
    threads_.emplace(t.get_id(), std::move(t));
  } else {
    wake_.notify_one();
  }
}

void ThreadPool::WorkerLoop() {
  // A name of their own, so that what the workers do (and how often they
  // wake) can be told from the main thread's in ps, top and /proc.
  pthread_setname_np(pthread_self(), "kelvo-worker");
  std::unique_lock lock(mutex_);
  for (;;) {
    if (queue_.empty()) {
      if (stopping_) break;
      ++idle_;
      const bool woke =
          wake_.wait_for(lock, idleTimeout_, [this] { return !queue_.empty() || stopping_; });
      --idle_;
      if (!woke) break;  // idle for the whole time-out
      continue;
    }
    auto task = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      task();
    } catch (const std::exception& e) {
      LogError("ThreadPool", std::string("task failed: ") + e.what());
    } catch (...) {
      LogError("ThreadPool", "task failed");
    }
    task = nullptr;  // its captures die outside the lock, on this thread
    lock.lock();
  }
  auto self = threads_.find(std::this_thread::get_id());
  finished_.push_back(std::move(self->second));
  threads_.erase(self);
  if (threads_.empty()) allGone_.notify_all();
}

}  // namespace kelvo
