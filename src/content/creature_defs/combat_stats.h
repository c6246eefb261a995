#pragma once

// The combat state of every creature, horde unit and of the hero, and the
// three operations that change it on a hit. The hero and the creatures take
// damage by the same rules: everything goes through TakeDamage.

#include "content/creature_defs/combat_rules.h"
#include "core/types.h"

namespace game {

// 0 physical, 1 fire, 2 unavoidable (taken as it comes), 3 ice,
// 4 lightning, 5 poison (never armour), 6 shadow; 7 and above: armour only.
enum class DamageKind : u8 {
  Physical = 0,
  Fire = 1,
  True = 2,
  Ice = 3,
  Lightning = 4,
  Poison = 5,
  Shadow = 6,
};

// Resistance slots, in this order.
enum ResistSlot : u8 { kResistFire, kResistIce, kResistLightning, kResistPoison, kResistShadow, kResistHoly,
                       kResistCount };

struct HitParams {
  f32 amount = 0.0f;
  i32 attackerLevel = 1;
  DamageKind kind = DamageKind::Physical;
  f32 armourPierce = 0.0f;  // share of armour ignored; above 1 ignores it all
};

struct HitResult {
  f32 dealt = 0.0f;
  bool killed = false;
};

struct CombatStats {
  i32 level = 1;
  u8 rank = 0;
  f32 maxHealth = 0.0f;
  f32 health = 0.0f;  // 0 is death
  f32 armor = 0.0f;
  f32 damage = 0.0f;
  f32 regen = 0.0f;
  f32 sinceDamage = 1e9f;
  f32 invulnerable = 0.0f;
  f32 slowFactor = 1.0f;
  f32 slowSeconds = 0.0f;
  f32 frozenSeconds = 0.0f;
  f32 stunSeconds = 0.0f;
  f32 speedFactor = 1.0f;
  u8 chillCount = 0;
  f32 poisonDps = 0.0f;
  f32 poisonLeft = 0.0f;
  i32 poisonLevel = 1;
  f32 dotDps = 0.0f;
  f32 dotSeconds = 0.0f;
  i32 dotLevel = 1;
  DamageKind dotKind = DamageKind::Physical;
  f32 critChance = 0.0f;
  f32 critDamage = 0.0f;
  f32 dodge = 0.0f;
  f32 resist[kResistCount] = {0, 0, 0, 0, 0, 0};  // 1 immune, negative a weakness

  // Nothing changes when the result's dealt is 0.
  HitResult TakeDamage(const HitParams& hit, const CombatRules& rules);
  // A dead target is not healed; non-finite or non-positive amounts do nothing.
  void Heal(f32 amount);
  void ApplyChill(const CombatRules& rules);
};

}  // namespace game
