/*
 * Wraps the clock into one day and tests hours against windows that may cross midnight.
 */
#include "session/support/world_clock.h"

#include <cmath>

namespace game {

void AdvanceClock(WorldClock& clock, float hours) {
  const float t = clock.hours + hours;
  // From 23.5, adding 1.5 gives 25: one day more and hour 1.
  if (t >= 24.0f) clock.day += static_cast<uint32_t>(std::trunc(t / 24.0f));
  float h = std::fmod(t, 24.0f);
  if (h < 0) h += 24.0f;
  // fmod of a value just below a multiple of 24 plus 24 can round to 24.
  clock.hours = h < 24.0f ? h : 0.0f;
}

bool IsInTimeWindow(float t, float from, float to) {
  if (from < 0 || to < 0) return true;
  // Equal bounds make an empty window. With 18 to 6, hours 23 and 3 are inside and 6 is outside.
  if (to >= from) return t >= from && t < to;
  return t >= from || t < to;
}

bool CanSleepNow(float hours, const SleepRule& rule, const SleepWeather& weather) {
  if (rule.sleepFrom < 0 || rule.wakeAt < 0 || IsInTimeWindow(hours, rule.sleepFrom, rule.wakeAt)) return true;
  if (!rule.sleepInStorm) return false;
  if (weather.mode >= 4 && weather.mode <= 7) return true;
  if (weather.mode != 0) return false;
  return weather.periodRunning && weather.periodIsStorm;
}

}  // namespace game
