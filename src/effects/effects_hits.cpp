/*
 * Turns spell hits and lingering damage areas into HitCreature calls and counts those that dealt
 * damage. Both entry points scale an amount by the strength of the spell kind, drop whatever is
 * not positive, and pick a damage kind from the spell's element. Instant hits go through Blow,
 * which adds the chill; zones call HitCreature directly, with the shared context's zone flag
 * raised for the duration of the call.
 */
#include "effects/effects_hits.h"

#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"

namespace game {

namespace {

// Out-of-range kinds and NaN, infinite or negative entries give 0, which the callers' damage tests
// then discard.
float StrengthOf(const SpellStrengths& strengths, uint8_t kind) {
  if (kind >= strengths.size()) return 0.0f;
  const float s = strengths[kind];
  return std::isfinite(s) && s > 0.0f ? s : 0.0f;
}

bool Blow(HitContext& context, CreatureSystem& creatures, uint32_t target, float damage, int32_t level, DamageKind kind,
          const Vector3& point) {
  const HitResult r = HitCreature(context, target, damage, level, kind, point);
  // The chill depends on surviving, not on damage: an ice blow that deals 0 still chills.
  if (kind == DamageKind::Ice && !r.killed) {
    if (CombatStats* stats = creatures.CombatStatsOf(static_cast<int32_t>(target))) {
      stats->ApplyChill(creatures.Rules());
      if (context.status) context.status(target, kStatusChilled, 0.0f, 0.0f);
    }
  }
  return r.dealt > 0.0f;
}

}  // namespace

DamageKind SpellDamageKind(uint8_t kind) {
  const uint8_t e = kind >= 3 && kind <= 23 ? SpellElement(kind) : element::kFire;
  // Elements 1 to 5 map to damage kinds 3 to 7; the range test keeps the cast from producing
  // others.
  return e >= 1 && e <= 5 ? static_cast<DamageKind>(e + 2) : DamageKind::Fire;
}

int32_t ApplyEffectHits(const std::vector<EffectHit>& hits, const SpellStrengths& strengths, HitContext& context,
                        CreatureSystem& creatures, int32_t attackerLevel) {
  int32_t dealt = 0;
  std::vector<int32_t> ids;
  for (const EffectHit& hit : hits) {
    if (hit.kind >= strengths.size()) continue;
    if (hit.kind == spell::kTimeStop) {
      const float seconds = creatures.Rules().timeStopSeconds * std::clamp(hit.amount, 0.0f, 1.0f);
      ids.clear();
      creatures.CollectInRadius(hit.position, ids, hit.radius);
      for (int32_t id : ids) {
        if (id > 0) {
          const Creature* c = creatures.FindCreature(id);
          if (c == nullptr || c->special != 0) continue;  // bosses, raids and ambushes are not stopped
        }
        CombatStats* stats = creatures.CombatStatsOf(id);
        if (stats == nullptr) continue;
        // Taking the maximum keeps a short stop from cutting a longer freeze: 4 s left against a
        // new 2 s stays 4 s.
        stats->frozenSeconds = std::max(stats->frozenSeconds, seconds);
        if (context.status) context.status(static_cast<uint32_t>(id), kStatusFrozen, seconds, 0.0f);
      }
      continue;
    }
    const float damage = hit.amount * StrengthOf(strengths, hit.kind);
    // Written as a negation so that a NaN amount is skipped too.
    if (!(damage > 0.0f)) continue;
    const DamageKind kind = SpellDamageKind(hit.kind);
    const bool area = hit.kind == spell::kFireball || hit.kind == spell::kIceNova || hit.target == 0;
    if (!area) {
      if (Blow(context, creatures, hit.target, damage, attackerLevel, kind, hit.position)) ++dealt;
      continue;
    }
    if (!(hit.radius > 0.0f)) continue;
    ids.clear();
    creatures.CollectInRadius(hit.position, ids, hit.radius);
    for (int32_t id : ids)
      if (Blow(context, creatures, static_cast<uint32_t>(id), damage, attackerLevel, kind, hit.position)) ++dealt;
  }
  return dealt;
}

int32_t ApplyDamageZones(const std::vector<DamageZone>& zones, const SpellStrengths& strengths, HitContext& context,
                         CreatureSystem& creatures, int32_t attackerLevel) {
  int32_t dealt = 0;
  const uint8_t zoneFlag = context.zone;
  context.zone = 1;
  std::vector<int32_t> ids;
  for (const DamageZone& z : zones) {
    // Strength is per second and a step lasts 1/60 s: 0.5 x 120 / 60 deals 1 per step.
    const float damage = z.strength * StrengthOf(strengths, z.kind) / 60.0f;
    if (!(damage > 0.0f)) continue;
    ids.clear();
    // The search sphere sits at mid-height and reaches the cylinder's rims: radius 3 and height 8
    // give 5. The tests below trim the surplus.
    creatures.CollectInRadius(Vector3{z.position.x, z.position.y + 0.5f * z.height, z.position.z}, ids,
                              std::sqrt(z.radius * z.radius + 0.25f * z.height * z.height));
    const DamageKind kind = SpellDamageKind(z.kind);
    for (int32_t id : ids) {
      if (z.target != 0 && static_cast<uint32_t>(id) != z.target) continue;
      Vector3 c;
      if (!creatures.CenterOf(id, c)) continue;
      const float dx = c.x - z.position.x, dz = c.z - z.position.z;
      if (dx * dx + dz * dz > z.radius * z.radius) continue;
      if (c.y < z.position.y - 1.0f || c.y > z.position.y + z.height + 1.0f) continue;
      const HitResult r = HitCreature(context, static_cast<uint32_t>(id), damage, attackerLevel, kind, z.position);
      if (r.dealt > 0.0f) ++dealt;
    }
  }
  // Puts back the caller's flag, so later hits through the same context are not taken for zone
  // hits.
  context.zone = zoneFlag;
  return dealt;
}

}  // namespace game
