/*
 * Deals blast, area and poison damage to creatures and works out what the hero heals from it.
 * Blasts gather the ids in a sphere and hit each with a falloff, while UpdateDamageZones turns
 * lingering zones into small hits for one step. Poison zones deal nothing themselves: they mark
 * the target's stats and list its id, and TickPoison later deals the damage from those marks.
 * Damage goes through HitCreature with the caller's context, whose `zone` flag is raised only
 * around zone and poison hits. Those small hits are summed per creature and kind, and
 * AgeDamageNumbers releases the sums as floating numbers.
 */
#include "creatures/damage_zones.h"

#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr uint8_t kBloom = 8;  // the bloom of healing flowers
constexpr StatusKind kStatusChill = static_cast<StatusKind>(1);

// The point a zone's blow comes from: the hero when the context says so
// (a guest's zones push away from him), else the zone's own.
Vector3 BlowPoint(const HitContext& context, const Vector3& own) {
  return context.useSourcePoint ? context.sourcePoint : own;
}

// The rules the blows themselves are dealt by.
const CombatRules& RulesOf(const HitContext& context, CreatureSystem& creatures) {
  return context.rules != nullptr ? *context.rules : creatures.Rules();
}

// The hero is inside when his centre is within the radius and from 1 below the base to 1 above the
// top. The result is one step's share: 120 maximum health, a `bloomHeal` of 0.05 and strength 1
// give 0.1.
float BloomHealing(const DamageZone& z, const ZonePass& pass, const CombatRules& rules) {
  const float dx = pass.heroCentre.x - z.position.x, dz = pass.heroCentre.z - z.position.z;
  const float up = pass.heroCentre.y - z.position.y;
  if (std::sqrt(dx * dx + dz * dz) > z.radius || up < -1.0f || up > 1.0f + z.height) return 0.0f;
  return pass.heroMaxHealth * rules.bloomHeal * z.strength / 60.0f;
}

// Sets or renews poison without dealing damage. With 6 per second running, a cloud of 4 only
// resets the time left, while one of 8 also replaces the rate and the level.
void Poison(CreatureSystem& creatures, const std::vector<int32_t>& ids, float amount, const ZonePass& pass,
            const CombatRules& rules) {
  for (const int32_t id : ids) {
    CombatStats* stats = creatures.CombatStatsOf(id);
    // Written as a negated test so that a health that is not a number is skipped along with the
    // dead.
    if (stats == nullptr || !(stats->health > 0.0f)) continue;
    if (std::isfinite(amount)) {
      // A weaker cloud only keeps the poison going; a stronger one takes over.
      if (!(stats->poisonLeft > 0.0f) || amount >= stats->poisonDps) {
        stats->poisonDps = amount;
        stats->poisonLevel = pass.level;
      }
      stats->poisonLeft = rules.poisonSeconds;
    }
    // Each id is listed once, or TickPoison would run the same poison several times in a step.
    // Negative horde ids survive the cast to unsigned and back.
    if (pass.poisoned != nullptr &&
        std::find(pass.poisoned->begin(), pass.poisoned->end(), static_cast<uint32_t>(id)) == pass.poisoned->end())
      pass.poisoned->push_back(static_cast<uint32_t>(id));
  }
}

}  // namespace

void AccumulateDamageNumber(std::vector<PendingDamageNumber>& list, uint32_t creatureId, DamageKind kind,
                            const Vector3& position, const HitResult& hit) {
  if (!(hit.dealt > 0.0f)) return;
  const uint8_t k = static_cast<uint8_t>(kind);
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const PendingDamageNumber& e) { return e.creatureId == creatureId && e.kind == k; });
  if (it == list.end()) {
    list.push_back(PendingDamageNumber{creatureId, k, 0.0f, 0.0f, position, 0});
    // The push may have moved the list's storage, so the iterator has to be taken again.
    it = list.end() - 1;
  }
  it->amount += hit.dealt;
  it->position = position;
  if (hit.killed) {
    it->killed = 1;
    // Jumping to the age limit makes the next AgeDamageNumbers release the entry, whatever step it
    // is given.
    it->age = kPendingNumberSeconds;
  }
}

void AgeDamageNumbers(std::vector<PendingDamageNumber>& list, std::vector<DamageNumber>& numbers, float step) {
  for (size_t i = 0; i < list.size();) {
    PendingDamageNumber& e = list[i];
    e.age += step;
    if (e.age < kPendingNumberSeconds) {
      ++i;
      continue;
    }
    DamageNumber n;
    n.position = e.position;
    n.amount = e.amount;
    n.lifetime = kDamageNumberSeconds;
    n.kind = e.kind;
    n.killed = e.killed;
    numbers.push_back(n);
    // The last entry fills the gap and `i` stays put, so the moved entry is aged in this pass too.
    e = list.back();
    list.pop_back();
  }
}

void DamageCreaturesInRadius(HitContext& context, CreatureSystem& creatures, const Vector3& point, int32_t level,
                             DamageKind kind, float radius, float damage) {
  // The negated tests also turn away values that are not numbers, and they keep the division by
  // the radius valid.
  if (!(radius > 0.0f) || !(damage > 0.0f)) return;
  std::vector<int32_t> ids;
  creatures.CollectInRadius(point, ids, radius);
  for (const int32_t id : ids) {
    Vector3 c;
    if (!creatures.CenterOf(id, c)) continue;
    const float dx = c.x - point.x, dy = c.y - point.y, dz = c.z - point.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz) / radius;
    // At radius 4 a centre 2 away takes 0.75 of the damage and one at 4 takes half. Bodies that
    // reach in from farther out stay at half, so there is no jump at the edge.
    const float factor = d <= 1.0f ? 1.0f - 0.5f * d : 0.5f;
    HitCreature(context, static_cast<uint32_t>(id), damage * factor, level, kind, point);
  }
}

