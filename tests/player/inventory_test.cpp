/*
 * Exercises the inventory functions with the small registry from player_items.h and reads the
 * results straight from the slot array. Adding returns the count that found no room, so tests
 * compare both that leftover and the slots. The indices below rest on one layout: the main range
 * is 0 to 35 with the hotbar in 0 to 8, backpack slots start at 36 and pouch slots at 90. The last
 * two ranges are open only as far as backpackSlots and pouchSlots say. A randomized run at the end
 * mixes adding, sorting and moving against a separate tally.
 */
#include "player/inventory.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <tuple>

#include "player_items.h"

namespace {

using namespace testitems;
using game::Inventory;
using game::ItemStack;

std::unique_ptr<Inventory> Fresh() { return std::make_unique<Inventory>(); }

// Builds the pouch's accepted set as one bit per item id. The index is not checked, so ids must
// stay below kCount.
std::vector<bool> Accepts(std::initializer_list<uint16_t> ids) {
  std::vector<bool> bits(kCount, false);
  for (uint16_t id : ids) bits[id] = true;
  return bits;
}

TEST(Inventory, UnknownIdsAndZeroCounts) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  // Id 500 lies outside the ten registered kinds, so the whole count comes back as leftover.
  EXPECT_EQ(game::AddItem(*inv, 500, 7, reg), 7u);
  EXPECT_EQ(game::AddItem(*inv, kStone, 0, reg), 0u);
  for (const ItemStack& s : inv->slots) EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(game::AddStack(*inv, Stack(500, 3), reg), 3u);
  ItemStack odd = Stack(500, 3);
  // A level gives the stack a property; the unknown id must be refused for such a stack as well as
  // for a plain one.
  odd.level = 2;
  EXPECT_EQ(game::AddStack(*inv, odd, reg), 3u);
  EXPECT_EQ(game::AddStack(*inv, Stack(kStone, 0), reg), 0u);
}

TEST(Inventory, ACountOfZeroIsAFreeSlotNeverToppedUp) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  // The id matches what is added next, so only the count of zero tells this slot apart from a
  // stack with room.
  inv->slots[0] = Stack(kStone, 0);
  inv->slots[0].level = 4;
  inv->slots[0].sculpt = "00000001";
  EXPECT_EQ(game::AddItem(*inv, kStone, 5, reg), 0u);
  // The slot was reset before use: no level, no sculpt inherited.
  EXPECT_EQ(inv->slots[0].count, 5);
  EXPECT_EQ(inv->slots[0].level, 0);
  EXPECT_TRUE(inv->slots[0].sculpt.empty());
}

TEST(Inventory, PlainItemsNeverMergeIntoStacksWithProperties) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  inv->slots[0] = Stack(kStone, 5);
  inv->slots[0].level = 2;
  // Slot 0 has room for 94 more stones, yet its level makes it another kind, so all 10 go to slot
  // 1.
  EXPECT_EQ(game::AddItem(*inv, kStone, 10, reg), 0u);
  EXPECT_EQ(inv->slots[0].count, 5);
  EXPECT_EQ(inv->slots[1].count, 10);
}

TEST(Inventory, PouchFirstOnlyWhenThereIsAPouch) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  // The accepted set alone opens nothing: pouchSlots is still 0.
  inv->pouchAccepted = Accepts({kOre});
  EXPECT_EQ(game::AddItem(*inv, kOre, 4, reg), 0u);
  EXPECT_EQ(inv->slots[0].count, 4);  // no pouch worn: the main range

  inv->pouchSlots = 2;
  // Both slot 0 (4 ore) and slot 3 (10 ore) have room now, which shows that the pouch wins even
  // over started stacks. The 20 ore split into 16 and 4 at slots 90 and 91.
  inv->slots[3] = Stack(kOre, 10);
  // AddItem tops up and fills the pouch before looking at the main range.
  EXPECT_EQ(game::AddItem(*inv, kOre, 20, reg), 0u);
  EXPECT_EQ(inv->slots[90].count, 16);
  EXPECT_EQ(inv->slots[91].count, 4);
  EXPECT_EQ(inv->slots[0].count, 4);
  EXPECT_EQ(inv->slots[3].count, 10);
  // Ids without their bit, or past the accepted set's end, go to the main
  // range.
  EXPECT_EQ(game::AddItem(*inv, kBelt, 1, reg), 0u);
  EXPECT_EQ(inv->slots[1].id, kBelt);
  inv->pouchAccepted = Accepts({kOre, kGem});
  // Cutting the set to kGem entries leaves ids 0 to 2, so kGem is the first id past its end and
  // must read as not accepted.
  inv->pouchAccepted.resize(kGem);
  EXPECT_EQ(game::AddItem(*inv, kGem, 1, reg), 0u);
  EXPECT_EQ(inv->slots[2].id, kGem);
}

