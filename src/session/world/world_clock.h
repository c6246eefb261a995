#pragma once

// The world's time of day moving with play (AdvanceClock and the time
// windows are in session/support/world_clock.h).

#include "session/session_state.h"
#include "session/support/world_clock.h"

namespace game {

// The frame's share of the day: a day lasts the clock's day length in real
// seconds of play, and the clock stands while the game is paused.
void TickWorldClock(SessionState& state);

}  // namespace game
