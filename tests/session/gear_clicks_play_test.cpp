// Gear put on and taken off with the pointer in the inventory, in whole
// frames on the shipped items: wings glide on the very next steps and stop
// gliding once taken off, a chest piece raises the armour the panel shows
// and softens the next blow, and a set's bonus comes and goes with its
// last piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keymap.h"
#include "app/shell.h"
#include "app/ui/batch.h"
#include "player/inventory.h"
#include "saving_session.h"
#include "screens/ui_record.h"
#include "session/draw/render_frame.h"
#include "session/lan/lan_graves.h"
#include "session/pause/death_screen.h"
#include "session/support/hud_layout.h"
#include "session/world/step_second_half.h"
#include "session/world/vitals_hero.h"
#include "shipped_creatures.h"
#include "shipped_play.h"

namespace gear_clicks_play_test {

using namespace game;
using test::ShippedPlay;

constexpr uint8_t kJumpKey = 32;
constexpr uint32_t kWings = static_cast<uint32_t>(EquipPosition::Wings);
constexpr uint32_t kHelmet = static_cast<uint32_t>(EquipPosition::Helmet);
constexpr uint32_t kChest = static_cast<uint32_t>(EquipPosition::Chest);
constexpr uint32_t kBoots = static_cast<uint32_t>(EquipPosition::Boots);

struct GearPlay : ShippedPlay {
  UiBatch hud = uirecord::FontBatch();
  Shell shell;  // the mods folder: the equipment sets are read from it

