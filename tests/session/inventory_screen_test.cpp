/*
 * Clicks on the inventory are played against plain data, without a session, and the drawn screen
 * is read back from a recorded batch. A click test fills slots directly, works out a point from
 * the same layout the game uses, calls the click handler, then checks slots, hand, messages and
 * sounds. Drawing tests put the mouse and the view in place, draw into the batch and search its
 * texts and rectangles. The layout depends on bag sizes and the bag page, so it has to be computed
 * again after either changes. Smaller tests cover crafting station reach and when an open
 * container closes.
 */
#include "session/draw/inventory_screen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/ui/batch.h"
#include "player/player_items.h"
#include "screens/ui_record.h"
#include "session/actions/inventory_clicks.h"
#include "world/world.h"
#include "world/world_fixture.h"

namespace {

using namespace testitems;
using uirecord::FindText;

// The frame and the click context point at sibling members, and the sound callback captures this.
// A copied fixture would still act on the original, so each test builds its own and uses it in
// place.
struct ScreenFixture {
  game::ItemRegistry items = Registry();
  uint16_t bigPack = 0, smallPack = 0;
  game::Inventory inventory;
  game::InventoryScreenState state;
  game::ObjectIndex objects;
  game::UiBatch batch = uirecord::FontBatch();
  game::HudFrame frame;
  std::vector<game::HudMessage> messages;
  std::vector<std::pair<int32_t, float>> sounds;
  game::InventoryClickContext context;

