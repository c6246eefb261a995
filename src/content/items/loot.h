#pragma once

// Chest and dungeon loot tables, and the fill of a container from them.

#include <string>
#include <unordered_map>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "core/problems.h"

namespace game {

struct LootEntry {
  uint16_t item = 65535;
  uint16_t min = 1;
  uint16_t max = 1;
  float chance = 1.0f;
};

struct LevelTier {
  int32_t maxLevel = 1;
  std::vector<LootEntry> items;
};

using TierList = std::vector<LevelTier>;

struct ChestLootRules {
  std::unordered_map<std::string, TierList> tables;
  std::unordered_map<std::string, std::string> structures;
  std::unordered_map<std::string, std::string> factions;
  std::unordered_map<std::string, std::vector<LootEntry>> exclusive;
  std::string defaultTable = "ruin";
  std::string underwaterTable = "shipwreck";
};

void LoadChestLoot(ChestLootRules& rules, const std::wstring& path, const ItemRegistry& registry,
                   data::ProblemList& problems);
void LoadDungeonLoot(TierList& tiers, const std::wstring& path, const ItemRegistry& registry,
                     data::ProblemList& problems);

TierList ParseLevelTiers(const data::JsonValue& array, const std::string& label, const ItemRegistry& registry,
                         data::ProblemList& problems);
std::vector<LootEntry> ParseLootEntries(const data::JsonValue& array, const std::string& label,
                                        const ItemRegistry& registry, data::ProblemList& problems);

// The first tier whose maxLevel reaches the level, else the last; null for
// an empty list.
const LevelTier* PickLevelTier(const TierList& tiers, int32_t level);

// Fills empty slots from the entries with the caller's generator; returns
// the number of stacks placed.
uint32_t RollLoot(const std::vector<LootEntry>& entries, std::vector<ItemStack>& slots, uint32_t& state);

}  // namespace game
