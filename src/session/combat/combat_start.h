#pragma once

// The fights' part of the session start: combat/juice.json (shake and
// hit-stop) and the sources every hit context points at.

namespace game {

struct SessionState;

// After the creatures exist.
void StartCombat(SessionState& state);

}  // namespace game
