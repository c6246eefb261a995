#pragma once

// The world clock (hours of the day and days passed) and the time windows
// used for sleeping and time-bound rules. The sky of an hour is
// SkyColorsAt (render/sky_colours.h).

#include <cstdint>

namespace game {

// The sleeping hours of world/time.json: a bed is slept in from `sleepFrom`
// until `wakeAt` (past midnight when it is the smaller), and in a storm
// when `sleepInStorm` allows it.
struct SleepRule {
  float sleepFrom = 18;
  float wakeAt = 6;
  float sleepFadeSeconds = 2;  // how long the screen takes to darken in bed
  bool sleepInStorm = true;
};

struct WorldClock {
  float hours = 7.5f;  // [0, 24)
  uint32_t day = 0;
  float dayLength = 1200.0f;  // real seconds of play per day
  bool stopped = false;       // the developer's clock key holds the hour
  SleepRule sleep;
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

// A bed may be used in the sleeping window, or in a storm when the rule
// allows it.
bool CanSleepNow(float hours, const SleepRule& rule, const SleepWeather& weather);

}  // namespace game
