// The companion: its crafting chain from one log, its scan of trunks and
// stone, the felling and the pick-up, its body on steps and walls, and how
// it stays near the hero.
#include <gtest/gtest.h>

#include <cmath>

#include "content/items/item_registry.h"
#include "creatures/companion.h"
#include "test_world.h"
#include "world/block_names.h"

namespace {

using namespace game;

// Puts the companion into small made-up worlds and steps it by calling AgentNpc's static functions
// directly. Rig supplies the surroundings: its outlets fill the bag, record what falls to the
// ground and is taken up, and count sounds, so a test can follow a log from trunk to bag. The
// tests set position and state by hand, then run Update until the wanted step is done, or call
// Steer, ConsumeItems or Wake alone. kGround is the height of the feet on the flat ground.
constexpr float kGround = 65.0f;

// An unknown name fails the test but the function still returns, since a fatal ASSERT cannot be
// used in a function that returns a value.
uint8_t Block(const char* name) {
  uint8_t id = 0;
  EXPECT_TRUE(BlockIdFromName(name, id)) << name;
  return id;
}

// The outlets capture this, so a Rig must stay where it was built. clearBlock is left unset here;
// the test that fells a trunk supplies its own.
struct Rig {
  ItemRegistry items;
  AgentOutlets outlets;
  AgentNpc agent;
  std::vector<std::pair<Vector3, uint16_t>> dropped;
  std::vector<Vector3i> cleared;
  uint32_t sounds = 0;

