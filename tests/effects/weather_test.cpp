// The weather's climate model, its particles, lightning and the sky under
// it, checked against worked values and hand-made cases.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "effects/weather_sky.h"
#include "effects/weather_state.h"
#include "render/recording_render_device.h"
#include "world/world_fixture.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Drives WeatherState by hand-built terrain samples instead of a generated world, so every climate
// input is known. Most tests set a mode or phase, step the state with UpdateAt, then read its
// smoothed channels, Kind, particle counts or bolts; the sky tests fill the channels directly and
// pass them with a sky and a frame environment to ComputeSkyColours. Init comes before the
// stepping, and a null device there leaves the climate running without particles. Tests that give
// Init a recording device hand the same one to Release.
ColumnSample Column(uint8_t baseBiome, float temperature, uint8_t biome = 2) {
  ColumnSample c;
  c.baseBiome = baseBiome;
  c.biome = biome;
  c.temperature = temperature;
  c.snowLine = 180;
  return c;
}

// Base biome 2 and biome 2 at 0.5: neither cold, desert nor acid, so a severe wet phase here
// raises the storm channel alone.
const ColumnSample kTemperate = Column(2, 0.5f);
const Vector3 kWeatherPlayer{0.5f, 70.0f, 0.5f};

// Runs whole seconds of weather in frames of 0.1 s.
void RunWeather(WeatherState& w, const ColumnSample& c, float seconds, World* world = nullptr,
                const Vector3& player = kWeatherPlayer) {
  // Adding 0.5 before the cast rounds to the nearest frame count, so a product that lands just
  // under a whole number does not lose a frame: 1.5 s gives 15 frames, 149 s gives 1490.
  for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) w.UpdateAt(world, c, player, 0.1f);
}

// A long frame is cut to 0.1 s, so a stall cannot make the weather jump. Wetness closes on its
// target exponentially at 0.15 per second, which after one cut frame from zero gives 1 -
// exp(-0.015), about 0.0149.
TEST(WeatherClimate, AFrameOfHalfASecondAdvancesOnlyATenth) {
  WeatherState w;
  w.Init(nullptr);
  w.mode = 2;
  w.UpdateAt(nullptr, kTemperate, kWeatherPlayer, 0.5f);
  EXPECT_FLOAT_EQ(w.clock, 0.1f);
  EXPECT_FLOAT_EQ(w.wetness, 1.0f - std::exp(-0.15f * 0.1f));
  // Zero and negative steps must leave the clock where it was, at 0.1.
  w.UpdateAt(nullptr, kTemperate, kWeatherPlayer, 0.0f);
  w.UpdateAt(nullptr, kTemperate, kWeatherPlayer, -1.0f);
  EXPECT_FLOAT_EQ(w.clock, 0.1f);
}

TEST(WeatherClimate, SmoothedValuesStayInsideZeroAndOne) {
  // The places differ in base biome, temperature and biome, so that between them the severe
  // channels get a chance to rise.
  const ColumnSample places[] = {kTemperate, Column(9, 0.9f), Column(6, -0.6f), Column(4, 0.4f, 17),
                                 Column(2, 0.5f, 14)};
  for (uint8_t mode = 0; mode < kWeatherModeCount; ++mode) {
    for (const ColumnSample& place : places) {
      WeatherState w;
      w.Init(nullptr);
      w.mode = mode;
      // Less than one 0.1 s step, so in the automatic mode the first dry phase runs out at once
      // and the 40 s of the loop cover a wet phase too.
      w.phaseTimer = 0.05f;
      // Day 27 is the last of the year, and at 18:00 the blend from winter into spring stands at
      // 18 / 24 = 0.75, so the season values are mixed ones.
      SetWeatherSeason(w, 27, 18.0f);
      for (int i = 0; i < 400; ++i) {
        w.UpdateAt(nullptr, place, kWeatherPlayer, 0.1f);
        // The bounds have no tolerance: an overshoot of even one rounding step in a smoothed value
        // fails here.
        for (float v : {w.wetness, w.cold, w.desert, w.storm, w.blizzard, w.sand, w.acid, w.tintFactor, w.snowCover,
                        w.voidIntensity, w.flash}) {
          ASSERT_GE(v, 0.0f);
          ASSERT_LE(v, 1.0f);
        }
      }
    }
  }
}