TEST(Inventory, StacksWithPropertiesTopUpEveryRangeBeforeAnyFreeSlot) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  inv->pouchAccepted = Accepts({kGem});
  inv->pouchSlots = 3;
  ItemStack rare = Stack(kGem, 10);
  rare.rarity = 1;
  inv->slots[5] = rare;
  // Of the 10 added, 6 fill slot 5 up to 16 and 4 remain. AddItem would have tried the pouch
  // first; a stack with properties looks for matching stacks in every range before it takes a free
  // slot.
  EXPECT_EQ(game::AddStack(*inv, rare, reg), 0u);
  EXPECT_EQ(inv->slots[5].count, 16);  // topped up in the main range first
  EXPECT_EQ(inv->slots[90].count, 4);  // then the first free slot: the pouch
  EXPECT_EQ(inv->slots[90].rarity, 1);
}

TEST(Inventory, OneStackSpreadsOverFreeSlots) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  // Filling every slot leaves exactly two holes, so the 30 gems can only land as 16 in slot 7 and
  // 14 in slot 20.
  for (ItemStack& s : inv->slots) s = Stack(kStone, 99);
  inv->slots[7].Clear();
  inv->slots[20].Clear();
  ItemStack gems = Stack(kGem, 30);
  gems.rarity = 2;
  EXPECT_EQ(game::AddStack(*inv, gems, reg), 0u);
  EXPECT_EQ(inv->slots[7].count, 16);
  EXPECT_EQ(inv->slots[20].count, 14);
  EXPECT_EQ(inv->slots[20].rarity, 2);
  EXPECT_EQ(gems.count, 30);  // the given stack is not changed
}

TEST(Inventory, CarryCapacityFollowsTheWornItems) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  game::UpdateCarryCapacity(*inv, reg);
  EXPECT_EQ(inv->backpackSlots, 0u);
  EXPECT_EQ(inv->pouchSlots, 0u);
  // Changing the equipment does not change the slot counts by itself; they are refreshed by the
  // next UpdateCarryCapacity call.
  inv->equipment[static_cast<int>(game::EquipPosition::Back)] = Stack(kBackpack, 1);
  inv->equipment[static_cast<int>(game::EquipPosition::Belt)] = Stack(kBelt, 1);
  game::UpdateCarryCapacity(*inv, reg);
  EXPECT_EQ(inv->backpackSlots, 18u);
  EXPECT_EQ(inv->pouchSlots, 9u);
  // A back item whose definition names another slot gives no backpack; an
  // empty belt gives no pouch.
  inv->equipment[static_cast<int>(game::EquipPosition::Back)] = Stack(kBelt, 1);
  inv->equipment[static_cast<int>(game::EquipPosition::Belt)].Clear();
  // The belt definition names equip slot 10, not the back's 9, so wearing it on the back yields
  // neither 18 backpack slots nor its own 9 pouch slots. Both counts must fall back to 0 and not
  // keep the earlier values.
  game::UpdateCarryCapacity(*inv, reg);
  EXPECT_EQ(inv->backpackSlots, 0u);
  EXPECT_EQ(inv->pouchSlots, 0u);
}

TEST(Inventory, BackpackSlotsTakeWhatTheMainRangeCannot) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  inv->backpackSlots = 2;
  for (uint32_t i = 0; i < 36; ++i) inv->slots[i] = Stack(kSword, 1);
  // Swords block the 36 main slots, so two open backpack slots take 99 each and 250 - 198 = 52 are
  // left over. Slot 38 is free but lies beyond backpackSlots.
  EXPECT_EQ(game::AddItem(*inv, kStone, 250, reg), 52u);
  EXPECT_EQ(inv->slots[36].count, 99);
  EXPECT_EQ(inv->slots[37].count, 99);
  EXPECT_TRUE(inv->slots[38].IsEmpty());
}

