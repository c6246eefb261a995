#pragma once

// The world's time of day: hours that wrap at 24 and count the days.

#include "session/session_state.h"

namespace game {

// Adds `hours` (negative turns the clock back without lowering the day
// count), wrapping at 24 and counting the days.
void AdvanceClock(WorldClock& clock, float hours);

// Whether `t` lies in [from, to), the window wrapping past midnight when
// `to` is below `from`; a negative end means always.
bool IsInTimeWindow(float t, float from, float to);

// The frame's share of the day: a day lasts the clock's day length in real
// seconds of play, and the clock stands while the game is paused.
void TickWorldClock(SessionState& state);

}  // namespace game
