/*
 * Holds the prices that come out of the shipped mods against what players may expect of them. The
 * tests share one economy, loaded at the first call of Get(), and only read it. They go from the
 * rules to the result: the rates and fixed prices, the three coins, a sweep over the whole item
 * registry, and chains of items that must rise in price. Item numbers index the book's price and
 * source lists, so an id is looked up and checked against Count() before it is used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include <string>

#include "content/items/item_content.h"
#include "core/paths.h"
#include "economy/prices.h"
#include "economy/shipped_economy.h"

namespace game {
namespace {

// The shipped mods priced the way a session prices them.
using ShippedPrices = test::ShippedEconomy;
const ShippedPrices& Get() { return test::Economy(); }

// The file writes every rate out at its default value and adds fixed
// prices of its own, all of which load without a word.
TEST(ShippedPrices, TheFileLoadsCleanWithTheDefaultRates) {
  const ShippedPrices& s = Get();
  for (const std::string& p : s.contentProblems) ADD_FAILURE() << p;
  for (const std::string& p : s.problems) ADD_FAILURE() << p;
  // Default-constructed rules carry the built-in rates, so changing a rate in the file or in the
  // struct alone fails here.
  const PriceRules defaults;
  EXPECT_EQ(s.rules.craftMarkup, defaults.craftMarkup);
  EXPECT_EQ(s.rules.buyRate, defaults.buyRate);
  EXPECT_EQ(s.rules.sellRate, defaults.sellRate);
  EXPECT_EQ(s.rules.lootBase, defaults.lootBase);
  EXPECT_EQ(s.rules.lootExp, defaults.lootExp);
  EXPECT_EQ(s.rules.upgradePerLevel, defaults.upgradePerLevel);
  EXPECT_EQ(s.rules.coinRatio, defaults.coinRatio);
  EXPECT_EQ(s.rules.gradePrice, defaults.gradePrice);
  EXPECT_EQ(s.rules.categoryPrice, defaults.categoryPrice);
  EXPECT_EQ(s.rules.rarityMult, defaults.rarityMult);
  // Each fixed price must also be the one the book settled on, which its recorded source shows.
  EXPECT_GE(s.rules.items.size(), 10u);
  for (const PriceFix& fix : s.rules.items)
    EXPECT_EQ(s.book.source[fix.item], static_cast<uint8_t>(PriceSource::Table)) << fix.item;
}

TEST(ShippedPrices, CoinsAreWorthOneHundredAndTenThousandCopper) {
  const ShippedPrices& s = Get();
  const ItemRegistry& items = s.content.items;
  struct Case {
    const char* id;
    float price;
  };
  for (const Case& c : {Case{"copper_coin", 1}, Case{"silver_coin", 100}, Case{"gold_coin", 10000}}) {
    const uint32_t id = items.FindById(c.id);
    // An unknown id comes back as a number not below Count(); stopping here keeps the lookups
    // below inside the lists.
    ASSERT_LT(id, items.Count()) << c.id;
    EXPECT_EQ(s.book.price[id], c.price) << c.id;
    EXPECT_EQ(s.book.source[id], static_cast<uint8_t>(PriceSource::Coin)) << c.id;
  }
}

TEST(ShippedPrices, EveryItemIsWorthSomethingFinite) {
  const ShippedPrices& s = Get();
  // The loop indexes by item number, so a book of another length has to end the test first.
  ASSERT_EQ(s.book.price.size(), s.content.items.Count());
  for (uint32_t i = 0; i < s.content.items.Count(); ++i) {
    const std::string& id = s.content.items.Get(i)->id;
    EXPECT_TRUE(std::isfinite(s.book.price[i])) << id;
    EXPECT_GT(s.book.price[i], 0.0f) << id;
    EXPECT_LT(s.book.price[i], 1e6f) << id;
    EXPECT_NE(s.book.source[i], static_cast<uint8_t>(PriceSource::None)) << id;
  }
}

// Better materials cost more, tier after tier, and what only a dragon gives
// is not sold for a handful of copper.
TEST(ShippedPrices, TiersAreDearerOneAfterTheOther) {
  const ShippedPrices& s = Get();
  // ASSERT macros cannot be used in a lambda that returns a value, so an unknown id is reported
  // and priced 0 instead of being read past the end.
  auto price = [&](const char* id) {
    const uint32_t i = s.content.items.FindById(id);
    EXPECT_LT(i, s.content.items.Count()) << id;
    return i < s.content.items.Count() ? s.book.price[i] : 0.0f;
  };
  const std::vector<std::vector<const char*>> kLadders = {
      {"wooden_pickaxe", "stone_pickaxe", "iron_pickaxe", "bronze_pickaxe", "mithril_pickaxe", "adamantite_pickaxe",
       "astral_pickaxe"},
      {"wooden_sword", "stone_sword", "iron_sword", "bronze_sword", "mithril_sword", "adamantite_sword",
       "astral_sword"},
      {"mithril_chest", "adamantite_chest", "astral_chest", "dragon_chest"},
      {"carp", "salmon", "pufferfish", "lava_eel", "golden_koi"},
      {"feather_wings", "dragon_wings", "archangel_wings"},
  };
  // Each rung is compared with the one before it, and strictly: two equal prices fail as well.
  for (const std::vector<const char*>& ladder : kLadders)
    for (size_t i = 1; i < ladder.size(); ++i)
      EXPECT_LT(price(ladder[i - 1]), price(ladder[i])) << ladder[i - 1] << " < " << ladder[i];
  // In copper, so at least ten silver coins.
  EXPECT_GE(price("dragon_scale"), 1000.0f);
}

}  // namespace
}  // namespace game
