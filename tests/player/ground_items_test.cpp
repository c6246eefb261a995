/*
 * Checks the life of items lying in the world: being dropped, falling and colliding, flying to the
 * hero, and being picked up, burned or expired. Scene owns a flat world, an inventory and the item
 * list, and its Step runs UpdateItemDrops a number of times at 60 steps per second. The tests drop
 * an item, step, and read the list, the inventory and the pickup notices. Items marked as shared
 * take another path: the update only asks for them, and TakeGroundItem removes them later.
 */
#include "player/ground_items.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/items/recipes.h"
#include "player/inventory.h"
#include "player_items.h"
#include "world/world_fixture.h"

namespace {

using namespace testitems;
using game::GroundItemList;
using game::Vector3;

// A target this far off keeps attraction and pickup out of tests that are only about physics or
// lifetime.
constexpr Vector3 kFarAway{1000.0f, 1000.0f, 1000.0f};

struct Scene {
  std::unique_ptr<game::World> world = game::test::MakeFlatWorld(1);
  game::ItemRegistry items = Registry();
  game::Inventory inventory;
  GroundItemList list;
  std::vector<game::PickupNotice> notices;
  game::test::RecordingDevice device;

  void Step(const Vector3& target, int steps = 1, float radius = 1.0f) {
    // One call is 1/60 s. Gravity takes 0.41666669 off the vertical speed per call, which is 25
    // blocks per second squared.
    for (int i = 0; i < steps; ++i) game::UpdateItemDrops(list, *world, target, inventory, items, notices, radius);
  }
  void Put(int x, int y, int z, uint8_t id) { world->EditBlock(x, y, z, id, device); }
};

void FillInventory(game::Inventory& inv) {
  // Every main slot gets a sword, so an item of another kind finds neither an empty slot nor a
  // stack to join.
  for (uint32_t i = 0; i < game::kMainSlots; ++i) inv.slots[i] = Stack(kSword, 1);
}

TEST(GroundItems, TossDirectionFollowsThePosition) {
  GroundItemList list;
  game::DropItemStack(list, {0, 0, 0}, Stack(kStone, 1));
  game::DropItemStack(list, {3.25f, 70.0f, -8.5f}, Stack(kStone, 1));
  game::DropItemStack(list, {3.25f, 70.0f, -8.5f}, Stack(kOre, 2));
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_FLOAT_EQ(list.items[0].velocity.x, 1.5f);
  EXPECT_FLOAT_EQ(list.items[0].velocity.y, 5.0f);
  EXPECT_FLOAT_EQ(list.items[0].velocity.z, 0.0f);
  // Two different stacks dropped at the same position get the same toss: it depends on the
  // position, not on the item or on chance.
  EXPECT_EQ(list.items[1].velocity.x, list.items[2].velocity.x);
  EXPECT_EQ(list.items[1].velocity.z, list.items[2].velocity.z);
  // The horizontal toss always has speed 1.5.
  EXPECT_NEAR(std::hypot(list.items[1].velocity.x, list.items[1].velocity.z), 1.5, 1e-5);
  EXPECT_FLOAT_EQ(list.items[1].pickupDelay, 0.35f);
  EXPECT_FLOAT_EQ(list.items[1].lifetime, 300.0f);
  // An empty stack is refused with a null result and the list does not grow.
  EXPECT_EQ(game::DropItemStack(list, {0, 0, 0}, Stack(kStone, 0)), nullptr);
  EXPECT_EQ(game::DropItemStack(list, {0, 0, 0}, Stack(game::kNoItem, 3)), nullptr);
  EXPECT_EQ(list.items.size(), 3u);
}

TEST(GroundItems, AFullListLosesItsOldestItem) {
  GroundItemList list;
  // The x coordinate numbers the drops from 0 to 512. The list holds 512, so drop 0 is pushed out
  // and drop 1 becomes the first.
  for (uint16_t i = 0; i < 513; ++i) game::DropItemStack(list, {static_cast<float>(i), 70, 0}, Stack(kStone, 1));
  ASSERT_EQ(list.items.size(), 512u);
  EXPECT_FLOAT_EQ(list.items.front().position.x, 1.0f);
  EXPECT_FLOAT_EQ(list.items.back().position.x, 512.0f);
}

// Physics cases: an item placed at `start` with `velocity`, stepped `steps`
// times with the hero far away.
struct PhysicsCase {
  const char* name;
  Vector3 start;
  Vector3 velocity;
  int steps;
  // Blocks to put first.
  std::vector<std::array<int, 4>> blocks;
  // When this is false the item must be gone, and the end position and speed are not compared.
  bool survives;
  Vector3 end;
  Vector3 endVelocity;
  size_t burned;
};

TEST(GroundItems, PhysicsTable) {
  // Ceiling: the rise of (9 - 0.41666669) / 60, about 0.143, would reach 70.09 inside block 70, so
  // the item keeps its place and loses its speed. Wall: 0.95 + 6 / 60 = 1.05 would enter block 1,
  // so x stays while the fall goes on; y ends just below 68, which is why both 67 and 68 are
  // walled. Landing: x moves the full 0.6 / 60 = 0.01 first, and only then is the speed halved to
  // 0.3.
  const PhysicsCase cases[] = {
      // Falls from 70 onto the grass whose top is 65: lands with no speed left.
      {"lands on grass", {0.5f, 70.0f, 0.5f}, {0, 0, 0}, 120, {}, true, {0.5f, 65.0f, 0.5f}, {0, 0, 0}, 0},
      // Magma where it lands: burned and gone.
      {"burns on magma", {0.5f, 70.0f, 0.5f}, {0, 0, 0}, 120, {{0, 64, 0, 132}}, false, {}, {}, 1},
      // Rising into a stone ceiling: it stops under it (the mended fault: it
      // was moved into the block and popped out on its roof).
      {"ceiling stops the rise",
       {0.5f, 69.95f, 0.5f},
       {0, 9.0f, 0},
       1,
       {{0, 70, 0, 3}},
       true,
       {0.5f, 69.95f, 0.5f},
       {0, 0, 0},
       0},
      // Sliding into a wall while falling: loses its horizontal speed.
      {"wall stops the slide",
       {0.95f, 68.0f, 0.5f},
       {6.0f, 0, 0},
       1,
       {{1, 67, 0, 3}, {1, 68, 0, 3}},
       true,
       {0.95f, 68.0f - 0.41666669f / 60.0f, 0.5f},
       {0, -0.41666669f, 0},
       0},
      // Landing keeps half of the horizontal speed.
      {"landing halves the slide",
       {0.5f, 65.001f, 0.5f},
       {0.6f, -1.0f, 0.0f},
       1,
       {},
       true,
       {0.51f, 65.0f, 0.5f},
       {0.3f, 0, 0},
       0},
      // Outside every loaded column the world is air: it falls out of it.
      {"falls out of the world", {500.5f, -15.9f, 500.5f}, {0, 0, 0}, 60, {}, false, {}, {}, 0},
  };
  for (const PhysicsCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new scene, so blocks and burned items from one case can't affect the next.
    Scene s;
    for (const auto& b : c.blocks) s.Put(b[0], b[1], b[2], static_cast<uint8_t>(b[3]));
    game::DropItemStackAt(s.list, c.start, c.velocity, Stack(kStone, 3), 0.35f);
    s.Step(kFarAway, c.steps);
    EXPECT_EQ(s.list.burned.size(), c.burned);
    // This has to stop the test on failure, because items[0] is read below.
    ASSERT_EQ(s.list.items.size(), c.survives ? 1u : 0u);
    if (!c.survives) continue;
    const game::GroundItem& it = s.list.items[0];
    EXPECT_NEAR(it.position.x, c.end.x, 1e-4);
    EXPECT_NEAR(it.position.y, c.end.y, 1e-4);
    EXPECT_NEAR(it.position.z, c.end.z, 1e-4);
    EXPECT_NEAR(it.velocity.x, c.endVelocity.x, 1e-4);
    EXPECT_NEAR(it.velocity.y, c.endVelocity.y, 1e-4);
    EXPECT_NEAR(it.velocity.z, c.endVelocity.z, 1e-4);
  }
}

TEST(GroundItems, BurnedItemsNameWhatBurnedAndWhere) {
  Scene s;
  s.Put(0, 64, 0, 132);
  game::DropItemStackAt(s.list, {0.5f, 66.0f, 0.5f}, {0, 0, 0}, Stack(kOre, 7), 0.0f);
  s.Step(kFarAway, 60);
  ASSERT_EQ(s.list.burned.size(), 1u);
  EXPECT_EQ(s.list.burned[0].id, kOre);
  EXPECT_EQ(s.list.burned[0].count, 7);
  // The block that burns it is at y 64, so the item is reported at that block's top face, 65.
  EXPECT_FLOAT_EQ(s.list.burned[0].position.y, 65.0f);
}

TEST(GroundItems, PickupDelayAndTossArc) {
  Scene s;
  const Vector3 at{0.5f, 66.0f, 0.5f};
  game::DropItemStack(s.list, at, Stack(kStone, 4));
  s.Step(at, 1);
  // Rising with 5 blocks/s minus one step of gravity.
  EXPECT_GT(s.list.items[0].position.y, at.y);
  // Together with the first step this makes 20 steps, or 0.333 s, just inside the delay of 0.35 s.
  s.Step(at, 19);
  ASSERT_EQ(s.list.items.size(), 1u) << "picked during the first 0.35 s";
  EXPECT_TRUE(s.inventory.slots[0].IsEmpty());
  s.Step(at, 40);
  EXPECT_TRUE(s.list.items.empty());
  EXPECT_EQ(s.inventory.slots[0].count, 4);
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0].count, 4);
}

