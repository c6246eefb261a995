// Trading at the hero's own stall: the rows of the panel's two tabs,
// putting a stack up, the price steps, taking an offer down when the bags
// are nearly full, and a villager buying one item for coins.
#include "economy/trade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "economy/money.h"
#include "economy/prices.h"
#include "player/counters.h"
#include "screens/trade_panel.h"

namespace game {
namespace {

struct StallDesk {
  ItemRegistry items;
  RarityRules rarity;
  PriceBook book;
  StallRules rules;
  Inventory inventory;
  std::vector<StallListing> listings;
  float markup = 1.0f;
  bool changed = false;
  std::string status;
  TradePanel panel;
  std::vector<TradeRow> rows;
  std::vector<uint32_t> source;
  PlayerCounters counters;
  EconomyFeedback feedback;
  uint16_t copper, silver, gold, wheat, pebble, sword, stone;

  uint16_t Add(const std::string& id, const std::string& name, float price, uint16_t maxStack = 99) {
    ItemDef def;
    def.id = id;
    def.name = name;
    def.maxStack = maxStack;
    const uint16_t n = items.Add(std::move(def));
    book.price.resize(n + 1u);
    book.price[n] = price;
    return n;
  }
  StallDesk() {
    copper = Add("copper_coin", "Moneda de cobre", 1, 999);
    silver = Add("silver_coin", "Moneda de plata", 100, 999);
    gold = Add("gold_coin", "Moneda de oro", 10000, 999);
    wheat = Add("wheat", "Trigo", 10);
    pebble = Add("pebble", "Guijarro", 1.9f);  // a quarter of it is under half a copper
    sword = Add("sword", "Espada", 20, 1);
    stone = Add("stone", "Piedra", 1);
    book.rules.copperCoin = copper;
    book.rules.silverCoin = silver;
    book.rules.goldCoin = gold;
    rarity.rarities.resize(2);
    rarity.rarities[1].name = "Raro";
    rarity.rarities[1].red = 10;
    rarity.rarities[1].green = 20;
    rarity.rarities[1].blue = 30;
    items.rarityRules = &rarity;
  }
  TradeContext Context() {
    TradeContext c;
    c.inventory = &inventory;
    c.items = &items;
    c.prices = &book;
    c.rules = &rules;
    c.listings = &listings;
    c.markup = &markup;
    c.changed = &changed;
    c.status = &status;
    c.panel = &panel;
    c.rows = &rows;
    c.rowSource = &source;
    c.counters = &counters;
    c.feedback = &feedback;
    return c;
  }
  void Put(uint32_t slot, uint16_t id, uint16_t count, uint8_t rarityIndex = 0) {
    inventory.slots[slot].id = id;
    inventory.slots[slot].count = count;
    inventory.slots[slot].rarity = rarityIndex;
  }
  std::string Title(uint8_t tab) {
    panel.tab = tab;
    TradeContext c = Context();
    return DrawMerchantPanel(c);
  }
  void Click(uint8_t tab, uint32_t row) {
    Title(tab);
    TradeContext c = Context();
    TradeAtPlayerStall(c, {1, tab, row, 0, 0});
  }
  void Steps(int32_t steps) {
    TradeContext c = Context();
    TradeAtPlayerStall(c, {0, 0, 0, 0, steps});
  }
};

TEST(StallTrade, ThePutUpTabListsWhatAMerchantWouldBuy) {
  StallDesk d;
  d.Put(0, d.wheat, 30);
  d.Put(1, d.copper, 5);   // money is never goods
  d.Put(2, d.pebble, 40);  // worth less than half a copper to a merchant
  d.Put(7, d.sword, 1, 1);
  EXPECT_EQ(d.Title(kStallTabPutUp), "Tu puesto (0 de 8)");
  EXPECT_EQ(d.panel.stallControls, 1);
  EXPECT_EQ(d.panel.stallValue, "100 % del valor");
  EXPECT_EQ(d.panel.tabLabels[kStallTabPutUp], "Poner");
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.source, (std::vector<uint32_t>{0, 7}));
  EXPECT_EQ(d.rows[0].label, "Trigo");
  EXPECT_EQ(d.rows[0].price, "10 de cobre c/u");
  EXPECT_EQ(d.rows[0].count, 30u);
  EXPECT_EQ(d.rows[0].labelColour, 0u);
  EXPECT_EQ(d.rows[0].detail, "");
  EXPECT_EQ(d.rows[0].enabled, 1);
  // The rare sword: worth 2.5 times as much, named in its rarity's colour.
  EXPECT_EQ(d.rows[1].price, "50 de cobre c/u");
  EXPECT_EQ(d.rows[1].labelColour, 0xFF1E140Au);
  EXPECT_EQ(d.rows[1].detail, "Raro");
  // A rarity the rules do not have is drawn white.
  d.inventory.slots[7].rarity = 9;
  d.Title(kStallTabPutUp);
  EXPECT_EQ(d.rows[1].labelColour, 0xFFFFFFFFu);
}

TEST(StallTrade, PuttingUpRepricingAndAFullStall) {
  StallDesk d;
  d.rules.slots = 2;
  d.Put(0, d.wheat, 30);
  d.Put(1, d.sword, 1);
  d.Put(2, d.wheat, 5);
  d.Click(kStallTabPutUp, 0);
  ASSERT_EQ(d.listings.size(), 1u);
  EXPECT_EQ(d.listings[0].stack.count, 30);
  EXPECT_EQ(d.listings[0].price, 10u);
  EXPECT_TRUE(d.inventory.slots[0].IsEmpty());
  EXPECT_TRUE(d.changed);

  // Three steps up from 1.0: 1.3 times the value; then held at the top.
  d.changed = false;
  d.Steps(3);
  EXPECT_FLOAT_EQ(d.markup, 1.3f);
  EXPECT_EQ(d.listings[0].price, 13u);
  EXPECT_TRUE(d.changed);
  d.Click(kStallTabPutUp, 0);  // the sword, now first in the bags
  ASSERT_EQ(d.listings.size(), 2u);
  EXPECT_EQ(d.listings[1].price, 26u);
  d.Steps(100);
  EXPECT_FLOAT_EQ(d.markup, 3.0f);
  EXPECT_EQ(d.listings[0].price, 30u);
  EXPECT_EQ(d.listings[1].price, 60u);
  d.Steps(-100);
  EXPECT_FLOAT_EQ(d.markup, 0.5f);
  EXPECT_EQ(d.listings[0].price, 5u);

  // Two offers of two: the last wheat stays in the bags.
  d.Title(kStallTabPutUp);
  ASSERT_EQ(d.rows.size(), 1u);
  EXPECT_EQ(d.rows[0].enabled, 0);
  d.Click(kStallTabPutUp, 0);
  EXPECT_EQ(d.status, "El puesto está lleno");
  EXPECT_EQ(d.listings.size(), 2u);
  EXPECT_EQ(d.inventory.slots[2].count, 5);
  EXPECT_EQ(d.Title(kStallTabOnSale), "Tu puesto (2 de 2)");
  ASSERT_EQ(d.rows.size(), 2u);
  EXPECT_EQ(d.rows[1].label, "Espada");
  EXPECT_EQ(d.rows[1].price, "10 de cobre c/u");
}

TEST(StallTrade, TakingDownWhatDoesNotAllFitKeepsTheRestOnSale) {
  StallDesk d;
  for (uint32_t i = 1; i < kMainSlots; ++i) d.Put(i, d.stone, 99);
  d.Put(0, d.wheat, 89);  // room for ten more
  d.listings.push_back({ItemStack{}, 10});
  d.listings[0].stack.id = d.wheat;
  d.listings[0].stack.count = 30;
  d.Click(kStallTabOnSale, 0);
  ASSERT_EQ(d.listings.size(), 1u);
  EXPECT_EQ(d.listings[0].stack.count, 20);
  EXPECT_EQ(d.inventory.slots[0].count, 99);
  EXPECT_EQ(d.status, "No te cabe en la mochila");
  EXPECT_TRUE(d.changed);
  // With room again the rest comes down and the offer goes.
  d.inventory.slots[5] = ItemStack{};
  d.Click(kStallTabOnSale, 0);
  EXPECT_TRUE(d.listings.empty());
  EXPECT_EQ(d.inventory.slots[5].count, 20);
}

TEST(StallTrade, AVillagerBuysOneItemForCoins) {
  StallDesk d;
  d.listings.push_back({ItemStack{}, 105});
  d.listings[0].stack.id = d.wheat;
  d.listings[0].stack.count = 2;
  d.listings[0].stack.level = 3;
  TradeContext c = d.Context();
  VillagerBuysItem(c, 0);
  ASSERT_EQ(d.listings.size(), 1u);
  EXPECT_EQ(d.listings[0].stack.count, 1);
  EXPECT_EQ(CountMoney(d.inventory, d.book), 105u);
  ASSERT_EQ(d.feedback.messages.size(), 1u);
  EXPECT_EQ(d.feedback.messages[0], "Un aldeano te compra Trigo +3 por 1 de plata y 5 de cobre");
  EXPECT_EQ(StatisticValue(d.counters, "sell", "wheat"), 1u);
  EXPECT_TRUE(d.changed);
  ASSERT_EQ(d.feedback.sounds.size(), 1u);
  EXPECT_EQ(d.feedback.sounds[0].sound, audio::SoundIdOf("item_pickup"));
  EXPECT_FLOAT_EQ(d.feedback.sounds[0].volume, 0.8f);
  VillagerBuysItem(c, 0);
  EXPECT_TRUE(d.listings.empty());
  EXPECT_EQ(CountMoney(d.inventory, d.book), 210u);

  // Bags without room: the sale stands, the coins do not arrive.
  StallDesk full;
  for (uint32_t i = 0; i < kMainSlots; ++i) full.Put(i, full.stone, 99);
  full.listings.push_back({ItemStack{}, 7});
  full.listings[0].stack.id = full.wheat;
  full.listings[0].stack.count = 1;
  TradeContext f = full.Context();
  VillagerBuysItem(f, 0);
  EXPECT_TRUE(full.listings.empty());
  EXPECT_EQ(CountMoney(full.inventory, full.book), 0u);
  EXPECT_EQ(full.feedback.messages.back(), "Un aldeano te compra Trigo por 7 de cobre");
}

}  // namespace
}  // namespace game