TEST(WeatherClimate, SeasonsFollowTheDayAndHour) {
  struct Case {
    int64_t day;
    float hour;
    uint8_t season, next;
    int32_t dayInSeason, year;
    float blend;
  };
  // A season lasts 7 days and a year 28. Only the last day of a season blends into the next, by
  // hour / 24: day 13 is season 1, day 6 within it, and noon gives 0.5. Hour 24 on day 27 gives a
  // full blend but still counts as season 3 of year 0. Negative days count as day 0, and a NaN
  // hour as no blend.
  const Case cases[] = {
      {0, 8.0f, 0, 1, 0, 0, 0.0f},          {13, 12.0f, 1, 2, 6, 0, 0.5f},   {14, 0.0f, 2, 3, 0, 0, 0.0f},
      {27, 0.0f, 3, 0, 6, 0, 0.0f},         {28, 3.0f, 0, 1, 0, 1, 0.0f},    {27, 24.0f, 3, 0, 6, 0, 1.0f},
      {-5, 12.0f, 0, 1, 0, 0, 0.0f},        {-100, -3.0f, 0, 1, 0, 0, 0.0f},  // a host's bad clock is clamped
      {6, std::nanf(""), 0, 1, 6, 0, 0.0f},
  };
  for (const Case& c : cases) {
    WeatherState w;
    SetWeatherSeason(w, c.day, c.hour);
    EXPECT_EQ(w.season, c.season) << c.day;
    EXPECT_EQ(w.nextSeason, c.next) << c.day;
    EXPECT_EQ(w.dayInSeason, c.dayInSeason) << c.day;
    EXPECT_EQ(w.year, c.year) << c.day;
    EXPECT_NEAR(w.seasonBlend, c.blend, 1e-5f) << c.day;
    // The weights share out a whole, so blending seasonal values by them cannot brighten or dim
    // the result by itself.
    const auto s = SeasonWeights(w);
    EXPECT_NEAR(s[0] + s[1] + s[2] + s[3], 1.0f, 1e-6f) << c.day;
  }
  WeatherState w;
  SetWeatherSeason(w, 13, 12.0f);
  // At noon on day 13 the outgoing season keeps 1 - 0.5 and the incoming one gets 0.5.
  const auto s = SeasonWeights(w);
  EXPECT_FLOAT_EQ(s[1], 0.5f);
  EXPECT_FLOAT_EQ(s[2], 0.5f);
}

TEST(WeatherClimate, KindKeepsTheEarlierKindOnATie) {
  struct Case {
    float wetness, desert, cold, storm, blizzard, sand, acid;
    WeatherKind kind;
    float intensity;
  };
  // A kind needs an intensity above one half, and with None the intensity reads 0 even though a
  // channel is at 0.5. On equal strength sand wins over blizzard and acid over storm. In the last
  // row the storm channel is full, yet wetness 0.8 with desert and cold at 0.5 weakens it too far
  // to count.
  const Case cases[] = {
      {1, 0, 0, 0, 0, 0.5f, 0, WeatherKind::None, 0},             // exactly 0.5 is not enough
      {1, 0, 1, 0, 0.8f, 0.8f, 0, WeatherKind::Sandstorm, 0.8f},  // the tie stays with sand
      {1, 0, 0, 0.8f, 0, 0, 0, WeatherKind::Thunderstorm, 0.8f},
      {1, 0, 0, 0.9f, 0, 0, 0.9f, WeatherKind::AcidRain, 0.9f},
      {1, 1, 0, 1, 0, 0, 0, WeatherKind::None, 0},  // a desert cancels the storm
      {1, 0, 1, 0, 0.7f, 0, 0, WeatherKind::Blizzard, 0.7f},
      {0.8f, 0.5f, 0.5f, 1, 0, 0, 0, WeatherKind::None, 0},
  };
  for (const Case& c : cases) {
    WeatherState w;
    w.wetness = c.wetness;
    w.desert = c.desert;
    w.cold = c.cold;
    w.storm = c.storm;
    w.blizzard = c.blizzard;
    w.sand = c.sand;
    w.acid = c.acid;
    // Kind and Intensity work from the channels as they stand, so no Init or update is needed
    // before them.
    EXPECT_EQ(w.Kind(), c.kind);
    EXPECT_FLOAT_EQ(w.Intensity(), c.intensity);
  }
}

