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
inline f32 RandomUnitFloat(u32& state) {
  if (state == 0) {
    state = 1359758873u;
  } else {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
  }
  return static_cast<f32>(state >> 8) * (1.0f / 16777216.0f);
}

// Returns a float in [0, 1) each call.
using RandomSource = std::function<f32()>;

struct LootOrigin {
  i32 level = 1;
  u8 rank = 0;
  u8 boss = 0;
  u8 groupSpawned = 0;
};

struct LuckLevel {
  i32 level = 1;
  u8 rank = 0;
};

// 0 for items that can't have a rarity; else 2 weapon, 4 armour, 8 jewel,
// 16 shield.
u8 AffixClassOf(const ItemDef& def);
bool CanHaveRarity(const ItemDef& def);

f32 RarityLuck(const RarityRules& rules, LuckLevel at);

void RollRarityAndAffixes(const RarityRules& rules, const ItemDef& def, ItemStack& stack, i32 level, u8 floor,
                          const RandomSource& random, f32 luck);
void RollRarityIfEquipment(const RarityRules& rules, const ItemDef& def, ItemStack& stack, i32 level, u8 floor,
                           const RandomSource& random, f32 luck);

// The floor of a creature drop: boss rows, unique rows, the higher of both.
u8 DropRarityFloor(const RarityRules& rules, const LootOrigin& origin);

f32* StatFieldByIndex(StatBlock& block, u32 stat);
const f32* StatFieldByIndex(const StatBlock& block, u32 stat);

StatBlock ItemStatsWithAffixes(const RarityRules& rules, const ItemDef& def, const ItemStack& stack);
f32 AffixValue(const RarityRules& rules, const ItemDef& def, const ItemStack& stack, u32 slot);
std::string RarityName(const RarityRules& rules, u32 rarity);

}  // namespace game
