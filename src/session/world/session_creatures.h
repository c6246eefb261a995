#pragma once

// The session's creatures: the population made when the play starts, one
// creature step per fixed step after the hero has moved, and the figures
// in the sun's shadow pass and in the main pass.

namespace game {

struct SessionState;

void StartCreatures(SessionState& s);
void StepCreatures(SessionState& s);
void DrawCreaturesInShadow(SessionState& s);
void DrawCreaturesInMainPass(SessionState& s);

}  // namespace game
