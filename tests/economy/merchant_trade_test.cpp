// Trading at a merchant counter: the rows of its two tabs, selling,
// buying, refusals that leave the bags as they were, money that is neither
// made nor lost, and the panel the rows draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/ui/palette.h"
#include "economy/economy_fixture.h"
#include "economy/money.h"
#include "economy/trade.h"
#include "screens/batch_quads.h"

namespace game {
namespace {

using test::Market;

// The contexts hold raw pointers into this object's own members, so a Shop must stay where it was
// built: a copy would still point at the first one's cache, rules and market.
struct Shop {
  Market m;
  test::Hero hero{m.items};
  MerchantRules rules;
  MerchantStockCache cache;
  MerchantStockContext stock;
  TradePanel panel;
  std::vector<TradeRow> rows;
  std::vector<uint32_t> source;
  // A non-empty start lets a test tell a trade that clears the line from one that never touches
  // it.
  std::string status = "antes";

  // With gearCount 0 and no class name the counter lists just its provisions, so row 0 is bread
  // and row 1 is wood, five of each.
  Shop() {
    rules.provisions = {m.bread, m.wood};
    rules.provisionStock = 5;
    rules.gearCount = 0;
    stock.counter = {8, 70, 8};
    stock.dangerLevel = 7;
    stock.day = 3;
    stock.cache = &cache;
    stock.rules = &rules;
    stock.items = &m.items;
    stock.recipes = &m.recipes;
    stock.book = &m.book;
    stock.rarity = &m.rarity;
  }
  TradeContext Context() {
    TradeContext c;
    c.inventory = &hero.inventory;
    c.items = &m.items;
    c.prices = &m.book;
    c.counters = &hero.counters;
    c.feedback = &hero.feedback;
    c.status = &status;
    c.panel = &panel;
    c.rows = &rows;
    c.rowSource = &source;
    c.merchant = &stock;
    return c;
  }
  std::string Show(uint8_t tab) {
    panel.tab = tab;
    TradeContext c = Context();
    return DrawMerchantPanel(c);
  }
  // Shows the tab first, because that refills rows and source and a row number has meaning only
  // against the rows just listed. The action's kind, 1, is the one the hit test gives for a row's
  // button.
  void Click(uint8_t tab, uint32_t row, bool all = false) {
    Show(tab);
    TradeContext c = Context();
    TradeAtPlayerStall(c, {1, tab, row, static_cast<uint8_t>(all ? 1 : 0), 0});
  }
  uint64_t Money() const { return CountMoney(hero.inventory, m.book); }
  // Needs room for the whole amount: any remainder handed back fails the assertion. The assertion
  // ends just this helper, so the calling test runs on.
  void Give(uint64_t copper) { ASSERT_EQ(ReceiveMoney(hero.inventory, copper, m.book, m.items), 0u); }
};

// Compares slot by slot, so the same goods in another order count as a change. Worn equipment is
// not compared.
bool SameBags(const Inventory& a, const Inventory& b) {
  for (uint32_t i = 0; i < kInventorySlots; ++i) {
    const ItemStack &x = a.slots[i], &y = b.slots[i];
    if (x.id != y.id || x.count != y.count || !ItemStack::SameKind(x, y)) return false;
  }
  return a.selectedSlot == b.selectedSlot && a.backpackSlots == b.backpackSlots && a.pouchSlots == b.pouchSlots;
}

TEST(MerchantPanel, TheTabsTheirRowsAndTheirEmptyTexts) {
  Shop s;
  EXPECT_EQ(s.Show(kMerchantTabBuy), "Mercader · peligro 7");
  EXPECT_EQ(s.panel.tabLabels[0], "Vender");
  EXPECT_EQ(s.panel.tabLabels[1], "Comprar");
  EXPECT_EQ(s.panel.actionLabels[1], "Comprar");
  EXPECT_EQ(s.panel.emptyTexts[0], "No llevas nada que se pueda vender aquí");
  EXPECT_EQ(s.panel.emptyTexts[1], "No queda nada a la venta hoy");
  EXPECT_EQ(s.panel.stallControls, 0);
  ASSERT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0].label, "Pan");
  EXPECT_EQ(s.rows[0].price, "16 de cobre c/u");  // per unit, as the Vender rows say it
  EXPECT_EQ(s.rows[0].count, 5u);
  EXPECT_EQ(s.rows[0].enabled, 0);  // no money
  s.Give(10);
  s.Show(kMerchantTabBuy);
  EXPECT_EQ(s.rows[0].enabled, 0);
  EXPECT_EQ(s.rows[1].enabled, 1);  // the wood costs 2