  bool Begin() {
    shell.modsFolder = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    rig.app.shell = &shell;
    if (!Start()) return false;
    rig.state->platform.hud = &hud;  // the inventory's clicks land on what the HUD drew
    return true;
  }
  SessionState& S() { return *rig.state; }
  MotionBody& Body() { return S().hero.body; }
  const CombatStats& Combat() { return S().heroStats.derived.combat; }
  void Put(uint32_t slot, const char* id) {
    ItemStack& stack = S().inventory.slots[slot];
    stack.Clear();
    stack.id = static_cast<uint16_t>(items.items.FindById(id));
    stack.count = 1;
  }
  void Key(uint8_t key) {
    rig.presses.push_back(key);
    ASSERT_TRUE(rig.Frame());
  }
  void OpenInventory() {
    Key(kKeyTab);
    ASSERT_TRUE(S().inventoryScreen.open);
  }
  void CloseInventory() {
    Key(kKeyEscape);
    ASSERT_FALSE(S().inventoryScreen.open);
  }
  // One frame with a left click at (x, y) in HUD units.
  void ClickAt(float x, float y, bool shift) {
    PlatformWindow& w = rig.window;
    const float perPixel = HudUnitsPerPixel(w);
    w.mouseX = static_cast<int32_t>(x / perPixel);
    w.mouseY = static_cast<int32_t>(y / perPixel);
    w.keyDown[kKeyShift] = shift ? 1 : 0;
    w.leftClicked = true;
    ASSERT_TRUE(rig.Frame());
    w.keyDown[kKeyShift] = 0;
  }
  void ClickSlot(uint32_t slot, bool shift = false) {
    const InventoryPanelLayout& l = S().panels.lastHud.layout;
    if (slot < kHotbarSlots) return ClickAt(l.gridX + 48.0f * static_cast<float>(slot) + 4, l.hotbarRowY + 4, shift);
    const uint32_t i = slot - kHotbarSlots;
    ClickAt(l.gridX + 48.0f * static_cast<float>(i % 9) + 4, l.gridY + 48.0f * static_cast<float>(i / 9) + 4, shift);
  }
  void ClickEquip(uint32_t e, bool shift = false) {
    const InventoryPanelLayout& l = S().panels.lastHud.layout;
    uint32_t col = 0, row = 0;
    EquipmentSlotCell(e, col, row);
    ClickAt(l.equipX + 48.0f * static_cast<float>(col) + 4, l.gridY + 48.0f * static_cast<float>(row) + 4, shift);
  }
  // The totals line of the open inventory as it is drawn now.
  std::string TotalsLine() {
    hud.Reset();
    DrawSessionHud(S(), hud);
    for (const uirecord::TextRun& run : uirecord::Texts(hud))
      if (run.text.starts_with("Armadura ")) return run.text;
    return std::string();
  }
  // Health lost to one blow of `damage` from two blocks ahead.
  float BlowLoss(float damage) {
    CombatStats& c = S().heroStats.derived.combat;
    c.health = c.maxHealth;
    c.invulnerable = 0.0f;
    const Vector3 p = Body().position;
    PlayerHitRequest blow;
    blow.attackerId = 999;  // no such creature
    blow.damage = damage;
    blow.point = Vector3{p.x + 2.0f, p.y + 1.0f, p.z};
    S().creatures.hitRequests.push_back(blow);
    LandCreatureBlows(S());
    return c.maxHealth - c.health;
  }
  // Lifts the hero high over his column and holds jump for `frames` frames;
  // the height lost.
  float GlideDrop(int frames) {
    Body().position.y += 60.0f;
    Body().velocity = Vector3{};
    Body().onGround = 0;
    const float y = Body().position.y;
    rig.window.keyDown[kJumpKey] = 1;
    for (int i = 0; i < frames; ++i) EXPECT_TRUE(rig.Frame());
    rig.window.keyDown[kJumpKey] = 0;
    return y - Body().position.y;
  }
};

// Feather wings sink at 3 blocks a second while jump is held: worn with
// two clicks they hold the very next fall to that; taken off with a
// shift-click, the next fall is free again.
TEST(GearClicksPlay, WingsWornInTheInventoryGlideAtOnceAndStopWhenTakenOff) {
  GearPlay p;
  ASSERT_TRUE(p.Begin());
  SessionState& s = p.S();
  p.Put(12, "feather_wings");
  p.OpenInventory();
  p.ClickSlot(12);  // picked up
  ASSERT_FALSE(s.inventoryScreen.heldStack.IsEmpty());
  p.ClickEquip(kWings);  // put on
  ASSERT_EQ(s.inventory.equipment[kWings].id, p.items.items.FindById("feather_wings"));
  p.CloseInventory();
  const float gliding = p.GlideDrop(60);
  EXPECT_FLOAT_EQ(p.Body().velocity.y, -3.0f);
  EXPECT_LT(gliding, 3.2f);  // one second of gliding

  p.OpenInventory();
  p.ClickEquip(kWings, true);  // off, into the first free main slot
  ASSERT_TRUE(s.inventory.equipment[kWings].IsEmpty());
  p.CloseInventory();
  const float falling = p.GlideDrop(60);
  EXPECT_LT(p.Body().velocity.y, -6.0f);
  EXPECT_GT(falling, 2.0f * gliding);
}

// An iron chest shift-clicked on: the armour and the panel's totals line
// rise in the frame of the click, and the same blow takes less health.
TEST(GearClicksPlay, AChestPieceRaisesTheArmourAtOnceAndSoftensTheNextBlow) {
  GearPlay p;
  ASSERT_TRUE(p.Begin());
  SessionState& s = p.S();
  p.Put(20, "iron_chest");
  p.OpenInventory();
  const float armour = p.Combat().armor;
  const std::string line = p.TotalsLine();
  ASSERT_FALSE(line.empty());
  const float bare = p.BlowLoss(30.0f);
  ASSERT_GT(bare, 0.0f);

  p.ClickSlot(20, true);
  ASSERT_EQ(s.inventory.equipment[kChest].id, p.items.items.FindById("iron_chest"));
  EXPECT_GT(p.Combat().armor, armour + 5.0f);
  EXPECT_NE(p.TotalsLine(), line);
  EXPECT_LT(p.BlowLoss(30.0f), bare);

  // Taken off again with a plain click: the armour and the blow are as before.
  p.ClickEquip(kChest);
  ASSERT_TRUE(s.inventory.equipment[kChest].IsEmpty());
  EXPECT_FLOAT_EQ(p.Combat().armor, armour);
  EXPECT_EQ(p.TotalsLine(), line);
  EXPECT_FLOAT_EQ(p.BlowLoss(30.0f), bare);
}

// The bronze set's bonus (+10 health, +4 armour before the race) arrives
// with its fourth piece and leaves with any one of them.
TEST(GearClicksPlay, ASetCompletedGivesItsBonusAndBrokenTakesItBack) {
  GearPlay p;
  ASSERT_TRUE(p.Begin());
  SessionState& s = p.S();
  const char* pieces[] = {"bronze_helmet", "bronze_chest", "bronze_legs", "bronze_boots"};
  for (uint32_t i = 0; i < 4; ++i) p.Put(18 + i, pieces[i]);
  p.OpenInventory();
  for (uint32_t i = 0; i < 3; ++i) p.ClickSlot(18 + i, true);
  const float health = p.Combat().maxHealth;
  const float armour = p.Combat().armor;
  ASSERT_TRUE(s.inventory.equipment[kBoots].IsEmpty());

  p.ClickSlot(21);  // the boots on the pointer
  p.ClickEquip(kBoots);
  ASSERT_FALSE(s.inventory.equipment[kBoots].IsEmpty());
  EXPECT_GT(p.Combat().maxHealth, health + 5.0f);
  EXPECT_GT(p.Combat().armor, armour + 1.4f + 2.0f);  // the boots and the set

  p.ClickEquip(kHelmet);  // the helmet onto the pointer: the set is broken
  ASSERT_TRUE(s.inventory.equipment[kHelmet].IsEmpty());
  EXPECT_FLOAT_EQ(p.Combat().maxHealth, health);
}

// A stack on the pointer clicked outside every panel lies on the ground
// 1.2 ahead of the eye; a click inside the panel keeps it in hand.
TEST(GearClicksPlay, AStackClickedOutsideThePanelsLiesAheadOfTheEye) {
  GearPlay p;
  ASSERT_TRUE(p.Begin());
  SessionState& s = p.S();
  p.Put(15, "iron_chest");
  p.OpenInventory();
  p.ClickSlot(15);
  ASSERT_FALSE(s.inventoryScreen.heldStack.IsEmpty());
  const InventoryPanelLayout& l = s.panels.lastHud.layout;
  p.ClickAt(l.panelX + 5.0f, l.panelY + 5.0f, false);
  ASSERT_FALSE(s.inventoryScreen.heldStack.IsEmpty());
  const size_t lying = s.groundItems.items.size();
  p.ClickAt(2.0f, 2.0f, false);
  EXPECT_TRUE(s.inventoryScreen.heldStack.IsEmpty());
  ASSERT_EQ(s.groundItems.items.size(), lying + 1);
  const auto& dropped = s.groundItems.items.back();
  EXPECT_EQ(dropped.id, p.items.items.FindById("iron_chest"));
  EXPECT_NEAR(test::FlatDistance(dropped.position, p.Body().position), 1.2f, 0.6f);
}

// A hard death puts the worn chest and wings into the tomb: the armour and
// the glide go with them in the frame of the death; emptied out of the
// tomb, they are worn again and count at once.
TEST(GearClicksPlay, GearLostToATombAndWornAgainFromItCountsAtOnce) {
  test::SaveFolder folder;
  test::SavingSession play(folder);
  CreatureDefs defs;
  data::ProblemList problems;
  test::LoadShippedCreatures(test::ShippedItems().items, defs, problems);
  play.rig.app.creatureDefs = &defs;
  play.Start();
  SessionState& s = play.State();
  const HeroStats& hero = s.heroStats.derived;
  const float bare = hero.combat.armor;
  const ItemRegistry& items = test::ShippedItems().items;
  EquipItemInSlot(items, s.inventory, kChest, "iron_chest");
  EquipItemInSlot(items, s.inventory, kWings, "feather_wings");
  RefreshHeroStats(s);
  ASSERT_GT(hero.combat.armor, bare + 5.0f);
  ASSERT_EQ(hero.movement.canGlide, 1);

  s.saving.difficulty = 3;  // hard: everything into a tomb
  s.flags.dead = true;
  ASSERT_TRUE(play.rig.Frame());
  ASSERT_TRUE(s.inventory.equipment[kChest].IsEmpty());
  EXPECT_FLOAT_EQ(hero.combat.armor, bare);
  EXPECT_EQ(hero.movement.canGlide, 0);

  ASSERT_TRUE(RespawnHero(s));
  const Vector3i grave = s.respawn.lastGrave;
  const PlacedObject* object = nullptr;
  const FurniturePiece* piece = GraveAt(s, grave, &object);
  ASSERT_NE(piece, nullptr);
  const PlacedObject tomb = *object;
  UseGrave(s, tomb, *piece);
  ASSERT_EQ(s.inventory.equipment[kChest].id, items.FindById("iron_chest"));
  EXPECT_GT(hero.combat.armor, bare + 5.0f);
  EXPECT_EQ(hero.movement.canGlide, 1);
  play.Close();
}

}  // namespace gear_clicks_play_test
