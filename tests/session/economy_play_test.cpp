// The economy in a whole session on the shipped mods: a merchant counter
// opened with the use key sells and buys back through the trade panel, a
// bounty board hands out an errand, the guide and the achievements advance
// as the counters do, and the next session finds the hero's journal, guide,
// achievements, title, errands and hunts as they were left.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "app/ui/batch.h"
#include "app/window.h"
#include "economy/money.h"
#include "player/death.h"
#include "player/inventory.h"
#include "place_and_face.h"
#include "saving_session.h"
#include "shipped_play.h"
#include "screens/batch_quads.h"
#include "session/actions/economy_panels.h"
#include "session/actions/stall_panel.h"
#include "session/draw/hud.h"
#include "session/draw/render_frame.h"
#include "session/draw/inventory_screen.h"
#include "session/use/use_step.h"
#include "session/session_state.h"
#include "session/use/use_ray.h"
#include "session/support/hud_layout.h"

namespace game {
namespace {

using test::PlaceAndFace;
using test::SaveFolder;
using test::SavingSession;
using test::ShippedItems;

struct Clicker {
  SavingSession& play;
  UiBatch batch;
  explicit Clicker(SavingSession& p) : play(p) { test::UseBlankFont(batch); }
  // Lays the inventory screen's frame out as the HUD would, then draws the
  // side panel.
  bool DrawSide() {
    SessionState& s = play.State();
    batch.Reset();
    BeginHudFrame(s.panels.lastHud, batch, play.rig.window, s.inventory, s.inventoryScreen.bagPage);
    const SidePanelAnchor anchor = InventoryAnchor(s.panels.lastHud);
    return DrawSessionTradePanel(s, s.panels.lastHud, anchor) || DrawSessionBoard(s, s.panels.lastHud, anchor);
  }
  bool Click(float x, float y) {
    const float perPixel = HudUnitsPerPixel(play.rig.window);
    play.rig.window.mouseX = static_cast<int32_t>(std::lround(x / perPixel));
    play.rig.window.mouseY = static_cast<int32_t>(std::lround(y / perPixel));
    play.rig.window.leftClicked = true;
    return play.rig.Frame();
  }
  std::vector<test::DrawnText> Texts() const { return test::TextsOf(batch); }
};

// The whole HUD as the screen shows it with the inventory open: each text
// that lies over the line of a message of the moment (the messages' own
// texts and shadows aside), as "text over message".
std::vector<std::string> TextsOverTheMessages(SessionState& s) {
  UiBatch hud;
  test::UseBlankFont(hud);
  s.platform.hud = &hud;
  DrawSessionHud(s, hud);
  s.platform.hud = nullptr;
  const std::vector<test::DrawnText> texts = test::TextsOf(hud);
  const auto box = [&hud](const test::DrawnText& t) {
    return std::array<float, 4>{t.x, t.y, t.x + hud.MeasureText(t.text.c_str(), t.scale),
                                t.y + hud.LineHeight() * t.scale};
  };
  const auto isMessage = [&s](const std::string& text) {
    return std::any_of(s.hudMessages.begin(), s.hudMessages.end(),
                       [&text](const HudMessage& m) { return m.text == text; });
  };
  std::vector<std::string> over;
  for (const HudMessage& m : s.hudMessages) {
    const test::DrawnText* message = test::FindText(texts, m.text);
    if (message == nullptr) {
      over.push_back("(not drawn) " + m.text);
      continue;
    }
    const std::array<float, 4> a = box(*message);
    for (const test::DrawnText& t : texts) {
      if (isMessage(t.text)) continue;
      const std::array<float, 4> b = box(t);
      if (b[0] < a[2] && a[0] < b[2] && b[1] < a[3] && a[1] < b[3]) over.push_back(t.text + " over " + m.text);
    }
  }
  return over;
}

std::string LastMessage(const SessionState& s) { return s.hudMessages.empty() ? "" : s.hudMessages.back().text; }

TEST(EconomyPlay, AFoodCounterSellsAndBuysBackWithChange) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  ASSERT_TRUE(s.problems.empty()) << s.problems.front();
  ASSERT_FALSE(s.economy.merchantRules.trades.empty()) << "the shipped merchants are read";
  ASSERT_TRUE(PlaceAndFace(s, ShippedItems().furniture, "merchant_counter_food", play.rig.device));
  ASSERT_TRUE(UseTarget(s, true));
  ASSERT_TRUE(s.use.merchantOpen);
  EXPECT_EQ(s.use.merchantKind, "food");
  EXPECT_TRUE(s.inventoryScreen.open);
  EXPECT_EQ(StatisticValue(s.counters, "use", "merchant_counter"), 1u);

