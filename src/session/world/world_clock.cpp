#include "session/world/world_clock.h"

#include <cmath>

namespace game {

void AdvanceClock(WorldClock& clock, float hours) {
  const float t = clock.hours + hours;
  if (t >= 24.0f) clock.day += static_cast<uint32_t>(std::trunc(t / 24.0f));
  float h = std::fmod(t, 24.0f);
  if (h < 0.0f) h += 24.0f;
  // fmod of a value just below a multiple of 24 plus 24 can round to 24.
  clock.hours = h >= 24.0f ? 0.0f : h;
}

bool IsInTimeWindow(float t, float from, float to) {
  if (from < 0.0f || to < 0.0f) return true;
  if (to >= from) return from <= t && t < to;
  return t >= from || t < to;
}

void TickWorldClock(SessionState& s) {
  if (s.clock.stopped || !(s.clock.dayLength > 0.0f)) return;
  AdvanceClock(s.clock, 24.0f / s.clock.dayLength * s.time.simDtF);
}

}  // namespace game
