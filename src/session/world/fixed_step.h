#pragma once

// One fixed step of 1/60 s, first half: the hero's movement, the
// listener, the music theme, the waves, jump, footstep and landing sounds;
// then the vitals, creatures, pets, luring, the explored map, the uniques
// and the boss fights; then the second half (step_second_half.h).

namespace game {

struct SessionState;

// Before the first step of a frame: the footstep stride for the frame.
void PrepareSteps(SessionState& state);
void RunOneStep(SessionState& state);

// The hero's movement of one step (the session's side of the locomotion
// step): speeds for sneaking, sprinting and flying, the step itself, then
// stamina and mana. A body whose column is not loaded yet does not move:
// it would fall through cells that never collide.
void MoveHero(SessionState& state);

}  // namespace game