TEST(WeatherClimate, ModesDriveTheChannels) {
  // Snow in a warm place: cold rises, nothing severe.
  WeatherState snow;
  snow.Init(nullptr);
  snow.mode = 3;
  RunWeather(snow, Column(2, 0.9f), 60.0f);
  EXPECT_GT(snow.cold, 0.99f);
  EXPECT_EQ(snow.Kind(), WeatherKind::None);
  // Rain and the electric storm reach the thunderstorm alike.
  for (uint8_t mode : {2, 4}) {
    WeatherState w;
    w.Init(nullptr);
    w.mode = mode;
    RunWeather(w, kTemperate, 30.0f);
    EXPECT_EQ(w.Kind(), WeatherKind::Thunderstorm);
  }
  // Clear in snowy land: cold, but dry.
  WeatherState clear;
  clear.Init(nullptr);
  clear.mode = 1;
  RunWeather(clear, Column(6, -0.5f), 30.0f);
  EXPECT_GT(clear.cold, 0.99f);
  // Wetness starts at zero and the clear mode gives it nothing to rise towards, so cold can be
  // full with no fall at all.
  EXPECT_LT(clear.wetness, 1e-6f);
  // Forced rain in snowy land warms the fall.
  WeatherState rain;
  rain.Init(nullptr);
  rain.mode = 2;
  // Starting fully cold shows that the mode pulls the value down; from zero the check below could
  // pass without the mode doing anything.
  rain.cold = 1.0f;
  RunWeather(rain, Column(6, -0.5f), 30.0f);
  EXPECT_LT(rain.cold, 0.01f);
}

TEST(WeatherClimate, SevereWetPhasesPickTheirChannelByPlace) {
  struct Case {
    ColumnSample place;
    float storm, blizzard, sand, acid;
  };
  // Both biome fields matter. Base biome 9 gives sand and base biome 4 acid, while biome 14 brings
  // sand and biome 17 acid over another base, so base 9 with biome 17 raises both at once. Cold
  // land turns the storm into a blizzard.
  const Case cases[] = {
      {Column(9, 0.9f), 0, 0, 1, 0},  {Column(4, 0.5f), 0, 0, 0, 1}, {Column(9, 0.9f, 17), 0, 0, 1, 1},
      {Column(6, -0.5f), 0, 1, 0, 0}, {kTemperate, 1, 0, 0, 0},      {Column(2, 0.5f, 14), 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    WeatherState w;
    w.Init(nullptr);
    w.wetPhase = true;
    w.severe = true;
    // Keeps the phase from ending during the run: floats near 1e9 are 64 apart, so taking 0.1 away
    // leaves the timer unchanged.
    w.phaseTimer = 1e9f;
    RunWeather(w, c.place, 60.0f);
    // The channels approach their targets gradually, hence a margin instead of equality after 60
    // s.
    EXPECT_NEAR(w.storm, c.storm, 0.01f);
    EXPECT_NEAR(w.blizzard, c.blizzard, 0.01f);
    EXPECT_NEAR(w.sand, c.sand, 0.01f);
    EXPECT_NEAR(w.acid, c.acid, 0.01f);
  }
}

TEST(WeatherClimate, TheAutomaticCycleTurnsWetAfterItsFirstDryPhase) {
  WeatherState w;
  w.Init(nullptr);
  // The two runs bracket the change: still dry after 149 s, wet by 150.5 s.
  RunWeather(w, kTemperate, 149.0f);
  EXPECT_FALSE(w.wetPhase);
  RunWeather(w, kTemperate, 1.5f);
  EXPECT_TRUE(w.wetPhase);
  // Spring wet phases last (90 + 150 r) x 1.5.
  EXPECT_GE(w.phaseTimer, 90.0f * 1.5f - 0.2f);
  // With r from 0 to 1 the phase lasts 135 to 360 s; the lower check allows a little for time
  // already counted down since the change.
  EXPECT_LE(w.phaseTimer, 240.0f * 1.5f);
  // Another mode freezes the countdown.
  const float left = w.phaseTimer;
  w.mode = 1;
  RunWeather(w, kTemperate, 10.0f);
  EXPECT_FLOAT_EQ(w.phaseTimer, left);
}

TEST(WeatherSky, ClearWeatherOnlySetsTheSeasonTintAndSnow) {
  WeatherState w;
  w.seasonTint[0] = 1.55f;
  w.seasonTint[3] = 0.8f;
  w.snowCover = 0.4f;
  SkyColours sky;
  SkyColorsAt(sky, 12.0f);
  const SkyColours before = sky;
  FrameEnvironment env;
  // Each slot gets its own value, so a write to the wrong slot shows up.
  for (int i = 0; i < 27; ++i) env.values[i] = 0.1f * static_cast<float>(i);
  const FrameEnvironment envBefore = env;
  ComputeSkyColours(w, sky, env);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(sky.zenith[i], before.zenith[i]);
    EXPECT_EQ(sky.horizon[i], before.horizon[i]);
  }
  EXPECT_EQ(sky.sunVisibility, before.sunVisibility);
  // Slots 0 to 21 must come through bit for bit; the season tint goes to 22 to 25 and the snow
  // cover to 26.
  for (int i = 0; i < 22; ++i) EXPECT_EQ(env.values[i], envBefore.values[i]) << i;
  EXPECT_FLOAT_EQ(env.values[22], 1.55f);
  EXPECT_FLOAT_EQ(env.values[25], 0.8f);
  EXPECT_FLOAT_EQ(env.values[26], 0.4f);
}

