#pragma once

// The hero's body against the world, once per fixed step while he lives:
// hard landings, the combat values of the hour and the biome, breath and
// drowning, queued healing, regeneration, damage over time, queued damage
// and death.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct SessionState;
struct World;

void StepVitals(SessionState& state);

// The combat timer of the music after the hero is hurt, and the red flash.
inline constexpr float kHurtCombatSeconds = 6.0f;
inline constexpr float kHurtFlashSeconds = 0.45f;

// Night is from 20:00 to before 06:00.
bool IsNightHour(float hour);

// True when bubble coral lies under one of the columns at the four corners
// of the head, fewer than 24 layers below the eye and reached through water
// alone.
bool BubblesUnderHead(const World& world, const Vector3& eye);

}  // namespace game
