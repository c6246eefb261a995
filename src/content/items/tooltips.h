/*
 * Declares the functions that put an item's stats, effects and affixes into lines of text, and the
 * one that gathers worn equipment into a single EquipmentTotals. The flat and fraction factors
 * travel as separate arguments, so the two kinds of stat can grow differently with the same
 * upgrade level.
 */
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
float FlatUpgradeFactor(uint32_t level);
float FractionUpgradeFactor(uint32_t level);

struct EquipmentTotals {
  StatBlock stats;
  // Null until set, as is shield. The struct frees neither, so the ItemDef objects must outlive
  // the totals.
  const ItemDef* wings = nullptr;
  uint8_t wingsLevel = 0;
  uint8_t maxLevel = 0;
  const ItemDef* shield = nullptr;
  std::vector<uint32_t> activeSets;
  std::vector<HitEffect> effects;
};

// Changes target in place and only reads source.
void AddScaledStats(StatBlock& target, const StatBlock& source, float flat, float fraction);
void DescribeStatModifiers(const StatBlock& stats, std::vector<std::string>& lines, float flat, float fraction);
std::vector<std::string> StatModifierLines(const StatBlock& stats);
std::string DescribeEffect(const HitEffect& effect);
std::vector<std::string> DescribeAffixes(const RarityRules& rules, const ItemDef& def, const ItemStack& stack);
std::vector<std::string> DescribeFood(const ItemDef& item);
std::vector<std::string> DescribeEquipment(const ItemDef& item, uint8_t level, const std::vector<EquipmentSet>& sets,
                                           const RarityRules& rules, const ItemStack& stack);
EquipmentTotals EquipmentStatTotals(const Inventory& inventory, const ItemRegistry& items,
                                    const std::vector<EquipmentSet>* sets, const ItemStack* held);

}  // namespace game
