// The hotbar and the crafting panel draw the pixel-art icons the models make
// for the shipped items, in place of the plain coloured shapes.

#include <gtest/gtest.h>

#include "app/ui/batch.h"
#include "content/creature_defs/creature_content.h"
#include "content/items/item_content.h"
#include "core/paths.h"
#include "models/model_loading.h"
#include "models/model_registry.h"
#include "player/inventory.h"
#include "screens/item_icon.h"
#include "hero_status_fixture.h"
#include "screens/ui_record.h"

namespace game {
namespace {

// Loads the real item and model files from the source tree's mods folder. Icons are looked up by
// item index, so the registry and the item list have to come from the same load.
struct ShippedIcons {
  ItemContent content;
  ModelRegistry registry;
  CreatureDefs creatures;
  ShippedIcons() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    data::ProblemList problems;
    LoadItemContent(mods, content, problems);
    // Models are loaded after the items because they are matched against the finished item list.
    LoadModelsAndCreatures(registry, mods, content.items, creatures, problems);
  }
  uint32_t Item(const char* id) const { return content.items.FindById(id); }
};

// Skips rectangles without area. The result points into the given vector and is valid as long as
// that is unchanged; it is null when nothing qualifies.
const IconRect* FirstRect(const std::vector<IconRect>& rects) {
  for (const IconRect& r : rects)
    if (r.w != 0 && r.h != 0) return &r;
  return nullptr;
}

TEST(ItemIconsInHud, HotbarSlotsShowTheModelIconsNotTheFallback) {
  ShippedIcons shipped;
  const char* ids[] = {"wood_log", "planks", "stick", "cobblestone", "copper_coin"};
  Inventory inventory;
  for (uint32_t i = 0; i < 5; ++i) {
    const uint32_t item = shipped.Item(ids[i]);
    // The index is checked before it is used on the icon list and cut down to 16 bits for the
    // slot.
    ASSERT_NE(item, kNoItemIndex) << ids[i];
    ASSERT_LT(item, shipped.registry.icons.size()) << ids[i];
    ASSERT_TRUE(shipped.registry.icons[item].hasIcon) << ids[i];
    inventory.slots[i].id = static_cast<uint16_t>(item);
    inventory.slots[i].count = 3;
  }
  UiBatch batch = uirecord::FontBatch();
  HudFrame frame;
  frame.batch = &batch;
  frame.uiWidth = 1280;
  frame.uiHeight = 720;
  frame.slots.batch = &batch;
  frame.slots.items = &shipped.content.items;
  frame.slots.icons = &shipped.registry.icons;
  test::HeroStatusFixture hero(inventory);
  DrawHudStatus(frame, hero.status);
  const auto quads = uirecord::Rects(batch);
  // The hotbar is 428 pixels wide, nine 44-pixel squares with eight gaps of 4, so centring it on
  // 1280 gives X = 426, and Y is 660.
  const float X = (1280 - 428) / 2.0f, Y = 720 - 60;
  for (uint32_t i = 0; i < 5; ++i) {
    // Slot 2 starts at 426 + 96 = 522, so its icon's own origin is at (528, 666).
    const float sx = X + 48.0f * static_cast<float>(i), sy = Y;
    const ItemIcon& icon = shipped.registry.icons[inventory.slots[i].id];
    const IconRect* r = FirstRect(icon.rects32);
    ASSERT_NE(r, nullptr) << ids[i];
    // A 36-pixel cell shows the 32-pixel icon one to one, centred 2 pixels in.
    EXPECT_TRUE(uirecord::HasRect(quads, sx + 6 + r->x, sy + 6 + r->y, r->w, r->h, r->colour)) << ids[i];
    // The fallback would be a 26-pixel square 9 pixels in, centred in the slot (9 + 26 + 9 = 44).
    // Finding the icon is not enough, since both could be drawn.
    for (const uirecord::Quad& q : quads)
      EXPECT_FALSE(q.x == sx + 9 && q.y == sy + 9 && q.w == 26 && q.h == 26) << ids[i] << ": the plain square";
  }
}

TEST(ItemIconsInHud, CraftingRowsUseTheSmallIcon) {
  ShippedIcons shipped;
  const uint32_t found = shipped.Item("planks");
  ASSERT_NE(found, kNoItemIndex);
  const auto planks = static_cast<uint16_t>(found);
  const ItemIcon& icon = shipped.registry.icons[planks];
  ASSERT_TRUE(icon.hasIcon);
  // This cell is too small for the 32-pixel drawing, so the expected rectangle comes from the
  // separate 16-pixel set.
  const IconRect* r = FirstRect(icon.rects16);
  ASSERT_NE(r, nullptr);
  UiBatch batch = uirecord::FontBatch();
  // A 20-pixel ingredient cell shows the 16-pixel icon one to one, 2 pixels in.
  DrawItemIcon(batch, &shipped.registry.icons, planks, shipped.content.items.Get(planks), 255, 100, 50, 20);
  // The cell starts at (100, 50); the 2-pixel margin, (20 - 16) / 2, moves the icon's origin to
  // (102, 52).
  EXPECT_TRUE(uirecord::HasRect(uirecord::Rects(batch), 102 + r->x, 52 + r->y, r->w, r->h, r->colour));
}

}  // namespace
}  // namespace game
