#pragma once

// How the session turns the hits and damage zones of its local effects
// system into damage. Only the local system's lists come here: the remote
// system replays peers' casts for show, and its hits are never applied.

#include <array>
#include <cstdint>
#include <vector>

#include "content/creature_defs/combat_stats.h"
#include "content/creature_defs/hit_resolution.h"
#include "effects/effects_system.h"

namespace game {

struct CreatureSystem;

// The session's strength of each spell kind: what a full hit of that kind
// deals (a staff cast sets its kind's entry to the staff's damage).
// Negative entries count as 0.
using SpellStrengths = std::array<float, 32>;

// The damage kind of a spell: ice, lightning, nature, shadow and arcane
// spells deal their element (element + 2), fire and unknown kinds fire.
DamageKind SpellDamageKind(uint8_t kind);

// Status reported for a creature that a time stop froze.
inline constexpr StatusKind kStatusFrozen = static_cast<StatusKind>(2);
// Status reported for a creature that an ice spell chilled.
inline constexpr StatusKind kStatusChilled = static_cast<StatusKind>(1);

// Applies one step's hits in order. A time stop freezes every creature in
// its radius for up to the rules' time-stop duration (group-spawned
// creatures are exempt); any other hit deals amount x strength of its
// kind, to its target alone, or to the area around its point when it has
// none (fireballs and ice novas always hit their area). Ice chills.
// Returns the number of blows that dealt damage.
int32_t ApplyEffectHits(const std::vector<EffectHit>& hits, const SpellStrengths& strengths, HitContext& context,
                        CreatureSystem& creatures, int32_t attackerLevel);

// One step of damage zones: each creature whose feet stand within a zone's
// radius (horizontally) and whose body reaches into its height takes
// strength x the kind's strength / 60 (a zone with a target hurts only that
// creature). Hits go out with the context's zone flag raised.
int32_t ApplyDamageZones(const std::vector<DamageZone>& zones, const SpellStrengths& strengths, HitContext& context,
                         CreatureSystem& creatures, int32_t attackerLevel);

}  // namespace game
