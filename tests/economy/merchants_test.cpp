// The merchants' rules and what a counter has in stock on a day.
#include "economy/merchants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "economy/economy_fixture.h"

namespace game {
namespace {

using test::Market;

struct MerchantFile : ::testing::Test {
  test::DataFile file;
  Market m;
  data::ProblemList problems;
  MerchantRules rules;
  void Load(const std::string& text) {
    problems.clear();
    LoadMerchantRules(file.Write(L"merchants.json", text), m.items, rules, problems);
  }
};

TEST_F(MerchantFile, AMissingFileKeepsTheDefaults) {
  rules.gearCount = 1;
  LoadMerchantRules(file.folder / L"nada.json", m.items, rules, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(rules.gearCount, 6u);
  EXPECT_EQ(rules.provisionStock, 20u);
  EXPECT_EQ(rules.zoneLevels, (std::vector<int32_t>{1, 12, 45, 110, 220, 380}));
  EXPECT_EQ(rules.goodsMaxPrice, (std::vector<float>{40, 160, 640, 2560, 10240, 40960}));
  const std::vector<uint8_t> zones(rules.stationZone.begin(), rules.stationZone.begin() + 14);
  EXPECT_EQ(zones, (std::vector<uint8_t>{0, 1, 2, 2, 0, 1, 3, 4, 5, 6, 0, 0, 0, 0}));
  EXPECT_FLOAT_EQ(rules.restockDays, 1.0f);
}

TEST_F(MerchantFile, EveryBadValueIsNamedAndSkipped) {
  Load(R"({
    "provisions": ["bread", "pan_de_oro", "wood"],
    "provisionStock": 12.9, "gearCount": 41, "gearLuck": 0.5, "restockDays": 0.05,
    "zoneLevels": [1, 20, 10],
    "trades": {
      "weapons": {"classes": ["weapon", "hacha"], "gear": 4, "count": 2.5, "stock": 0, "goods": "materials"},
      "junk": 3,
      "tools": {"goods": "tools"}
    },
    "goodsMaxPrice": [10, "x"],
    "stationZone": {"forge": 9, "anvil": -2, "loom": 2.7, "oven": "x", "horno_magico": 1}
  })");
  const char* L = "economy/merchants.json: ";
  const std::vector<std::string> expected = {
      std::string(L) + "'provisions': el objeto 'pan_de_oro' no existe; se salta",
      std::string(L) + "'gearCount' debe estar entre 0 y 40; se usa el valor por defecto",
      std::string(L) + "'restockDays' debe estar entre 0.1 y 100; se usa el valor por defecto",
      std::string(L) + "'zoneLevels' debe ir de menor a mayor",
      std::string(L) + "'trades.weapons': clase 'hacha' no existe (weapon, armor, jewel, shield)",
      std::string(L) + "'trades.weapons': 'stock' debe estar entre 1 y 999; se usa el valor por defecto",
      std::string(L) + "'trades.junk': debe ser un objeto",
      std::string(L) + "'trades.tools': 'goods' debe ser \"food\" o \"materials\"",
      std::string(L) + "'stationZone': la estación 'horno_magico' no existe",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(rules.provisions, (std::vector<uint16_t>{m.bread, m.wood}));
  EXPECT_EQ(rules.provisionStock, 12u);
  EXPECT_EQ(rules.gearCount, 6u);
  EXPECT_FLOAT_EQ(rules.gearLuck, 0.5f);
  EXPECT_FLOAT_EQ(rules.restockDays, 1.0f);
  EXPECT_EQ(rules.zoneLevels, (std::vector<int32_t>{1, 20, 10}));  // kept as read
  ASSERT_EQ(rules.trades.size(), 2u);
  EXPECT_EQ(rules.trades[0].name, "weapons");
  EXPECT_EQ(rules.trades[0].gearClasses, kGearWeapon);
  EXPECT_EQ(rules.trades[0].gear, 4u);
  EXPECT_EQ(rules.trades[0].count, 2u);
  EXPECT_EQ(rules.trades[0].stock, 20u);
  EXPECT_EQ(rules.trades[0].goods, static_cast<uint8_t>(MerchantGoods::Materials));
  EXPECT_EQ(rules.trades[1].name, "tools");
  EXPECT_EQ(rules.trades[1].goods, 0u);
  EXPECT_EQ(rules.goodsMaxPrice, (std::vector<float>{10, 0}));
  EXPECT_EQ(rules.stationZone[static_cast<uint8_t>(CraftingStation::Forge)], 6u);
  EXPECT_EQ(rules.stationZone[static_cast<uint8_t>(CraftingStation::Anvil)], 0u);
  EXPECT_EQ(rules.stationZone[static_cast<uint8_t>(CraftingStation::Loom)], 2u);
  EXPECT_EQ(rules.stationZone[static_cast<uint8_t>(CraftingStation::Oven)], 0u);
}

TEST_F(MerchantFile, ListsOfTheWrongShapeKeepTheirDefaults) {
  Load(R"({"zoneLevels": [], "goodsMaxPrice": 5, "trades": [], "provisions": "bread"})");
  EXPECT_EQ(problems,
            (data::ProblemList{"economy/merchants.json: 'zoneLevels' debe ser una lista de niveles crecientes",
                               "economy/merchants.json: 'goodsMaxPrice' debe ser una lista de precios por zona"}));
  EXPECT_EQ(rules.zoneLevels.size(), 6u);
  EXPECT_EQ(rules.goodsMaxPrice.size(), 6u);
  Load("[1, 2]");
  EXPECT_EQ(problems, (data::ProblemList{"economy/merchants.json:0:0: se esperaba un objeto"}));
}

TEST(MerchantZones, ByTheDefaultLevels) {
  const MerchantRules rules;
  struct Case {
    int32_t level;
    uint32_t zone;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{11, 1}, Case{12, 2}, Case{44, 2}, Case{45, 3}, Case{109, 3},
                        Case{110, 4}, Case{219, 4}, Case{220, 5}, Case{379, 5}, Case{380, 6}, Case{500, 6}})
    EXPECT_EQ(ZoneOfLevel(rules.zoneLevels, c.level), c.zone) << c.level;
  EXPECT_EQ(ZoneOfLevel({}, 300), 1u);
}

TEST(MerchantStock, TheCacheKeyAndTheSeedFollowTheirRecipe) {
  // Worked out by hand with 32- and 64-bit wrap-around.
  EXPECT_EQ(MerchantStockKey({1, 2, 3}), (uint64_t{1} << 40) ^ 3u ^ (uint64_t{2} << 24));
  EXPECT_EQ(MerchantStockKey({-1, 70000, -5}),
            (uint64_t{0xFFFFFFFFu} << 40) ^ uint64_t{0xFFFFFFFBu} ^ ((uint64_t{70000} << 24) & 0xffff000000ull));
  // Periods: days 6, 7 and 8 with three-day restocks share a seed; day 9
  // does not; a period shorter than 0.1 days counts as 0.1.
  const Vector3i at{100, 64, -37};
  EXPECT_EQ(MerchantStockSeed(at, 6, 3.0f), MerchantStockSeed(at, 8, 3.0f));
  EXPECT_NE(MerchantStockSeed(at, 8, 3.0f), MerchantStockSeed(at, 9, 3.0f));
  EXPECT_EQ(MerchantStockSeed(at, 3, 0.01f), MerchantStockSeed(at, 3, 0.1f));
  EXPECT_NE(MerchantStockSeed(at, 5, 1.0f), MerchantStockSeed({100, 64, 37}, 5, 1.0f));
}

struct Counter {
  Market m;
  MerchantRules rules;
  MerchantStockCache cache;
  MerchantStockContext Context(std::string_view cls, int32_t danger, uint32_t day, Vector3i at = {40, 70, -12}) {
    MerchantStockContext c;
    c.counter = at;
    c.className = cls;
    c.dangerLevel = danger;
    c.day = day;
    c.cache = &cache;
    c.rules = &rules;
    c.items = &m.items;
    c.recipes = &m.recipes;
    c.book = &m.book;
    c.rarity = &m.rarity;
    return c;
  }
  Counter() {
    rules.provisions = {m.bread, m.wood, m.stick};
    rules.provisionStock = 7;
    rules.gearCount = 3;
    rules.trades.push_back({"weapons", kGearWeapon, 4, 0, 0, 20});
    rules.trades.push_back({"armor", kGearArmor | kGearShield, 10, 0, 0, 20});
    rules.trades.push_back({"food", 0, 0, static_cast<uint8_t>(MerchantGoods::Food), 10, 30});
    rules.trades.push_back({"materials", 0, 0, static_cast<uint8_t>(MerchantGoods::Materials), 10, 40});
    rules.trades.push_back({"lazy", kGearWeapon, 0, 0, 0, 20});
  }
  std::set<uint16_t> Ids(const std::vector<StockLine>& lines) {
    std::set<uint16_t> ids;
    for (const StockLine& l : lines) ids.insert(l.item.id);
    return ids;
  }
};

TEST(MerchantStock, AGeneralMerchantSellsProvisionsAndGearOfItsZone) {
  Counter k;
  const std::vector<StockLine> lines = ListMerchantStock(k.Context("", 1, 0));
  // Provisions first, in order; the stick's price of 0.2 rounds to 0 but a
  // provision costs at least 1.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].item.id, k.m.bread);
  EXPECT_EQ(lines[0].price, 16u);
  EXPECT_EQ(lines[0].remaining, 7u);
  EXPECT_EQ(lines[1].item.id, k.m.wood);
  EXPECT_EQ(lines[2].item.id, k.m.stick);
  EXPECT_EQ(lines[2].price, 1u);
  // Three pieces of zone-1 gear (workbench and loom), never the crate (a
  // block in the off hand) and one each.
  ASSERT_EQ(lines.size(), 6u);
  const std::set<uint16_t> zone1 = {k.m.club, k.m.bow, k.m.shield};
  for (size_t i = 3; i < 6; ++i) {
    EXPECT_TRUE(zone1.count(lines[i].item.id)) << lines[i].item.id;
    EXPECT_EQ(lines[i].remaining, 1u);
  }
}

TEST(MerchantStock, AClassCounterSellsOnlyItsKindsAndNoProvisions) {
  Counter k;
  // Zone 2 (danger 12 to 44): the anvil's weapons are the sword only.
  const std::vector<StockLine>& weapons = ListMerchantStock(k.Context("weapons", 20, 0));
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0].item.id, k.m.axe_sword);
  // Armour and shields of zone 2: helmet and chest, no ring, no wings.
  EXPECT_EQ(k.Ids(ListMerchantStock(k.Context("armor", 20, 0, {1, 2, 3}))),
            (std::set<uint16_t>{k.m.helmet, k.m.chest}));
  // Zone 3 has no armour of its own (the runic forge makes an amulet and a
  // blade): the counter falls back to zone 2.
  EXPECT_EQ(k.Ids(ListMerchantStock(k.Context("armor", 60, 0, {4, 5, 6}))),
            (std::set<uint16_t>{k.m.helmet, k.m.chest}));
  // A trade whose gear count is 0 offers none at all.
  EXPECT_TRUE(ListMerchantStock(k.Context("lazy", 60, 0, {7, 8, 9})).empty());
  // A class without an entry is a general merchant; the match is exact.
  EXPECT_EQ(ListMerchantStock(k.Context("Weapons", 1, 0, {7, 7, 7}))[0].item.id, k.m.bread);
}

