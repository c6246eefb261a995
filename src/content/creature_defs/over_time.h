#pragma once

// The one slot of damage over time a combat block carries (a bleed, a
// burn, a poison), shared by weapon effects and the traps.

#include <cstdint>

#include "content/creature_defs/combat_stats.h"

namespace game {

// The stronger rate wins the slot (a tie goes to the newer, with its kind
// and level); the slot keeps running for the longer of the two times. A
// dead block, a rate or a time that is not finite and above 0 changes
// nothing.
void StartDamageOverTime(CombatStats& stats, DamageKind kind, float dps, int32_t attackerLevel, float seconds);

}  // namespace game