  Rig() {
    for (const char* id : {"wood_log", "planks", "stick", "wooden_pickaxe", "stone"}) {
      ItemDef d;
      d.id = id;
      d.maxStack = 99;
      items.Add(std::move(d));
    }
    outlets.addItems = [](Inventory& bag, uint16_t item, uint32_t count) {
      for (uint32_t i = 0; i < kMainSlots && count > 0; ++i) {
        ItemStack& st = bag.slots[i];
        if (!st.IsEmpty() && st.id != item) continue;
        st.id = item;
        st.count = static_cast<uint16_t>(st.count + count);
        count = 0;
      }
    };
    outlets.dropItem = [this](const Vector3& at, uint16_t item) { dropped.push_back({at, item}); };
    outlets.takeItem = [this](const Vector3&, uint16_t item) {
      // Takes the first dropped item of this id wherever it lies, and returns right after the
      // erase, before the index could be used on the shortened list. False means that no such item
      // was on the ground.
      for (size_t i = 0; i < dropped.size(); ++i) {
        if (dropped[i].second != item) continue;
        dropped.erase(dropped.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
      return false;
    };
    outlets.playSound = [this](uint16_t, const Vector3&, float) { ++sounds; };
    agent.active = true;
    agent.onGround = true;
  }
  uint16_t Id(const char* name) { return static_cast<uint16_t>(items.FindById(name)); }
  uint32_t Held(const char* name) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < kMainSlots; ++i)
      if (!agent.bag.slots[i].IsEmpty() && agent.bag.slots[i].id == Id(name)) n += agent.bag.slots[i].count;
    return n;
  }
};

TEST(Companion, OneLogBecomesPlanksSticksAndAPickaxe) {
  Rig r;
  auto world = creature_test::MakeWorld();
  r.agent.position = Vector3{0.5f, kGround, 0.5f};
  r.outlets.addItems(r.agent.bag, r.Id("wood_log"), 1);
  // Each Update from here makes one recipe: 1 log gives 4 planks, 1 plank gives 4 sticks, then 3
  // planks and 2 sticks give the pickaxe, which leaves 2 sticks. itemsCrafted and the sounds go up
  // once per recipe, so both end at 3.
  r.agent.state = static_cast<uint8_t>(AgentState::Craft);
  AgentNpc::Update(r.agent, *world, r.items, r.agent.position, r.outlets);
  EXPECT_EQ(r.Held("planks"), 4u);
  EXPECT_EQ(r.Held("wood_log"), 0u);
  EXPECT_EQ(r.agent.speech, "¡Madera procesada en 4 tablones!");
  EXPECT_EQ(r.agent.state, static_cast<uint8_t>(AgentState::Craft)) << "planks and no sticks: craft again";
  AgentNpc::Update(r.agent, *world, r.items, r.agent.position, r.outlets);
  EXPECT_EQ(r.Held("planks"), 3u);
  EXPECT_EQ(r.Held("stick"), 4u);
  AgentNpc::Update(r.agent, *world, r.items, r.agent.position, r.outlets);
  EXPECT_EQ(r.Held("wooden_pickaxe"), 1u);
  EXPECT_EQ(r.Held("stick"), 2u);
  EXPECT_EQ(r.Held("planks"), 0u);
  EXPECT_EQ(r.agent.inHand, r.Id("wooden_pickaxe"));
  EXPECT_EQ(r.agent.itemsCrafted, 3u);
  EXPECT_EQ(r.sounds, 3u);
  EXPECT_EQ(r.agent.state, static_cast<uint8_t>(AgentState::StayNear)) << "no stone in sight";
}

TEST(Companion, TakingItemsGoesInSlotOrderOrNotAtAll) {
  std::array<ItemStack, kInventorySlots> slots{};
  slots[2] = ItemStack{};
  slots[2].id = 7;
  slots[2].count = 2;
  slots[5].id = 7;
  slots[5].count = 5;
  // Slots 2 and 5 hold 2 + 5 = 7, one short of 8, so nothing may be taken. For 3, slot 2 gives its
  // two and slot 5 the one still missing.
  EXPECT_FALSE(AgentNpc::ConsumeItems(slots, 7, 8));
  EXPECT_EQ(slots[5].count, 5);
  EXPECT_TRUE(AgentNpc::ConsumeItems(slots, 7, 3));
  EXPECT_TRUE(slots[2].IsEmpty());
  EXPECT_EQ(slots[5].count, 4);
}

TEST(Companion, TheScanNeedsAnOpenSideAndTakesTheFirstOfTwoAtOneDistance) {
  const uint8_t wood = Block("wood"), stone = Block("stone");
  // A trunk at (3, 65, 0) walled in on every side but z - 1, and two stone
  // blocks at the same distance.
  auto world = creature_test::MakeWorld([&](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (x == 3 && y == 65 && z == 0) return wood;
    if (y == 65 && z == 0 && (x == 2 || x == 4)) return 1;
    if (y == 65 && z == 1 && x == 3) return 1;
    if (y == 66 && z == 0 && x == 3) return 1;
    if (y == 65 && ((x == -3 && z == 2) || (x == -3 && z == -2))) return stone;
    return 255;
  });
  Rig r;
  r.agent.position = Vector3{0.5f, kGround, 0.5f};
  for (int i = 0; i < 21; ++i) AgentNpc::Update(r.agent, *world, r.items, r.agent.position, r.outlets);
  // The trunk's z - 1 face stands open and the trunk must still not be found: an opening on that
  // side does not count for the scan.
  EXPECT_FALSE(r.agent.trunkFound);
  ASSERT_TRUE(r.agent.stoneFound);
  // The stones' centres lie at z = 2.5 and z = -1.5, both 2 away from the agent at 0.5.
  EXPECT_FLOAT_EQ(r.agent.stone.z, -1.5f) << "lower z first";
}

TEST(Companion, ItFellsATrunkPicksTheLogUpAndCountsItOnce) {
  const uint8_t wood = Block("wood");
  auto world = creature_test::MakeWorld(
      [&](int32_t x, int32_t y, int32_t z) -> uint8_t { return (x == 6 && z == 0 && y == 65) ? wood : 255; });
  Rig r;
  r.items.blockDrops[wood] = r.Id("wood_log");
  r.agent.position = Vector3{0.5f, kGround, 0.5f};
  // Only records the block; the world keeps its trunk, so the loop below has to stop at the first
  // one felled.
  r.outlets.clearBlock = [&](int32_t x, int32_t y, int32_t z) { r.cleared.push_back(Vector3i{x, y, z}); };
  for (int i = 0; i < 60 * 8 && r.agent.trunksFelled == 0; ++i)
    AgentNpc::Update(r.agent, *world, r.items, r.agent.position, r.outlets);
  ASSERT_EQ(r.agent.trunksFelled, 1u);
  ASSERT_EQ(r.cleared.size(), 1u);
  EXPECT_EQ(r.cleared[0].x, 6);
  ASSERT_EQ(r.dropped.size(), 1u);
  EXPECT_EQ(r.agent.state, static_cast<uint8_t>(AgentState::PickUp));
  for (int i = 0; i < 60 * 3 && r.agent.pickupPending; ++i)
    AgentNpc::Update(r.agent, *world, r.items, r.agent.position, r.outlets);
  EXPECT_FALSE(r.agent.pickupPending);
  EXPECT_TRUE(r.dropped.empty()) << "it took the log from the ground";
  // The bag holds either the log or, if it has already been crafted, its 4 planks. A log counted
  // twice would give 2 and fail.
  EXPECT_EQ(r.Held("wood_log") + r.Held("planks"), r.Held("planks") > 0 ? 4u : 1u);
}

TEST(Companion, AOneBlockStepIsClimbedAndATwoBlockWallStops) {
  for (int height : {1, 2}) {
    auto world = creature_test::MakeWorld([height](int32_t x, int32_t y, int32_t) -> uint8_t {
      return (x >= 3 && y >= 65 && y < 65 + height) ? 1 : 255;
    });
    Rig r;
    r.agent.position = Vector3{0.5f, kGround, 0.5f};
    for (int i = 0; i < 240; ++i) AgentNpc::Steer(r.agent, *world, 8.5f, 0.5f, 0.5f);
    if (height == 1) {
      EXPECT_GT(r.agent.position.x, 3.5f);
      EXPECT_NEAR(r.agent.position.y, 66.0f, 0.01f);
    } else {
      EXPECT_LT(r.agent.position.x, 3.0f);
      // The wall's top is at 67, so this allows a hop against it but not getting up on it.
      EXPECT_LT(r.agent.position.y, 67.0f);
    }
  }
}

TEST(Companion, ItStaysNearTheHeroAndWalksBackWhenHeIsFar) {
  auto world = creature_test::MakeWorld();
  Rig r;
  r.agent.position = Vector3{0.5f, kGround, 0.5f};
  r.agent.state = static_cast<uint8_t>(AgentState::StayNear);
  r.agent.speechLeft = 100.0f;
  const Vector3 near{4.5f, kGround, 0.5f};
  for (int i = 0; i < 60; ++i) AgentNpc::Update(r.agent, *world, r.items, near, r.outlets);
  EXPECT_NEAR(r.agent.position.x, 0.5f, 1e-4f);
  const Vector3 far{6.5f, kGround, 0.5f};
  // The hero is 6 blocks away, so about one block of walking is enough; the lower bound of 4.5
  // below catches a companion that walks on towards him.
  for (int i = 0; i < 180; ++i) AgentNpc::Update(r.agent, *world, r.items, far, r.outlets);
  // It walks back while farther than 5 blocks and stops once within them.
  EXPECT_LE(std::fabs(far.x - r.agent.position.x), 5.0f);
  EXPECT_GT(std::fabs(far.x - r.agent.position.x), 4.5f);
}

TEST(Companion, WakingPutsItInFrontOfTheHero) {
  AgentNpc a;
  // Set beforehand to show that waking resets the count.
  a.trunksFelled = 3;
  AgentNpc::Wake(a, Vector3{10.0f, 70.0f, 10.0f}, 0.0f, 4);
  EXPECT_TRUE(a.active);
  EXPECT_EQ(a.trunksFelled, 0u);
  EXPECT_EQ(a.typeIndex, 4u);
  EXPECT_NEAR(std::hypot(a.position.x - 10.0f, a.position.z - 10.0f), 3.5f, 1e-4f);
  EXPECT_FLOAT_EQ(a.position.y, 70.0f);
  EXPECT_EQ(a.speech, "¿Donde estoy...? Tengo que buscar madera para sobrevivir.");
  EXPECT_FLOAT_EQ(a.speechLeft, 5.0f);
}

}  // namespace
