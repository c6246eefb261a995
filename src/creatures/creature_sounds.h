#pragma once

// What awake creatures sound like, by family: footsteps while they walk,
// idle calls at drifting intervals, the call when they notice a player,
// the wind-up of an attack and the blow that lands.

#include "core/vector.h"
#include "creatures/creature_kinds.h"

namespace game {

struct CreatureSystem;
struct Creature;

// Footsteps and idle calls of one awake creature, within earshot of a player.
void PlayStepAndIdleSounds(CreatureSystem& system, Creature& creature, CreatureKind kind);
void PlayAlertSound(CreatureSystem& system, const Creature& creature, CreatureKind kind);
void PlayWindUpSound(CreatureSystem& system, const Creature& creature, CreatureKind kind);
void PlayStrikeSound(CreatureSystem& system, const Creature& creature, CreatureKind kind);
// A horde unit's blow that landed.
void PlayHordeStrikeSound(const CreatureSystem& system, const Vector3& at, CreatureKind kind);
// A creature that survives a hit (some families' pitch varies a little),
// and one that dies of it.
void PlayHurtSound(CreatureSystem& system, const Vector3& at, CreatureKind kind);
void PlayDeathSound(CreatureSystem& system, const Vector3& at, CreatureKind kind);

}  // namespace game
