#include "render/sky_colours.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game {
namespace {

void ExpectColour(const float got[3], float r, float g, float b, const char* what) {
  EXPECT_NEAR(got[0], r, 1e-4f) << what;
  EXPECT_NEAR(got[1], g, 1e-4f) << what;
  EXPECT_NEAR(got[2], b, 1e-4f) << what;
}

TEST(SkyColorsAt, NoonIsFullDayWithTheWhiteLight) {
  SkyColours sky;
  SkyColorsAt(sky, 12.0f);
  ExpectColour(sky.zenith, 0.29f, 0.56f, 0.97f, "zenith");
  ExpectColour(sky.horizon, 0.68f, 0.85f, 1.0f, "horizon");
  ExpectColour(sky.lightColour, 1.0f, 0.98f, 0.92f, "light");
  EXPECT_FLOAT_EQ(sky.dayFactor, 1.0f);
  EXPECT_NEAR(sky.ambient, 0.45f, 1e-6f);
  EXPECT_FLOAT_EQ(sky.darkness, 0.0f);
  EXPECT_FLOAT_EQ(sky.sunVisibility, 1.0f);
  EXPECT_LE(sky.starVisibility, 0.01f);
  // The sun stands high, its direction a unit vector.
  const Vector3& s = sky.sunDirection;
  EXPECT_NEAR(s.x * s.x + s.y * s.y + s.z * s.z, 1.0f, 1e-5f);
  EXPECT_NEAR(s.y, 1.0f / std::sqrt(1.1024f), 1e-5f);
}

TEST(SkyColorsAt, MidnightIsNightWithTheLightFromTheMoonsSide) {
  SkyColours sky;
  SkyColorsAt(sky, 0.0f);
  ExpectColour(sky.zenith, 0.003f, 0.005f, 0.018f, "zenith");
  ExpectColour(sky.horizon, 0.012f, 0.016f, 0.038f, "horizon");
  ExpectColour(sky.lightColour, 0.14f, 0.18f, 0.32f, "light");
  EXPECT_NEAR(sky.lightDirection.x, -sky.sunDirection.x, 1e-6f);
  EXPECT_NEAR(sky.lightDirection.y, -sky.sunDirection.y, 1e-6f);
  EXPECT_GT(sky.lightDirection.y, 0.9f);
  EXPECT_FLOAT_EQ(sky.sunVisibility, 0.0f);
  EXPECT_FLOAT_EQ(sky.moonVisibility, 1.0f);
  EXPECT_FLOAT_EQ(sky.starVisibility, 1.0f);
  EXPECT_NEAR(sky.ambient, 0.06f, 1e-6f);
}

// At six the sun lies on the horizon: the night light still rules and the
// sun shows as far as smoothstep(0.06 / 0.14).
TEST(SkyColorsAt, SunriseHasTheSunOnTheHorizon) {
  SkyColours sky;
  SkyColorsAt(sky, 6.0f);
  EXPECT_NEAR(sky.sunDirection.y, 0.0f, 1e-6f);
  ExpectColour(sky.lightColour, 0.14f, 0.18f, 0.32f, "light");
  const double s = 0.06 / 0.14;
  EXPECT_NEAR(sky.sunVisibility, (3 - 2 * s) * s * s, 1e-5);
  EXPECT_NEAR(sky.sunVisibility, 0.3936f, 1e-4f);
  EXPECT_NEAR(sky.sunVisibility + sky.moonVisibility, 1.0f, 1e-6f);
  // The glow on the horizon is warm: more red than blue.
  EXPECT_GT(sky.horizon[0], sky.horizon[2]);
}

// A brute-force walk through the day: colours stay within their ranges and
// the day factor follows the sun's height.
TEST(SkyColorsAt, EveryMinuteStaysInRange) {
  float previousElevation = -2.0f;
  for (int minute = 0; minute < 24 * 60; ++minute) {
    SkyColours sky;
    SkyColorsAt(sky, static_cast<float>(minute) / 60.0f);
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(sky.zenith[i], 0.0f);
      EXPECT_LE(sky.zenith[i], 1.06f);
      EXPECT_GE(sky.horizon[i], 0.0f);
      EXPECT_LE(sky.horizon[i], 1.06f);
    }
    EXPECT_GE(sky.dayFactor, 0.0f);
    EXPECT_LE(sky.dayFactor, 1.0f);
    EXPECT_GE(sky.sunVisibility, 0.0f);
    EXPECT_LE(sky.sunVisibility, 1.0f);
    if (minute > 6 * 60 && minute < 12 * 60) {
      EXPECT_GT(sky.sunDirection.y, previousElevation);
    }
    previousElevation = sky.sunDirection.y;
  }
}

}  // namespace
}  // namespace game
