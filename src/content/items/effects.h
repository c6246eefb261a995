#pragma once

// The two small vocabularies every item, set and creature file shares: the
// on-hit / on-crit / when-hurt effects, and the 33 named stat modifiers.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/types.h"

namespace game {

enum class EffectTrigger : u8 { Hit = 0, Crit = 1, Hurt = 2 };

enum class EffectKind : u8 {
  Bleed = 0,
  Burn = 1,
  Poison = 2,
  Stun = 3,
  Slow = 4,
  Knockback = 5,
  Lifesteal = 6,
  BonusVs = 7,
  ArmorPierce = 8,
  Thorns = 9,
  GuardRanged = 10,
};

struct HitEffect {
  u8 trigger = 0;  // EffectTrigger
  u8 kind = 0;     // EffectKind
  f32 chance = 1.0f;
  f32 value = 0.0f;
  f32 seconds = 0.0f;
  std::string tag;  // only for bonusVs
};

struct EffectKindRow {
  std::string_view word;
  bool onAttack;
  bool onHurt;
  bool hitOnly;  // 'crit' refused
  bool hasValue;
  f64 min;
  f64 max;
  bool needsSeconds;
};

inline constexpr std::array<EffectKindRow, 11> kEffectKindTable = {{
    {"bleed", true, false, false, true, 0.01, 5, true},
    {"burn", true, false, false, true, 0.01, 5, true},
    {"poison", true, false, false, true, 0.01, 5, true},
    {"stun", true, false, false, false, 0, 0, true},
    {"slow", true, false, false, true, 0.05, 0.95, true},
    {"knockback", true, false, false, true, 0.5, 40, false},
    {"lifesteal", true, false, false, true, 0.01, 1, false},
    {"bonusVs", true, false, true, true, 0.01, 10, false},
    {"armorPierce", true, false, true, true, 0.01, 1, false},
    {"thorns", false, true, false, true, 0.1, 100000, false},
    {"guardRanged", false, true, false, true, 0.01, 0.8, false},
}};

// The wearer's stat modifiers. Field order is fixed: tooltips, set bonuses
// and affixes walk them in this order.
struct StatBlock {
  f32 armor = 0;
  f32 health = 0;
  f32 regen = 0;
  f32 damage = 0;
  f32 attackSpeed = 0;
  f32 moveSpeed = 0;
  f32 glideFall = 0;
  f32 glideSpeed = 0;
  f32 block = 0;
  f32 blockArc = 0;
  f32 blockMove = 1.0f;
  f32 mana = 0;
  f32 manaRegen = 0;
  f32 stamina = 0;
  f32 critChance = 0;
  f32 critDamage = 0;
  f32 dodge = 0;
  f32 mineSpeed = 0;
  f32 magnet = 0;
  f32 fly = 0;
  f32 spellCost = 0;
  f32 staminaRegen = 0;
  f32 swimSpeed = 0;
  f32 light = 0;
  f32 waterVision = 0;
  f32 airTime = 0;
  f32 waterBreathing = 0;
  f32 resistFire = 0;
  f32 resistIce = 0;
  f32 resistLightning = 0;
  f32 resistPoison = 0;
  f32 resistShadow = 0;
  f32 resistHoly = 0;
};

struct StatNameRow {
  std::string_view key;
  f32 StatBlock::*field;
  f64 min;
  f64 max;
};

inline constexpr std::array<StatNameRow, 33> kStatNameTable = {{
    {"armor", &StatBlock::armor, 0, 100000},
    {"health", &StatBlock::health, 0, 100000},
    {"regen", &StatBlock::regen, 0, 10000},
    {"damage", &StatBlock::damage, -0.9, 5},
    {"attackSpeed", &StatBlock::attackSpeed, -0.9, 5},
    {"moveSpeed", &StatBlock::moveSpeed, -0.9, 5},
    {"glideFall", &StatBlock::glideFall, 0.5, 20},
    {"glideSpeed", &StatBlock::glideSpeed, 0.2, 5},
    {"block", &StatBlock::block, 0.05, 1},
    {"blockArc", &StatBlock::blockArc, 10, 360},
    {"blockMove", &StatBlock::blockMove, 0.1, 1},
    {"mana", &StatBlock::mana, 0, 100000},
    {"manaRegen", &StatBlock::manaRegen, 0, 10000},
    {"stamina", &StatBlock::stamina, 0, 100000},
    {"critChance", &StatBlock::critChance, 0, 1},
    {"critDamage", &StatBlock::critDamage, 0, 10},
    {"dodge", &StatBlock::dodge, 0, 0.95},
    {"mineSpeed", &StatBlock::mineSpeed, 0, 5},
    {"magnet", &StatBlock::magnet, 0, 32},
    {"fly", &StatBlock::fly, 0, 1},
    {"spellCost", &StatBlock::spellCost, 0, 0.8},
    {"staminaRegen", &StatBlock::staminaRegen, 0, 5},
    {"swimSpeed", &StatBlock::swimSpeed, 0, 5},
    {"light", &StatBlock::light, 0, 32},
    {"waterVision", &StatBlock::waterVision, 0, 200},
    {"airTime", &StatBlock::airTime, 0, 3600},
    {"waterBreathing", &StatBlock::waterBreathing, 0, 1},
    {"resistFire", &StatBlock::resistFire, -1, 1},
    {"resistIce", &StatBlock::resistIce, -1, 1},
    {"resistLightning", &StatBlock::resistLightning, -1, 1},
    {"resistPoison", &StatBlock::resistPoison, -1, 1},
    {"resistShadow", &StatBlock::resistShadow, -1, 1},
    {"resistHoly", &StatBlock::resistHoly, -1, 1},
}};

// "%g" as the C library prints it; the range messages use it.
std::string FormatG(f64 value);

// Reads an effects array (at most eight). On failure `message` says why and
// the effects read before the bad one stay in the list.
bool ParseEffects(const data::JsonValue& list, std::vector<HitEffect>& effects, std::string& message);

// Sets one stat from one member. The message starts with the key and closes
// the quote the caller's prefix opened.
bool ParseStatName(StatBlock& stats, std::string_view key, const data::JsonValue& value,
                   std::string& message);

}  // namespace game