TEST(Inventory, SortMergesAndFreesTheRest) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  inv->slots[9] = Stack(kStone, 5);
  inv->slots[10] = Stack(kStone, 97);
  inv->slots[11] = Stack(kSword, 1);
  // The list gives both the slots to sort and the order in which they are refilled. 97 + 5 = 102
  // stones become 99 in slot 10 and 3 in slot 9, because 10 is listed first.
  game::InventorySort(*inv, reg, {10, 9, 11, 12});
  EXPECT_EQ(inv->slots[10].count, 99);
  EXPECT_EQ(inv->slots[10].id, kStone);
  EXPECT_EQ(inv->slots[9].count, 3);
  EXPECT_EQ(inv->slots[11].id, kSword);
  EXPECT_TRUE(inv->slots[12].IsEmpty());
}

// Pins the order of the sort keys: category first (ore 0, stone 1, sword 3), then, among equal
// swords, higher rarity before higher level, and the plain one last.
TEST(Inventory, SortOrder) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  ItemStack plain = Stack(kSword, 1), rare = Stack(kSword, 1), high = Stack(kSword, 1);
  rare.rarity = 2;
  high.level = 3;
  inv->slots[9] = Stack(700, 4);  // no definition: after every category
  inv->slots[10] = plain;
  inv->slots[11] = Stack(kStone, 3);
  inv->slots[12] = high;
  inv->slots[13] = rare;
  inv->slots[14] = Stack(kOre, 2);
  inv->slots[15] = Stack(kOre, 9);
  std::vector<uint32_t> list;
  // Slots 9 to 35 are the main range without the hotbar.
  for (uint32_t i = 9; i < 36; ++i) list.push_back(i);
  game::InventorySort(*inv, reg, list);
  // Unknown items keep max 1 while merging, so the 4 stay one stack.
  const std::tuple<uint16_t, uint16_t, uint8_t, uint8_t> want[] = {
      {kOre, 11, 0, 0}, {kStone, 3, 0, 0}, {kSword, 1, 2, 0}, {kSword, 1, 0, 3}, {kSword, 1, 0, 0}, {700, 4, 0, 0},
  };
  for (std::size_t k = 0; k < std::size(want); ++k) {
    const ItemStack& s = inv->slots[9 + k];
    EXPECT_EQ(std::make_tuple(s.id, s.count, s.rarity, s.level), want[k]) << k;
  }
  // Seven stacks went in and the two of ore merged into 11, so the seventh position is freed.
  EXPECT_TRUE(inv->slots[15].IsEmpty());
}

TEST(Inventory, TheSortCommandLeavesTheHotbarAlone) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  inv->slots[0] = Stack(kStone, 1);
  inv->slots[8] = Stack(kOre, 1);
  inv->slots[30] = Stack(kOre, 2);
  inv->slots[91] = Stack(kGem, 3);
  inv->pouchSlots = 4;
  // The ore in slot 8 is neither moved nor merged with the ore from slot 30, which goes to slot 9.
  // The pouch is packed within its own range: the gems go from 91 to 90, not into the main slots.
  game::SortCarriedItems(*inv, reg);
  EXPECT_EQ(inv->slots[0].id, kStone);
  EXPECT_EQ(inv->slots[8].count, 1);
  EXPECT_EQ(inv->slots[9].count, 2);
  EXPECT_EQ(inv->slots[90].count, 3);
}

TEST(Inventory, ConsumeSelected) {
  auto inv = Fresh();
  inv->selectedSlot = 4;
  EXPECT_FALSE(game::ConsumeSelected(*inv));
  inv->slots[4] = Stack(kStone, 1);
  inv->slots[4].level = 1;
  // Using up the last item resets the whole slot, so a later item cannot inherit the level.
  EXPECT_TRUE(game::ConsumeSelected(*inv));
  EXPECT_EQ(inv->slots[4].id, game::kNoItem);
  EXPECT_EQ(inv->slots[4].level, 0);
}

