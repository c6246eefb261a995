#pragma once

// Recipes and crafting stations.

#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

enum class CraftingStation : uint8_t {
  Hand = 0,
  Workbench = 1,
  Forge = 2,
  Anvil = 3,
  Cauldron = 4,
  Loom = 5,
  RunicForge = 6,
  ElvenForge = 7,
  TitanAnvil = 8,
  CreationAltar = 9,
  Campfire = 10,
  CookingPot = 11,
  Oven = 12,
  Barrel = 13,
};

struct StationRow {
  std::string_view word;
  uint8_t block;  // the block that stands for the station; 0 for bare hands
};

inline constexpr StationRow kStationTable[] = {
    {"hand", 0},      {"workbench", 29},    {"forge", 30},        {"anvil", 54},        {"cauldron", 55},
    {"loom", 56},     {"runic_forge", 117}, {"elven_forge", 118}, {"titan_anvil", 160}, {"creation_altar", 161},
    {"campfire", 58}, {"cooking_pot", 194}, {"oven", 195},        {"barrel", 196},
};
inline constexpr uint32_t kStationCount = static_cast<uint32_t>(std::size(kStationTable));

// True for the thirteen blocks that stand for stations.
bool IsStationBlock(uint8_t block);

bool ParseStation(std::string_view word, CraftingStation& station);

struct RecipeIngredient {
  uint16_t item = 65535;
  uint16_t count = 1;
};

struct Recipe {
  std::string id;
  std::string name;
  uint16_t result = 65535;
  uint16_t count = 1;
  uint8_t station = 0;
  std::vector<RecipeIngredient> ingredients;
  bool buildsStation = false;
  bool hiddenUntilFirstIngredient = false;
};

inline constexpr uint32_t kMaxIngredients = 9;
inline constexpr uint32_t kMaxIngredientCount = 999;

struct RecipeBook {
  std::vector<Recipe> recipes;
  // recipe id -> index, first definition wins; kept by Add.
  std::unordered_map<std::string, uint32_t> index;

  bool Has(std::string_view id) const { return index.find(std::string(id)) != index.end(); }
  void Add(Recipe&& recipe);
};

void LoadRecipes(RecipeBook& book, const std::wstring& folder, const ItemRegistry& items, data::ProblemList& problems);

// How many of the item the inventory holds in plain stacks (no rarity, no
// affix; the upgrade level does not matter).
uint32_t CountPlainItems(const Inventory& inventory, uint16_t item);
// Takes up to `count` of the item from plain stacks, the last slot first (a
// rare or affixed stack is never spent); returns how many were missing.
uint64_t TakePlainItems(Inventory& inventory, uint16_t item, uint64_t count);

}  // namespace game