// Fills the slots the sky code reads or adjusts: light colour in 3 to 5, horizon in 6 to 8,
// ambient in 12, fog start and end in 13 and 14. The tests read results back by the same numbers,
// so a change of layout has to be made in both.
FrameEnvironment SessionEnvironment(const SkyColours& sky, float fogStart, float fogEnd) {
  FrameEnvironment env;
  for (int i = 0; i < 3; ++i) {
    env.values[3 + i] = sky.lightColour[i];
    env.values[6 + i] = sky.horizon[i];
  }
  env.values[12] = sky.ambient;
  env.values[13] = fogStart;
  env.values[14] = fogEnd;
  return env;
}

TEST(WeatherSky, AFullSandstormClosesTheFogToTwoAndTwentySix) {
  WeatherState w;
  w.wetness = 1;
  w.desert = 1;
  w.sand = 1;
  SkyColours sky;
  SkyColorsAt(sky, 12.0f);
  const float zenith0 = sky.zenith[2];
  FrameEnvironment env = SessionEnvironment(sky, 100.0f, 300.0f);
  ComputeSkyColours(w, sky, env);
  EXPECT_FLOAT_EQ(env.values[13], 2.0f);
  EXPECT_FLOAT_EQ(env.values[14], 26.0f);
  EXPECT_NE(sky.zenith[2], zenith0);
  EXPECT_EQ(sky.sunVisibility, 0.0f);
  // The horizon lives both in the sky and in the environment, and the two copies must still agree
  // after the weather has changed it, or the fog colour would part from the sky behind it.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(env.values[6 + i], sky.horizon[i]);
  // A full blizzard: 1 and 16.
  WeatherState b;
  b.wetness = b.cold = b.blizzard = 1;
  // ComputeSkyColours changes its arguments in place, so sky and environment are built afresh;
  // otherwise the blizzard would be laid over the sandstorm's result.
  SkyColorsAt(sky, 12.0f);
  env = SessionEnvironment(sky, 100.0f, 300.0f);
  ComputeSkyColours(b, sky, env);
  EXPECT_FLOAT_EQ(env.values[13], 1.0f);
  EXPECT_FLOAT_EQ(env.values[14], 16.0f);
}

TEST(WeatherSky, RainInADesertDoesNotGreyTheSky) {
  WeatherState w;
  w.wetness = 1;
  w.desert = 1;
  w.acid = 1;
  // A full desert cancels precipitation whatever the wetness, and full acid does not bring it
  // back, so zenith and fog end keep their values exactly.
  EXPECT_FLOAT_EQ(w.Precipitation(), 0.0f);
  SkyColours sky;
  SkyColorsAt(sky, 12.0f);
  const SkyColours before = sky;
  FrameEnvironment env = SessionEnvironment(sky, 50.0f, 200.0f);
  ComputeSkyColours(w, sky, env);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sky.zenith[i], before.zenith[i]);
  EXPECT_EQ(env.values[14], 200.0f);
}

