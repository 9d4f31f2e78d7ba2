#pragma once
// A worker pool of one thread per task, so a request blocked on the network
// never holds back a newer one. Threads are joined when the pool goes away.

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "util/UiDispatcher.h"

namespace kelvo {

class ThreadPerTaskPool : public IWorkerPool {
 public:
  ThreadPerTaskPool() = default;
  ~ThreadPerTaskPool() override;
  ThreadPerTaskPool(const ThreadPerTaskPool&) = delete;
  ThreadPerTaskPool& operator=(const ThreadPerTaskPool&) = delete;

  void Run(std::function<void()> task) override;

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace kelvo
