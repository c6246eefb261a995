/*
 * Checks that crafting takes ingredients and adds results as one step, and that the functions
 * which only predict a craft agree with it. CraftRecipe changes the inventory, CheckCraftable
 * names the reason a recipe can't be made, CountCraftable gives the largest batch and
 * GrantRecipeOutput adds results alone. Recipes come from MakeRecipe and items from the shared
 * test registry. The random test ties the parts together by using CraftRecipe itself as the
 * measure for CountCraftable.
 */
#include "player/crafting.h"

#include <gtest/gtest.h>

#include <random>

#include "player_items.h"

namespace {

using namespace testitems;

// The station is a bit number in the reach mask passed to the checks: station 0 needs mask bit 0x1
// and station 1 needs bit 0x2.
game::Recipe MakeRecipe(uint16_t result, uint16_t count, std::vector<game::RecipeIngredient> ingredients,
                        uint8_t station = 0) {
  game::Recipe r;
  r.result = result;
  r.count = count;
  r.ingredients = std::move(ingredients);
  r.station = station;
  return r;
}

TEST(CraftRecipe, TakesFromTheLastSlotFirst) {
  const game::ItemRegistry items = Registry();
  game::Inventory inv;
  inv.backpackSlots = 18;
  inv.slots[5] = Stack(kOre, 3);
  inv.slots[40] = Stack(kOre, 3);
  // Four ore are needed: slot 40 gives its 3 first, then slot 5 gives 1 and keeps 2.
  const game::Recipe r = MakeRecipe(kStone, 1, {{kOre, 4}});
  ASSERT_TRUE(game::CraftRecipe(r, 1, inv, items, {}));
  EXPECT_EQ(inv.slots[5].count, 2);
  EXPECT_TRUE(inv.slots[40].IsEmpty());
}

TEST(CraftRecipe, RareStacksAreNeverUsedButUpgradedOnesAre) {
  const game::ItemRegistry items = Registry();
  game::Inventory inv;
  inv.slots[3] = Stack(kOre, 5);
  inv.slots[3].rarity = 1;
  const game::Recipe r = MakeRecipe(kStone, 1, {{kOre, 2}});
  EXPECT_FALSE(game::CraftRecipe(r, 1, inv, items, {}));
  EXPECT_EQ(inv.slots[3].count, 5);
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 1, false), game::CraftCheck::Missing);
  inv.slots[3].rarity = 0;
  // Level alone does not protect a stack, rarity does: the same 5 ore go from Missing to Ready
  // once rarity is 0.
  inv.slots[3].level = 3;
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 1, false), game::CraftCheck::Ready);
  EXPECT_TRUE(game::CraftRecipe(r, 1, inv, items, {}));
}

TEST(CraftRecipe, AllOrNothingWhenTheResultsDoNotFit) {
  const game::ItemRegistry items = Registry();
  game::Inventory inv;
  // Swords fill the bag, so results can only go into the gem stack in slot 1.
  for (uint32_t i = 0; i < game::kMainSlots; ++i) inv.slots[i] = Stack(kSword, 1);
  inv.slots[0] = Stack(kOre, 30);
  inv.slots[1] = Stack(kGem, 6);  // room for 10 more gems
  const game::Recipe r = MakeRecipe(kGem, 4, {{kOre, 1}});
  const game::Inventory before = inv;
  EXPECT_FALSE(game::CraftRecipe(r, 3, inv, items, {}));  // 12 gems do not fit
  for (uint32_t i = 0; i < game::kInventorySlots; ++i) EXPECT_EQ(inv.slots[i].count, before.slots[i].count);
  // Two batches make 8 gems: 6 + 8 = 14 fits in the stack of 16, and 2 of the 30 ore are used.
  EXPECT_TRUE(game::CraftRecipe(r, 2, inv, items, {}));
  EXPECT_EQ(inv.slots[1].count, 14);
  EXPECT_EQ(inv.slots[0].count, 28);
}

