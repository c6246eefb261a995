#pragma once

// The rarity ladder, the affix pool and the luck tuning of
// equipment/rarity.json.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

struct RarityDef {
  std::string id;
  std::string name;
  uint8_t red = 255;
  uint8_t green = 255;
  uint8_t blue = 255;
  float bonus = 0;
  uint8_t affixes = 0;
  float chance = 0;
  bool glow = false;
  int32_t minDanger = 0;
};

enum class AffixClass : uint8_t { Weapon = 2, Armor = 4, Jewel = 8, Shield = 16 };

struct AffixDef {
  std::string id;
  uint8_t stat = 0;  // row of kAffixStatTable
  float min = 0;
  float max = 0;
  bool ofBase = false;
  uint8_t classMask = 0;
  float weight = 1.0f;
};

struct LevelRarityRow {
  int32_t level = 1;
  uint8_t rarity = 0;
};

struct AffixStatRow {
  std::string_view key;
  bool scaledByRarity;
};

inline constexpr std::array<AffixStatRow, 22> kAffixStatTable = {{
    {"armor", true},
    {"health", true},
    {"regen", true},
    {"damage", true},
    {"attackSpeed", true},
    {"moveSpeed", true},
    {"mana", true},
    {"manaRegen", true},
    {"stamina", true},
    {"critChance", true},
    {"critDamage", true},
    {"dodge", true},
    {"mineSpeed", true},
    {"spellCost", true},
    {"staminaRegen", true},
    {"swimSpeed", true},
    {"resistFire", true},
    {"resistIce", true},
    {"resistLightning", true},
    {"resistPoison", true},
    {"resistShadow", true},
    {"resistHoly", true},
}};

inline constexpr uint32_t kMaxRarities = 8;

struct RarityRules {
  std::vector<RarityDef> rarities;
  std::vector<AffixDef> affixes;
  float luckPerLevel = 0.002f;
  float rankLuck[5] = {0.0f, 0.25f, 0.5f, 1.0f, 2.0f};
  float maxChance = 0.9f;
  uint8_t bossMin = 0;
  uint8_t uniqueMin = 0;
  std::vector<LevelRarityRow> bossMinByLevel;
  std::vector<LevelRarityRow> uniqueMinByLevel;
  float craftLuck = 0;
};

// A rarity's colour in the interface's byte order (red lowest) with that
// alpha; white without rules or beyond the table.
uint32_t RarityUiColour(const RarityRules* rarity, uint32_t index, uint8_t alpha = 255);

// Position of the first rarity with that id; -1 when none.
int32_t FindRarityIndex(const std::vector<RarityDef>& rarities, std::string_view id);

void LoadRarityRules(const std::wstring& path, RarityRules& rules, data::ProblemList& problems);

// The minimum rarity a list of level rows gives at a level (the last row at
// or below it), or `fallback` when the list is empty.
uint8_t MinimumRarityForLevel(const std::vector<LevelRarityRow>& rows, uint8_t fallback, int32_t level);

}  // namespace game
