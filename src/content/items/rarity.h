#pragma once

// The rarity ladder, the affix pool and the luck tuning of
// equipment/rarity.json.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include "core/types.h"

namespace game {

struct RarityDef {
  std::string id;
  std::string name;
  u8 red = 255;
  u8 green = 255;
  u8 blue = 255;
  f32 bonus = 0;
  u8 affixes = 0;
  f32 chance = 0;
  bool glow = false;
  i32 minDanger = 0;
};

enum class AffixClass : u8 { Weapon = 2, Armor = 4, Jewel = 8, Shield = 16 };

struct AffixDef {
  std::string id;
  u8 stat = 0;  // row of kAffixStatTable
  f32 min = 0;
  f32 max = 0;
  bool ofBase = false;
  u8 classMask = 0;
  f32 weight = 1.0f;
};

struct LevelRarityRow {
  i32 level = 1;
  u8 rarity = 0;
};

struct AffixStatRow {
  std::string_view key;
  bool scaledByRarity;
};

inline constexpr std::array<AffixStatRow, 22> kAffixStatTable = {{
    {"armor", true},        {"health", true},      {"regen", true},         {"damage", true},
    {"attackSpeed", true},  {"moveSpeed", true},   {"mana", true},          {"manaRegen", true},
    {"stamina", true},      {"critChance", true},  {"critDamage", true},    {"dodge", true},
    {"mineSpeed", true},    {"spellCost", true},   {"staminaRegen", true},  {"swimSpeed", true},
    {"resistFire", true},   {"resistIce", true},   {"resistLightning", true}, {"resistPoison", true},
    {"resistShadow", true}, {"resistHoly", true},
}};

inline constexpr u32 kMaxRarities = 8;

struct RarityRules {
  std::vector<RarityDef> rarities;
  std::vector<AffixDef> affixes;
  f32 luckPerLevel = 0.002f;
  f32 rankLuck[5] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f};
  f32 maxChance = 0.9f;
  u8 bossMin = 0;
  u8 uniqueMin = 0;
  std::vector<LevelRarityRow> bossMinByLevel;
  std::vector<LevelRarityRow> uniqueMinByLevel;
  f32 craftLuck = 0;
};

// Position of the first rarity with that id; -1 when none.
i32 FindRarityIndex(const std::vector<RarityDef>& rarities, std::string_view id);

void LoadRarityRules(const std::wstring& path, RarityRules& rules, data::ProblemList& problems);

// The minimum rarity a list of level rows gives at a level (the last row at
// or below it), or `fallback` when the list is empty.
u8 MinimumRarityForLevel(const std::vector<LevelRarityRow>& rows, u8 fallback, i32 level);

}  // namespace game