  // The sell tab: never coins, never what is worth under half a copper.
  s.hero.inventory.slots[3] = Market::Stack(s.m.stick, 50);
  s.hero.inventory.slots[4] = Market::Stack(s.m.gem, 2);
  s.hero.inventory.slots[6] = Market::Stack(s.m.iron_ore, 10);
  s.Show(kMerchantTabSell);
  ASSERT_EQ(s.rows.size(), 2u);
  // source maps each row to its bag slot: the gem in 4, the ore in 6. The sticks in slot 3 are
  // judged by the unit, 0.2 x 0.25 = 0.05, so fifty of them still give no row.
  EXPECT_EQ(s.source, (std::vector<uint32_t>{4, 6}));
  EXPECT_EQ(s.rows[0].price, "50 de cobre c/u");
  EXPECT_EQ(s.rows[0].count, 2u);
  EXPECT_EQ(s.rows[1].price, "8 de cobre c/u");  // 30 x 0.25 = 7.5 rounds up
}

TEST(MerchantPanel, ARareSwordShowsItsRarityAndAffixesInItsColour) {
  Shop s;
  ItemStack sword = Market::Stack(s.m.axe_sword, 1);
  sword.rarity = 1;
  sword.affix[0] = 1;
  sword.roll[0] = 128;
  sword.affix[1] = 1;
  s.hero.inventory.slots[0] = sword;
  s.Show(kMerchantTabSell);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].labelColour, 0xFF1E140Au);
  EXPECT_EQ(s.rows[0].detail.rfind("Raro · ", 0), 0u) << s.rows[0].detail;
  // In UTF-8 the middle dot is the bytes C2 B7, so counting B7 counts the dots. Two of them join
  // three parts: the rarity and the two affixes.
  EXPECT_EQ(std::count(s.rows[0].detail.begin(), s.rows[0].detail.end(), '\xb7'), 2);  // two " · " joints
}

TEST(MerchantTrade, SellingOneOrTheWholeStack) {
  Shop s;
  s.hero.inventory.slots[2] = Market::Stack(s.m.coal, 10);  // 10 x 0.25 = 2.5: 3 copper each
  s.Click(kMerchantTabSell, 0);
  EXPECT_EQ(s.hero.inventory.slots[2].count, 9);
  EXPECT_EQ(s.Money(), 3u);
  EXPECT_EQ(s.status, "");
  EXPECT_EQ(s.hero.feedback.messages.back(), "Vendes 1 Carbón por 3 de cobre");
  // The price is rounded per unit before it is multiplied: the other nine bring 9 x 3 = 27, which
  // makes 30 in all, not the 25 that ten times 2.5 would give.
  s.Click(kMerchantTabSell, 0, true);
  EXPECT_TRUE(s.hero.inventory.slots[2].IsEmpty());
  EXPECT_EQ(s.Money(), 30u);
  EXPECT_EQ(s.hero.feedback.messages.back(), "Vendes 9 Carbón por 27 de cobre");
  EXPECT_EQ(StatisticValue(s.hero.counters, "sell", "coal"), 10u);
  EXPECT_EQ(s.hero.feedback.sounds.back().sound, audio::SoundIdOf("item_pickup"));
}

TEST(MerchantTrade, CoinsThatDoNotFitKeepTheGoods) {
  Shop s;
  s.hero.FillBags(s.m.coal, 99);
  const Inventory before = s.hero.inventory;
  // One coal sold from a stack of 99 leaves 98 in the slot, so no slot comes free for its 3 copper
  // and the sale is refused.
  s.Click(kMerchantTabSell, 5);
  EXPECT_TRUE(SameBags(s.hero.inventory, before));
  EXPECT_EQ(s.status, "No te caben las monedas");
  EXPECT_TRUE(s.hero.feedback.messages.empty());
  EXPECT_EQ(StatisticValue(s.hero.counters, "sell", "*"), 0u);
}