TEST(GroundItems, AttractionRadiusIsAtLeast3Point2) {
  struct Case {
    float distance;
    float radius;
    bool flies;
  };
  // The working radius is the larger of 3.2 and the given one, and the edge itself is outside:
  // 3.19 flies even with radius 0, while 3.2 does not.
  const Case cases[] = {
      {3.0f, 1.0f, true}, {3.19f, 0.0f, true}, {3.2f, 1.0f, false}, {5.0f, 6.0f, true}, {6.5f, 6.0f, false}};
  for (const Case& c : cases) {
    Scene s;
    // High in the air nothing stops a fall, so an item that is not attracted shows it by a
    // negative vertical speed.
    const Vector3 item{0.5f, 80.0f, 0.5f};
    game::DropItemStackAt(s.list, item, {0, 0, 0}, Stack(kStone, 1), 0.0f);
    s.Step({item.x + c.distance, item.y, item.z}, 1, c.radius);
    const game::GroundItem& it = s.list.items[0];
    if (c.flies) {
      EXPECT_NEAR(it.velocity.x, 12.0f, 1e-4) << c.distance;
      // At 12 blocks per second one step covers 12 / 60 = 0.2 blocks towards the hero.
      EXPECT_NEAR(it.position.x, item.x + 0.2f, 1e-4) << c.distance;
      EXPECT_FLOAT_EQ(it.position.y, item.y) << "no gravity while attracted";
    } else {
      EXPECT_FLOAT_EQ(it.velocity.x, 0.0f) << c.distance;
      EXPECT_LT(it.velocity.y, 0.0f) << c.distance;
    }
  }
}