  ScreenFixture() {
    // Both packs go in equipment slot 9, so putting one on has to replace the other. Their sizes,
    // 54 and 27, let a test shrink the backpack while items lie in the part that would vanish.
    game::ItemDef big;
    big.id = "big_pack";
    big.equipSlot = 9;
    big.maxStack = 1;
    big.backpackSlots = 54;
    bigPack = items.Add(std::move(big));
    game::ItemDef small;
    small.id = "small_pack";
    small.equipSlot = 9;
    small.maxStack = 1;
    small.backpackSlots = 27;
    smallPack = items.Add(std::move(small));
    state.open = true;
    frame.batch = &batch;
    frame.uiWidth = 1280;
    frame.uiHeight = 720;
    frame.slots.batch = &batch;
    frame.slots.items = &items;
    // The screen size has to be set before this call, which reads it. Tests can then take the
    // trash or panel position from the layout before their first click.
    Layout();
    context.frame = &frame;
    context.inventory = &inventory;
    context.items = &items;
    context.state = &state;
    context.objects = &objects;
    context.messages = &messages;
    context.playSound = [this](int32_t id, float v) { sounds.push_back({id, v}); };
  }
  void Layout() { game::HudPanelLayout(frame.layout, inventory, state.bagPage != 0, frame.uiWidth, frame.uiHeight); }
  // Each click computes the layout first, so it matches the bags as the test left them, and sets
  // shift anew, so an earlier shift-click does not carry over.
  void ClickAt(float x, float y, bool shift = false) {
    Layout();
    frame.mouseX = x;
    frame.mouseY = y;
    context.shift = shift;
    game::HandleInventoryClick(context);
  }
  // Slots 0 to 8 form the hotbar row; later ones run in rows of nine, 48 pixels apart. Slot 12
  // gives i = 3, so column 3 of row 0, at gridX + 145. The extra pixel puts the point just inside
  // the square.
  void ClickSlot(uint32_t slot, bool shift = false) {
    Layout();
    const auto& l = frame.layout;
    if (slot < 9) return ClickAt(l.gridX + 48.0f * slot + 1, l.hotbarRowY + 1, shift);
    const uint32_t i = slot - 9;
    ClickAt(l.gridX + 48.0f * (i % 9) + 1, l.gridY + 48.0f * (i / 9) + 1, shift);
  }
  // Worn slots have their own column origin, equipX, but share gridY with the main grid.
  void ClickEquip(uint32_t e, bool shift = false) {
    Layout();
    uint32_t col = 0, row = 0;
    game::EquipmentSlotCell(e, col, row);
    ClickAt(frame.layout.equipX + 48.0f * col + 1, frame.layout.gridY + 48.0f * row + 1, shift);
  }
};

TEST(InventoryClicks, PlainClicksMoveMergeAndSwap) {
  ScreenFixture f;
  f.inventory.slots[9] = Stack(kOre, 10);
  f.inventory.slots[10] = Stack(kOre, 12);
  f.ClickSlot(9);
  EXPECT_EQ(f.state.heldStack.count, 10);
  // 10 in the hand and 12 in the slot make 22: the slot fills to 16 and 6 stay in the hand.
  f.ClickSlot(10);  // tops up to 16, keeps 6
  EXPECT_EQ(f.inventory.slots[10].count, 16);
  EXPECT_EQ(f.state.heldStack.count, 6);
  f.ClickSlot(11);
  EXPECT_TRUE(f.state.heldStack.IsEmpty());
  EXPECT_EQ(f.inventory.slots[11].count, 6);
  EXPECT_EQ(f.sounds.back(), (std::pair<int32_t, float>{28, 0.7f}));
}

TEST(InventoryClicks, TrashKeepsOnlyTheLastStack) {
  ScreenFixture f;
  const game::Rect t = game::TrashSlotRect(f.frame.layout);
  f.state.heldStack = Stack(kOre, 3);
  f.ClickAt(t.x + 1, t.y + 1);
  f.state.heldStack = Stack(kStone, 5);
  f.ClickAt(t.x + 1, t.y + 1);
  EXPECT_EQ(f.state.trashStack.id, kStone);
  EXPECT_EQ(f.sounds.back(), (std::pair<int32_t, float>{23, 0.5f}));
  // With an empty hand, a click on the trash takes the last stack back. The ore is gone by now,
  // because the stone replaced it.
  f.ClickAt(t.x + 1, t.y + 1);
  EXPECT_EQ(f.state.heldStack.id, kStone);
  EXPECT_TRUE(f.state.trashStack.IsEmpty());
}

TEST(InventoryClicks, BagsAreNeverRemovedWhileTheyHoldItems) {
  ScreenFixture f;
  f.inventory.equipment[9] = Stack(f.bigPack, 1);
  // Writing to the equipment directly bypasses the click code, so the slot count that goes with
  // the pack is set by hand.
  f.inventory.backpackSlots = 54;
  // Backpack slots start after the 36 main ones, so 54 of them cover 36 to 89 and slot 70 is
  // inside.
  f.inventory.slots[70] = Stack(kOre, 1);
  f.ClickEquip(9);
  ASSERT_FALSE(f.messages.empty());
  EXPECT_EQ(f.messages.back().text, game::kBackpackNotEmpty);
  EXPECT_FALSE(f.inventory.equipment[9].IsEmpty());
  // A 27-slot backpack fits only while slots 63..89 are empty.
  f.state.heldStack = Stack(f.smallPack, 1);
  f.ClickEquip(9);
  EXPECT_EQ(f.inventory.equipment[9].id, f.bigPack);
  // Slot 50 also exists with the small pack, whose 27 slots are 36 to 62, so the swap is now
  // allowed.
  f.inventory.slots[50] = f.inventory.slots[70];
  f.inventory.slots[70].Clear();
  f.ClickEquip(9);
  EXPECT_EQ(f.inventory.equipment[9].id, f.smallPack);
  EXPECT_EQ(f.inventory.backpackSlots, 27u);
  EXPECT_EQ(f.state.heldStack.id, f.bigPack);
  // The pouch has its own message.
  f.state.heldStack.Clear();
  f.inventory.equipment[10] = Stack(kBelt, 1);
  f.inventory.pouchSlots = 9;
  // Pouch slots start at 90, after the room for the largest backpack (36 + 54), so nine of them
  // cover 90 to 98.
  f.inventory.slots[95] = Stack(kOre, 1);
  f.ClickEquip(10);
  ASSERT_FALSE(f.messages.empty());
  // The list already holds the backpack messages, so it is the text of the last one that shows the
  // pouch click was refused.
  EXPECT_EQ(f.messages.back().text, game::kPouchNotEmpty);
}

TEST(InventoryClicks, AStackOfTwoIsNeverWorn) {
  ScreenFixture f;
  f.inventory.slots[12] = Stack(kRing, 2);
  f.ClickSlot(12, true);  // handled as a plain click
  EXPECT_EQ(f.state.heldStack.count, 2);
  // Slot 5 takes a ring, but not two at once: the whole stack stays in the hand and none is split
  // off.
  f.ClickEquip(5);
  EXPECT_TRUE(f.inventory.equipment[5].IsEmpty());
  EXPECT_EQ(f.state.heldStack.count, 2);
  // One ring: shift-click wears it in the first free ring slot, then the second.
  f.state.heldStack.Clear();
  f.inventory.slots[12] = Stack(kRing, 1);
  f.inventory.slots[13] = Stack(kRing, 1);
  f.ClickSlot(12, true);
  f.ClickSlot(13, true);
  EXPECT_EQ(f.inventory.equipment[5].id, kRing);
  EXPECT_EQ(f.inventory.equipment[6].id, kRing);
  // Taking off with Shift goes to the first free main slot.
  f.ClickEquip(5, true);
  // The hotbar is empty too, yet the ring lands in slot 9: the search starts after slots 0 to 8.
  EXPECT_EQ(f.inventory.slots[9].id, kRing);
}

TEST(InventoryClicks, ContainerSlotsAndStoreAll) {
  ScreenFixture f;
  f.state.container = {true, {5, 60, 5}, 27, "Cofre", true};
  // The reference points into the object index the click context uses, so clicks and checks see
  // the same chest.
  game::ContainerItems& chest = game::ContainerWithSlotsAt(f.objects, 5, 60, 5, 27);
  chest[0] = Stack(kOre, 16);
  // Swords in every main slot leave the ore stack in slot 20 as the one place that can take ore: 6
  // of the chest's 16 move and 10 stay.
  for (uint32_t i = 0; i < game::kMainSlots; ++i) f.inventory.slots[i] = Stack(kSword, 1);
  f.inventory.slots[20] = Stack(kOre, 10);  // room for 6
  f.Layout();
  const game::ContainerPanelLayout c = game::ContainerPanelFor(f.frame, 27);
  f.ClickAt(c.gridX + 1, c.gridY + 1, true);
  EXPECT_EQ(f.inventory.slots[20].count, 16);
  EXPECT_EQ(chest[0].count, 10);
  // An upgraded stack moves only into an empty slot: there is none.
  chest[1] = Stack(kSword, 1);
  chest[1].level = 2;
  f.ClickAt(c.gridX + 49, c.gridY + 1, true);
  EXPECT_EQ(chest[1].level, 2);
  // Store all: the hotbar stays, the rest goes in; a full chest says so.
  for (uint32_t i = 2; i < 27; ++i) chest[i] = Stack(kStone, 99);
  // All 27 chest slots are taken now: ore in 0, the upgraded sword in 1, stone in the rest. The
  // swords from the bag find no empty slot, which brings up the message.
  f.ClickAt(c.x + c.w - 18 - 104 + 1, c.y + 16);
  ASSERT_FALSE(f.messages.empty());
  EXPECT_EQ(f.messages.back().text, game::kChestFullMessage);
  EXPECT_EQ(f.inventory.slots[0].id, kSword);
}

// Where the dropped stack lands is checked in a whole session
// (gear_clicks_play_test); here only what stays in the hand.
TEST(InventoryClicks, DroppingOutsideEveryPanel) {
  ScreenFixture f;
  f.ClickAt(2, 2);
  EXPECT_TRUE(f.state.heldStack.IsEmpty());
  f.state.heldStack = Stack(kOre, 4);
  f.ClickAt(f.frame.layout.panelX + 5, f.frame.layout.panelY + 5);  // inside the panel: nothing
  EXPECT_EQ(f.state.heldStack.count, 4);
  f.ClickAt(2, 2);
  EXPECT_TRUE(f.state.heldStack.IsEmpty());
}

TEST(InventoryClicks, SortAndBagTabs) {
  ScreenFixture f;
  f.inventory.backpackSlots = 18;
  f.inventory.pouchSlots = 9;
  f.inventory.slots[20] = Stack(kOre, 5);
  f.inventory.slots[30] = Stack(kOre, 5);
  f.Layout();
  // This is a reference, so it follows the layout that each ClickAt computes again.
  const auto& l = f.frame.layout;
  f.ClickAt(l.sortButtonX + 1, l.sortButtonY + 1);
  // The two stacks of 5 are merged and moved to the first slot after the hotbar.
  EXPECT_EQ(f.inventory.slots[9].count, 10);
  f.ClickAt(l.gridX + 300, l.bagTabsY + 5);
  EXPECT_EQ(f.state.bagPage, 1u);
  f.ClickAt(l.gridX + 10, l.bagTabsY + 5);
  EXPECT_EQ(f.state.bagPage, 0u);
}

// Bit 0 is set even out of reach; the workbench adds bit 1. The two points lie 0.1 on either side
// of the limit, clear of rounding.
TEST(StationMask, ReachIsThreeAndAHalf) {
  auto world = game::test::MakeFlatWorld(1);
  game::test::RecordingDevice device;
  world->EditBlock(10, 70, 10, game::block::kWorkbench, device);
  // The workbench's centre is (10.5, 70.5, 10.5).
  EXPECT_EQ(game::StationMaskAround(*world, 10.5f + 3.4f, 70.5f, 10.5f), 0x3u);
  EXPECT_EQ(game::StationMaskAround(*world, 10.5f + 3.6f, 70.5f, 10.5f), 0x1u);
}

TEST(InventoryScreen, DrawsPanelLabelsTotalsAndTrashHint) {
  ScreenFixture f;
  game::HeroStats hero;
  // Health is rounded up, but a tiny excess is ignored: 100.005 shows as 100, while 100.02 further
  // down shows as 101.
  hero.combat.maxHealth = 100.005f;
  hero.combat.armor = 12;
  hero.combat.critChance = 0.7f;
  hero.vitals.maxMana = 100;
  hero.vitals.maxStamina = 80;
  game::CombatRules rules;
  // The cap wins over the hero's own 0.7, so the screen shows 50 %.
  rules.critChanceMax = 0.5f;
  game::InventoryScreenView view;
  view.inventory = &f.inventory;
  view.state = &f.state;
  view.hero = &hero;
  view.combatRules = &rules;
  const game::Rect t = game::TrashSlotRect(f.frame.layout);
  f.frame.mouseX = 1270;  // near the right edge, over nothing
  f.frame.mouseY = t.y + 2;
  game::DrawInventoryScreen(f.frame, view);
  auto texts = uirecord::Texts(f.batch);
  for (const char* label : {"Equipo", "Inventario", "Ordenar", "Casco", "Bolsa", "Escudo", "Papelera"})
    EXPECT_NE(FindText(texts, label), nullptr) << label;

  EXPECT_NE(FindText(texts, "Armadura 12   Vida 100   Daño +0 %"), nullptr);
  EXPECT_NE(FindText(texts, "Maná 100   Estamina 80   Crítico 50 %   Esquiva 0 %"), nullptr);
  const auto quads = uirecord::Rects(f.batch);
  EXPECT_TRUE(uirecord::HasRect(quads, f.frame.layout.panelX, f.frame.layout.panelY, 578, 350, 0xCD1C1612u));
  // The trash hint never leaves the screen.
  f.batch.Reset();
  f.frame.mouseX = t.x + 2;
  f.state.heldStack = Stack(kOre, 1);
  game::DrawInventoryScreen(f.frame, view);
  texts = uirecord::Texts(f.batch);
  const uirecord::TextRun* hint = FindText(texts, "Papelera: suelta aquí para tirarlo para siempre");
  ASSERT_NE(hint, nullptr);
  EXPECT_FLOAT_EQ(hint->x, t.x + 2 + 14);
  hero.combat.maxHealth = 100.02f;
  // Without the reset the texts of the last drawing would still be in the batch and could satisfy
  // the search.
  f.batch.Reset();
  game::DrawInventoryScreen(f.frame, view);
  EXPECT_NE(FindText(uirecord::Texts(f.batch), "Armadura 12   Vida 101   Daño +0 %"), nullptr);
}

TEST(InventoryScreen, LongLabelsShrinkToFit) {
  game::UiBatch b = uirecord::FontBatch();
  EXPECT_FLOAT_EQ(game::FittedLabelScale(b, "Casco"), 0.85f);
  // The longer label is scaled to 38 / 64, about 0.59, instead of the 0.85 a short one gets.
  EXPECT_FLOAT_EQ(game::FittedLabelScale(b, "Papelera"), 38.0f / 64.0f);
}

}  // namespace