  const ItemRegistry& items = ShippedItems().items;
  s.inventory.slots = {};
  s.inventory.slots[0].id = static_cast<uint16_t>(items.FindById("gold_coin"));
  s.inventory.slots[0].count = 1;
  Clicker ui(play);
  ASSERT_TRUE(ui.DrawSide());
  const TradePanel& panel = s.stall.tradePanel;
  EXPECT_EQ(panel.tabLabels[0], "Vender");
  EXPECT_EQ(panel.tabLabels[1], "Comprar");
  ASSERT_NE(test::FindText(ui.Texts(), "Llevas 1 de oro"), nullptr);
  ASSERT_NE(test::FindText(ui.Texts(), "No llevas nada que se pueda vender aquí"), nullptr);

  // The "Comprar" tab lists today's food; the first row's button buys one
  // and the gold coin comes back as change.
  ASSERT_TRUE(ui.Click(panel.x + 18.0f + 126.0f + 60.0f, panel.y + 48.0f + 14.0f));
  ASSERT_EQ(panel.tab, kMerchantTabBuy);
  ASSERT_TRUE(ui.DrawSide());
  ASSERT_FALSE(s.stall.tradeRows.empty());
  const std::vector<StockLine>& stock = s.economy.merchantStock.begin()->second.lines;
  const StockLine line = stock[s.stall.tradeRowSource[0]];
  const float buttonX = panel.x + panel.width - 138.0f + 48.0f, buttonY = panel.y + 86.0f + 8.0f + 14.0f;
  ASSERT_TRUE(ui.Click(buttonX, buttonY));
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), 10000u - line.price);
  EXPECT_EQ(CountPlainItems(s.inventory, line.item.id), 1u);
  EXPECT_EQ(LastMessage(s), "Compras 1 " + items.Get(line.item.id)->name + " por " + MoneyText(line.price, 100));
  // The messages of the moment (this one and the new biome's) stand clear
  // of the trade panel beside the inventory, which reaches lower than the
  // inventory: its rows and its hint show whole.
  EXPECT_EQ(TextsOverTheMessages(s), std::vector<std::string>{});
  EXPECT_EQ(stock[s.stall.tradeRowSource[0]].remaining, line.remaining - 1);

  // Back on "Vender", it sells for a quarter of its value.
  ASSERT_TRUE(ui.Click(panel.x + 18.0f + 60.0f, panel.y + 48.0f + 14.0f));
  ASSERT_EQ(panel.tab, kMerchantTabSell);
  ASSERT_TRUE(ui.DrawSide());
  ASSERT_EQ(s.stall.tradeRows.size(), 1u);
  const int64_t back = s.priceBook.SellPrice(line.item);
  ASSERT_TRUE(ui.Click(buttonX, buttonY));
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), 10000u - line.price + static_cast<uint64_t>(back));
  EXPECT_EQ(CountPlainItems(s.inventory, line.item.id), 0u);
  EXPECT_EQ(StatisticValue(s.counters, "sell", items.Get(line.item.id)->id), 1u);
  // The first sale is an achievement.
  ASSERT_TRUE(play.rig.Frame());
  const std::vector<std::string>& unlocked = s.saving.hero.achievements;
  EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), "primera_venta"), unlocked.end());

  // Walking away closes the counter.
  s.hero.body.position.x += 20.0f;
  s.view.eyePosition.x += 20.0f;
  ASSERT_TRUE(play.rig.Frame());
  EXPECT_FALSE(s.use.merchantOpen);
  play.Close();
}

TEST(EconomyPlay, ABoardHandsOutAnErrandThroughItsPanel) {
  SaveFolder folder;
  SavingSession play(folder);
  play.Start();
  SessionState& s = play.State();
  ASSERT_TRUE(PlaceAndFace(s, ShippedItems().furniture, "bounty_board", play.rig.device));
  ASSERT_TRUE(UseTarget(s, true));
  ASSERT_TRUE(s.use.bountyBoardOpen);
  EXPECT_EQ(StatisticValue(s.counters, "use", "bounty_board"), 1u);
  Clicker ui(play);
  ASSERT_TRUE(ui.DrawSide());
  const ContractBoard& board = s.economy.board;
  EXPECT_EQ(board.title, "Tablón de cacerías · peligro " + std::to_string(board.danger));
  // This session has no creature types: no unique to hunt.
  EXPECT_TRUE(board.offerRows.empty());
  ASSERT_NE(test::FindText(ui.Texts(), "No hay únicos que cazar por aquí"), nullptr);
  // The errand tab, then "Aceptar" on its first offer.
  ASSERT_TRUE(ui.Click(board.panel.x + board.panel.width - 18.0f - 52.0f, board.panel.y + 27.0f));
  ASSERT_EQ(board.panel.tab, kBoardErrandTab);
  ASSERT_TRUE(ui.DrawSide());
  ASSERT_FALSE(board.errandOffers.empty());
  const BoardOffer offer = board.errandOffers[0];
  ASSERT_TRUE(ui.Click(board.panel.x + board.panel.width - 128.0f + 52.0f, board.panel.y + 85.0f + 14.0f));
  ASSERT_EQ(s.saving.errands.size(), 1u);
  EXPECT_EQ(s.saving.errands[0].target, offer.target);
  EXPECT_EQ(s.saving.errands[0].day, s.clock.day);
  EXPECT_EQ(StatisticValue(s.counters, "use", "*"), 1u);  // one use of the board, counted once
  play.Close();
}

