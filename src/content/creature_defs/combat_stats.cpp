/*
 * Works out how hits, heals and chills change a CombatStats block, and builds scaled blocks.
 * TakeDamage passes the amount through armour, resistance and level difference, each step
 * multiplying what the last one left, and writes to the block only at the end, so a refused hit
 * leaves it untouched.
 */
#include "content/creature_defs/combat_stats.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// The resistance slot a kind is measured against, or -1 for none.
int ResistSlotOf(DamageKind kind) {
  switch (kind) {
    case DamageKind::Fire:
      return kResistFire;
    case DamageKind::Ice:
      return kResistIce;
    case DamageKind::Lightning:
      return kResistLightning;
    case DamageKind::Poison:
      return kResistPoison;
    case DamageKind::Shadow:
      return kResistShadow;
    default:
      return -1;
  }
}

}  // namespace

HitResult CombatStats::TakeDamage(const HitParams& hit, const CombatRules& rules) {
  float amount = hit.amount;
  // Written as !(health > 0) so that a NaN health is refused as well as a dead target.
  if (!(health > 0.0f) || invulnerable > 0.0f || !std::isfinite(amount) || amount <= 0.0f) return {};
  if (hit.kind != DamageKind::True) {
    const float pierce = (std::isfinite(hit.armourPierce) && hit.armourPierce >= 0.0f) ? hit.armourPierce : 0.0f;
    if (hit.kind != DamageKind::Poison && !(pierce > 1.0f)) {
      const float a = armor * (1.0f - pierce);
      if (a > 0.0f) {
        // With the default rules, a level 1 attacker gives k = 100, so 100 armour halves the hit;
        // at level 5 k is 132 and the same armour lets about 57% through.
        const float k = rules.armorConstant * (1.0f + static_cast<float>(std::max(hit.attackerLevel, 1) - 1) *
                                                          rules.levelGrowth * rules.armorScaling);
        amount = amount * k / (k + a);
      }
    }
    const int slot = ResistSlotOf(hit.kind);
    if (slot >= 0 && std::isfinite(resist[slot])) {
      const float r = std::min(resist[slot], rules.resistMax);
      // Weakness stops at double damage: -0.5 gives 1.5 times, -3 still gives 2 times.
      if (r < -1.0f) {
        amount = amount * 2.0f;
      } else {
        amount = amount * (1.0f - r);
      }
    }
    // Widened so that levels far apart cannot overflow the difference.
    const float diff = static_cast<float>(static_cast<int64_t>(hit.attackerLevel) - static_cast<int64_t>(level));
    float factor = 1.0f + diff * rules.levelStep;
    factor = std::clamp(factor, rules.levelMin, rules.levelMax);
    amount = amount * factor;
    if (!(amount > 0.0f)) return {};
  }
  HitResult result;
  result.dealt = std::min(amount, health);
  health = health - result.dealt;
  // A sliver of health left by float rounding counts as death.
  if (health < 0.001f) {
    health = 0.0f;
    result.killed = true;
  }
  sinceDamage = 0.0f;
  return result;
}

void CombatStats::Heal(float amount) {
  if (!(health > 0.0f) || !std::isfinite(amount) || !(amount > 0.0f)) return;
  health = std::min(maxHealth, health + amount);
}

void CombatStats::ApplyChill(const CombatRules& rules) {
  if (!(health > 0.0f)) return;
  // A stronger slow still running keeps its factor; only its time is renewed.
  if (slowFactor > rules.chillSlow || slowSeconds <= 0.0f) slowFactor = rules.chillSlow;
  slowSeconds = rules.chillSeconds;
  // Stops at 255, since the 8-bit counter would otherwise wrap to 0.
  if (chillCount != 255) ++chillCount;
  if (rules.chillsToFreeze > 0 && chillCount >= rules.chillsToFreeze) {
    chillCount = 0;
    frozenSeconds = rules.freezeSeconds;
  }
}

CombatStats ScaleCreatureStats(int32_t level, uint32_t rank, const CombatRules& rules, float health, float armor,
                               float damage, float regen) {
  CombatStats stats;
  stats.level = std::max(level, 1);
  const uint32_t r = rank < kRankCount ? rank : 0;
  stats.rank = static_cast<uint8_t>(r);
  // Level 11 with growth 0.08 gives m = 1.8, so 30 base health at default rank 2 becomes 30 * 1.8
  // * 2.5 = 135.
  const float m = 1.0f + static_cast<float>(stats.level - 1) * rules.levelGrowth;
  const RankMultipliers& k = rules.ranks[r];
  stats.maxHealth = std::max(health * m * k.health, 1.0f);
  stats.health = stats.maxHealth;
  stats.armor = armor * m * k.armor;
  stats.damage = damage * m * k.damage;
  stats.regen = regen * m * k.health;
  return stats;
}

}  // namespace game