#include "session/actions/panel_reach.h"

namespace {

TEST(PanelReach, ChestsCloseBeyondSevenAndAHalf) {
  auto world = game::test::MakeFlatWorld(1);
  game::test::RecordingDevice device;
  world->EditBlock(3, 66, 3, game::block::kChest, device);
  game::OpenContainerState chest{true, {3, 66, 3}, 27, "Cofre", false};
  const game::Vector3 near{3.5f + 7.4f, 66.5f, 3.5f}, far{3.5f + 7.6f, 66.5f, 3.5f};
  // Distance is measured from the block's centre, (3.5, 66.5, 3.5). A container that is a block
  // needs no callback, so an empty one is passed.
  EXPECT_TRUE(game::ContainerStaysOpen(*world, chest, near, true, {}));
  EXPECT_FALSE(game::ContainerStaysOpen(*world, chest, far, true, {}));
  EXPECT_FALSE(game::ContainerStaysOpen(*world, chest, near, false, {}));
  // With the block gone the panel closes even within reach.
  world->EditBlock(3, 66, 3, 0, device);
  EXPECT_FALSE(game::ContainerStaysOpen(*world, chest, near, true, {}));
  // The special y marks a container that is not a block, so the callback is asked instead of the
  // world.
  game::OpenContainerState hold{true, {7, game::kNonBlockContainerY, 2}, 27, "Bodega", false};
  uint32_t asked = 0;
  EXPECT_TRUE(game::ContainerStaysOpen(*world, hold, near, true, [&](uint32_t key) {
    asked = key;
    return true;
  }));
  // The key packs the cell: z = 2 from bit 24 up, x = 7 in the low bits. The start value 0 could
  // not pass for it.
  EXPECT_EQ(asked, (2u << 24) | 7u);
  game::ItemStack a = Stack(kSword, 1), b = Stack(kSword, 3);
  // The count does not matter (1 against 3), but the upgrade level does.
  EXPECT_TRUE(game::SameHeldStack(a, b));
  b.level = 1;
  EXPECT_FALSE(game::SameHeldStack(a, b));
}

}  // namespace