void DamageInSphere(HitContext& context, CreatureSystem& creatures, const Vector3& point, int32_t level, float radius,
                    float damage) {
  DamageCreaturesInRadius(context, creatures, point, level, DamageKind::Physical, radius, damage);
}

void HitCreaturesInArea(HitContext& context, CreatureSystem& creatures, const Vector3& centre, int32_t attack,
                        DamageKind kind, bool chill, float radius, float damage) {
  if (!chill) {
    DamageCreaturesInRadius(context, creatures, centre, attack, kind, radius, damage);
    return;
  }
  std::vector<int32_t> ids;
  // Gathered before the damage, so that creatures killed by it can still be reported. Chill comes
  // after the blow and only to those with health left; an id whose stats are gone is passed over.
  creatures.CollectInRadius(centre, ids, radius);
  DamageCreaturesInRadius(context, creatures, centre, attack, kind, radius, damage);
  for (const int32_t id : ids) {
    CombatStats* stats = creatures.CombatStatsOf(id);
    if (stats == nullptr) continue;
    if (stats->health > 0.0f) stats->ApplyChill(RulesOf(context, creatures));
    if (context.status) context.status(static_cast<uint32_t>(id), kStatusChill, 0.0f, 0.0f);
  }
}

float UpdateDamageZones(HitContext& context, CreatureSystem& creatures, const std::vector<DamageZone>& zones,
                        const ZonePass& pass) {
  float healing = 0.0f;
  const CombatRules& rules = RulesOf(context, creatures);
  std::vector<int32_t> ids;
  for (const DamageZone& z : zones) {
    const float amount = z.kind < 32 && pass.spellDamage != nullptr ? (*pass.spellDamage)[z.kind] * z.strength : 0.0f;
    const DamageKind kind = pass.damageKindOf != nullptr ? pass.damageKindOf(z.kind) : DamageKind::Fire;
    // Healing comes before the damage check, so a bloom heals even if its spell has no damage
    // entry.
    if (z.kind == kBloom) healing += BloomHealing(z, pass, rules);
    if (!(amount > 0.0f)) continue;
    ids.clear();
    if (z.target == 0) {
      // The upright cylinder is approximated by a sphere around its middle: radius 3 and height 2
      // give a sphere of 3.5 centred 1 above the base.
      const Vector3 middle{z.position.x, z.position.y + 0.5f * z.height, z.position.z};
      creatures.CollectInRadius(middle, ids, z.radius + 0.25f * z.height);
    } else {
      ids.push_back(static_cast<int32_t>(z.target));
    }
    if (ids.empty()) continue;
    if (kind == DamageKind::Poison) {
      Poison(creatures, ids, amount, pass, rules);
      continue;
    }
    // The caller's flag is put back after every hit, so later blows through the same context are
    // not taken for zone damage.
    const uint8_t zoneFlag = context.zone;
    for (const int32_t id : ids) {
      context.zone = 1;
      // The amount is per second, and one step deals a sixtieth of it.
      const HitResult hit = HitCreature(context, static_cast<uint32_t>(id), amount / 60.0f, pass.level, kind,
                                        BlowPoint(context, z.position));
      context.zone = zoneFlag;
      if (!(hit.dealt > 0.0f)) continue;
      Vector3 at = z.position;
      creatures.CenterOf(id, at);
      if (pass.numbers != nullptr) AccumulateDamageNumber(*pass.numbers, static_cast<uint32_t>(id), kind, at, hit);
      // Shadow returns a share of the damage actually dealt, not of the amount attempted.
      if (kind == DamageKind::Shadow) healing += hit.dealt * rules.lifesteal;
    }
  }
  return healing;
}

void TickPoison(HitContext& context, CreatureSystem& creatures, std::vector<uint32_t>& poisoned,
                std::vector<PendingDamageNumber>* numbers) {
  for (size_t i = 0; i < poisoned.size();) {
    const int32_t id = static_cast<int32_t>(poisoned[i]);
    CombatStats* stats = creatures.CombatStatsOf(id);
    bool keep = stats != nullptr && stats->health > 0.0f && stats->poisonLeft > 0.0f;
    if (keep) {
      // The last tick is cut to the time left, so a full course deals its rate times its duration
      // and no more.
      const float step = std::min(stats->poisonLeft, kSimStep);
      const float damage = step * stats->poisonDps;
      const int32_t level = stats->poisonLevel;
      stats->poisonLeft -= step;
      if (!(stats->poisonLeft > 0.0f)) {
        stats->poisonLeft = 0.0f;
        stats->poisonDps = 0.0f;
      }
      Vector3 centre;
      if (damage > 0.0f && creatures.CenterOf(id, centre)) {
        const uint8_t zoneFlag = context.zone;
        context.zone = 1;
        const HitResult hit =
            HitCreature(context, poisoned[i], damage, level, DamageKind::Poison, BlowPoint(context, centre));
        context.zone = zoneFlag;
        if (numbers != nullptr) AccumulateDamageNumber(*numbers, poisoned[i], DamageKind::Poison, centre, hit);
      }
      // The hit may have killed or removed the target, so the stats are looked up again instead of
      // trusting the old pointer.
      stats = creatures.CombatStatsOf(id);
      keep = stats != nullptr && stats->health > 0.0f && stats->poisonLeft > 0.0f;
    }
    if (keep) {
      ++i;
    } else {
      // The last id takes this place and `i` does not advance, so that id still gets its tick in
      // this step.
      poisoned[i] = poisoned.back();
      poisoned.pop_back();
    }
  }
}

}  // namespace game