TEST(GroundItems, FullInventoryLeavesTheItemWithAHop) {
  Scene s;
  FillInventory(s.inventory);
  const Vector3 at{0.5f, 70.0f, 0.5f};
  game::DropItemStackAt(s.list, at, {0, 0, 0}, Stack(kStone, 5), 0.0f);
  s.Step(at, 1);
  ASSERT_EQ(s.list.items.size(), 1u);
  // The one-second delay keeps a full hero from trying again on every step.
  EXPECT_FLOAT_EQ(s.list.items[0].pickupDelay, 1.0f);
  // The hop sets the speed to 2 and gravity is applied in the same step, leaving about 1.583.
  EXPECT_FLOAT_EQ(s.list.items[0].velocity.y, 2.0f - 0.41666669f);
  EXPECT_TRUE(s.notices.empty());
}

TEST(GroundItems, PartialRoomPicksPartAndKeepsTheRest) {
  Scene s;
  FillInventory(s.inventory);
  s.inventory.slots[4] = Stack(kOre, 10);  // room for 6 more
  const Vector3 at{0.5f, 70.0f, 0.5f};
  game::DropItemStackAt(s.list, at, {0, 0, 0}, Stack(kOre, 9), 0.0f);
  s.Step(at, 1);
  ASSERT_EQ(s.list.items.size(), 1u);
  // Of 9 ore, 16 - 10 = 6 fit, so 3 stay on the ground and the notice reports only the 6 taken.
  EXPECT_EQ(s.list.items[0].count, 3);
  ASSERT_EQ(s.notices.size(), 1u);
  EXPECT_EQ(s.notices[0].count, 6);
  EXPECT_EQ(s.inventory.slots[4].count, 16);
}

