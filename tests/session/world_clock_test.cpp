/*
 * Checks how a world clock carries hours over midnight into days, and the two rules that read the
 * hour: whether it lies in a time window, and whether sleep is allowed.
 */
#include "session/support/world_clock.h"

#include <gtest/gtest.h>

namespace {

using game::WorldClock;

TEST(Clock, Advance) {
  struct Case {
    float from;
    float by;
    float hours;
    uint32_t days;
  };
  // Stepping back over midnight wraps the hour, 1 - 2 = 23, and leaves the day as it was.
  const Case cases[] = {
      {23.5f, 1.0f, 0.5f, 1},
      // 23.5 + 49 = 72.5 hours: three more days, not two.
      {23.5f, 49.0f, 0.5f, 3},
      {1.0f, -2.0f, 23.0f, 0},
      {0.0f, 24.0f, 0.0f, 1},
      {12.0f, 0.25f, 12.25f, 0},
  };
  for (const Case& c : cases) {
    WorldClock clock{c.from, 10, 1200.0f, false, {}};
    game::AdvanceClock(clock, c.by);
    EXPECT_FLOAT_EQ(clock.hours, c.hours) << c.from << " + " << c.by;
    EXPECT_EQ(clock.day, 10 + c.days) << c.from << " + " << c.by;
  }
}

// Many small steps agree with one big one: the day counter never loses a
// midnight.
TEST(Clock, SmallStepsCountEveryMidnight) {
  WorldClock clock{7.5f, 0, 1200.0f, false, {}};
  for (int i = 0; i < 24 * 60 * 5; ++i) game::AdvanceClock(clock, 1.0f / 60.0f);
  EXPECT_EQ(clock.day, 5u);
  EXPECT_NEAR(clock.hours, 7.5f, 0.05f);
}

// The start hour belongs to the window and the end hour does not. A start later than the end wraps
// past midnight, and a start of -1 lifts the limit.
TEST(Clock, TimeWindows) {
  EXPECT_TRUE(game::IsInTimeWindow(23, 20, 6));
  EXPECT_TRUE(game::IsInTimeWindow(3, 20, 6));
  EXPECT_FALSE(game::IsInTimeWindow(12, 20, 6));
  EXPECT_TRUE(game::IsInTimeWindow(12, -1, 6));
  EXPECT_TRUE(game::IsInTimeWindow(8, 8, 10));
  EXPECT_FALSE(game::IsInTimeWindow(10, 8, 10));
}

TEST(Clock, Sleeping) {
  game::SleepRule rule;
  game::SleepWeather weather;
  EXPECT_TRUE(game::CanSleepNow(22, rule, weather));
  EXPECT_FALSE(game::CanSleepNow(12, rule, weather));
  rule.sleepInStorm = true;
  weather.mode = 4;
  EXPECT_TRUE(game::CanSleepNow(12, rule, weather));
  weather.mode = 2;
  EXPECT_FALSE(game::CanSleepNow(12, rule, weather));
  // In mode 0 the running period decides: it must be a storm, and the rule must still allow sleep
  // in storms.
  weather.mode = 0;
  weather.periodRunning = true;
  EXPECT_FALSE(game::CanSleepNow(12, rule, weather));
  weather.periodIsStorm = true;
  EXPECT_TRUE(game::CanSleepNow(12, rule, weather));
  rule.sleepInStorm = false;
  EXPECT_FALSE(game::CanSleepNow(12, rule, weather));
  rule.wakeAt = -1;
  EXPECT_TRUE(game::CanSleepNow(12, rule, weather));
}

}  // namespace
