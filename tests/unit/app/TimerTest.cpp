/*
 * Tests TTimer on the test dispatcher's virtual clock. Once SetEnabled(true) is called, OnTimer
 * runs each interval in milliseconds, and AdvanceBy moves the clock so ticks can be counted
 * exactly. The cases cover changing the interval or disabling the timer from inside OnTimer,
 * destroying a running timer, and an interval of zero.
 */
#include <gtest/gtest.h>

#include <memory>

#include "support/Fakes.h"
#include "util/Timer.h"

namespace kelvo {
namespace {

using namespace std::chrono_literals;

// The exam timer's pattern: its first tick lengthens its own interval.
TEST(TTimer, AnIntervalChangedFromItsOwnTickStartsTheNewPeriod) {
  test::TestDispatcher ui;
  TTimer timer(ui, 1000);
  int ticks = 0;
  timer.OnTimer = [&] {
    ++ticks;
    timer.SetInterval(60000);
  };
  timer.SetEnabled(true);
  // The first tick comes at 1000 ms and sets the next one to 1000 + 60000 = 61000 ms, so at 59999
  // ms only one has fired.
  ui.AdvanceBy(59999ms);
  EXPECT_EQ(ticks, 1);
  ui.AdvanceBy(1000ms);
  EXPECT_EQ(ticks, 1);  // the new period counts from the first tick at 1000 ms
  ui.AdvanceBy(1ms);
  EXPECT_EQ(ticks, 2);
}

TEST(TTimer, StopsFromItsOwnTickAndWhenDestroyed) {
  test::TestDispatcher ui;
  auto timer = std::make_unique<TTimer>(ui, 3000);
  int ticks = 0;
  timer->OnTimer = [&] {
    ++ticks;
    timer->SetEnabled(false);
  };
  timer->SetEnabled(true);
  ui.AdvanceBy(10000ms);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->Enabled());

  timer->SetEnabled(true);
  timer.reset();
  // Destroying an enabled timer must leave nothing scheduled on the dispatcher, or the later
  // advance would call into a freed object.
  EXPECT_EQ(ui.RunningTimerCount(), 0u);
  ui.AdvanceBy(10000ms);
  EXPECT_EQ(ticks, 1);
}

TEST(TTimer, AnEnabledTimerWithoutIntervalWaitsForOne) {
  test::TestDispatcher ui;
  TTimer timer(ui, 0);
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  ui.AdvanceBy(1000ms);
  EXPECT_EQ(ticks, 0);
  timer.SetInterval(100);
  // With 100 ms set at 1000 ms, the 250 ms advance reaches 1100 and 1200 but not 1300, so there
  // are two ticks; the 1000 ms waited at zero added none.
  ui.AdvanceBy(250ms);
  EXPECT_EQ(ticks, 2);
}

}  // namespace
}  // namespace kelvo
