#include "session/session_state.h"
#include "session/start/session_start.h"

namespace game {

// player/movement.json and world/time.json have their readers with the
// player's tuning files; until those read them, the body and the clock keep
// their built-in values. A saved world's time of day sets the clock.
void StartTuning(SessionState& s) {
  s.clock = WorldClock{};
  s.hero.body = MotionBody{};
  s.hero.body.position = Vector3{16.0f, 192.0f, 16.0f};
  if (s.world.loaded) {
    s.clock.hours = s.world.info.timeOfDay;
    s.clock.day = s.world.info.day;
  }
}

}  // namespace game
