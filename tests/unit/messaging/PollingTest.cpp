#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "messaging/Polling.h"
#include "unit/session/FormFixture.h"

namespace kelvo::test {
namespace {

using std::chrono::milliseconds;

class PollingTest : public FormFixture {
 protected:
  TKelvoConfig Config() override {
    TKelvoConfig config = FormFixture::Config();
    config.PollIntervalMs = interval;
    return config;
  }
  std::string interval;
};

// The poll ticks as often as the setting says, and every five seconds when
// the setting cannot be used. A tick shows in the timer's tag, which
// alternates from the first tick on.
TEST_F(PollingTest, TicksAtTheConfiguredInterval) {
  struct Case {
    const char* setting;
    int ms;
  };
  for (const Case c : {Case{"50", 50}, Case{"5000", 5000}, Case{"fast", 5000}, Case{"5", 5000}}) {
    interval = c.setting;
    form.reset();
    TTimer& timer = Form().Feature<TMessagePolling>()->NewMassageTimer;
    EXPECT_EQ(timer.Interval(), c.ms) << c.setting;
    timer.SetEnabled(true);
    ui.AdvanceBy(milliseconds(c.ms - 1));
    EXPECT_EQ(timer.Tag, 0) << c.setting << ": not before its time";
    ui.AdvanceBy(milliseconds(1));
    EXPECT_EQ(timer.Tag, 1) << c.setting;
    ui.AdvanceBy(milliseconds(c.ms));
    EXPECT_EQ(timer.Tag, 0) << c.setting;
  }
}

}  // namespace
}  // namespace kelvo::test