TEST(MerchantTrade, BuyingAllStopsAtTheFirstUnitThatCannotBePaid) {
  Shop s;
  s.Give(48);  // three loaves of 16
  s.Click(kMerchantTabBuy, 0, true);
  EXPECT_EQ(s.hero.Carried(s.m.bread), 3u);
  EXPECT_EQ(s.Money(), 0u);
  EXPECT_EQ(s.cache.begin()->second.lines[0].remaining, 2u);
  EXPECT_EQ(s.status, "");  // only the success is shown
  EXPECT_EQ(s.hero.feedback.messages, (std::vector<std::string>{"Compras 3 Pan por 48 de cobre"}));
  EXPECT_EQ(StatisticValue(s.hero.counters, "buy", "bread"), 3u);
  EXPECT_EQ(StatisticValue(s.hero.counters, "obtain", "bread"), 3u);
  // No money: nothing changes but the status line.
  const Inventory before = s.hero.inventory;
  s.Click(kMerchantTabBuy, 0);
  EXPECT_TRUE(SameBags(s.hero.inventory, before));
  EXPECT_EQ(s.status, "No te llega el dinero");
  EXPECT_EQ(s.cache.begin()->second.lines[0].remaining, 2u);
  // Sold out: the line leaves the tab until the counter restocks.
  s.Give(32);
  s.Click(kMerchantTabBuy, 0, true);
  s.Show(kMerchantTabBuy);
  ASSERT_EQ(s.rows.size(), 1u);
  EXPECT_EQ(s.rows[0].label, "Madera");
  // The default restock period is one day, so the next day draws a new stock with full counts.
  s.stock.day = 4;
  s.Show(kMerchantTabBuy);
  EXPECT_EQ(s.rows.size(), 2u);
  EXPECT_EQ(s.rows[0].count, 5u);
}

TEST(MerchantTrade, ChangeFromAGoldCoinInFullBagsIsRefused) {
  Shop s;
  s.hero.FillBags(s.m.coal, 99);
  s.hero.inventory.slots[0] = Market::Stack(s.m.gold, 1);
  const Inventory before = s.hero.inventory;
  // Two loaves cost 32: the change (99 silver and 68 copper) needs two
  // slots, the gold coin frees one.
  s.Show(kMerchantTabBuy);
  // A row is enabled by the money alone, 10000 against 16; room for the change is tested when the
  // trade is made.
  EXPECT_EQ(s.rows[0].enabled, 1);
  // One loaf leaves 10000 - 16 = 9984 copper, so the change is 99 silver and 84 copper, one slot
  // for each.
  s.Click(kMerchantTabBuy, 0);
  EXPECT_TRUE(SameBags(s.hero.inventory, before));
  EXPECT_EQ(s.status, "No te llega el dinero");
  // With one slot more the change fits, and the loaf does not.
  s.hero.inventory.slots[1] = ItemStack{};
  // Now the change would take slots 0 and 1 and leave nothing for the loaf. The refusal has to
  // cover the payment too: the gold coin must still be in slot 0 at the end.
  s.Click(kMerchantTabBuy, 0);
  EXPECT_TRUE(SameBags(s.hero.inventory, [&] {
    Inventory b = before;
    b.slots[1] = ItemStack{};
    return b;
  }()));
  EXPECT_EQ(s.status, "No te cabe en la mochila");
}

TEST(MerchantTrade, MoneyIsNeitherMadeNorLostOverRandomTrades) {
  Shop s;
  s.rules.provisions = {s.m.bread, s.m.wood, s.m.gem, s.m.coal};
  s.rules.provisionStock = 200;
  s.Give(30000);
  s.hero.inventory.slots[20] = Market::Stack(s.m.iron_ore, 40);
  std::mt19937 random(42);
  int refused = 0, trades = 0;
  for (int i = 0; i < 400; ++i) {
    const uint8_t tab = random() % 2 == 0 ? kMerchantTabSell : kMerchantTabBuy;
    s.Show(tab);
    if (s.rows.empty()) continue;
    const auto row = static_cast<uint32_t>(random() % s.rows.size());
    const bool all = random() % 5 == 0;
    const Inventory before = s.hero.inventory;
    const uint64_t money = s.Money();
    // A trade moves one kind of goods, so the change in this sum over all five kinds is the number
    // of units traded.
    uint64_t goods = 0;
    for (uint16_t id : {s.m.bread, s.m.wood, s.m.gem, s.m.coal, s.m.iron_ore}) goods += s.hero.Carried(id);
    // What the click should cost or pay, from the book alone.
    const uint32_t at = s.source[row];
    ItemStack sold;
    uint64_t unit = 0;
    if (tab == kMerchantTabSell) {
      sold = s.hero.inventory.slots[at];
      unit = static_cast<uint64_t>(s.m.book.SellPrice(sold));
    } else {
      unit = s.cache.begin()->second.lines[at].price;
    }
    // Cleared so that any text found in it after the trade means a refusal.
    s.status.clear();
    TradeContext c = s.Context();
    TradeAtPlayerStall(c, {1, tab, row, static_cast<uint8_t>(all ? 1 : 0), 0});
    uint64_t after = 0;
    for (uint16_t id : {s.m.bread, s.m.wood, s.m.gem, s.m.coal, s.m.iron_ore}) after += s.hero.Carried(id);
    // A buy-all that runs out of money after some units leaves the status empty and so counts as a
    // trade.
    if (!s.status.empty()) {
      ++refused;
      EXPECT_TRUE(SameBags(s.hero.inventory, before)) << i;
      continue;
    }
    ++trades;
    if (tab == kMerchantTabSell) {
      const uint64_t n = goods - after;
      EXPECT_EQ(s.Money(), money + n * unit) << i;
    } else {
      const uint64_t n = after - goods;
      EXPECT_EQ(money - s.Money(), n * unit) << i;
    }
  }
  EXPECT_GT(trades, 100);
  EXPECT_GT(refused, 0);
}