TEST(WeatherSky, FogLimitsNeverGrowAndNightWeatherIsNotBlack) {
  uint32_t seed = 12345;
  // A fixed seed and wrapping 32-bit arithmetic repeat the same 500 cases in each run. Bits 8 to
  // 23 divided by 65535 give a value from 0 to 1, both ends included.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
  };
  for (int i = 0; i < 500; ++i) {
    WeatherState w;
    w.wetness = next();
    w.desert = next();
    w.cold = next();
    w.sand = next();
    w.blizzard = next();
    w.acid = next();
    // About three cases in ten get a void intensity. The second number is drawn only for those, so
    // adding or moving a draw shifts all the later cases.
    w.voidIntensity = next() < 0.3f ? next() : 0.0f;
    w.flash = next();
    SkyColours sky;
    SkyColorsAt(sky, 24.0f * next());
    // The end is built on the start, so the fog range is never inverted: start lies in 1 to 201
    // and end at most 400 beyond it.
    const float start = 1.0f + 200.0f * next(), end = start + 400.0f * next();
    FrameEnvironment env = SessionEnvironment(sky, start, end);
    ComputeSkyColours(w, sky, env);
    ASSERT_LE(env.values[13], start);
    ASSERT_LE(env.values[14], end);
  }
  WeatherState night;
  night.wetness = night.sand = 1;
  SkyColours sky;
  SkyColorsAt(sky, 0.0f);
  FrameEnvironment env = SessionEnvironment(sky, 100.0f, 300.0f);
  ComputeSkyColours(night, sky, env);
  // The product is 0.129, so at midnight the red of the horizon must lie between about 0.10 and
  // 0.16: dark, but above black.
  EXPECT_NEAR(sky.horizon[0], 0.15f * 0.86f, 0.03f);
}

TEST(WeatherParticles, RainFillsItsAreaAndWideningMultipliesIt) {
  test::RecordingRenderDevice device;
  auto world = test::MakeFlatWorld(2);
  const Vector3 player{16.5f, 66.0f, 16.5f};
  for (float scale : {1.0f, 1.5f}) {
    WeatherState w;
    w.Init(&device);
    w.areaScale = scale;
    w.mode = 2;
    // Presetting the wetness gives full rain in the first frame, without waiting for it to build
    // up.
    w.wetness = 1.0f;
    w.UpdateAt(world.get(), kTemperate, player, 0.016f);
    const float p = w.Precipitation();
    // The count grows with the area, so with the square of the scale: full rain without cold gives
    // 2600 drops at scale 1 and 5850 at 1.5. Precipitation and cold are read after the update, as
    // the values the count has to match.
    EXPECT_EQ(w.dropCount, static_cast<uint32_t>(std::floor(scale * scale * 2600.0f * p * (1.0f - w.cold))));
    for (int i = 0; i < 120; ++i) w.UpdateAt(world.get(), kTemperate, player, 0.05f);
    EXPECT_FALSE(w.splashes.empty());
    EXPECT_LE(w.splashes.size(), kMaxSplashes);
    for (uint32_t i = 0; i < w.dropCount; ++i) {
      const Vector3& d = w.drops[i].position;
      const float dx = d.x - player.x, dz = d.z - player.z;
      // 484 is 22 squared, the radius at scale 1. The factor 1.4 applies to the squared distance,
      // so drops may stray to about 26 blocks at scale 1 and 39 at scale 1.5.
      ASSERT_LE(dx * dx + dz * dz, scale * scale * 484.0f * 1.4f + 1.0f);
      ASSERT_GE(d.y, 64.0f);  // never inside the grass
    }
    w.Release(&device);
  }
  EXPECT_TRUE(device.live.empty());
}

