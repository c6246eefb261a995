#pragma once

// The use key's reach: a pick ray from the camera along the look direction
// that counts only when it stops within 5.5 blocks of the eye.

#include "world/raycast.h"

namespace game {

struct SessionState;

inline constexpr float kUseReach = 5.5f;

// False when the ray stops at nothing within reach.
bool PickUseTarget(const SessionState& state, BlockRayHit& hit);

// A small plant the use acts through (a flower is replaced, tilled under);
// water and the underwater plants are not.
bool IsReplaceablePlant(uint8_t block);

// Plays a sound of the use at a point (reference distance 1.5, range 48).
void PlayUseSound(const char* name, const Vector3& at, float volume);

}  // namespace game
