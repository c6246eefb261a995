#pragma once

// The session's side of blasts and lingering spell areas: every crater goes
// through the one explosion, hanging stalactites shaken loose by a blast
// fall and their cells reach the LAN peers, the hero's blasts and the
// spells' zones hurt the creatures, poison ticks, small hits sum into one
// floating number, and meteors and falling columns hurt the hero too.

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "creatures/damage_zones.h"
#include "session/world/lan_step.h"

namespace game {

struct SessionState;
struct ColumnLanding;

struct SessionBlasts {
  std::vector<uint32_t> poisoned;  // creatures and horde units a zone poisoned
  std::vector<PendingDamageNumber> pendingNumbers;
  std::vector<Vector3i> droppedCells;  // scratch: the cells of the latest loosened runs
};

// Empties the lists and binds the effects' crater to the one explosion.
void StartBlasts(SessionState& state);

// The one crater of the session: Explode with its fragments in the debris.
void ExplodeInSession(SessionState& state, const Vector3& centre, float radius);

// Every hanging run with a block within `half` cells of `cell` on each axis
// falls; each emptied cell goes to the peers as an air change. The number
// of runs that fell.
int32_t DropStalactitesNear(SessionState& state, const Vector3i& cell, int32_t half);
// The run holding the cell falls and its cells go to the peers; false when
// the cell holds no stalactite or icicle.
bool DropStalactiteAndShare(SessionState& state, int32_t x, int32_t y, int32_t z);

// The runs hanging within `reach` + 1 cells of a blast's centre fall.
void ReleaseStalactitesNear(SessionState& state, const Vector3& centre, int32_t reach);
// The hero's own blast hurts the creatures within `radius` of `centre`.
void HurtCreaturesInSphere(SessionState& state, const Vector3& centre, float radius, float damage);

// The fixed step's share of the spell effects: the craters they carved
// this step, the arrows just stuck in a stalactite, the ground effects
// the hero's shots raised (each remembers the shot's strength), the
// spells' zones with their poison (the healing they give the hero is the
// answer) and the floating numbers the zones sum up.
void TakeEffectBlasts(SessionState& state, std::vector<BlockExplosion>& out);
void DropStalactitesStruckByArrows(SessionState& state);
void TakeGroundEffects(SessionState& state, std::vector<GroundEffectRequest>& out);
void SpawnGroundEffect(SessionState& state, const GroundEffectRequest& request);
float HurtInDamageZones(SessionState& state);
void AgeStatusNumbers(SessionState& state);

// A meteor's strike on the hero: within `hitRadius` of the impact he takes
// the meteor's fire damage grown by the level, is thrown back and flashes.
void MeteorStrikesHero(SessionState& state, const Vector3& impact, int32_t level, float damage, float hitRadius);
// A falling column that lands on the living hero (within its radius on both
// horizontal axes, from 1 below to 2 above the landing) hurts him.
void ColumnLandsOnHero(SessionState& state, const ColumnLanding& landing, int32_t level);

}  // namespace game
