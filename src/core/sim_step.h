#pragma once

// The simulation advances in fixed steps of 1/60 s: creatures, debris,
// effects, ambient life and the hero's body all move by this much per step.

namespace game {

inline constexpr float kSimStep = 1.0f / 60.0f;

// The longest frame that falling blocks, meteors, flares and shots move
// through at once: a stall of the game does not fling them through walls.
inline constexpr float kMaxEffectFrame = 0.05f;

}  // namespace game
