// Where a plain item picked up from the ground goes, in whole frames on the
// shipped items with a leather backpack on the back: it tops up a part
// stack of its kind in the backpack before it starts a new stack in the
// main bag, a part stack in the main bag before one in the backpack, and
// starts a new stack in the main bag only when no stack of its kind has
// room.
#include <gtest/gtest.h>

#include <vector>

#include "player/ground_items.h"
#include "shipped_play.h"

namespace pickup_play_test {

using namespace game;
using test::ShippedPlay;

constexpr uint32_t kBackpackFirst = 36;
constexpr uint32_t kBackpackLast = kBackpackFirst + 17;  // a leather backpack opens 18 slots

TEST(PickupPlay, APlainItemTopsUpItsStackInTheBackpackBeforeANewOneInTheMainBag) {
  struct Stack {
    uint32_t slot;
    uint16_t count;
  };
  struct Case {
    const char* what;
    uint16_t picked;            // cobblestone lying on the ground
    std::vector<Stack> before;  // the cobblestone in the bag before the pickup
    std::vector<Stack> after;   // and after it: every stack of it, by slot
  };
  const Case cases[] = {
      {"a part stack in the backpack", 5, {{kBackpackFirst + 4, 10}}, {{kBackpackFirst + 4, 15}}},
      {"a part stack in the backpack's last slot", 5, {{kBackpackLast, 10}}, {{kBackpackLast, 15}}},
      {"the backpack's stack one short of full", 1, {{kBackpackFirst + 4, 98}}, {{kBackpackFirst + 4, 99}}},
      // One fills the backpack's stack to the top, the rest starts a new
      // stack in the first free slot of the main bag.
      {"the backpack's stack nearly full", 5, {{kBackpackFirst + 4, 97}}, {{0, 3}, {kBackpackFirst + 4, 99}}},
      {"a part stack in both", 5, {{20, 30}, {kBackpackFirst + 4, 10}}, {{20, 35}, {kBackpackFirst + 4, 10}}},
      {"a full stack in the backpack", 5, {{kBackpackFirst + 4, 99}}, {{0, 5}, {kBackpackFirst + 4, 99}}},
  };
  ShippedPlay p;
  ASSERT_TRUE(p.Start());
  SessionState& s = *p.rig.state;
  Inventory& bag = s.inventory;
  ItemStack& back = bag.equipment[static_cast<uint32_t>(EquipPosition::Back)];
  back.id = static_cast<uint16_t>(p.items.items.FindById("leather_backpack"));
  back.count = 1;
  ASSERT_TRUE(p.rig.Frame());
  ASSERT_EQ(bag.backpackSlots, 18u);
  const uint16_t cobble = static_cast<uint16_t>(p.items.items.FindById("cobblestone"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (ItemStack& slot : bag.slots) slot.Clear();
    ASSERT_EQ(p.items.items.Get(cobble)->maxStack, 99u);
    for (const Stack& st : c.before) {
      bag.slots[st.slot].id = cobble;
      bag.slots[st.slot].count = st.count;
    }
    ItemStack lying;
    lying.id = cobble;
    lying.count = c.picked;
    s.groundItems.items.clear();
    DropItemStackAt(s.groundItems, s.hero.body.position, Vector3{}, lying, 0.0f);
    for (int i = 0; i < 120 && !s.groundItems.items.empty(); ++i) ASSERT_TRUE(p.rig.Frame());
    ASSERT_TRUE(s.groundItems.items.empty()) << "never picked up";
    std::vector<Stack> found;
    for (uint32_t i = 0; i < kInventorySlots; ++i)
      if (!bag.slots[i].IsEmpty() && bag.slots[i].id == cobble) found.push_back({i, bag.slots[i].count});
    ASSERT_EQ(found.size(), c.after.size());
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].slot, c.after[i].slot) << i;
      EXPECT_EQ(found[i].count, c.after[i].count) << i;
    }
  }
}

}  // namespace pickup_play_test
