// A scripted hero on the shipped mods keeps a market stall through the
// whole frame loop: O opens it, a farmer out for the day walks up to the
// point in front of it and buys, and a step packs it up again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "app/window.h"
#include "content/items/recipes.h"
#include "economy/money.h"
#include "player/inventory.h"
#include "session/support/hud_layout.h"
#include "session/actions/stall_panel.h"
#include "session/draw/hud.h"
#include "session/draw/inventory_screen.h"
#include "screens/batch_quads.h"
#include "session/actions/stall.h"
#include "session/start/session_start.h"
#include "session/start/shutdown.h"
#include "open_meadow.h"
#include "session_rig.h"
#include "shipped_play.h"

namespace game {
namespace {

constexpr uint8_t kO = 79, kStallPlayW = 87, kTab = 9;

TEST(StallPlay, AVillagerBuys) {
  test::ShippedPlay play;
  ASSERT_TRUE(play.Start());
  const ItemContent& items = play.items;
  CreatureDefs& defs = play.defs;
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  s.clock.hours = 12.0f;
  s.clock.stopped = true;

  s.stall.stallRules.customerChance = 1.0f;
  s.stall.stallRules.customerInterval = 1.0f;

  // On a meadow levelled around the hero, a farmer out for the day stands on
  // the ground six blocks ahead of him.
  const float yaw = 0.7f + 3.14159265f;
  s.view.camera.yaw = yaw;
  const Vector3 hero = rig.Body().position;
  test::LevelMeadowAround(*s.world.world, hero, 10, 24, rig.device);
  // A quiet afternoon: villagers run home while a chase goes on near them.
  s.creatures.EraseCreatures([](const Creature&) { return true; });
  const int32_t farmerType = FindCreatureTypeIndex(defs.creatureTypes, "farmer");
  ASSERT_GE(farmerType, 0);
  Vector3 spot{hero.x + 6.0f * std::sin(yaw), 0.0f, hero.z + 6.0f * std::cos(yaw)};
  spot.y = static_cast<float>(
      s.world.world->SurfaceHeight(static_cast<int32_t>(std::floor(spot.x)), static_cast<int32_t>(std::floor(spot.z))) +
      1);
  const int32_t farmerId =
      s.creatures.SpawnOne(defs.creatureTypes, *s.world.world, static_cast<uint32_t>(farmerType), spot, 2, 0.0f, 1.0f);
  ASSERT_GT(farmerId, 0);
  {
    Creature& farmer = *s.creatures.FindCreature(farmerId);
    // One of the village's own: bound to its house, not a summoned one-off.
    farmer.special = 0;
    farmer.aggroTimer = 0.0f;
    farmer.siteBound = 1;
    farmer.anchor = farmer.dayPoint = farmer.innerDoorPoint = farmer.outerDoorPoint = spot;
  }

  rig.presses.push_back(kO);
  ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(s.stall.stallOpen);
  EXPECT_FLOAT_EQ(s.stall.stallYaw, yaw);
  const uint16_t wheat = static_cast<uint16_t>(items.items.FindById("wheat"));
  auto carried = [&] {
    uint32_t n = 0;
    for (const ItemStack& st : s.inventory.slots)
      if (st.id == wheat) n += st.count;
    return n;
  };
  const uint32_t before = carried();
  // Five wheat at their value, priced by the shipped price book.
  StallListing offer;
  offer.stack.id = wheat;
  offer.stack.count = 5;
  offer.price = static_cast<uint64_t>(s.priceBook.BuyPrice(offer.stack, 1.0f));
  ASSERT_GT(offer.price, 0u);
  s.stall.stallListings.push_back(offer);
  const uint64_t moneyBefore = CountMoney(s.inventory, s.priceBook);

  // The first check sends the farmer; he walks over and buys one.
  auto boughtOne = [&] { return s.stall.stallListings.empty() || s.stall.stallListings[0].stack.count != 5; };
  for (int i = 0; i < 60 * 30 && !boughtOne(); ++i) ASSERT_TRUE(rig.Frame());
  ASSERT_EQ(s.stall.stallListings.size(), 1u);
  EXPECT_TRUE(s.stall.stallOpen);
  EXPECT_EQ(s.stall.stallListings[0].stack.count, 4);
  EXPECT_EQ(s.stall.pendingBuyer, 0u);
  const Creature* farmer = s.creatures.FindCreature(farmerId);
  ASSERT_NE(farmer, nullptr);
  EXPECT_EQ(farmer->summonArrived, 1);
  EXPECT_LT(test::FlatDistance(farmer->body.position, StallShopPoint(hero, yaw)), 1.0f);
  EXPECT_LT(test::FlatDistance(rig.Body().position, hero), 0.05f) << "the hero keeps his stall";
  EXPECT_EQ(CountMoney(s.inventory, s.priceBook), moneyBefore + offer.price) << "he is paid in coins";
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, "Un aldeano te compra Trigo por " + MoneyText(offer.price, 100));