TEST(MerchantPanel, RowsDrawWithAPagerAndClicksHitTheDrawnButtons) {
  Shop s;
  s.rules.provisions = {s.m.bread, s.m.wood, s.m.stone, s.m.coal, s.m.iron_ore, s.m.gem, s.m.meat, s.m.stick, s.m.wool};
  s.Give(150);
  const std::string title = s.Show(kMerchantTabBuy);
  s.panel.x = 100;
  s.panel.y = 50;
  s.panel.width = 560;
  s.panel.height = 460;
  UiBatch batch;
  test::UseBlankFont(batch);
  DrawTradePanel(s.panel, batch, title, "Llevas 1 de plata y 50 de cobre", s.rows, s.status, -1, -1);
  const std::vector<test::DrawnText> texts = test::TextsOf(batch);
  ASSERT_NE(test::FindText(texts, "Mercader · peligro 7"), nullptr);
  const uint32_t visible = TradeVisibleRows(s.panel.height);
  ASSERT_LT(visible, s.rows.size());
  ASSERT_NE(test::FindText(texts, "1-" + std::to_string(visible) + " de 9 (rueda)"), nullptr);
  ASSERT_NE(test::FindText(texts, "Pan x5"), nullptr);
  ASSERT_NE(test::FindText(texts, "16 de cobre c/u"), nullptr);
  // Each enabled row's button, as drawn, buys its own row when clicked in
  // its middle; the gem (200) is beyond the purse and greyed.
  const std::vector<test::Quad> quads = test::QuadsOf(batch);
  uint32_t clicked = 0;
  for (const test::Quad& q : quads) {
    // The buttons of enabled rows are picked out by colour and size, so the greyed gem button is
    // passed over.
    if (q.colour != palette::kActive || q.w != 96.0f || q.h != 28.0f) continue;
    TradePanel probe = s.panel;
    const TradeAction hit = TradePanelHitTest(probe, false, s.rows, q.x + q.w / 2, q.y + q.h / 2);
    ASSERT_EQ(hit.kind, 1);
    // Row buttons follow each other every 48 pixels from 50 + 86 + 8 = 144, the 50 being the
    // panel's y: a button at y = 192 gives (192 - 144) / 48 = 1, the second row.
    EXPECT_EQ(hit.row, static_cast<uint32_t>((q.y - 50 - 86 - 8) / 48));
    EXPECT_EQ(s.rows[hit.row].enabled, 1);
    // Just outside the button's edges: nothing.
    EXPECT_EQ(TradePanelHitTest(probe, false, s.rows, q.x - 0.5f, q.y + 1).kind, 0);
    EXPECT_EQ(TradePanelHitTest(probe, false, s.rows, q.x + q.w, q.y + 1).kind, 0);
    ++clicked;
  }
  // Holds only while the gem, the sixth provision, is on the first page, so at least six rows must
  // fit.
  EXPECT_EQ(clicked, visible - 1);  // every visible row but the gem's
  // The wheel pages down to the last rows.
  ScrollTradePanel(s.panel, s.rows.size(), -1);
  ScrollTradePanel(s.panel, s.rows.size(), -1);
  ScrollTradePanel(s.panel, s.rows.size(), -1);
  UiBatch paged;
  test::UseBlankFont(paged);
  DrawTradePanel(s.panel, paged, title, "", s.rows, "", -1, -1);
  // The last page ends at row 9 and starts at 10 - visible: with six rows visible it reads 4-9.
  EXPECT_NE(test::FindText(test::TextsOf(paged), std::to_string(10 - visible) + "-9 de 9 (rueda)"), nullptr);
}

}  // namespace
}  // namespace game
