#pragma once

// Blasts and lingering spell areas on creatures. A one-off blast (a meteor,
// a bomb, a falling stalactite) hurts every body that reaches into its
// sphere, most at the middle; a spell's area (a ring of thorns, a spore
// cloud, a shadow vortex) hurts, poisons or drains a little every fixed
// step; a bloom of flowers heals the hero. Zones never hurt the hero.
// Every blow goes through the hit context the caller made for it.

#include <array>
#include <cstdint>
#include <vector>

#include "content/creature_defs/hit_resolution.h"
#include "core/vector.h"

namespace game {

struct CreatureSystem;

// One lingering area for one fixed step: a vertical cylinder standing on
// `position`. Rebuilt by the effects every step, consumed by the zone pass.
struct DamageZone {
  uint8_t kind = 0;  // the spell that made it; 32 and above deal nothing
  Vector3 position;
  float radius = 0.0f;  // horizontal
  float height = 0.0f;  // above the position
  uint8_t fromWhirl = 0;
  float strength = 0.0f;  // share of the spell's damage dealt per second, faded in and out
  uint32_t target = 0;    // 0: everything in the zone; else that creature alone, wherever it is
};

// The damage a burst of small hits has summed on one creature of one kind,
// shown as one floating number once it is 0.3 s old.
struct PendingDamageNumber {
  uint32_t creatureId = 0;
  uint8_t kind = 0;
  float amount = 0.0f;
  float age = 0.0f;
  Vector3 position;  // the body's centre at the latest hit
  uint8_t killed = 0;
};

inline constexpr float kPendingNumberSeconds = 0.3f;

// Adds a hit to the entry of (creature, kind), opening one when needed; a
// killing hit shows at the next step. Nothing for a hit that dealt nothing.
void AccumulateDamageNumber(std::vector<PendingDamageNumber>& list, uint32_t creatureId, DamageKind kind,
                            const Vector3& position, const HitResult& hit);
// One fixed step of the pending numbers: each ages by `step`, and those
// that reach 0.3 s float up as damage numbers (the list's order is not kept).
void AgeDamageNumbers(std::vector<PendingDamageNumber>& list, std::vector<DamageNumber>& numbers, float step);

// Every creature and horde unit whose body reaches within `radius` of the
// point takes damage x (1 - d / 2), d being the distance of its centre
// over the radius, and half when its centre lies outside. Nothing for a
// radius or damage that is not above 0.
void DamageCreaturesInRadius(HitContext& context, CreatureSystem& creatures, const Vector3& point, int32_t level,
                             DamageKind kind, float radius, float damage);
// The same with physical damage: bombs, falling stalactites.
void DamageInSphere(HitContext& context, CreatureSystem& creatures, const Vector3& point, int32_t level, float radius,
                    float damage);
// The hero's area attacks; with `chill`, every target still standing is
// chilled as ice chills, and each one caught is reported to the context's
// status hook, alive or not.
void HitCreaturesInArea(HitContext& context, CreatureSystem& creatures, const Vector3& centre, int32_t attack,
                        DamageKind kind, bool chill, float radius, float damage);

// What the zone pass of one fixed step needs beside the zones.
struct ZonePass {
  const std::array<float, 32>* spellDamage = nullptr;  // per spell: damage per second at strength 1
  DamageKind (*damageKindOf)(uint8_t kind) = nullptr;  // the spell's element as damage
  int32_t level = 1;                                   // the hero's: the attacker of every hit
  Vector3 heroCentre;
  float heroMaxHealth = 0.0f;
  std::vector<uint32_t>* poisoned = nullptr;  // the session's poisoned targets
  std::vector<PendingDamageNumber>* numbers = nullptr;
};

// Turns one step's zones into hits, poison and healing; returns the health
// the hero regains this step.
float UpdateDamageZones(HitContext& context, CreatureSystem& creatures, const std::vector<DamageZone>& zones,
                        const ZonePass& pass);
// One step of poison on every poisoned target; the ones that died, went or
// ran out of poison leave the list.
void TickPoison(HitContext& context, CreatureSystem& creatures, std::vector<uint32_t>& poisoned,
                std::vector<PendingDamageNumber>* numbers);

}  // namespace game