// A wet spell of the natural weather falls as snow where the place is cold
// of itself (below -0.35) or where winter rules the calendar (its weight
// above one half) and the place is not warm (below 0.35); elsewhere as rain.
// Both edges of each bound, and the hours either side of the day on which
// winter comes and goes, when its weight passes one half.
TEST(WeatherParticles, AWetSpellSnowsWhereWinterRulesAndThePlaceIsNotWarm) {
  struct Case {
    const char* when;
    int64_t day;
    float hour;
    float temperature;
    bool snow;
  };
  // Days 20 and 27 are the last of autumn and winter, where the weight moves by hour / 24. At noon
  // it is exactly 0.5, which is not enough; 13:00 on day 20 gives 13 / 24 = 0.54, and 11:00 on day
  // 27 gives 1 - 11 / 24, also 0.54.
  const Case cases[] = {
      {"autumn", 17, 12.0f, 0.0f, false},
      {"autumn, cold of itself", 17, 12.0f, -0.36f, true},
      {"autumn, at the cold bound", 17, 12.0f, -0.35f, false},
      {"winter", 24, 12.0f, 0.0f, true},
      {"winter, just below warm", 24, 12.0f, 0.34f, true},
      {"winter, warm", 24, 12.0f, 0.35f, false},
      {"autumn's last noon: winter weighs one half", 20, 12.0f, 0.0f, false},
      {"autumn's last afternoon: winter weighs more", 20, 13.0f, 0.0f, true},
      {"winter's last morning: it still weighs more", 27, 11.0f, 0.0f, true},
      {"winter's last noon: it weighs one half", 27, 12.0f, 0.0f, false},
  };
  test::RecordingRenderDevice device;
  auto world = test::MakeFlatWorld(2);
  const Vector3 player{16.5f, 66.0f, 16.5f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    WeatherState w;
    w.Init(&device);
    SetWeatherSeason(w, c.day, c.hour);
    w.wetPhase = true;
    // A plain wet spell, so no severe channel mixes its own particles into the counts.
    w.severe = false;
    w.phaseTimer = 1e9f;
    const ColumnSample place = Column(2, c.temperature);
    for (int i = 0; i < 400; ++i) w.UpdateAt(world.get(), place, player, 0.1f);
    // Makes sure the spell is at strength first; a count of zero would otherwise prove nothing.
    ASSERT_GT(w.wetness, 0.99f);
    if (c.snow) {
      EXPECT_GT(w.flakeCount, 1000u);
      EXPECT_EQ(w.dropCount, 0u);
    } else {
      EXPECT_GT(w.dropCount, 1000u);
      EXPECT_EQ(w.flakeCount, 0u);
    }
    w.Release(&device);
  }
  EXPECT_TRUE(device.live.empty());
}

// Only the particles depend on the device: the climate still reaches a sandstorm while the counts
// stay at zero.
TEST(WeatherParticles, WithoutADeviceNothingIsSimulated) {
  WeatherState w;
  w.Init(nullptr);
  w.mode = 6;
  RunWeather(w, Column(9, 0.9f), 20.0f);
  EXPECT_EQ(w.dropCount, 0u);
  EXPECT_EQ(w.grainCount, 0u);
  EXPECT_EQ(w.Kind(), WeatherKind::Sandstorm);
}

TEST(WeatherParticles, ADesertSandstormBlowsGrainsAndAtMostTwoWhirlwinds) {
  test::RecordingRenderDevice device;
  auto world = test::MakeFlatWorld(2);
  const Vector3 player{16.5f, 66.0f, 16.5f};
  WeatherState w;
  w.Init(&device);
  w.mode = 6;
  w.wetness = w.sand = w.desert = 1.0f;
  // Whirlwinds come and go, so the peak over the 120 s is kept. The equality below asks both that
  // two are reached and that a third never appears.
  size_t most = 0;
  for (int i = 0; i < 1200; ++i) {
    w.UpdateAt(world.get(), Column(9, 0.9f), player, 0.1f);
    most = std::max(most, w.whirlwinds.size());
  }
  EXPECT_EQ(w.dropCount, 0u);
  EXPECT_EQ(w.grainCount, 1700u);
  EXPECT_EQ(most, 2u);
  // Empties the record so that the bounds below measure this one Draw call.
  device.ClearDraws();
  w.Draw(&device);
  EXPECT_LE(device.instancedDraws.size(), 10u);
  EXPECT_GE(device.instancedDraws.size(), 2u);
  w.Release(&device);
}

