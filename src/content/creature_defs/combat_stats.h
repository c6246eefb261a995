#pragma once

// The combat state of every creature, horde unit and of the hero, and the
// three operations that change it on a hit. The hero and the creatures take
// damage by the same rules: everything goes through TakeDamage.

#include "content/creature_defs/combat_rules.h"
#include <cstdint>

namespace game {

// 0 physical, 1 fire, 2 unavoidable (taken as it comes), 3 ice,
// 4 lightning, 5 poison (never armour), 6 shadow; 7 and above: armour only.
enum class DamageKind : uint8_t {
  Physical = 0,
  Fire = 1,
  True = 2,
  Ice = 3,
  Lightning = 4,
  Poison = 5,
  Shadow = 6,
};

// Resistance slots, in this order.
enum ResistSlot : uint8_t {
  kResistFire,
  kResistIce,
  kResistLightning,
  kResistPoison,
  kResistShadow,
  kResistHoly,
  kResistCount
};

struct HitParams {
  float amount = 0.0f;
  int32_t attackerLevel = 1;
  DamageKind kind = DamageKind::Physical;
  float armourPierce = 0.0f;  // share of armour ignored; above 1 ignores it all
};

struct HitResult {
  float dealt = 0.0f;
  bool killed = false;
};

struct CombatStats {
  int32_t level = 1;
  uint8_t rank = 0;
  float maxHealth = 0.0f;
  float health = 0.0f;  // 0 is death
  float armor = 0.0f;
  float damage = 0.0f;
  float regen = 0.0f;
  float sinceDamage = 1e9f;
  float invulnerable = 0.0f;
  float slowFactor = 1.0f;
  float slowSeconds = 0.0f;
  float frozenSeconds = 0.0f;
  float stunSeconds = 0.0f;
  float speedFactor = 1.0f;
  uint8_t chillCount = 0;
  float poisonDps = 0.0f;
  float poisonLeft = 0.0f;
  int32_t poisonLevel = 1;
  float dotDps = 0.0f;
  float dotSeconds = 0.0f;
  int32_t dotLevel = 1;
  DamageKind dotKind = DamageKind::Physical;
  float critChance = 0.0f;
  float critDamage = 0.0f;
  float dodge = 0.0f;
  float resist[kResistCount] = {0, 0, 0, 0, 0, 0};  // 1 immune, negative a weakness

  // Nothing changes when the result's dealt is 0.
  HitResult TakeDamage(const HitParams& hit, const CombatRules& rules);
  // A dead target is not healed; non-finite or non-positive amounts do nothing.
  void Heal(float amount);
  void ApplyChill(const CombatRules& rules);
};

// A fresh block for a level (at least 1) and rank (above 4 counts as 0):
// the base values grow by levelGrowth per level past the first and by the
// rank's multipliers; health starts full and is at least 1.
CombatStats ScaleCreatureStats(int32_t level, uint32_t rank, const CombatRules& rules, float health, float armor,
                               float damage, float regen);

}  // namespace game