// A hunt taken at a board: the unique falls in the frame's kills, the
// contract is done at the level it fell at, and the board pays its coins,
// its ingots and the experience of two legendary kills.
TEST(EconomyPlay, AHuntIsFulfilledByTheKillAndPaidAtTheBoard) {
  test::ShippedPlay play;
  ASSERT_TRUE(play.Start());
  SessionState& s = *play.rig.state;
  const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
  LoadBountyRules(mods + L"\\world\\bounties.json", play.items.items, s.economy.bountyRules, s.problems);
  ASSERT_NE(s.economy.bountyRules.coinSilver, kNoItem);
  const int32_t hermit = FindCreatureTypeIndex(play.defs.creatureTypes, "ermitano_del_roble");
  ASSERT_GE(hermit, 0);
  s.saving.player.bounties = {{"ermitano_del_roble", 12, 0, false}};
  s.combat.killList.push_back({7, static_cast<uint32_t>(hermit), 10, 4, s.hero.body.position});
  ASSERT_TRUE(play.rig.Frame());
  ASSERT_TRUE(s.saving.player.bounties[0].done);
  EXPECT_EQ(s.saving.player.bounties[0].level, 10);
  std::vector<std::string> said;
  for (const HudMessage& m : s.hudMessages) said.push_back(m.text);
  EXPECT_NE(
      std::find(said.begin(), said.end(), "Contrato cumplido: Ermitaño del Roble. Cóbralo en un tablón de cacerías"),
      said.end());

  const ItemRegistry& items = play.items.items;
  ASSERT_TRUE(PlaceAndFace(s, ShippedItems().furniture, "bounty_board", play.rig.device));
  ASSERT_TRUE(UseTarget(s, true));
  ASSERT_TRUE(s.use.bountyBoardOpen);
  s.inventory.slots = {};
  const uint64_t xpBefore = s.experience.totalEarned;
  UiBatch batch;
  test::UseBlankFont(batch);
  BeginHudFrame(s.panels.lastHud, batch, play.rig.window, s.inventory, s.inventoryScreen.bagPage);
  ASSERT_TRUE(DrawSessionBoard(s, s.panels.lastHud, InventoryAnchor(s.panels.lastHud)));
  const ContractBoard& board = s.economy.board;
  ASSERT_EQ(board.contractRows.size(), 1u);
  EXPECT_EQ(board.contractRows[0].flag, 1);
  const float hy = board.panel.y + 82.0f + 62.0f * static_cast<float>(board.offerRows.size());
  const float perPixel = HudUnitsPerPixel(play.rig.window);
  play.rig.window.mouseX =
      static_cast<int32_t>(std::lround((board.panel.x + board.panel.width - 128.0f + 52.0f) / perPixel));
  play.rig.window.mouseY = static_cast<int32_t>(std::lround((hy + 22.0f + 8.0f + 14.0f) / perPixel));
  play.rig.window.leftClicked = true;
  ASSERT_TRUE(play.rig.Frame());
  EXPECT_TRUE(s.saving.player.bounties.empty());
  // floor(30 x 10^1.45) = 845 copper: 8 silver and 45 copper, and four iron ingots.
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), 845u);
  EXPECT_EQ(CountPlainItems(s.inventory, static_cast<uint16_t>(items.FindById("iron_ingot"))), 4u);
  EXPECT_GT(s.experience.totalEarned, xpBefore);
  EXPECT_EQ(LastMessage(s).rfind("Cobras la cacería: 8 de plata y 45 de cobre", 0), 0u) << LastMessage(s);
}