TEST(GroundItems, PickupConservesEveryItem) {
  // Picked + left on the ground = dropped, whatever the room.
  for (uint32_t room = 0; room <= 40; room += 5) {
    Scene s;
    FillInventory(s.inventory);
    uint32_t free = room;
    for (uint32_t i = 0; i < 3 && free > 0; ++i) {
      // The room is spread over up to three ore slots of 16. For 40 the slots offer 16, 16 and 8,
      // so two become empty and the third holds 8.
      const uint16_t take = static_cast<uint16_t>(std::min<uint32_t>(free, 16));
      s.inventory.slots[i] = Stack(kOre, static_cast<uint16_t>(16 - take));
      // A stack with count 0 still carries the ore id, so it is cleared to make a truly empty
      // slot.
      if (s.inventory.slots[i].count == 0) s.inventory.slots[i].Clear();
      free -= take;
    }
    const uint32_t before = game::CountPlainItems(s.inventory, kOre);
    const Vector3 at{0.5f, 70.0f, 0.5f};
    game::DropItemStackAt(s.list, at, {0, 0, 0}, Stack(kOre, 27), 0.0f);
    s.Step(at, 1);
    const uint32_t after = game::CountPlainItems(s.inventory, kOre);
    const uint32_t left = s.list.items.empty() ? 0 : s.list.items[0].count;
    uint32_t noted = 0;
    for (const auto& n : s.notices) noted += n.count;
    // With room for 25, for example, 25 are picked and 2 stay; from 30 on all 27 are picked.
    EXPECT_EQ(after - before + left, 27u) << room;
    EXPECT_EQ(noted, after - before) << room;
  }
}

TEST(GroundItems, SharedItemsOnlyAskTheHost) {
  Scene s;
  const Vector3 at{0.5f, 70.0f, 0.5f};
  game::GroundItem* it = game::DropItemStackAt(s.list, at, {0, 0, 0}, Stack(kStone, 5), 0.0f);
  // The returned pointer refers to the item in the list, so setting the id here changes the stored
  // item. From then on the update asks for it instead of picking it up.
  it->sharedId = 77;
  s.Step(at, 30);  // half a second: asks at 0 s, 0.3 s
  EXPECT_EQ(s.list.takeRequests, (std::vector<uint32_t>{77, 77}));
  EXPECT_TRUE(s.inventory.slots[0].IsEmpty());
  EXPECT_EQ(s.list.items.size(), 1u);
  // A hero with no room does not ask.
  s.list.takeRequests.clear();
  FillInventory(s.inventory);
  s.Step(at, 30);
  EXPECT_TRUE(s.list.takeRequests.empty());

  game::ItemStack taken;
  // Neither 0 nor 5 matches the only item here, so both calls fail and leave it in the list for
  // the third.
  EXPECT_FALSE(game::TakeGroundItem(s.list, 0, &taken));
  EXPECT_FALSE(game::TakeGroundItem(s.list, 5, &taken));
  EXPECT_TRUE(game::TakeGroundItem(s.list, 77, &taken));
  EXPECT_EQ(taken.id, kStone);
  EXPECT_EQ(taken.count, 5);
  EXPECT_TRUE(s.list.items.empty());
}

TEST(GroundItems, ItemsExpireAfterTheirLifetime) {
  Scene s;
  game::GroundItem* a = game::DropItemStackAt(s.list, {0.5f, 65.0f, 0.5f}, {0, 0, 0}, Stack(kStone, 1), 0.0f);
  // 0.55 s is 33 steps: the item is still there after 30 and gone after 35, while the second one
  // keeps the much longer default lifetime.
  a->lifetime = 0.55f;
  game::DropItemStackAt(s.list, {2.5f, 65.0f, 0.5f}, {0, 0, 0}, Stack(kOre, 1), 0.0f);
  s.Step(kFarAway, 30);
  ASSERT_EQ(s.list.items.size(), 2u);
  s.Step(kFarAway, 5);
  ASSERT_EQ(s.list.items.size(), 1u);
  EXPECT_EQ(s.list.items[0].id, kOre);
}

}  // namespace