TEST(CheckCraftable, Codes) {
  const game::ItemRegistry items = Registry();
  game::Inventory inv;
  inv.slots[0] = Stack(kOre, 5);
  const game::Recipe r = MakeRecipe(kGem, 1, {{kOre, 2}}, 1);
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 0x1, false), game::CraftCheck::NoStation);
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 0x3, false), game::CraftCheck::Ready);
  // Without creative mode a recipe with no ingredients is reported as Missing instead of being
  // free.
  EXPECT_EQ(game::CheckCraftable(MakeRecipe(kGem, 1, {}), inv, items, 1, false), game::CraftCheck::Missing);
  EXPECT_EQ(game::CheckCraftable(MakeRecipe(game::kNoItem, 1, {{kOre, 1}}), inv, items, 1, false),
            game::CraftCheck::NoRoom);
  EXPECT_EQ(game::CheckCraftable(MakeRecipe(game::kNoItem, 1, {}), inv, items, 1, true), game::CraftCheck::NoRoom);
  for (uint32_t i = 1; i < game::kMainSlots; ++i) inv.slots[i] = Stack(kSword, 1);
  inv.slots[0] = Stack(kOre, 1);
  // One ore short of the recipe's two: missing, even in a full bag.
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 0x3, false), game::CraftCheck::Missing);
  // Taking 2 of these 4 ore leaves slot 0 occupied, so no slot is freed for the gem. Creative mode
  // does not lift the need for room either.
  inv.slots[0] = Stack(kOre, 4);
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 0x3, false), game::CraftCheck::NoRoom);
  EXPECT_EQ(game::CheckCraftable(r, inv, items, 0x3, true), game::CraftCheck::NoRoom);
}

// CountCraftable is the largest n for which CraftRecipe(n) works, by brute
// force over small random inventories.
TEST(CountCraftable, MatchesBruteForce) {
  const game::ItemRegistry items = Registry();
  std::mt19937 rng(20);
  for (int trial = 0; trial < 300; ++trial) {
    game::Inventory inv;
    // This is an upper bound on the occupied slots, since two draws may hit the same slot.
    const uint32_t filled = rng() % 37;
    for (uint32_t i = 0; i < filled; ++i) {
      const uint16_t kind = static_cast<uint16_t>(rng() % 4);
      const uint16_t max = kKinds[kind].maxStack;
      inv.slots[rng() % game::kMainSlots] = Stack(kind, static_cast<uint16_t>(1 + rng() % max));
    }
    // With only four kinds to draw from, both ingredients can be the same item, or the result can
    // also be an ingredient. These are the cases where counting each ingredient on its own would
    // give a wrong answer.
    const game::Recipe r = MakeRecipe(static_cast<uint16_t>(rng() % 4), static_cast<uint16_t>(1 + rng() % 5),
                                      {{static_cast<uint16_t>(rng() % 4), static_cast<uint16_t>(1 + rng() % 3)},
                                       {static_cast<uint16_t>(rng() % 4), static_cast<uint16_t>(1 + rng() % 3)}},
                                      static_cast<uint8_t>(rng() % 2));
    const uint32_t mask = 1u | (rng() % 2 ? 2u : 0u);
    uint32_t brute = 0;
    // CraftRecipe takes no station mask, so the loop has to be skipped here when the station is
    // out of reach; the expected count is then 0.
    if (game::StationInReach(mask, r.station)) {
      for (uint32_t n = 1; n < 2000; ++n) {
        // Each n starts from a fresh copy because a successful craft changes the inventory.
        game::Inventory copy = inv;
        if (!game::CraftRecipe(r, n, copy, items, {})) break;
        brute = n;
      }
    }
    EXPECT_EQ(game::CountCraftable(r, inv, items, mask, false), brute) << trial;
  }
}

TEST(CountCraftable, CreativeMakesOneStackWorth) {
  game::ItemRegistry items = Registry();
  items.items[kStone].maxStack = 99;
  const game::Inventory empty;
  const game::Recipe r = MakeRecipe(kStone, 4, {{kOre, 1}}, 5);
  // Creative ignores both the missing ore and station 5, which mask 1 does not contain. One stack
  // of 99 holds 24 batches of 4 (96), and a 25th would need 100.
  EXPECT_EQ(game::CountCraftable(r, empty, items, 1, true), 24u);
  game::Inventory full;
  for (uint32_t i = 0; i < game::kMainSlots; ++i) full.slots[i] = Stack(kSword, 1);
  full.slots[0] = Stack(kStone, 90);
  // The only room is 99 - 90 = 9 stones, which is 2 batches of 4.
  EXPECT_EQ(game::CountCraftable(r, full, items, 1, true), 2u);
  EXPECT_EQ(game::CountCraftable(MakeRecipe(game::kNoItem, 1, {}), empty, items, 1, true), 0u);
}

TEST(GrantRecipeOutput, GivesWithoutTaking) {
  const game::ItemRegistry items = Registry();
  game::Inventory inv;
  inv.slots[0] = Stack(kOre, 2);
  // Two batches would cost 4 ore and only 2 are held, yet the grant succeeds and leaves them
  // alone.
  EXPECT_TRUE(game::GrantRecipeOutput(MakeRecipe(kGem, 3, {{kOre, 2}}), 2, inv, items, {}));
  EXPECT_EQ(inv.slots[0].count, 2);
  EXPECT_EQ(game::CountPlainItems(inv, kGem), 6u);
}

}  // namespace
