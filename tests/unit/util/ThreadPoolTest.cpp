/*
 * Checks how the ThreadPool grows and shrinks: blocked tasks must not keep a new task from
 * starting, an explicit cap queues the excess, idle threads exit after a timeout and return on
 * demand, and a throwing task neither kills the pool nor stops destruction from running what is
 * queued.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>

#include "util/ThreadPool.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// Polls every millisecond and gives up at the limit, so a broken pool fails the test instead of
// hanging it.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

TEST(ThreadPool, BlockedTasksDoNotStarveANewOne) {
  ThreadPool pool;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> finished = 0;
  // With 40 tasks held on the shared future, the extra task can only run if the pool gives it
  // another thread rather than queuing it behind them.
  constexpr int kBlocked = 40;
  for (int i = 0; i < kBlocked; ++i) {
    pool.Run([&, released] {
      released.wait();
      ++finished;
    });
  }
  std::promise<void> ran;
  pool.Run([&] { ran.set_value(); });
  EXPECT_EQ(ran.get_future().wait_for(10s), std::future_status::ready);
  release.set_value();
  EXPECT_TRUE(WaitFor([&] { return finished == kBlocked; }));
}

TEST(ThreadPool, CapsThreadsAndQueuesTheRest) {
  ThreadPool pool(2);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> started = 0;
  for (int i = 0; i < 5; ++i) {
    pool.Run([&, released] {
      ++started;
      released.wait();
    });
  }
  EXPECT_TRUE(WaitFor([&] { return started == 2; }));
  EXPECT_LE(pool.ThreadCount(), 2u);
  // Checked after the wait: a third start would mean the cap of 2 was not kept.
  EXPECT_EQ(started, 2);
  release.set_value();
  EXPECT_TRUE(WaitFor([&] { return started == 5; }));
}

TEST(ThreadPool, IdleThreadsExitAndComeBack) {
  ThreadPool pool(8, 20ms);
  std::atomic<int> done = 0;
  for (int i = 0; i < 4; ++i) pool.Run([&] { ++done; });
  EXPECT_TRUE(WaitFor([&] { return done == 4 && pool.ThreadCount() == 0; }));
  pool.Run([&] { ++done; });
  EXPECT_TRUE(WaitFor([&] { return done == 5; }));
}

TEST(ThreadPool, SurvivesThrowingTasksAndFinishesTheQueueOnDestruction) {
  std::atomic<int> done = 0;
  {
    ThreadPool pool(1);
    pool.Run([] { throw std::runtime_error("boom"); });
    for (int i = 0; i < 10; ++i) pool.Run([&] { ++done; });
  }
  EXPECT_EQ(done, 10);
}

}  // namespace
}  // namespace kelvo
