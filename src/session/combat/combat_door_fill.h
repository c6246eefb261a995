#pragma once

namespace game {

struct SessionState;

// Points the attack code's doors at the session's spell effects and
// debris, and the hero's numbers at his live statistics. Runs once both
// systems have started.
void ConnectCombatDoors(SessionState& state);

}  // namespace game
