#include "session/world/world_clock.h"

namespace game {

void TickWorldClock(SessionState& s) {
  // The world's play time grows with the simulation, also while the hour
  // is held.
  s.world.info.playSeconds += s.time.simDt;
  if (s.clock.stopped || !(s.clock.dayLength > 0.0f)) return;
  AdvanceClock(s.clock, 24.0f / s.clock.dayLength * s.time.simDtF);
}

}  // namespace game
