// The world's clock and the light and fog of a clear sky.
#include <gtest/gtest.h>

#include "app/settings.h"
#include "core/vector_math.h"
#include "render/sky_colours.h"
#include "session/draw/frame_sky.h"
#include "session/session_state.h"
#include "session/world/world_clock.h"

namespace {

using namespace game;

// 23.5 h and 49 h more is 72.5 h: three whole days on, at half past
// midnight.
TEST(WorldClock, AdvanceWrapsAndCountsDays) {
  struct Case {
    float from;
    float by;
    float hours;
    uint32_t days;
  };
  const Case cases[] = {
      {23.5f, 1.0f, 0.5f, 1}, {23.5f, 49.0f, 0.5f, 3}, {1.0f, -2.0f, 23.0f, 0}, {7.5f, 0.0f, 7.5f, 0}};
  for (const Case& c : cases) {
    WorldClock clock;
    clock.hours = c.from;
    clock.day = 10;
    AdvanceClock(clock, c.by);
    EXPECT_FLOAT_EQ(clock.hours, c.hours) << c.from << " + " << c.by;
    EXPECT_EQ(clock.day, 10 + c.days) << c.from << " + " << c.by;
  }
}

TEST(WorldClock, TimeWindowsWrapPastMidnight) {
  EXPECT_TRUE(IsInTimeWindow(23.0f, 20.0f, 6.0f));
  EXPECT_TRUE(IsInTimeWindow(3.0f, 20.0f, 6.0f));
  EXPECT_FALSE(IsInTimeWindow(12.0f, 20.0f, 6.0f));
  EXPECT_TRUE(IsInTimeWindow(12.0f, -1.0f, 6.0f));
  EXPECT_TRUE(IsInTimeWindow(18.0f, 18.0f, 19.0f));
  EXPECT_FALSE(IsInTimeWindow(19.0f, 18.0f, 19.0f));
}

TEST(WorldClock, ADayLastsItsLengthOfPlayAndStandsWhilePaused) {
  AppContext app;
  GameStart start;
  SessionState s(app, start);
  s.clock.hours = 6.0f;
  s.time.simDtF = 1.0f / 60.0f;
  for (int i = 0; i < 60 * 60; ++i) TickWorldClock(s);  // a minute of play
  EXPECT_NEAR(s.clock.hours, 6.0f + 1.2f, 1e-3f);       // 24 h in 1200 s
  s.time.simDtF = 0.0f;
  TickWorldClock(s);
  EXPECT_NEAR(s.clock.hours, 7.2f, 1e-3f);
  s.time.simDtF = 1.0f;
  s.clock.stopped = true;
  TickWorldClock(s);
  EXPECT_NEAR(s.clock.hours, 7.2f, 1e-3f);
}

TEST(FrameSky, ClearMiddayLightsTheWorldAndFogsTheEdge) {
  SkyColours sky;
  SkyColorsAt(sky, 12.0f);
  const FrameEnvironment e = ClearSkyEnvironment(sky, 12, 0, false, 12.0f);
  const float* v = e.values;
  EXPECT_NEAR(v[6], 0.68f, 1e-2f);  // the fog is the horizon's colour
  EXPECT_NEAR(v[7], 0.85f, 1e-2f);
  EXPECT_NEAR(v[8], 1.0f, 1e-2f);
  EXPECT_NEAR(v[9], 0.29f, 1e-2f);  // the sky colour is the zenith's
  EXPECT_NEAR(v[10], 0.56f, 1e-2f);
  EXPECT_NEAR(v[11], 0.97f, 1e-2f);
  EXPECT_NEAR(v[3], 1.0f, 1e-3f);  // white noon light from the sun
  EXPECT_GT(v[1], 0.9f);
  EXPECT_FLOAT_EQ(v[12], sky.ambient);
  EXPECT_FLOAT_EQ(v[14], 368.0f);  // 32 x 11.5
  EXPECT_FLOAT_EQ(v[13], 0.45f * 368.0f);
  EXPECT_EQ(v[18], 0.0f);  // no carried light
  EXPECT_EQ(v[25], 0.0f);  // no season tint
  EXPECT_EQ(v[26], 0.0f);  // no snow

  // With far terrain the fog reaches past it.
  EXPECT_FLOAT_EQ(ClearSkyEnvironment(sky, 12, 2, false, 12.0f).values[14], 2368.0f);
}

TEST(FrameSky, UnderWaterTheFogClosesInATintOfTheSkyAbove) {
  SkyColours day, night;
  SkyColorsAt(day, 12.0f);
  SkyColorsAt(night, 0.0f);
  const FrameEnvironment d = ClearSkyEnvironment(day, 12, 2, true, 12.0f);
  EXPECT_EQ(d.values[13], 0.0f);
  EXPECT_EQ(d.values[14], 12.0f);
  EXPECT_NEAR(d.values[8], 0.36f, 1e-6f);  // k is 1 by day
  const FrameEnvironment n = ClearSkyEnvironment(night, 12, 2, true, 12.0f);
  EXPECT_NEAR(n.values[6], 0.06f * 0.2f, 1e-6f);  // never darker than a fifth
  EXPECT_NEAR(n.values[8], 0.36f * 0.2f, 1e-6f);
  // Night light comes from the moon's side, away from the sun.
  EXPECT_LT(Dot(night.lightDirection, night.sunDirection), 0.0f);
}

}  // namespace
