#pragma once

// What things are worth. Every item gets a base price in copper once per
// session, from economy/prices.json, the item definitions, the recipes, the
// creatures' loot lists and the mining grades of blocks; the book then
// answers what one item of a stack is worth, what a merchant pays for it and
// what the player pays for it at a markup. It also knows the three coins.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/items/item_stack.h"
#include "core/json.h"
#include "core/problems.h"

namespace game {

struct ItemRegistry;
struct RecipeBook;
struct CreatureType;

inline constexpr uint16_t kNoCoin = 65535;

struct PriceFix {
  uint16_t item = 0;
  float price = 0.0f;
};

struct PriceRules {
  float craftMarkup = 1.15f;                                       // on the summed ingredient prices of a recipe
  float buyRate = 1.0f;                                            // a merchant's markup when the player buys
  float sellRate = 0.25f;                                          // the share of the value a merchant pays
  float lootBase = 4.0f;                                           // price factor for what creatures drop
  float lootExp = 1.25f;                                           // exponent on the lowest level that drops it
  std::array<float, 7> gradePrice = {1, 3, 10, 30, 90, 280, 850};  // by mining grade 0..VI
  std::array<float, 5> categoryPrice = {2, 1, 15, 20, 20};         // material, block, tool, weapon, equipment
  float upgradePerLevel = 0.25f;                                   // share of the base price added per upgrade level
  std::vector<float> rarityMult = {1, 2.5f, 6, 15, 40, 120};       // common first
  std::vector<PriceFix> items;                                     // fixed prices, first one wins
  uint32_t coinRatio = 100;                                        // copper per silver, silver per gold
  uint16_t copperCoin = kNoCoin;
  uint16_t silverCoin = kNoCoin;
  uint16_t goldCoin = kNoCoin;

  bool IsCoin(uint16_t id) const { return id == copperCoin || id == silverCoin || id == goldCoin; }
};

// Where a price came from. Merchants leave loot and category prices out of
// their trade goods.
enum class PriceSource : uint8_t { None = 0, Recipe = 1, Table = 2, Loot = 3, Grade = 4, Category = 5, Coin = 6 };

// The place a data file's warnings name and the list they go to.
struct DataWarningContext {
  std::string label;  // "economy/prices.json"
  data::ProblemList* problems = nullptr;
};

// Appends "<label>: <message>".
void FormatDataWarning(const DataWarningContext& context, std::string_view message);

// A member within [min, max] replaces `out`; an absent one changes nothing;
// anything else keeps `out` and reports "<prefix>'<key>' debe estar entre
// <min> y <max>; se usa el valor por defecto" (bounds as %g prints them).
void NumberOrDefault(const DataWarningContext& context, const data::JsonValue& object, std::string_view key, float& out,
                     std::string_view prefix, double min, double max);

// Reads economy/prices.json over the defaults and looks the coins up. A
// missing file keeps the defaults silently; never fails.
void LoadPriceRules(const std::wstring& path, const ItemRegistry& items, PriceRules& rules,
                    data::ProblemList& problems);

// For each item id, the lowest level (at least 1) of the creature types
// whose loot list holds it; 0 when no creature drops it.
std::vector<int32_t> LowestLootLevels(const std::vector<CreatureType>& types, uint32_t itemCount);

struct PriceBook {
  PriceRules rules;
  std::vector<float> price;     // per item id; -1 while not worked out
  std::vector<uint8_t> source;  // PriceSource per item id

  void Build(const ItemRegistry& items, const RecipeBook& recipes, const PriceRules& priceRules,
             const std::vector<int32_t>& lootLevels, const std::array<uint8_t, 256>& blockGrades);

  // What ONE item of the stack is worth, in copper.
  float Value(const ItemStack& stack) const;
  // What a merchant pays for one item; 0 for coins and what is worth less
  // than half a copper at the sell rate.
  int64_t SellPrice(const ItemStack& stack) const;
  // What the player pays for one item at that markup; at least 1 for
  // anything worth more than nothing.
  int64_t BuyPrice(const ItemStack& stack, float markup) const;
};

}  // namespace game
