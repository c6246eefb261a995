#pragma once

// Rolling a rarity and affixes into a stack, and reading them back as stats.

#include <functional>
#include <string>

#include "content/items/effects.h"
#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "content/items/rarity.h"

namespace game {

// The game's random draw on a state the caller owns: a zero state becomes
// 1359758873 without a step, any other is stepped by xorshift32 (13, 17, 5);
// the draw is (state >> 8) * 2^-24.
inline float RandomUnitFloat(uint32_t& state) {
  if (state == 0) {
    state = 1359758873u;
  } else {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
  }
  return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
}

// Returns a float in [0, 1) each call.
using RandomSource = std::function<float()>;

struct LootOrigin {
  int32_t level = 1;
  uint8_t rank = 0;
  uint8_t boss = 0;
  uint8_t groupSpawned = 0;
};

struct LuckLevel {
  int32_t level = 1;
  uint8_t rank = 0;
};

// 0 for items that can't have a rarity; else 2 weapon, 4 armour, 8 jewel,
// 16 shield.
uint8_t AffixClassOf(const ItemDef& def);
bool CanHaveRarity(const ItemDef& def);

float RarityLuck(const RarityRules& rules, LuckLevel at);

void RollRarityAndAffixes(const RarityRules& rules, const ItemDef& def, ItemStack& stack, int32_t level, uint8_t floor,
                          const RandomSource& random, float luck);
void RollRarityIfEquipment(const RarityRules& rules, const ItemDef& def, ItemStack& stack, int32_t level, uint8_t floor,
                           const RandomSource& random, float luck);

// The floor of a creature drop: boss rows, unique rows, the higher of both.
uint8_t DropRarityFloor(const RarityRules& rules, const LootOrigin& origin);

float* StatFieldByIndex(StatBlock& block, uint32_t stat);
const float* StatFieldByIndex(const StatBlock& block, uint32_t stat);

StatBlock ItemStatsWithAffixes(const RarityRules& rules, const ItemDef& def, const ItemStack& stack);
float AffixValue(const RarityRules& rules, const ItemDef& def, const ItemStack& stack, uint32_t slot);
std::string RarityName(const RarityRules& rules, uint32_t rarity);

}  // namespace game
