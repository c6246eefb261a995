#include "session/world/world_clock.h"

namespace game {

void TickWorldClock(SessionState& s) {
  if (s.clock.stopped || !(s.clock.dayLength > 0.0f)) return;
  AdvanceClock(s.clock, 24.0f / s.clock.dayLength * s.time.simDtF);
}

}  // namespace game
