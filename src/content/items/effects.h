#pragma once

// The two small vocabularies every item, set and creature file shares: the
// on-hit / on-crit / when-hurt effects, and the 33 named stat modifiers.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include <cstdint>

namespace game {

enum class EffectTrigger : uint8_t { Hit = 0, Crit = 1, Hurt = 2 };

enum class EffectKind : uint8_t {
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
  uint8_t trigger = 0;  // EffectTrigger
  uint8_t kind = 0;     // EffectKind
  float chance = 1.0f;
  float value = 0.0f;
  float seconds = 0.0f;
  std::string tag;  // only for bonusVs
};

struct EffectKindRow {
  std::string_view word;
  bool onAttack;
  bool onHurt;
  bool hitOnly;  // 'crit' refused
  bool hasValue;
  double min;
  double max;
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
  float armor = 0;
  float health = 0;
  float regen = 0;
  float damage = 0;
  float attackSpeed = 0;
  float moveSpeed = 0;
  float glideFall = 0;
  float glideSpeed = 0;
  float block = 0;
  float blockArc = 0;
  float blockMove = 1.0f;
  float mana = 0;
  float manaRegen = 0;
  float stamina = 0;
  float critChance = 0;
  float critDamage = 0;
  float dodge = 0;
  float mineSpeed = 0;
  float magnet = 0;
  float fly = 0;
  float spellCost = 0;
  float staminaRegen = 0;
  float swimSpeed = 0;
  float light = 0;
  float waterVision = 0;
  float airTime = 0;
  float waterBreathing = 0;
  float resistFire = 0;
  float resistIce = 0;
  float resistLightning = 0;
  float resistPoison = 0;
  float resistShadow = 0;
  float resistHoly = 0;
};

struct StatNameRow {
  std::string_view key;
  float StatBlock::*field;
  double min;
  double max;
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
std::string FormatG(double value);

// Reads an effects array (at most eight). On failure `message` says why and
// the effects read before the bad one stay in the list.
bool ParseEffects(const data::JsonValue& list, std::vector<HitEffect>& effects, std::string& message);

// Sets one stat from one member. The message starts with the key and closes
// the quote the caller's prefix opened.
bool ParseStatName(StatBlock& stats, std::string_view key, const data::JsonValue& value, std::string& message);

}  // namespace game
