#pragma once

// Merchants are counters: furniture whose id begins with merchant_counter.
// What a counter sells is worked out from economy/merchants.json, the price
// book, the recipes, the rarity rules and the danger level at the counter,
// and depends only on its block position, the day, the restock period and
// its class (the id after "merchant_counter_"), so every visit on one day
// sees the same goods. Purchases lower the remaining counts until the day
// changes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/items/item_stack.h"
#include "core/problems.h"
#include "core/vector.h"

namespace game {

struct ItemRegistry;
struct RecipeBook;
struct RarityRules;
struct PriceBook;

// Gear kinds a trade may offer, as the affix classes number them.
inline constexpr uint8_t kGearWeapon = 2;
inline constexpr uint8_t kGearArmor = 4;
inline constexpr uint8_t kGearJewel = 8;
inline constexpr uint8_t kGearShield = 16;

enum class MerchantGoods : uint8_t { None = 0, Food = 1, Materials = 2 };

// One class of counter ("weapons", "food" ...).
struct MerchantTrade {
  std::string name;
  uint8_t gearClasses = 0;  // kGear* bits
  uint32_t gear = 0;        // gear pieces offered
  uint8_t goods = 0;        // MerchantGoods
  uint32_t count = 0;       // trade goods offered
  uint16_t stock = 20;      // of each trade good
};

inline constexpr uint32_t kStationZoneSlots = 16;

struct MerchantRules {
  std::vector<uint16_t> provisions;  // what every general merchant sells
  uint16_t provisionStock = 20;
  uint32_t gearCount = 6;                                        // gear pieces of a general merchant
  std::vector<int32_t> zoneLevels = {1, 12, 45, 110, 220, 380};  // danger at which each zone begins
  // Per crafting station, the zone whose merchants sell what it makes; 0 never.
  std::array<uint8_t, kStationZoneSlots> stationZone = {0, 1, 2, 2, 0, 1, 3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
  float gearLuck = 0.0f;
  float restockDays = 1.0f;
  std::vector<MerchantTrade> trades;
  std::vector<float> goodsMaxPrice = {40, 160, 640, 2560, 10240, 40960};  // per zone
};

// Reads mods/economy/merchants.json over the defaults; never fails.
void LoadMerchantRules(const std::wstring& path, const ItemRegistry& items, MerchantRules& rules,
                       data::ProblemList& problems);

// The zone of a danger level: the number of zone levels reached, at least 1.
uint32_t ZoneOfLevel(const std::vector<int32_t>& zoneLevels, int32_t level);

struct StockLine {
  ItemStack item;      // count 1; gear may carry a rarity and affixes
  uint64_t price = 0;  // copper per item
  uint16_t remaining = 0;
};

struct MerchantStockEntry {
  int32_t day = -1;
  std::vector<StockLine> lines;
};

// Per counter, keyed by MerchantStockKey; lives for the session.
using MerchantStockCache = std::unordered_map<uint64_t, MerchantStockEntry>;

uint64_t MerchantStockKey(const Vector3i& counter);

// The seed of a counter's draws for one restock period.
uint32_t MerchantStockSeed(const Vector3i& counter, uint32_t day, float restockDays);

// The merchants' own random source: a linear congruential step per draw.
struct MerchantRandom {
  uint32_t state = 0;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) * (1.0f / 16777216.0f);
  }
};

struct MerchantStockContext {
  Vector3i counter;
  std::string_view className;  // after "merchant_counter_"; empty for a plain counter
  int32_t dangerLevel = 1;     // at the counter's centre
  uint32_t day = 0;
  MerchantStockCache* cache = nullptr;
  const MerchantRules* rules = nullptr;
  const ItemRegistry* items = nullptr;
  const RecipeBook* recipes = nullptr;
  const PriceBook* book = nullptr;
  const RarityRules* rarity = nullptr;
};

// The counter's lines for today, built on the first look of a day;
// purchases lower `remaining` in place.
std::vector<StockLine>& ListMerchantStock(const MerchantStockContext& context);

}  // namespace game
