#pragma once

// The world clock (hours of the day and days passed), the time windows used
// for sleeping and time-bound rules, and the sky for an hour of the day:
// sky and fog colours with the sunrise and sunset glow, the sun and light
// directions, the light's colour and the day and night weights.

#include <cstdint>

namespace game {

struct WorldClock {
  float hours = 7.5f;  // [0, 24)
  uint32_t day = 0;
};

// Moves the clock by `hours` (negative moves never lower the day).
void AdvanceClock(WorldClock& clock, float hours);

// True when either bound is negative (no window), or t lies in [from, to),
// wrapping past midnight when to < from.
bool IsInTimeWindow(float t, float from, float to);

// What sleeping asks of the weather: the mode the player forced (0
// automatic, 1 clear, 2 rain, 3 snow, 4 storm, 5 blizzard, 6 sandstorm, 7
// acid rain) and, in automatic mode, whether a period runs and was rolled as
// a storm.
struct SleepWeather {
  uint8_t mode = 0;
  bool periodRunning = false;
  bool periodIsStorm = false;
};

struct SleepRule {
  float sleepFrom = 18;
  float wakeAt = 6;
  float sleepFadeSeconds = 2;
  bool sleepInStorm = false;
};

// A bed may be used in the sleeping window, or in a storm when the rule
// allows it.
bool CanSleepNow(float hours, const SleepRule& rule, const SleepWeather& weather);

struct SkyColors {
  float skyColor[3] = {};
  float fogColor[3] = {};
  float sunDir[3] = {};    // towards the sun
  float lightDir[3] = {};  // towards the main light: the sun by day, its opposite by night
  float lightColor[3] = {};
  float dayAmount = 0;  // 0.06 at night to 0.45 by day
  float sunWeight = 0;  // the sun's visibility near the horizon
  float nightWeight = 0;
  float darkness = 0;
  float dayFactor = 0;
  float unused = 0;
};

void SkyColorsAt(SkyColors& out, float hours);

}  // namespace game