TEST(MerchantStock, TradeGoodsLeaveOutCoinsLootCategoryPricesAndLastingFood) {
  Counter k;
  const std::set<uint16_t> food = k.Ids(ListMerchantStock(k.Context("food", 1, 0)));
  EXPECT_EQ(food, (std::set<uint16_t>{k.m.bread, k.m.meat}));  // not the elixir: it lasts for good
  // Materials up to 40 copper in zone 1: wood, stone, iron ore, coal, stick;
  // not the wool (loot), berries (category) or the gem (200); never coins.
  const std::vector<StockLine>& mats = ListMerchantStock(k.Context("materials", 1, 0, {9, 9, 9}));
  EXPECT_EQ(k.Ids(mats), (std::set<uint16_t>{k.m.wood, k.m.stone, k.m.iron_ore, k.m.coal, k.m.stick}));
  for (const StockLine& l : mats) EXPECT_EQ(l.remaining, 40u);
  // Zone 3's limit of 640 lets the gem in.
  EXPECT_TRUE(k.Ids(ListMerchantStock(k.Context("materials", 60, 0, {9, 9, 10}))).count(k.m.gem));
  // No limit at all without a price list.
  k.rules.goodsMaxPrice.clear();
  EXPECT_TRUE(k.Ids(ListMerchantStock(k.Context("materials", 1, 0, {9, 9, 11}))).count(k.m.gem));
}

