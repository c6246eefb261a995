// The frame's keys: hotbar keys and wheel, the inventory and the map, and
// what Esc closes first.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_fixture.h"
#include "session/frame/key_actions.h"
#include "app/keymap.h"

namespace {

using namespace game;
using game::test::HandRig;

constexpr uint8_t kKeyM = 77;

void KeyActionsPress(HandRig& rig, uint8_t key) {
  rig.window.keyPressed[key] = 1;
  RunKeyActions(rig.S());
}

TEST(KeyActions, HotbarKeysSelectAndTheHighestOfSeveralWins) {
  HandRig rig;
  SessionState& s = rig.S();
  KeyActionsPress(rig, '5');
  EXPECT_EQ(s.inventory.selectedSlot, 4u);
  rig.window.keyPressed['2'] = 1;
  rig.window.keyPressed['9'] = 1;
  RunKeyActions(s);
  EXPECT_EQ(s.inventory.selectedSlot, 8u);
  KeyActionsPress(rig, '1');
  EXPECT_EQ(s.inventory.selectedSlot, 0u);
}

TEST(KeyActions, TheWheelMovesTheHotbarByWholeNotches) {
  HandRig rig;
  SessionState& s = rig.S();
  s.inventory.selectedSlot = 7;
  rig.window.wheel = -0.5f;  // half a notch down: kept for later
  RunKeyActions(s);
  EXPECT_EQ(s.inventory.selectedSlot, 7u);
  rig.window.wheel = -0.5f;
  RunKeyActions(s);
  EXPECT_EQ(s.inventory.selectedSlot, 8u);
  rig.window.wheel = -1.0f;  // down from slot 8 wraps to 0
  RunKeyActions(s);
  EXPECT_EQ(s.inventory.selectedSlot, 0u);
  rig.window.wheel = 2.0f;
  RunKeyActions(s);
  EXPECT_EQ(s.inventory.selectedSlot, 7u);
  // With Ctrl held the wheel moves the camera instead.
  rig.window.keyDown[kKeyCtrl] = 1;
  const float distance = s.view.cameraDistance;
  rig.window.wheel = 1.0f;
  RunKeyActions(s);
  EXPECT_EQ(s.inventory.selectedSlot, 7u);
  EXPECT_FLOAT_EQ(s.view.cameraDistance, distance - 1.5f);
  EXPECT_EQ(rig.window.wheel, 0.0f);
}

TEST(KeyActions, TabOpensTheInventoryAndEscClosesItBeforePausing) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t apple = rig.AddItem("apple");
  KeyActionsPress(rig, kKeyTab);
  EXPECT_TRUE(s.inventoryScreen.open);
  EXPECT_TRUE(s.panels.uiOpen);
  EXPECT_FALSE(s.hand.worldInteraction);
  EXPECT_FALSE(rig.window.wantCapture) << "the pointer is free over the inventory";
  // The map key does nothing while the inventory is open.
  KeyActionsPress(rig, kKeyM);
  EXPECT_FALSE(s.panels.map.open);
  // A stack on the pointer goes back into the bag when the screen closes.
  s.inventoryScreen.heldStack.id = apple;
  s.inventoryScreen.heldStack.count = 3;
  KeyActionsPress(rig, kKeyEscape);
  EXPECT_FALSE(s.inventoryScreen.open);
  EXPECT_FALSE(s.flags.menuOpen);
  EXPECT_TRUE(s.inventoryScreen.heldStack.IsEmpty());
  EXPECT_EQ(s.inventory.slots[0].id, apple);
  EXPECT_EQ(s.inventory.slots[0].count, 3u);
  EXPECT_TRUE(s.hand.worldInteraction);
  KeyActionsPress(rig, kKeyEscape);
  EXPECT_TRUE(s.flags.menuOpen);
  EXPECT_FALSE(s.hand.worldInteraction);
}