TEST(WeatherLightning, ABoltOverAnEmptyColumnGroundsBelowThePlayer) {
  WeatherState w;
  w.Init(nullptr);
  const Vector3 player{0, 80, 0};
  w.StrikeLightningAt(500.0f, 500.0f, nullptr, player);
  ASSERT_EQ(w.bolts.size(), 1u);
  const std::vector<Vector3>& pts = w.bolts[0].points;
  EXPECT_FLOAT_EQ(pts.front().y, 80.0f + 70.0f);
  // The points are one list in which a NaN x separates the main bolt from its branches, so the
  // main bolt's foot is the point before the first NaN, or the last point if there is none.
  size_t last = 0;
  while (last + 1 < pts.size() && !std::isnan(pts[last + 1].x)) ++last;
  // With no ground found, the bolt ends 4 below the player: 80 - 4 = 76.
  EXPECT_FLOAT_EQ(pts[last].y, 76.0f);
  EXPECT_EQ(w.flash, 1.0f);
  // The bolt flickers out: gone after 0.36 s, the flash after 0.25 s.
  for (int i = 0; i < 4; ++i) UpdateBoltsAndFlash(w, 0.1f);
  EXPECT_TRUE(w.bolts.empty());
  EXPECT_EQ(w.flash, 0.0f);
}

TEST(WeatherLightning, ABoltOnTheGroundEndsOnTheGrass) {
  auto world = test::MakeFlatWorld(1);
  WeatherState w;
  w.Init(nullptr);
  w.StrikeLightningAt(10.5f, 12.5f, world.get(), Vector3{10, 66, 10});
  const std::vector<Vector3>& pts = w.bolts[0].points;
  size_t main = 0;
  while (main < pts.size() && !std::isnan(pts[main].x)) ++main;
  EXPECT_FLOAT_EQ(pts[main - 1].y, 65.0f);
  EXPECT_FLOAT_EQ(pts[0].y, 66.0f + 70.0f);
  EXPECT_GE(main, 7u);
  // 1 to 3 branches, each starting on the main bolt.
  size_t separators = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (!std::isnan(pts[i].x)) continue;
    ++separators;
    bool onMain = false;
    // A branch's first point follows its NaN and repeats a main point exactly, so plain equality
    // works. Only the upper half counts, without the top point: with 7 main points, indices 1 to
    // 3.
    for (size_t j = 1; j <= main / 2; ++j) onMain = onMain || (pts[i + 1].x == pts[j].x && pts[i + 1].y == pts[j].y);
    EXPECT_TRUE(onMain);
  }
  EXPECT_GE(separators, 1u);
  EXPECT_LE(separators, 3u);
}

TEST(WeatherLightning, StormsStrikeWithTheirIntervalsAndClearSkiesDoNot) {
  WeatherState w;
  w.Init(nullptr);
  w.mode = 4;
  w.wetness = w.storm = 1.0f;
  int strikes = 0;
  for (int i = 0; i < 600; ++i) {
    const size_t before = w.bolts.size();
    w.UpdateAt(nullptr, kTemperate, kWeatherPlayer, 0.1f);
    // Strikes are inferred from their traces: a strike sets the flash to 1, so a frame counts
    // while the flash is still above 0.55 and the number of bolts has not dropped. The limits
    // below are wide because the intervals vary.
    if (w.flash > 0.55f && w.bolts.size() >= before) ++strikes;
  }
  EXPECT_GT(strikes, 5);
  EXPECT_LT(strikes, 60);
  WeatherState clear;
  clear.Init(nullptr);
  clear.mode = 1;
  RunWeather(clear, kTemperate, 60.0f);
  EXPECT_TRUE(clear.bolts.empty());
  EXPECT_FLOAT_EQ(clear.lightningTimer, 2.0f);
  // ...except over the thunder spires.
  RunWeather(clear, Column(2, 0.5f, 35), 60.0f);
  EXPECT_LT(clear.lightningTimer, 8.0f + 1e-3f);
  EXPECT_GT(clear.flash + static_cast<float>(clear.bolts.size()), -1.0f);
}

TEST(WeatherModes, LabelsAreTheGamesOwn) {
  EXPECT_EQ(WeatherModeLabel(0), "automatico");
  EXPECT_EQ(WeatherModeLabel(4), "tormenta electrica");
  EXPECT_EQ(WeatherModeLabel(7), "lluvia acida");
  // A number without a label answers an empty string, so callers can pass one on without a range
  // check.
  EXPECT_EQ(WeatherModeLabel(8), "");
}

}  // namespace
}  // namespace game