  // A step packs up: the four left go back into the bags.
  rig.window.keyDown[kStallPlayW] = 1;
  ASSERT_TRUE(rig.Frame());
  rig.window.keyDown[kStallPlayW] = 0;
  EXPECT_FALSE(s.stall.stallOpen);
  EXPECT_TRUE(s.stall.stallListings.empty());
  EXPECT_EQ(carried(), before + 4u);
  std::vector<std::string> said;
  for (const HudMessage& m : s.hudMessages) said.push_back(m.text);
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2], "Cierras tu tienda");
  EXPECT_EQ(said.back(), "Recoges el puesto: lo que no se vendió vuelve a la mochila");

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
}

// The trade panel beside the open inventory: a click on a row's button puts
// the wheat up at its value, "+" raises the price a step, and on the "En
// venta" tab "Quitar" takes it down again.
TEST(StallPlay, OffersGoUpAndComeDownThroughThePanel) {
  test::ShippedPlay play;
  ASSERT_TRUE(play.Start());
  SessionRig& rig = play.rig;
  SessionState& s = *rig.state;
  const ItemRegistry& items = play.items.items;
  const uint16_t wheat = static_cast<uint16_t>(items.FindById("wheat"));
  s.inventory.slots = {};
  ASSERT_EQ(AddItem(s.inventory, wheat, 20, items), 0u);

  rig.presses.push_back(kO);
  ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(s.stall.stallOpen);
  rig.presses.push_back(kTab);
  ASSERT_TRUE(rig.Frame());
  ASSERT_TRUE(s.inventoryScreen.open);
  // The test session draws no HUD of its own: the inventory screen's frame
  // is laid out here, on a batch with the blank font, as the HUD would.
  UiBatch batch;
  test::UseBlankFont(batch);
  BeginHudFrame(s.panels.lastHud, batch, rig.window, s.inventory, s.inventoryScreen.bagPage);
  ASSERT_TRUE(DrawSessionTradePanel(s, s.panels.lastHud, InventoryAnchor(s.panels.lastHud)));
  const TradePanel& panel = s.stall.tradePanel;
  ASSERT_GT(panel.width, 0.0f) << "the panel stands beside the inventory";
  ASSERT_EQ(panel.tab, kStallTabPutUp);
  ASSERT_EQ(s.stall.tradeRows.size(), 1u);
  // The footer says what a click does here: the whole stack goes up.
  const std::vector<test::DrawnText> texts = test::TextsOf(batch);
  EXPECT_NE(test::FindText(texts, "Cada clic pone o quita la pila entera"), nullptr);
  EXPECT_EQ(test::FindText(texts, "Mayús+clic: toda la fila"), nullptr);

  const float perPixel = HudUnitsPerPixel(rig.window);
  auto click = [&](float x, float y) {
    rig.window.mouseX = static_cast<int32_t>(std::lround(x / perPixel));
    rig.window.mouseY = static_cast<int32_t>(std::lround(y / perPixel));
    rig.window.leftClicked = true;
    return rig.Frame();
  };
  const float rowButtonX = panel.x + 18.0f + panel.width - 36.0f - 102.0f + 48.0f;
  const float rowButtonY = panel.y + 86.0f + 8.0f + 14.0f;
  ASSERT_TRUE(click(rowButtonX, rowButtonY));
  ASSERT_EQ(s.stall.stallListings.size(), 1u);
  EXPECT_EQ(s.stall.stallListings[0].stack.id, wheat);
  EXPECT_EQ(s.stall.stallListings[0].stack.count, 20);
  ItemStack one;
  one.id = wheat;
  one.count = 1;
  EXPECT_EQ(s.stall.stallListings[0].price, static_cast<uint64_t>(s.priceBook.BuyPrice(one, 1.0f)));
  EXPECT_EQ(CountPlainItems(s.inventory, wheat), 0u);
  EXPECT_TRUE(s.stall.stallOpen) << "clicking the panel does not pack up";

  ASSERT_TRUE(click(panel.x + panel.width - 44.0f + 13.0f, panel.y + 14.0f + 12.0f));  // "+"
  EXPECT_FLOAT_EQ(s.stall.markup, 1.1f);
  EXPECT_EQ(s.stall.stallListings[0].price, static_cast<uint64_t>(s.priceBook.BuyPrice(one, 1.1f)));

  ASSERT_TRUE(click(panel.x + 18.0f + 60.0f, panel.y + 48.0f + 14.0f));  // the "En venta" tab
  ASSERT_EQ(panel.tab, kStallTabOnSale);
  ASSERT_TRUE(click(rowButtonX, rowButtonY));
  EXPECT_TRUE(s.stall.stallListings.empty());
  EXPECT_EQ(CountPlainItems(s.inventory, wheat), 20u);

  rig.window.open = false;
  EXPECT_FALSE(rig.Frame());
  ShutDownSession(s);
}

}  // namespace
}  // namespace game