TEST(Inventory, MoveIntoContainer) {
  const game::ItemRegistry reg = Registry();
  std::vector<ItemStack> chest = {Stack(kGem, 10), Stack(kStone, 99)};
  ItemStack source = Stack(kGem, 9);
  // The first chest slot has room for 6 of the 9 gems, and 3 stay in the source.
  game::MoveStackIntoContainer(source, chest, reg);
  EXPECT_EQ(chest[0].count, 16);
  EXPECT_EQ(source.count, 3);  // no free slot: the rest stays
  chest.push_back(ItemStack());
  // The level travels with the stack into the added free slot, and the emptied source is cleared.
  source.level = 1;
  game::MoveStackIntoContainer(source, chest, reg);
  EXPECT_EQ(chest[2].count, 3);
  EXPECT_EQ(chest[2].level, 1);
  EXPECT_TRUE(source.IsEmpty());
  // Nothing matching and nothing free: the source is unchanged.
  std::vector<ItemStack> full = {Stack(kStone, 99)};
  ItemStack sword = Stack(kSword, 1);
  game::MoveStackIntoContainer(sword, full, reg);
  EXPECT_EQ(sword.id, kSword);
  EXPECT_EQ(full[0].count, 99);
}

TEST(Inventory, AddItemsWithInitStopsAtTheFirstMiss) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  EXPECT_TRUE(game::AddItemsWithInit(*inv, kStone, 120, reg, nullptr));
  EXPECT_EQ(inv->slots[1].count, 21);
  int calls = 0;
  auto levelled = [&](ItemStack& s) {
    ++calls;
    s.level = 2;
  };
  // Asking for zero items succeeds without running the callback.
  EXPECT_TRUE(game::AddItemsWithInit(*inv, kSword, 0, reg, levelled));
  EXPECT_EQ(calls, 0);
  // Stones hold slots 0 and 1 and gems fill 2 to 34, which leaves slot 35 as the only free one.
  for (uint32_t i = 2; i < 35; ++i) inv->slots[i] = Stack(kGem, 16);
  // The callback runs on each sword before it is placed. The first takes slot 35, the second is
  // prepared but finds no room, and the loop ends before the third, hence two calls.
  EXPECT_FALSE(game::AddItemsWithInit(*inv, kSword, 3, reg, levelled));
  EXPECT_EQ(inv->slots[35].level, 2);
  EXPECT_EQ(calls, 2);
}

TEST(Inventory, EquipItemInSlot) {
  const game::ItemRegistry reg = Registry();
  auto inv = Fresh();
  game::EquipItemInSlot(reg, *inv, 0, "helmet");
  EXPECT_EQ(inv->equipment[0].id, kHelmet);
  // Equipping by text id also sets a level, here 15; an unknown id leaves its position empty.
  EXPECT_EQ(inv->equipment[0].level, 15);
  game::EquipItemInSlot(reg, *inv, 1, "nothing");
  EXPECT_TRUE(inv->equipment[1].IsEmpty());
}

TEST(Inventory, CompactStacksTravelAndAreChecked) {
  const game::ItemRegistry reg = Registry();
  const game::RarityRules rules = Rarities();
  ItemStack s = Stack(kSword, 1);
  s.level = 7;
  s.rarity = 2;
  s.affix[0] = 3;
  s.roll[0] = 200;
  s.sculpt = "01020304";
  uint8_t bytes[16];
  game::PackCompactItemStack(game::ToCompactItemStack(s), bytes);
  // The layout is id and count as two bytes each with the low byte first, then level, rarity, five
  // affixes and five rolls. A change here breaks every reader of the packed form.
  const uint8_t want[16] = {2, 0, 1, 0, 7, 2, 3, 0, 0, 0, 0, 200, 0, 0, 0, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], want[i]) << i;
  const ItemStack back = game::MakeItemStack(reg, &rules, game::UnpackCompactItemStack(bytes));
  // The compact form has no room for the sculpt text, so it is dropped before comparing kinds.
  s.sculpt.clear();
  EXPECT_TRUE(ItemStack::SameKind(back, s));
  EXPECT_EQ(back.count, 1);

  // Each value but the second affix is out of range: count is cut to stone's 99 and level to 20,
  // while rarity 3 and affix 4 become 0 because the rules define three of each. A refused affix
  // loses its roll too, and the valid one stays at position 1 instead of moving up.
  game::CompactItemStack r;
  r.id = kStone;
  r.count = 500;
  r.level = 30;
  r.rarity = 3;
  r.affix[0] = 4;
  r.roll[0] = 9;
  r.affix[1] = 1;
  r.roll[1] = 8;
  const ItemStack cut = game::MakeItemStack(reg, &rules, r);
  EXPECT_EQ(cut.count, 99);
  EXPECT_EQ(cut.level, 20);
  EXPECT_EQ(cut.rarity, 0);
  EXPECT_EQ(cut.affix[0], 0);
  EXPECT_EQ(cut.roll[0], 0);
  EXPECT_EQ(cut.affix[1], 1);
  EXPECT_EQ(cut.roll[1], 8);
  r.count = 0;
  EXPECT_EQ(game::MakeItemStack(reg, &rules, r).id, game::kNoItem);
  r.count = 1;
  // kCount is the first id that is not registered.
  r.id = kCount;
  EXPECT_EQ(game::MakeItemStack(reg, &rules, r).id, game::kNoItem);
  // An empty stack goes out as id 65535.
  EXPECT_EQ(game::ToCompactItemStack(Stack(kStone, 0)).id, game::kNoItem);
}

