/*
 * Checks the arithmetic behind the HUD: the scale for a window, where the inventory panel and its
 * grids stand, and which slot lies under a point. HudPanelLayout has to fill the layout before
 * HudPanelHitTest can read it, and again whenever the bags, the shown bag or the HUD size change.
 * The other tests cover small helpers for panel modes, timed messages and colours, and the
 * vertices that an item slot and a status line leave in a batch.
 */
#include "session/support/hud_layout.h"

#include <gtest/gtest.h>

#include "app/ui/batch.h"
#include "session/support/item_slots.h"

namespace {

TEST(HudScale, WorkedExamples) {
  // 1920 x 1080, automatic: m = 1.627, factor 1.5, HUD height 720.
  EXPECT_FLOAT_EQ(game::UiScaleForWindow(1920, 1080, 0), 1.5f);
  // 1080 / 1.5 = 720: the HUD is laid out in scaled units, not in window pixels.
  EXPECT_FLOAT_EQ(game::HudHeight(1920, 1080, 0, 1.0f, 0), 720.0f);
  // 1024 x 600: m = 0.8678 whatever the setting.
  EXPECT_NEAR(game::UiScaleForWindow(1024, 600, 0), 0.8678f, 1e-4);
  // The fitting limit m is the width over 1180 in these examples: 1024 / 1180 = 0.8678. A setting
  // of 3 cannot push the scale past it.
  EXPECT_NEAR(game::UiScaleForWindow(1024, 600, 3.0f), 0.8678f, 1e-4);
  // 300 / 1180 would be about 0.25, but the scale never drops below 0.6.
  EXPECT_FLOAT_EQ(game::UiScaleForWindow(300, 200, 0), 0.6f);
  // A height cap lays the HUD out for the capped height.
  EXPECT_FLOAT_EQ(game::HudHeight(1920, 1080, 0, 1.0f, 900), 600.0f);
  // The fourth argument multiplies the scale: 1080 / (1.5 x 2) = 360.
  EXPECT_FLOAT_EQ(game::HudHeight(1920, 1080, 0, 2.0f, 0), 360.0f);
}

game::Inventory Bags(uint32_t backpack, uint32_t pouch) {
  game::Inventory inv;
  inv.backpackSlots = backpack;
  inv.pouchSlots = pouch;
  return inv;
}

TEST(HudPanelLayout, HeightsAndPlacement) {
  struct Case {
    uint32_t backpack, pouch;
    float height;
  };
  // The heights fit 298 + 48 for each row of nine in the larger bag, with a minimum of 350: 27
  // slots are 3 rows and give 442, while one row would need just 346.
  const Case cases[] = {{0, 0, 350}, {9, 0, 350}, {0, 9, 350}, {18, 0, 394}, {27, 9, 442}, {54, 27, 586}};
  for (const Case& c : cases) {
    game::InventoryPanelLayout l;
    game::HudPanelLayout(l, Bags(c.backpack, c.pouch), false, 1280, 720);
    EXPECT_FLOAT_EQ(l.panelHeight, c.height) << c.backpack << " " << c.pouch;
    EXPECT_FLOAT_EQ(l.hotbarRowY, l.panelY + c.height - 62) << c.backpack;
  }
  game::InventoryPanelLayout l;
  game::HudPanelLayout(l, Bags(0, 0), false, 1163, 720);
  // The room is the width less 614. With 561 the panel stands at 12.5; with 549 it is held at the
  // margin of 12; with 416 it no longer fits there and is centred over the whole width.
  EXPECT_FLOAT_EQ(l.panelX, 12);  // room 549
  game::HudPanelLayout(l, Bags(0, 0), false, 1175, 720);
  EXPECT_FLOAT_EQ(l.panelX, 12.5f);  // room 561
  game::HudPanelLayout(l, Bags(0, 0), false, 1030, 720);
  EXPECT_FLOAT_EQ(l.panelX, (1030 - 578) / 2.0f);  // room 416
  EXPECT_FLOAT_EQ(l.hotbarRowY, l.gridY + 240);
  EXPECT_FLOAT_EQ(l.sortButtonX, l.gridX + 110);
  EXPECT_FLOAT_EQ(l.bagTabsY, l.gridY + 154);
  EXPECT_FLOAT_EQ(l.bagGridY, l.gridY + 178);
  EXPECT_FLOAT_EQ(l.hotbarX, (1030 - 428) / 2.0f);
  EXPECT_FLOAT_EQ(l.hotbarY, 720 - 60);
}

TEST(HudPanelLayout, HitTestsAreHalfOpenAndBagCellsWithoutASlotGiveMinusOne) {
  game::InventoryPanelLayout l;
  game::HudPanelLayout(l, Bags(27, 9), true, 1280, 720);
  EXPECT_TRUE(l.hasBothBags);
  EXPECT_TRUE(l.showsPouch);
  // The rows come from the larger bag, 27 / 9 = 3, even while the pouch is the one shown, so the
  // panel does not change height between tabs.
  EXPECT_EQ(l.bagRows, 3u);
  // Slots 0 to 8 are the hotbar, so the main grid begins at 9.
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX, l.gridY), 9);
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 43.99f, l.gridY + 43.99f), 9);
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 44, l.gridY), -1);  // the gap between slots
  // Column 8 of row 2: 9 + 2 x 9 + 8 = 35, the last slot of the main grid.
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 48 * 8, l.gridY + 96), 35);
  // Pouch slots are numbered from 90, so column 3 is 93.
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 48 * 3, l.bagGridY), 93);
  // The pouch fills one row of the three, and the two rows below it hold no slot.
  for (uint32_t cell = 9; cell < 27; ++cell)
    EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 48.0f * (cell % 9), l.bagGridY + 48.0f * (cell / 9)), -1) << cell;
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 48 * 4 + 1, l.hotbarRowY + 1), 4);
  // The layout remembers which bag it was made for, so it is made again for the backpack. Its
  // slots start at 36: row 2, column 8 is 36 + 26.
  game::HudPanelLayout(l, Bags(27, 9), false, 1280, 720);
  EXPECT_EQ(game::HudPanelHitTest(l, l.gridX + 48 * 8, l.bagGridY + 96), 36 + 26);
}

