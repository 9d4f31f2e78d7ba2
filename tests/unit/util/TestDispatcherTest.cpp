#include <gtest/gtest.h>

#include "support/Fakes.h"

using namespace std::chrono_literals;

// The virtual clock is what every timer test stands on, so pin its rules.
TEST(TestDispatcher, TimersFireInTimeOrderAndStopFromTheirOwnTick) {
  kelvo::test::TestDispatcher d;
  std::vector<int> fired;
  kelvo::TimerId slow = 0;
  slow = d.StartTimer(300, [&] { fired.push_back(300); d.StopTimer(slow); });
  d.StartTimer(100, [&] { fired.push_back(100); });
  d.AdvanceBy(350ms);
  // At a tie the timer started first fires first.
  EXPECT_EQ(fired, (std::vector<int>{100, 100, 300, 100}));
  EXPECT_FALSE(d.TimerRunning(slow));
}

TEST(TestDispatcher, PostsFromWorkersRunOnTheTestThread) {
  kelvo::test::TestDispatcher d;
  bool ran = false;
  {
    kelvo::test::ThreadPerTaskPool pool;
    pool.Run([&] { d.RunSync([&] { ran = d.IsUiThread(); }); });
    ASSERT_TRUE(d.RunUntil([&] { return ran; }));
  }
  EXPECT_TRUE(ran);
}