TEST(KeyActions, TheMapOpensOnTheHeroAndZoomsWithTheWheel) {
  HandRig rig;
  SessionState& s = rig.S();
  KeyActionsPress(rig, kKeyM);
  ASSERT_TRUE(s.panels.map.open);
  EXPECT_FLOAT_EQ(s.panels.map.centreX, 16.5f);
  EXPECT_FLOAT_EQ(s.panels.map.centreZ, 16.5f);
  const uint32_t slot = s.inventory.selectedSlot;
  rig.window.wheel = 1.0f;
  RunKeyActions(s);
  EXPECT_FLOAT_EQ(s.panels.map.scale, 3.0f * 1.25f);
  EXPECT_EQ(s.inventory.selectedSlot, slot) << "the map takes the wheel";
  // Tab does not open the inventory over the map; Esc closes the map.
  KeyActionsPress(rig, kKeyTab);
  EXPECT_FALSE(s.inventoryScreen.open);
  KeyActionsPress(rig, kKeyEscape);
  EXPECT_FALSE(s.panels.map.open);
  EXPECT_FALSE(s.flags.menuOpen);
}

// Whatever panel was open when the hero died is gone in the first frame of
// his death, trade and board panels with the inventory they stand beside.
TEST(KeyActions, DeathClosesEveryPanel) {
  struct Case {
    const char* name;
    void (*open)(SessionState&);
  };
  const Case cases[] = {
      {"map", [](SessionState& s) { s.panels.map.open = true; }},
      {"codex", [](SessionState& s) { s.panels.codex.open = true; }},
      {"skills", [](SessionState& s) { s.panels.skillsOpen = true; }},
      {"inventory", [](SessionState& s) { s.inventoryScreen.open = true; }},
      {"chest", [](SessionState& s) { s.inventoryScreen.open = s.inventoryScreen.container.open = true; }},
      {"bounty board", [](SessionState& s) { s.inventoryScreen.open = s.use.bountyBoardOpen = true; }},
      {"merchant", [](SessionState& s) { s.inventoryScreen.open = s.use.merchantOpen = true; }},
      {"another player's stall",
       [](SessionState& s) {
         s.inventoryScreen.open = true;
         s.stall.tradePartner = 2;
       }},
      {"map and codex together", [](SessionState& s) { s.panels.map.open = s.panels.codex.open = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandRig rig;
    SessionState& s = rig.S();
    c.open(s);
    s.flags.dead = true;
    RunKeyActions(s);
    EXPECT_FALSE(s.panels.map.open);
    EXPECT_FALSE(s.panels.codex.open);
    EXPECT_FALSE(s.panels.skillsOpen);
    EXPECT_FALSE(s.inventoryScreen.open);
    EXPECT_FALSE(s.inventoryScreen.container.open);
    EXPECT_FALSE(s.use.bountyBoardOpen);
    EXPECT_FALSE(s.use.merchantOpen);
    EXPECT_EQ(s.stall.tradePartner, -1);
    EXPECT_FALSE(s.panels.uiOpen);
  }
}

// A dead hero's panel keys open nothing, also in the frame of his death,
// before the death screen takes the keys; once he lives they work again.
TEST(KeyActions, ThePanelKeysOpenNothingWhileTheHeroIsDead) {
  const uint8_t keys[] = {kKeyM, 'J', kKeyTab, 'N'};
  for (const uint8_t key : keys) {
    SCOPED_TRACE(static_cast<char>(key));
    HandRig rig;
    SessionState& s = rig.S();
    s.flags.dead = true;
    KeyActionsPress(rig, key);
    EXPECT_FALSE(s.panels.map.open);
    EXPECT_FALSE(s.panels.codex.open);
    EXPECT_FALSE(s.inventoryScreen.open);
    EXPECT_FALSE(s.panels.skillsOpen);
    EXPECT_FALSE(s.panels.uiOpen);
    s.flags.dead = false;
    KeyActionsPress(rig, key);
    EXPECT_TRUE(s.panels.uiOpen) << "the key opens its panel again once the hero lives";
  }
}

}  // namespace

namespace {

using namespace game;

struct HostDoor : SessionLanDoor {
  LanRole Role() const override { return LanRole::Host; }
  void Leave() override {}
  void TakeChat(std::vector<ChatArrival>&) override {}
  bool GuestConnected() const override { return false; }
  bool HostRefused() const override { return false; }
  std::string StatusText() const override { return "Anfitrión"; }
};

TEST(KeyActions, TheDisconnectKeyAsksBeforeClosingTheLanGame) {
  game::test::HandRig rig;
  SessionState& s = rig.S();
  KeyActionsPress(rig, 'K');  // alone: nothing to leave
  EXPECT_FALSE(s.events.lanLeaveDialogOpen);
  HostDoor door;
  s.events.lan = &door;
  KeyActionsPress(rig, 'K');
  EXPECT_TRUE(s.events.lanLeaveDialogOpen);
  EXPECT_EQ(s.events.lanLeaveTitle, "¿Cerrar la partida en LAN?");
  s.events.lan = nullptr;
}

}  // namespace

namespace {

TEST(KeyActions, ViewDistanceKeysStayWithinTwoToSixteenAndShowTheLabel) {
  game::test::HandRig rig;
  SessionState& s = rig.S();
  ColumnStore& store = rig.W().store;
  store.viewDistance = 15;
  s.time.frameDtF = 0.5f;
  struct Step {
    uint8_t key;
    int32_t view;
  };
  // "+" twice reaches 16 and stays there; both pressed at once count as "-".
  for (const Step st : {Step{187, 16}, Step{187, 16}, Step{189, 15}}) {
    rig.window.keyPressed[st.key] = 1;
    if (st.key == 189) rig.window.keyPressed[187] = 1;
    RunKeyActions(s);
    EXPECT_EQ(store.viewDistance, st.view);
    EXPECT_EQ(rig.settings.settings.viewDistance, st.view);
    EXPECT_FLOAT_EQ(s.hud.header.viewDistanceTimer, 2.0f);
  }
  RunKeyActions(s);
  EXPECT_FLOAT_EQ(s.hud.header.viewDistanceTimer, 1.5f);
  store.viewDistance = 2;
  KeyActionsPress(rig, 189);
  EXPECT_EQ(store.viewDistance, 2);
}

}  // namespace

namespace {

// A stack on the pointer that the full bag cannot take lands ahead of the
// hero's eye when the inventory closes.
TEST(KeyActions, ClosingTheInventoryDropsWhatTheBagCannotTake) {
  game::test::HandRig rig;
  SessionState& s = rig.S();
  const uint16_t pebble = rig.AddItem("pebble");
  const uint16_t apple = rig.AddItem("apple");
  rig.FillInventory(pebble);
  s.view.camera.yaw = 0.0f;
  s.view.camera.pitch = 0.8f;  // looking down: only the level part counts
  KeyActionsPress(rig, kKeyTab);
  s.inventoryScreen.heldStack.id = apple;
  s.inventoryScreen.heldStack.count = 2;
  KeyActionsPress(rig, kKeyTab);
  EXPECT_FALSE(s.inventoryScreen.open);
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  const GroundItem& g = s.groundItems.items[0];
  EXPECT_EQ(g.id, apple);
  EXPECT_EQ(g.count, 2u);
  EXPECT_NEAR(g.position.x, 16.5f, 1e-4f);
  EXPECT_NEAR(g.position.y, 65.0f + s.hero.body.eyeHeight, 1e-4f);
  EXPECT_NEAR(g.position.z, 16.5f + 1.2f * std::cos(0.8f), 1e-4f);
}

}  // namespace

namespace {

TEST(KeyActions, AnOpenChestPanelClosesOnceTheHeroWalksAway) {
  game::test::HandRig rig;
  SessionState& s = rig.S();
  rig.W().EditBlock(18, 65, 16, block::kChest, rig.device);
  s.inventoryScreen.open = true;
  s.inventoryScreen.container.open = true;
  s.inventoryScreen.container.cell = {18, 65, 16};
  RunKeyActions(s);
  EXPECT_TRUE(s.inventoryScreen.container.open);
  s.view.eyePosition.x += 10.0f;  // 8 from the chest; 7.5 is the reach
  RunKeyActions(s);
  EXPECT_FALSE(s.inventoryScreen.container.open);
}

}  // namespace

namespace {

// F9 calls up a horde only with "Modo desarrollador" on: a player's key
// does nothing (here the mods hold no horde, so the developer's press says
// so on the status line).
TEST(KeyActions, TheHordeKeyIsForDevelopersOnly) {
  HandRig rig;
  SessionState& s = rig.S();
  constexpr uint8_t kF9 = 120;
  KeyActionsPress(rig, kF9);
  EXPECT_TRUE(s.statusText.empty());
  EXPECT_EQ(s.creatures.hordes.liveUnits, 0u);
  rig.settings.settings.devMode = true;
  KeyActionsPress(rig, kF9);
  EXPECT_EQ(s.statusText, "No hay hordas en mods/horde/hordes");
}

}  // namespace