TEST(HudPanelLayout, EquipmentCells) {
  struct Case {
    float dx, dy;
    int32_t slot;
  };
  // The left column runs on to slots 9 and 10 below the armour-sized first four, while the right
  // one starts at 4 and has nothing in its sixth row. An offset of 44 falls in the gap.
  const Case cases[] = {{0, 0, 0},   {0, 48, 1},   {0, 144, 3},   {0, 192, 9}, {0, 240, 10}, {48, 0, 4},
                        {48, 96, 6}, {48, 192, 8}, {48, 240, -1}, {44, 0, -1}, {96, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(game::EquipmentSlotAt(100, 50, 50 + c.dx, 100 + c.dy), c.slot);
  EXPECT_TRUE(game::EquipSlotAccepts(6, 5));
  EXPECT_TRUE(game::EquipSlotAccepts(4, 8));
  EXPECT_FALSE(game::EquipSlotAccepts(4, 5));
  // The first argument is the number of slots: the cell below the first column is index 9, which
  // exists among 10 slots but not among 9.
  EXPECT_EQ(game::SlotGridAt(0, 0, 0, 1, 1), -1);
  EXPECT_EQ(game::SlotGridAt(10, 0, 0, 1, 49), 9);
  EXPECT_EQ(game::SlotGridAt(9, 0, 0, 1, 49), -1);
}

TEST(HudHelpers, ModeMessagesColours) {
  // The first flag wins over the index; without it, an index of 0 or more gives 3 and -1 falls
  // through to the later flags.
  EXPECT_EQ(game::HudPanelMode(true, 2, true, true, false, false), 1);
  EXPECT_EQ(game::HudPanelMode(false, 0, true, true, false, false), 3);
  EXPECT_EQ(game::HudPanelMode(false, -1, true, true, false, false), 2);
  EXPECT_EQ(game::HudPanelMode(false, -1, true, true, true, false), 0);
  std::vector<game::HudMessage> list;
  for (const char* m : {"a", "b", "c", "d"}) game::PushHudMessage(list, m);
  // Three messages at most: the fourth pushes out the oldest.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list.front().text, "b");
  EXPECT_FLOAT_EQ(list.back().secondsLeft, 3.5f);
  EXPECT_EQ(game::UpgradeLevelColour(0), 0xFFFFFFFFu);
  EXPECT_EQ(game::UpgradeLevelColour(8), 0xFF40D7FFu);
  EXPECT_EQ(game::UpgradeLevelColour(15), 0xFFB4FAFFu);
  EXPECT_EQ(game::UpgradeLevelColour(30), 0xFFE678FFu);
  // The rainbow repeats every 2/3 s.
  EXPECT_EQ(game::RainbowColor(0.1f), game::RainbowColor(0.1f + 2.0f / 3.0f));
  // The top byte is 0 here: unlike the level colours above, the rainbow comes without an alpha.
  EXPECT_EQ(game::RainbowColor(0.0f), (127u << 16) | (237u << 8) | 17u);
}

// A message said again while it shows (a key pressed twice where the boat
// cannot go) shows once, last, for its whole time again.
TEST(HudHelpers, AMessageStillShowingIsNotStackedAgain) {
  std::vector<game::HudMessage> list;
  game::PushHudMessage(list, "Mira al agua, cerca, para echar la barca");
  game::PushHudMessage(list, "Otra cosa");
  // Lowered by hand, so that 3.5 at the end proves the time was started again.
  list[0].secondsLeft = 1.0f;
  game::PushHudMessage(list, "Mira al agua, cerca, para echar la barca");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].text, "Otra cosa");
  EXPECT_EQ(list[1].text, "Mira al agua, cerca, para echar la barca");
  EXPECT_FLOAT_EQ(list[1].secondsLeft, 3.5f);
}

TEST(ItemSlots, FrameFillAndStatusLine) {
  game::UiBatch batch;
  batch.fontLoaded = true;
  game::ItemSlotStyle style;
  style.batch = &batch;
  game::ItemStack empty;
  game::DrawHudItemSlot(style, empty, true, 10, 20);
  // An empty stack adds no picture or count, so the vertices are exactly five quads.
  ASSERT_EQ(batch.vertices.size(), 4u * 5);  // the fill and a four-sided frame
  EXPECT_EQ(batch.vertices[0].rgba, game::kSlotFill);
  EXPECT_EQ(batch.vertices[4].rgba, game::kSlotHighlight);
  // Vertices 4 and 6 are opposite corners of the frame's top side.
  EXPECT_FLOAT_EQ(batch.vertices[6].y - batch.vertices[4].y, 2.0f);  // two pixels thick
  game::StatusCursor cursor{&batch, 100, 50, 18};
  game::DrawStatusLine(cursor, "Ardiendo", 0xFF3C96FFu, 2.2f);  // "Ardiendo 3 s"
  // Seconds are rounded up, 2.2 to 3, giving 12 characters of 8 pixels. The cursor also moves 10
  // further, ready for the next status on the same line.
  EXPECT_FLOAT_EQ(cursor.x, 100 + 12 * 8 + 10);
}

}  // namespace