namespace {

// Every slot square the screen draws is the square the clicks hit: its
// top-left corner hits, its right and bottom edges do not.
TEST(InventoryScreen, DrawnSlotsAreTheHitSlots) {
  for (const auto& bags : {std::pair<uint32_t, uint32_t>{0, 0}, {27, 9}, {54, 27}}) {
    for (uint32_t page : {0u, 1u}) {
      ScreenFixture f;
      f.inventory.backpackSlots = bags.first;
      f.inventory.pouchSlots = bags.second;
      f.state.bagPage = page;
      f.Layout();
      game::InventoryScreenView view;
      view.inventory = &f.inventory;
      view.state = &f.state;
      f.batch.Reset();
      game::DrawInventoryScreen(f.frame, view);
      uint32_t inventorySlots = 0, equipment = 0, trash = 0;
      // The count alone would miss one slot drawn twice while another is left out, so the slot
      // numbers are kept as well.
      std::vector<int32_t> seen;
      for (const auto& q : uirecord::Rects(f.batch)) {
        if (q.colour != game::kSlotFill || q.w != 44 || q.h != 44) continue;
        const int32_t slot = game::HudPanelHitTest(f.frame.layout, q.x, q.y);
        const int32_t worn = game::EquipmentSlotAt(f.frame.layout.gridY, f.frame.layout.equipX, q.x, q.y);
        // Squares are 44 wide at a pitch of 48, so 44 further on lies in the 4-pixel gap and must
        // hit nothing.
        EXPECT_EQ(game::HudPanelHitTest(f.frame.layout, q.x + 44, q.y), -1);
        EXPECT_EQ(game::HudPanelHitTest(f.frame.layout, q.x, q.y + 44), -1);
        if (slot >= 0) {
          ++inventorySlots;
          seen.push_back(slot);
        } else if (worn >= 0) {
          ++equipment;
        } else if (game::TrashSlotRect(f.frame.layout).Contains(q.x, q.y)) {
          ++trash;
        } else {
          ADD_FAILURE() << "a drawn slot no click reaches at " << q.x << "," << q.y;
        }
      }
      // Page 0 shows the backpack and page 1 the pouch: with 27 and 9 that makes 63 and 45 squares
      // in all.
      const uint32_t bag = bags.first == 0 && bags.second == 0 ? 0 : (page == 0 ? bags.first : bags.second);
      EXPECT_EQ(inventorySlots, 36u + bag) << bags.first << "/" << bags.second << " page " << page;
      EXPECT_EQ(equipment, 11u);
      EXPECT_EQ(trash, 1u);
      std::sort(seen.begin(), seen.end());
      EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end()) == seen.end()) << "a slot drawn twice";
    }
  }
}

}  // namespace
