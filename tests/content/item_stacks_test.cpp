/*
 * Checks how stacks move between a slot and the hand, how an inventory uses up one item, and how
 * the catalogue list avoids repeats. PutItemInSlot changes both the slot and the held stack, so
 * the tests look at the two sides after each call.
 */
#include <gtest/gtest.h>

#include <memory>

#include "content/items/item_stacks.h"

namespace {

game::ItemStack Stack(uint16_t id, uint16_t count) {
  game::ItemStack s;
  s.id = id;
  s.count = count;
  return s;
}

// Ids follow the order of adding: stone is 0 and sword is 1. No stack limit is set, so the default
// of 99 applies.
game::ItemRegistry Registry() {
  game::ItemRegistry reg;
  for (const char* id : {"stone", "sword"}) {
    game::ItemDef def;
    def.id = id;
    def.name = std::string("N ") + id;
    reg.Add(std::move(def));
  }
  return reg;
}

TEST(ItemStacks, PutItemInSlot) {
  const game::ItemRegistry reg = Registry();
  std::vector<game::ItemStack> slots(3);
  game::ItemStack held;
  game::PutItemInSlot(slots, 0, held, reg);
  EXPECT_TRUE(held.IsEmpty());
  EXPECT_TRUE(slots[0].IsEmpty());

  slots[0] = Stack(0, 90);
  held = Stack(0, 30);
  game::PutItemInSlot(slots, 0, held, reg);
  // 90 + 30 = 120: the slot fills to 99 and the other 21 stay in the hand.
  EXPECT_EQ(slots[0].count, 99);
  EXPECT_EQ(held.count, 21);
  game::PutItemInSlot(slots, 0, held, reg);  // full: nothing moves
  EXPECT_EQ(slots[0].count, 99);
  EXPECT_EQ(held.count, 21);
  game::PutItemInSlot(slots, 9, held, reg);  // past the end
  EXPECT_EQ(held.count, 21);

  slots[1] = Stack(0, 5);
  held = Stack(0, 3);
  game::PutItemInSlot(slots, 1, held, reg);
  EXPECT_EQ(slots[1].count, 8);
  EXPECT_EQ(held.id, 65535);

  // Any difference swaps.
  for (int what = 0; what < 5; ++what) {
    slots[2] = Stack(0, 4);
    held = Stack(0, 6);
    if (what == 0) held.level = 1;
    if (what == 1) held.rarity = 2;
    if (what == 2) held.affix[3] = 1;
    if (what == 3) held.roll[4] = 9;
    if (what == 4) held.sculpt = "x";
    game::PutItemInSlot(slots, 2, held, reg);
    EXPECT_EQ(slots[2].count, 6) << what;
    EXPECT_EQ(held.count, 4) << what;
  }
  // Pick up and put down.
  held.Clear();
  game::PutItemInSlot(slots, 2, held, reg);
  EXPECT_EQ(held.count, 6);
  EXPECT_TRUE(slots[2].IsEmpty());
  game::PutItemInSlot(slots, 2, held, reg);
  EXPECT_EQ(slots[2].count, 6);
  EXPECT_TRUE(held.IsEmpty());
  // An item the registry lacks has no room.
  slots[0] = Stack(7, 1);
  held = Stack(7, 1);
  game::PutItemInSlot(slots, 0, held, reg);
  EXPECT_EQ(slots[0].count, 1);
  EXPECT_EQ(held.count, 1);
}

TEST(ItemStacks, ConsumeOneAndCatalogue) {
  auto inv = std::make_unique<game::Inventory>();
  inv->slots[40] = Stack(1, 1);
  inv->slots[40].rarity = 3;
  inv->slots[41] = Stack(1, 5);
  // The first matching slot pays. Its count falls from 1 to 0, which resets the whole stack,
  // rarity included, while slot 41 keeps its 5.
  inv->ConsumeOne(1);
  EXPECT_EQ(inv->slots[40].id, 65535);
  EXPECT_EQ(inv->slots[40].rarity, 0);
  EXPECT_EQ(inv->slots[41].count, 5);
  inv->ConsumeOne(9);
  EXPECT_EQ(inv->slots[41].count, 5);

  const game::ItemRegistry reg = Registry();
  std::vector<game::ItemCatalogEntry> list;
  game::AppendItemEntryOnce(reg, list, 1);
  game::AppendItemEntryOnce(reg, list, 1);
  // Neither an id wider than 16 bits nor one the registry lacks may add a second entry.
  game::AppendItemEntryOnce(reg, list, 0x10000 + 1);
  game::AppendItemEntryOnce(reg, list, 5);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, "sword");
  EXPECT_EQ(list[0].name, "N sword");
}

}  // namespace