TEST(MerchantStock, OneDaySameLinesNextDayFullCountsAndNewGoods) {
  Counter k;
  k.rules.trades[3].count = 2;  // two of the materials a day
  std::vector<StockLine>& today = ListMerchantStock(k.Context("materials", 1, 4));
  ASSERT_EQ(today.size(), 2u);
  today[0].remaining = 3;
  std::vector<StockLine>& again = ListMerchantStock(k.Context("materials", 1, 4));
  EXPECT_EQ(&again, &today);
  EXPECT_EQ(again[0].remaining, 3u);
  // Over many days with one-day restocks the goods change; every first
  // look of a day restores the counts.
  std::set<std::set<uint16_t>> seen;
  for (uint32_t day = 5; day < 25; ++day) {
    const std::vector<StockLine>& lines = ListMerchantStock(k.Context("materials", 1, day));
    EXPECT_EQ(lines[0].remaining, 40u);
    seen.insert(k.Ids(lines));
  }
  EXPECT_GT(seen.size(), 3u);
  // With three-day restocks, days 6, 7 and 8 draw the same goods.
  k.rules.restockDays = 3.0f;
  std::vector<std::set<uint16_t>> period;
  for (uint32_t day = 6; day <= 8; ++day) period.push_back(k.Ids(ListMerchantStock(k.Context("materials", 1, day))));
  EXPECT_EQ(period[0], period[1]);
  EXPECT_EQ(period[1], period[2]);
}

TEST(MerchantStock, GearMayComeRareAndIsPricedByItsValue) {
  Counter k;
  k.rules.trades[1].gear = 2;
  int rare = 0, plain = 0;
  for (int32_t x = 0; x < 60; ++x) {
    for (const StockLine& l : ListMerchantStock(k.Context("armor", 20, 0, {x, 64, 0}))) {
      const float value = k.m.book.Value(l.item);
      EXPECT_EQ(l.price, static_cast<uint64_t>(std::lround(value)));
      if (l.item.rarity == 1) {
        ++rare;
        EXPECT_NE(l.item.affix[0], 0);
      } else {
        ++plain;
      }
    }
  }
  EXPECT_GT(rare, 0);
  EXPECT_GT(plain, 0);
}

}  // namespace
}  // namespace game