TEST(EconomyPlay, GuideAchievementsTitleAndContractsLastFromSessionToSession) {
  SaveFolder folder;
  uint64_t obtained = 0;
  {
    SavingSession first(folder);
    first.Start();
    SessionState& s = first.State();
    ASSERT_GE(s.economy.guide.steps.size(), 18u);
    ASSERT_GE(s.economy.achievements.size(), 35u);
    // Four logs and a kill: the first guide step and the first achievement.
    AddStatistic(s.counters, "obtain", "wood_log", 4);
    IncrementStatistic(s.counters, "kill", "wolf");
    ASSERT_TRUE(first.rig.Frame());
    const Hero& hero = s.saving.hero;
    ASSERT_FALSE(hero.guide.done.empty());
    EXPECT_EQ(hero.guide.done[0], "tala_arbol");
    EXPECT_NE(std::find(hero.achievements.begin(), hero.achievements.end(), "primera_presa"), hero.achievements.end());
    std::vector<std::string> said;
    for (const HudMessage& m : s.hudMessages) said.push_back(m.text);
    EXPECT_NE(std::find(said.begin(), said.end(), "Guía: Tala un árbol  ¡hecho!"), said.end());
    EXPECT_NE(std::find(said.begin(), said.end(), "¡Logro: Primera presa!"), said.end());
    EXPECT_GT(s.economy.guideState.flash, 0.0f);
    // Five tamed creatures make a tamer, whose title the codex puts on.
    AddStatistic(s.counters, "tame", "wolf", 5);
    ASSERT_TRUE(first.rig.Frame());
    const auto& list = s.economy.achievements;
    const auto tamer = std::find_if(list.begin(), list.end(), [](const Achievement& a) { return a.id == "domador"; });
    ASSERT_NE(tamer, list.end());
    WearCodexTitle(s, static_cast<uint32_t>(tamer - list.begin()));
    EXPECT_EQ(s.saving.hero.title, "Domador");
    EXPECT_EQ(LastMessage(s), "Llevas el título «Domador»");
    s.saving.hero.guide.hidden = true;
    AcceptedErrand errand;
    errand.kind = static_cast<uint8_t>(ErrandKind::Hunt);
    errand.target = "wolf";
    errand.name = "Lobo";
    errand.count = 7;
    errand.level = 12;
    errand.copper = 333;
    errand.xp = 44;
    errand.base = 1;
    errand.day = 3;
    s.saving.errands = {errand};
    s.saving.player.bounties = {{"titan_estelar", 410, 2, true}};
    obtained = StatisticValue(s.counters, "obtain", "*");
    first.Close();
  }
  SavingSession second(folder);
  second.Start();
  SessionState& s = second.State();
  const Hero& hero = s.saving.hero;
  EXPECT_EQ(hero.guide.done[0], "tala_arbol");
  EXPECT_TRUE(hero.guide.hidden);
  EXPECT_TRUE(SessionGuideLines(s).empty()) << "a hidden guide shows nothing";
  EXPECT_NE(std::find(hero.achievements.begin(), hero.achievements.end(), "domador"), hero.achievements.end());
  EXPECT_EQ(hero.title, "Domador");
  EXPECT_EQ(StatisticValue(s.counters, "obtain", "wood_log"), 4u);
  EXPECT_EQ(StatisticValue(s.counters, "obtain", "*"), obtained);
  EXPECT_EQ(StatisticValue(s.counters, "tame", "wolf"), 5u);
  ASSERT_EQ(s.saving.errands.size(), 1u);
  const AcceptedErrand& e = s.saving.errands[0];
  EXPECT_EQ(e.kind, static_cast<uint8_t>(ErrandKind::Hunt));
  EXPECT_EQ(e.target, "wolf");
  EXPECT_EQ(e.name, "Lobo");
  EXPECT_EQ(e.count, 7u);
  EXPECT_EQ(e.level, 12u);
  EXPECT_EQ(e.copper, 333u);
  EXPECT_EQ(e.xp, 44u);
  EXPECT_EQ(e.base, 1u);
  EXPECT_EQ(e.day, 3u);
  ASSERT_EQ(s.saving.player.bounties.size(), 1u);
  EXPECT_EQ(s.saving.player.bounties[0].unique, "titan_estelar");
  EXPECT_EQ(s.saving.player.bounties[0].level, 410);
  EXPECT_TRUE(s.saving.player.bounties[0].done);
  // Nothing already unlocked comes again.
  const size_t unlocked = hero.achievements.size();
  ASSERT_TRUE(second.rig.Frame());
  EXPECT_EQ(s.saving.hero.achievements.size(), unlocked);
  second.Close();
}

}  // namespace
}  // namespace game
