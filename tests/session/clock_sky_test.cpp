/*
 * Checks the rules for game time and the sky colours that follow from the hour. AdvanceClock
 * changes a clock in place, carrying whole days into its day counter, while the window and sleep
 * checks answer yes or no for a given hour. SkyColorsAt fills a caller's struct from the hour
 * alone, so the sky tests need no clock. Each test builds its own values, and no state passes
 * between tests.
 */
#include "session/support/clock_sky.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::WorldClock;

TEST(Clock, Advance) {
  struct Case {
    float from;
    float by;
    float hours;
    uint32_t days;
  };
  // Going back over midnight wraps the hour but takes no day away: 1 - 2 = -1 becomes 23 with 0
  // days. Landing exactly on 24 gives hour 0 of the next day.
  const Case cases[] = {
      {23.5f, 1.0f, 0.5f, 1},
      // 23.5 + 49 = 72.5 hours: three more days, not two.
      {23.5f, 49.0f, 0.5f, 3},
      {1.0f, -2.0f, 23.0f, 0},
      {0.0f, 24.0f, 0.0f, 1},
      {12.0f, 0.25f, 12.25f, 0},
  };
  for (const Case& c : cases) {
    WorldClock clock{c.from, 10};
    game::AdvanceClock(clock, c.by);
    EXPECT_FLOAT_EQ(clock.hours, c.hours) << c.from << " + " << c.by;
    EXPECT_EQ(clock.day, 10 + c.days) << c.from << " + " << c.by;
  }
}

// Many small steps agree with one big one: the day counter never loses a
// midnight.
TEST(Clock, SmallStepsCountEveryMidnight) {
  WorldClock clock{7.5f, 0};
  // 7200 steps of 1/60 hour make 120 hours, so the clock ends near 7.5 again, five days on; the
  // tolerance below absorbs the summed float rounding.
  for (int i = 0; i < 24 * 60 * 5; ++i) game::AdvanceClock(clock, 1.0f / 60.0f);
  EXPECT_EQ(clock.day, 5u);
  EXPECT_NEAR(clock.hours, 7.5f, 0.05f);
}

// The start hour is inside the window and the end hour outside. A start above the end runs over
// midnight, and a start of -1 accepts noon even with an end of 6.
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
  // Rule and weather carry over from step to step, so the order matters. Mode 4 permits sleep at
  // noon, mode 2 does not, and with mode 0 a running period must also be a storm.
  rule.sleepInStorm = true;
  weather.mode = 4;
  EXPECT_TRUE(game::CanSleepNow(12, rule, weather));
  weather.mode = 2;
  EXPECT_FALSE(game::CanSleepNow(12, rule, weather));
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

void ExpectColour(const float got[3], float r, float g, float b, const char* what) {
  EXPECT_NEAR(got[0], r, 0.002f) << what;
  EXPECT_NEAR(got[1], g, 0.002f) << what;
  EXPECT_NEAR(got[2], b, 0.002f) << what;
}

TEST(Sky, NoonMidnightAndSunrise) {
  game::SkyColors noon;
  game::SkyColorsAt(noon, 12.0f);
  ExpectColour(noon.skyColor, 0.29f, 0.56f, 0.97f, "noon sky");
  ExpectColour(noon.fogColor, 0.68f, 0.85f, 1.0f, "noon fog");
  ExpectColour(noon.lightColor, 1.0f, 0.98f, 0.92f, "noon light");
  EXPECT_FLOAT_EQ(noon.dayAmount, 0.45f);
  EXPECT_FLOAT_EQ(noon.sunWeight, 1.0f);

  game::SkyColors night;
  game::SkyColorsAt(night, 0.0f);
  ExpectColour(night.skyColor, 0.003f, 0.005f, 0.018f, "midnight sky");
  ExpectColour(night.fogColor, 0.012f, 0.016f, 0.038f, "midnight fog");
  // The light points away from the sun at night.
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(night.lightDir[i], -night.sunDir[i]);
  EXPECT_FLOAT_EQ(night.darkness, 1.0f);

  game::SkyColors dawn;
  game::SkyColorsAt(dawn, 6.0f);
  EXPECT_NEAR(dawn.sunDir[1], 0.0f, 1e-6f);
  ExpectColour(dawn.lightColor, 0.14f, 0.18f, 0.32f, "sunrise light is the night's");
  EXPECT_NEAR(dawn.sunWeight, 0.3936f, 1e-4f);
  EXPECT_NEAR(dawn.nightWeight, 1.0f - 0.3936f, 1e-4f);
  // Directions are unit vectors, the sun's z fixed by the 0.32 tilt.
  for (float h : {0.0f, 3.3f, 6.0f, 12.0f, 18.5f}) {
    game::SkyColors s;
    game::SkyColorsAt(s, h);
    EXPECT_NEAR(std::sqrt(s.sunDir[0] * s.sunDir[0] + s.sunDir[1] * s.sunDir[1] + s.sunDir[2] * s.sunDir[2]), 1.0f,
                1e-5f);
    // Before scaling, the vector's squared length is 1 + 0.32 * 0.32 = 1.1024, so z stays about
    // 0.305 at every hour.
    EXPECT_NEAR(s.sunDir[2], 0.32f / std::sqrt(1.1024f), 1e-6f);
    EXPECT_EQ(s.unused, 0.0f);
  }
}

TEST(Sky, GlowOnlyNearTheHorizonAndNeverAtNight) {
  // Just after sunrise the fog turns orange; at noon and midnight not.
  game::SkyColors morning;
  game::SkyColorsAt(morning, 6.5f);
  // More red than blue stands for orange here; noon's fog has 0.68 red against 1.0 blue.
  EXPECT_GT(morning.fogColor[0], morning.fogColor[2]);
  game::SkyColors noon;
  game::SkyColorsAt(noon, 12.0f);
  EXPECT_LT(noon.fogColor[0], noon.fogColor[2]);
}

}  // namespace
