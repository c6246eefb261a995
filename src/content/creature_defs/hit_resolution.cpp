/*
 * Takes one blow from the offered amount to its last consequence. HitCreature turns away bad
 * amounts and dead or absent targets, works out crit, tag bonus and pierce, and lets the target's
 * CombatStats take the damage. Only damage that lands goes on to the attacker's effects, thorns,
 * numbers, loot and the kill record. What the caller needs afterwards gathers in the HitContext,
 * so its totals run on over several hits of one attack. With a remote-hit callback the damage is
 * tried on a copy and the blow is passed on. CheckRemoteHit is a separate gate for reported hits
 * and changes no state.
 */
#include "content/creature_defs/hit_resolution.h"

#include <algorithm>
#include <cmath>

#include "content/creature_defs/creature_type.h"

namespace game {

namespace {

constexpr CombatRules kDefaultRules{};

// Zone and tick hits closer together than this after the last damage make
// no flinch and do not restart the regeneration wait.
constexpr float kZoneReactGap = 0.5f;

// kNoCreatureType fails the size test like any other stray index, so an unknown type comes back as
// null. The caller then goes without tag bonuses, thorns and loot.
const CreatureType* TypeAt(const HitContext& context, uint32_t index) {
  if (context.types == nullptr || index >= context.types->size()) return nullptr;
  return &(*context.types)[index];
}

// Shoves the body away from the point along the ground. With the body 3 east and 4 north of the
// point, len is 5, so a knock of 5 adds 3 and 4 to the two axes.
void KnockBack(CreatureHitTargets& creatures, int32_t id, Vector3 point, float knock) {
  HitBody body;
  if (!creatures.FindBody(id, body)) return;
  float dx = body.position.x - point.x;
  float dz = body.position.z - point.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  // At almost no distance there is no direction to scale up and the division could be by zero. The
  // tiny offset is then used as it is, which gives next to no shove.
  if (len > 0.01f) {
    dx = dx / len;
    dz = dz / len;
  }
  // Walking creatures are pushed through pushVelocity; horde units, flyers and swimmers have their
  // real velocity changed.
  if (!body.hordeUnit && !body.airOrWater) {
    if (body.pushVelocity == nullptr) return;
    body.pushVelocity->x += dx * knock;
    body.pushVelocity->z += dz * knock;
    return;
  }
  if (body.velocity == nullptr) return;
  body.velocity->x += dx * knock;
  // Flyers and swimmers are lifted a little too; horde units stay on the ground.
  if (!body.hordeUnit) body.velocity->y += 0.3f * knock;
  body.velocity->z += dz * knock;
}

}  // namespace

bool CreatureTypeHasTag(const CreatureType& type, std::string_view tag) {
  // Every four-legged body counts as a beast, whatever its file says.
  if (tag == "beast" && type.style == static_cast<uint8_t>(CreatureStyle::Quadruped)) return true;
  for (const std::string& t : type.tags) {
    if (t == tag) return true;
  }
  return false;
}

HitResult HitCreature(HitContext& context, uint32_t target, float amount, int32_t attackerLevel, DamageKind kind,
                      Vector3 point) {
  // A broken amount is refused before anything is drawn, so a bad report
  // cannot shift the fight's random sequence either.
  if (!std::isfinite(amount) || !(amount > 0.0f)) return {};
  if (context.creatures == nullptr) return {};
  CreatureHitTargets& creatures = *context.creatures;
  const CombatRules& rules = context.rules != nullptr ? *context.rules : kDefaultRules;
  const int32_t id = static_cast<int32_t>(target);

  CombatStats* stats = creatures.CombatStatsOf(id);
  // The negated test also turns away a NaN health.
  if (stats == nullptr || !(stats->health > 0.0f)) return {};
  // Level and rank are read before the damage, so the kill record shows the target as it was when
  // struck.
  const int32_t targetLevel = stats->level;
  const uint8_t targetRank = stats->rank;

  float critMul = 1.0f;
  // The draw depends only on the chance being above 0. An infinite chance still uses up its draw
  // but never crits, and the later draws keep their places.
  if (context.critChance > 0.0f && context.random != nullptr) {
    const float r = RandomUnitFloat(*context.random);
    if (std::isfinite(context.critChance)) {
      const float chance = std::min(context.critChance, rules.critChanceMax);
      if (chance > 0.0f && r < chance) {
        // The bonus adds to the multiplier: a multiplier of 2 with a bonus of 0.5 gives 2.5. A
        // negative or non-finite bonus counts as 0.
        const float bonus = std::isfinite(context.critBonus) ? std::max(0.0f, context.critBonus) : 0.0f;
        critMul = rules.critMultiplier + bonus;
      }
    }
  }
  const bool crit = critMul > 1.0f;

  const CreatureType* type = TypeAt(context, creatures.TypeIndexOf(id));

  // Matching bonuses add up rather than multiply: two of 0.25 give 1.5. With a crit of 2, an
  // amount of 10 then becomes 30.
  float bonus = 1.0f;
  float pierce = 0.0f;
  if (context.attackerEffects != nullptr) {
    // Bonuses against tags and armour pierce are part of the weapon, not a
    // gamble: they never test their chance.
    for (const HitEffect& e : *context.attackerEffects) {
      if (static_cast<EffectTrigger>(e.trigger) != EffectTrigger::Hit) continue;
      const auto k = static_cast<EffectKind>(e.kind);
      if (k == EffectKind::BonusVs) {
        if (type != nullptr && CreatureTypeHasTag(*type, e.tag)) bonus += e.value;
      } else if (k == EffectKind::ArmorPierce) {
        pierce += e.value;
      }
    }
    pierce = std::min(pierce, 1.0f);
  }
  pierce = pierce + context.extraPierce;
  const DamageKind effectiveKind = context.trueDamage != 0 ? DamageKind::True : kind;
  const float effectiveAmount = amount * critMul * bonus;

  // A guest only tries the hit on a copy: the host owns the creature's health.
  const bool remote = static_cast<bool>(context.remoteHit);
  CombatStats copy;
  if (remote) copy = *stats;
  CombatStats& taker = remote ? copy : *stats;
  // Saved before TakeDamage so that a zone hit can be timed against the earlier damage and the old
  // value put back.
  const float sinceBefore = taker.sinceDamage;
  const HitResult taken = taker.TakeDamage({effectiveAmount, attackerLevel, effectiveKind, pierce}, rules);
  // A blow that deals nothing ends here: no report to the host, no effects, no thorns and no crit
  // counted. The crit draw stays spent.
  if (!(taken.dealt > 0.0f)) return {};
  const float dealt = taken.dealt;
  const bool killed = taken.killed;

  bool react = true;
  if (context.zone != 0 && sinceBefore < kZoneReactGap) {
    react = false;
    if (!killed) taker.sinceDamage = sinceBefore;
  }
  // The amount handed over already holds the crit and the tag bonuses, and kind and pierce are the
  // final ones, so the receiver must not add them again.
  if (remote)
    context.remoteHit(target, effectiveAmount, attackerLevel, effectiveKind, pierce, point, context.zone != 0);
  // On a guest the kill shows only in the number and holds back the status
  // reports; the host decides the death, the loot and the kill record.
  const bool localKill = killed && !remote;

  context.lastTarget = target;
  if (crit) ++context.critCount;

  if (context.attackerEffects != nullptr) {
    // Kept for comparison, since a status goes out only when a time grew. A stun of 1 second on a
    // target with 2 left changes nothing and reports nothing.
    const float stunBefore = stats->stunSeconds;
    const float slowBefore = stats->slowSeconds;
    RandomSource draw;
    if (context.random != nullptr) {
      uint32_t* state = context.random;
      draw = [state]() { return RandomUnitFloat(*state); };
    }
    // The effects work on the target's real stats even when the damage went to a copy. Passing
    // localKill means a lethal try on a guest still takes the path for living targets.
    const HitEffectsOutcome fx =
        ApplyHitEffects(*stats, *context.attackerEffects, localKill, crit, attackerLevel, draw, dealt);
    if (context.status && !killed) {
      if (stats->stunSeconds > stunBefore) context.status(target, StatusKind::Stun, stats->stunSeconds, 0.0f);
      if (stats->slowSeconds > slowBefore) {
        context.status(target, StatusKind::Slow, stats->slowSeconds, stats->slowFactor);
      }
    }
    context.lifeStealGathered += fx.heal;
    if (fx.knock > 0.0f) KnockBack(creatures, id, point, fx.knock);
    if (fx.fired && context.markedTargets != nullptr) {
      std::vector<uint32_t>& marked = *context.markedTargets;
      // A target is listed once, however many blows of the attack catch it.
      if (std::find(marked.begin(), marked.end(), target) == marked.end()) marked.push_back(target);
    }
  }

  if (type != nullptr) {
    for (const HitEffect& e : type->effects) {
      if (static_cast<EffectTrigger>(e.trigger) != EffectTrigger::Hurt) continue;
      if (static_cast<EffectKind>(e.kind) != EffectKind::Thorns) continue;
      // A certain entry takes no draw, while any lower chance takes one when there is a random
      // state. Thorns also answer a killing blow.
      if (e.chance >= 1.0f) {
        context.thornsGathered += e.value;
      } else if (context.random != nullptr) {
        if (RandomUnitFloat(*context.random) < e.chance) context.thornsGathered += e.value;
      }
    }
  }

  Vector3 centre;
  creatures.CenterOf(id, centre);
  if (context.damageDealt) context.damageDealt(target, dealt, centre);
  if (context.damageNumbers != nullptr) {
    DamageNumber n;
    n.position = centre;
    n.amount = dealt;
    n.lifetime = kDamageNumberSeconds;
    n.kind = static_cast<uint8_t>(kind);
    n.killed = killed ? 1 : 0;
    n.crit = crit ? 1 : 0;
    context.damageNumbers->push_back(n);
  }

  const bool push = context.zone == 0;
  // Loot and the kill record come before the reaction: both still look the target up by its id,
  // and the reaction removes a killed horde unit.
  if (localKill) {
    if ((context.drop || context.loot) && type != nullptr) RollCreatureLoot(context, target, *type, centre);
    if (context.kills != nullptr) {
      context.kills->push_back({target, creatures.TypeIndexOf(id), targetLevel, targetRank, centre});
    }
    creatures.ReactToCreatureHit(id, point, true, push);
  } else if (react && !(remote && context.zone != 0)) {
    creatures.ReactToCreatureHit(id, point, false, push);
  }
  return {dealt, localKill};
}

// With a weaponMax of 100, a claim of 120 is refused outright, not cut to 100. The cap matters
// only for larger limits: 2000000 under a limit of 3000000 becomes 1000000.
std::optional<CheckedRemoteHit> CheckRemoteHit(float amount, int32_t level, float weaponMax, uint8_t kind) {
  if (!std::isfinite(amount) || !(amount > 0.0f)) return std::nullopt;
  // A NaN limit would make the comparison false and let any amount through, so it is tested for
  // first.
  if (!std::isfinite(weaponMax) || amount > weaponMax) return std::nullopt;
  CheckedRemoteHit hit;
  hit.amount = std::min(amount, kRemoteHitAmountCap);
  hit.attackerLevel = std::clamp(level, 1, kMaxAttackerLevel);
  constexpr uint8_t kKnownKinds = 7;
  hit.kind = kind < kKnownKinds ? static_cast<DamageKind>(kind) : DamageKind::Physical;
  return hit;
}

}  // namespace game
