#pragma once

// The item rules' part of the start-up content step, and of a session's
// start: which files, in which order, against one problem list.

#include <string>
#include <vector>

#include "content/items/equipment_sets.h"
#include "content/items/furniture.h"
#include "content/items/furniture_items.h"
#include "content/items/item_registry.h"
#include "content/items/loot.h"
#include "content/items/mining.h"
#include "content/items/rarity.h"
#include "content/items/recipes.h"
#include "core/problems.h"

namespace game {

// Kept for the whole run; item ids and recipe indices follow the load order.
struct ItemContent {
  ItemRegistry items;
  RarityRules rarity;
  RecipeBook recipes;
  FurnitureCatalog furniture;
};

// Items, equipment/rarity.json (then the registry's link to it), recipes,
// furniture and its items and recipes. `translate` may be empty.
void LoadItemContent(const std::wstring& modsFolder, ItemContent& content, data::ProblemList& problems,
                     const TranslateFn& translate = {});

// What a play session reads when it starts and keeps until it ends.
struct SessionItemRules {
  std::vector<EquipmentSet> sets;
  MiningRules mining;
  ChestLootRules chestLoot;
  TierList dungeonLoot;
};

void LoadSessionItemRules(const std::wstring& modsFolder, const ItemRegistry& items, SessionItemRules& rules,
                          data::ProblemList& problems);

}  // namespace game