// Random sequences of adds, sorts and moves, checked against a tally kept
// apart: no stack ever above its limit, what went in plus what was refused
// is what was asked, and sorting and moving keep every item.
TEST(Inventory, RandomSequencesKeepEveryItem) {
  const game::ItemRegistry reg = Registry();
  // A fixed seed repeats the same sequence, so the round and step in a failure message can be
  // reproduced.
  std::mt19937 rng(1234);
  for (int round = 0; round < 40; ++round) {
    auto inv = Fresh();
    // At most 54 backpack slots fit between 36 and the pouch at 90; zero is drawn too, which
    // closes the range.
    inv->backpackSlots = rng() % 55;
    inv->pouchSlots = rng() % 28;
    inv->pouchAccepted = Accepts({kOre, kGem});
    std::vector<ItemStack> chest(rng() % 12);
    std::map<std::tuple<uint16_t, uint8_t, uint8_t>, uint64_t> tally;  // id, rarity, level
    // Recounts slots and chest from scratch. The limit is checked with EXPECT_LE because gtest's
    // ASSERT macros return without a value, which a lambda returning a map cannot do.
    auto total = [&] {
      std::map<std::tuple<uint16_t, uint8_t, uint8_t>, uint64_t> t;
      for (const ItemStack& s : inv->slots) {
        if (s.IsEmpty()) continue;
        EXPECT_LE(s.count, reg.Get(s.id)->maxStack);
        t[{s.id, s.rarity, s.level}] += s.count;
      }
      for (const ItemStack& s : chest) {
        if (!s.IsEmpty()) t[{s.id, s.rarity, s.level}] += s.count;
      }
      return t;
    };
    for (int step = 0; step < 60; ++step) {
      const uint16_t id = static_cast<uint16_t>(rng() % kCount);
      const uint32_t asked = rng() % 300;
      switch (rng() % 4) {
        case 0: {
          const uint32_t left = game::AddItem(*inv, id, asked, reg);
          ASSERT_LE(left, asked);
          tally[{id, 0, 0}] += asked - left;
          break;
        }
        case 1: {
          // Counts of 0 to 39 include empty stacks and ones above the item's limit, such as 39
          // swords, which must be spread over several slots.
          ItemStack s = Stack(id, static_cast<uint16_t>(asked % 40));
          s.rarity = static_cast<uint8_t>(rng() % 3);
          s.level = static_cast<uint8_t>(rng() % 2);
          const uint32_t left = game::AddStack(*inv, s, reg);
          ASSERT_LE(left, s.count);
          if (s.count > 0) tally[{id, s.rarity, s.level}] += s.count - left;
          break;
        }
        case 2:
          // Sorting and moving leave the tally alone, so an item lost or doubled by them shows up
          // in the comparison below.
          game::SortCarriedItems(*inv, reg);
          break;
        default: {
          const uint32_t from = rng() % game::kInventorySlots;
          game::MoveStackIntoContainer(inv->slots[from], chest, reg);
          break;
        }
      }
      // total() skips empty stacks and so has no zero entries; they must go from the tally or the
      // maps would differ.
      std::erase_if(tally, [](const auto& kv) { return kv.second == 0; });
      ASSERT_EQ(total(), tally) << "round " << round << " step " << step;
    }
  }
}

}  // namespace
