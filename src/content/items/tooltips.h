#pragma once

// The Spanish lines of an item's tooltip, and the totals of worn equipment.

#include <string>
#include <vector>

#include "content/items/effects.h"
#include "content/items/equipment_sets.h"
#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "content/items/rarity.h"

namespace game {

// Upgrade factors of level L: flat (armour, health...) and fraction.
f32 FlatUpgradeFactor(u32 level);
f32 FractionUpgradeFactor(u32 level);

struct EquipmentTotals {
  StatBlock stats;
  const ItemDef* wings = nullptr;
  u8 wingsLevel = 0;
  u8 maxLevel = 0;
  const ItemDef* shield = nullptr;
  std::vector<u32> activeSets;
  std::vector<HitEffect> effects;
};

void AddScaledStats(StatBlock& target, const StatBlock& source, f32 flat, f32 fraction);
void DescribeStatModifiers(const StatBlock& stats, std::vector<std::string>& lines, f32 flat, f32 fraction);
std::vector<std::string> StatModifierLines(const StatBlock& stats);
std::string DescribeEffect(const HitEffect& effect);
std::vector<std::string> DescribeAffixes(const RarityRules& rules, const ItemDef& def, const ItemStack& stack);
std::vector<std::string> DescribeFood(const ItemDef& item);
std::vector<std::string> DescribeEquipment(const ItemDef& item, u8 level, const std::vector<EquipmentSet>& sets,
                                           const RarityRules& rules, const ItemStack& stack);
EquipmentTotals EquipmentStatTotals(const Inventory& inventory, const ItemRegistry& items,
                                    const std::vector<EquipmentSet>* sets, const ItemStack* held);

}  // namespace game
