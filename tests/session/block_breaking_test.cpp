// Breaking blocks with the hand: hits by hardness and grade, the refusal of
// a tool too weak, drops that wait on the ground when the bag is full, and
// the further blocks of area and chain tools.
#include <gtest/gtest.h>

#include <cmath>

#include "content/items/mining.h"
#include "hand_fixture.h"
#include "session/actions/block_breaking.h"
#include "session/combat/progress.h"
#include "session/world/ground_items_step.h"

namespace {

using namespace game;
using game::test::HandRig;

uint8_t FirstChainOre() {
  for (int b = 1; b < 256; ++b)
    if (IsChainOre(static_cast<uint8_t>(b))) return static_cast<uint8_t>(b);
  return 0;
}

uint32_t CountItem(const Inventory& inventory, uint16_t id) {
  uint32_t n = 0;
  for (const ItemStack& st : inventory.slots)
    if (st.id == id) n += st.count;
  return n;
}

size_t GroundCount(const SessionState& s, uint16_t id) {
  size_t n = 0;
  for (const GroundItem& g : s.groundItems.items)
    if (g.id == id) n += g.count;
  return n;
}

TEST(BlockBreaking, HitsFollowHardnessAndTheToolsGrade) {
  struct Case {
    const char* what;
    float hardness;
    int toolGrade;  // -1: empty hand
    uint32_t hits;
  };
  const Case kCases[] = {
      {"hardness 0 breaks at once", 0.0f, -1, 1},
      {"hardness 3 by hand takes three hits", 3.0f, -1, 3},
      {"hardness 2 with a grade-2 tool breaks at once", 2.0f, 2, 1},
      {"hardness 3 with a grade-1 tool takes two", 3.0f, 1, 2},
      {"hardness 10 with a grade-6 tool takes three", 10.0f, 6, 3},
  };
  for (const Case& c : kCases) {
    HandRig rig;
    SessionState& s = rig.S();
    const uint16_t stone = rig.AddItem("stone", block::kStone);
    if (c.toolGrade >= 0) rig.Hold(rig.AddTool("pick", static_cast<uint8_t>(c.toolGrade)));
    s.hand.miningRules.hardness[block::kStone] = c.hardness;
    s.hand.miningRules.grades[block::kStone] = 0;
    rig.W().EditBlock(16, 64, 16, block::kStone, rig.device);
    uint32_t swings = 0;
    while (rig.W().GetBlock(16, 64, 16) == block::kStone && swings < 20) {
      SwingAtBlock(s, rig.TopOf(16, 64, 16));
      ++swings;
    }
    EXPECT_EQ(swings, c.hits) << c.what;
    EXPECT_EQ(s.hand.mine.hits, 0u) << c.what;
    EXPECT_EQ(GroundCount(s, stone), 1u) << c.what;
  }
}

TEST(BlockBreaking, AnotherCellRestartsTheCountAndAPauseForgetsIt) {
  HandRig rig;
  SessionState& s = rig.S();
  s.hand.miningRules.hardness[block::kStone] = 3.0f;
  for (int x = 15; x <= 17; ++x) rig.W().EditBlock(x, 64, 16, block::kStone, rig.device);
  SwingAtBlock(s, rig.TopOf(15, 64, 16));
  SwingAtBlock(s, rig.TopOf(15, 64, 16));
  EXPECT_EQ(s.hand.mine.hits, 2u);
  EXPECT_EQ(s.hand.mine.needed, 3u);
  SwingAtBlock(s, rig.TopOf(17, 64, 16));  // another cell: counts from one again
  EXPECT_EQ(s.hand.mine.hits, 1u);
  EXPECT_EQ(rig.W().GetBlock(15, 64, 16), block::kStone);
  SwingAtBlock(s, rig.TopOf(15, 64, 16));
  SwingAtBlock(s, rig.TopOf(15, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(15, 64, 16), block::kStone);  // two of three
  SwingAtBlock(s, rig.TopOf(15, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(15, 64, 16), block::kAir);

  // More than a second without a counted hit loses the hits.
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  s.time.frameDtF = 0.25f;
  for (int i = 0; i < 4; ++i) CountDownHandTimers(s);
  EXPECT_EQ(s.hand.mine.hits, 2u);  // exactly one second: still kept
  CountDownHandTimers(s);
  EXPECT_EQ(s.hand.mine.hits, 0u);
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kStone);
}

TEST(BlockBreaking, AToolBelowTheBlocksGradeIsRefusedWithItsMessage) {
  for (const bool creative : {false, true}) {
    HandRig rig;
    SessionState& s = rig.S();
    s.hand.creativeMode = creative;
    rig.Hold(rig.AddTool("bronze_pickaxe", 2));
    s.hand.miningRules.grades[block::kStone] = 3;
    rig.W().EditBlock(16, 64, 16, block::kStone, rig.device);
    for (int i = 0; i < 5; ++i) SwingAtBlock(s, rig.TopOf(16, 64, 16));
    EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kStone) << creative;
    ASSERT_EQ(s.hudMessages.size(), 1u) << "one message per three seconds";
    EXPECT_EQ(s.hudMessages[0].text, "Necesitas un pico de grado III (llevas II)");
    EXPECT_GT(s.hand.mineCooldown, 0.0f) << "a refused swing still costs its interval";
  }
  // Grade 3 breaks it.
  HandRig rig;
  SessionState& s = rig.S();
  rig.Hold(rig.AddTool("iron_pickaxe", 3));
  s.hand.miningRules.grades[block::kStone] = 3;
  rig.W().EditBlock(16, 64, 16, block::kStone, rig.device);
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kAir);
  EXPECT_TRUE(s.hudMessages.empty());
}

// Blocks that refuse a swing still answer it with their specks: a cracked
// wall two, a skull gate one.
TEST(BlockBreaking, RefusingBlocksThrowTheirParticles) {
  struct Case {
    uint8_t block;
    size_t particles;
  };
  for (const Case c : {Case{block::kCrackedWall, 2}, Case{block::kLockedGate, 1}}) {
    HandRig rig;
    SessionState& s = rig.S();
    rig.W().EditBlock(16, 64, 16, c.block, rig.device);
    s.debris.debris.particles.clear();
    SwingAtBlock(s, rig.TopOf(16, 64, 16));
    EXPECT_EQ(rig.W().GetBlock(16, 64, 16), c.block);
    ASSERT_EQ(s.debris.debris.particles.size(), c.particles) << int{c.block};
    EXPECT_EQ(s.debris.debris.particles[0].block, c.block);
  }
}

TEST(BlockBreaking, CreativePlayBreaksAtOnce) {
  HandRig rig;
  SessionState& s = rig.S();
  s.hand.creativeMode = true;
  s.hand.miningRules.hardness[block::kStone] = 50.0f;
  rig.W().EditBlock(16, 64, 16, block::kStone, rig.device);
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kAir);
}

// The broken block's item lies on the ground until there is room for it:
// with a full bag it stays there, once a slot frees it comes in.
TEST(BlockBreaking, AFullInventoryLeavesTheDropOnTheGround) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t grass = rig.AddItem("grass", block::kGrass);
  const uint16_t filler = rig.AddItem("pebble");
  rig.FillInventory(filler);
  SwingAtBlock(s, rig.TopOf(17, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(17, 64, 16), block::kAir);
  ASSERT_EQ(GroundCount(s, grass), 1u);
  for (int i = 0; i < 180; ++i) StepGroundItems(s);
  EXPECT_EQ(GroundCount(s, grass), 1u) << "nothing is lost while the bag is full";
  EXPECT_EQ(CountItem(s.inventory, grass), 0u);
  s.inventory.slots[20] = ItemStack{};
  for (int i = 0; i < 180 && GroundCount(s, grass) > 0; ++i) StepGroundItems(s);
  RunProgress(s);  // the frame's progress counts the pick-up and shows its note
  EXPECT_EQ(GroundCount(s, grass), 0u);
  EXPECT_EQ(CountItem(s.inventory, grass), 1u);
  EXPECT_EQ(StatisticValue(s.counters, "obtain", "grass"), 1u);
  ASSERT_EQ(s.pickupNotes.size(), 1u);
  EXPECT_EQ(s.pickupNotes[0].id, grass);
}

TEST(BlockBreaking, AChestThatHoldsSomethingRefusesUntilEmptied) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t coin = rig.AddItem("coin");
  World& w = rig.W();
  w.EditBlock(16, 65, 18, block::kChest, rig.device);
  ContainerItems& items = w.placed.objects.containers[MakeCellKey(16, 65, 18)];
  items.resize(9);
  items[4].id = coin;
  items[4].count = 3;
  SwingAtBlock(s, rig.TopOf(16, 65, 18));
  EXPECT_EQ(w.GetBlock(16, 65, 18), block::kChest);
  ASSERT_EQ(s.hudMessages.size(), 1u);
  EXPECT_EQ(s.hudMessages[0].text, "Vacíalo antes de romperlo");
  items[4] = ItemStack{};
  SwingAtBlock(s, rig.TopOf(16, 65, 18));
  EXPECT_EQ(w.GetBlock(16, 65, 18), block::kAir);
}

TEST(BlockBreaking, AreaToolsTakeTheSquareOfTheHitFace) {
  struct Case {
    uint8_t area;
    size_t broken;  // the struck cell included
  };
  for (const Case c : {Case{1, 1}, Case{3, 9}, Case{5, 25}}) {
    HandRig rig;
    SessionState& s = rig.S();
    rig.Hold(rig.AddTool("hammer", 2, c.area));
    // A chest in the square is never taken by the area.
    rig.W().EditBlock(17, 64, 17, block::kChest, rig.device);
    SwingAtBlock(s, rig.TopOf(16, 64, 16));
    size_t air = 0;
    for (int z = 12; z <= 20; ++z)
      for (int x = 12; x <= 20; ++x) air += rig.W().GetBlock(x, 64, z) == block::kAir;
    EXPECT_EQ(air, c.broken - (c.area > 1 ? 1u : 0u)) << int(c.area);
    EXPECT_EQ(rig.W().GetBlock(17, 64, 17), block::kChest);
    EXPECT_EQ(rig.W().GetBlock(16, 63, 16), block::kDirt) << "only the face's plane";
  }
}

TEST(BlockBreaking, AChainToolFollowsTheVeinUpToItsCount) {
  const uint8_t ore = FirstChainOre();
  ASSERT_NE(ore, 0);
  struct Case {
    uint16_t chain;
    uint8_t area;
    int broken;
  };
  // A 30-cell vein (a 6 x 5 slab underground); area is ignored with a chain.
  for (const Case c : {Case{10, 1, 11}, Case{10, 3, 11}, Case{256, 1, 30}, Case{0, 1, 1}}) {
    HandRig rig;
    SessionState& s = rig.S();
    const uint16_t oreItem = rig.AddItem("ore", ore);
    rig.Hold(rig.AddTool("vein_pick", 3, c.area, c.chain));
    for (int z = 10; z < 15; ++z)
      for (int x = 10; x < 16; ++x) rig.W().EditBlock(x, 50, z, ore, rig.device);
    SwingAtBlock(s, rig.TopOf(10, 50, 10));
    int left = 0;
    for (int z = 10; z < 15; ++z)
      for (int x = 10; x < 16; ++x) left += rig.W().GetBlock(x, 50, z) == ore;
    EXPECT_EQ(30 - left, c.broken) << c.chain << " " << int(c.area);
    EXPECT_EQ(GroundCount(s, oreItem), static_cast<size_t>(c.broken));
    EXPECT_EQ(rig.W().GetBlock(12, 49, 12), block::kStone) << "stone around the vein stays";
  }
}

TEST(BlockBreaking, TheSwingAimsFromTheCameraAndKeepsItsPace) {
  HandRig rig;
  SessionState& s = rig.S();
  s.hand.miningRules.hardness[block::kGrass] = 0.0f;
  // Looking straight down from the eye: the grass under the hero's feet.
  s.view.camera.pitch = 1.55f;
  rig.window.leftDown = true;
  s.time.frameDtF = 0.1f;
  RunBlockBreaking(s);
  EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kAir);
  EXPECT_TRUE(s.hero.attackedThisFrame);
  EXPECT_FLOAT_EQ(s.hand.mineCooldown, kBareHandSwing);
  // The next swing waits for the interval: the dirt below stays.
  RunBlockBreaking(s);
  EXPECT_EQ(rig.W().GetBlock(16, 63, 16), block::kDirt);
  for (int i = 0; i < 5; ++i) CountDownHandTimers(s);
  RunBlockBreaking(s);
  EXPECT_EQ(rig.W().GetBlock(16, 63, 16), block::kAir);
  // Without world input (a panel open) nothing happens.
  for (int i = 0; i < 5; ++i) CountDownHandTimers(s);
  s.hand.worldInteraction = false;
  RunBlockBreaking(s);
  EXPECT_EQ(rig.W().GetBlock(16, 62, 16), block::kDirt);
  EXPECT_FALSE(s.hero.attackedThisFrame);
}

TEST(BlockBreaking, ABrokenBlockGivesMiningExperience) {
  HandRig rig;
  SessionState& s = rig.S();
  rig.defs.progression.mineXp = 1;
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  SwingAtBlock(s, rig.TopOf(15, 64, 16));
  EXPECT_EQ(s.experience.totalEarned, 2u);
}

// The swing takes the block the eye meets first: leaves in front of a
// trunk fall to an axe as to anything else, and the trunk falls only once
// it shows, so leaves before a trunk can be cleared. A block that needs
// more hits counts them, and shows them on the mining bar, on that block.
TEST(BlockBreaking, TheSwingTakesTheLeavesInFrontOfATrunk) {
  struct Case {
    const char* held;
    int aimedZ;  // the first leaf, or the trunk's cell when there are none
    float hardness;
    const char* what;
  };
  constexpr int kTrunkZ = 20;
  const Case cases[] = {
      {"stone_axe", 18, 0.0f, "an axe takes the first leaf"},
      {"stone_pickaxe", 18, 0.0f, "a pickaxe takes the first leaf"},
      {"stone_axe", kTrunkZ, 0.0f, "an axe at a bare trunk takes the trunk"},
      {"stone_axe", 18, 3.0f, "an axe counts its hits on the first leaf"},
  };
  for (const Case& c : cases) {
    HandRig rig;
    SessionState& s = rig.S();
    s.hand.miningRules.hardness[block::kLeaves] = c.hardness;
    s.hand.miningRules.hardness[block::kWood] = c.hardness;
    rig.Hold(rig.AddTool(c.held, 0));
    World& w = rig.W();
    for (int z = c.aimedZ; z < kTrunkZ; ++z) w.EditBlock(16, 66, z, block::kLeaves, rig.device);
    w.EditBlock(16, 66, kTrunkZ, block::kWood, rig.device);
    const uint8_t aimed = w.GetBlock(16, 66, c.aimedZ);
    s.view.camera.yaw = 0.0f;  // along +z
    s.view.camera.pitch = 0.0f;
    rig.window.leftDown = true;
    RunBlockBreaking(s);
    const bool breaks = c.hardness == 0.0f;
    EXPECT_EQ(w.GetBlock(16, 66, c.aimedZ), breaks ? block::kAir : aimed) << c.what;
    for (int z = c.aimedZ + 1; z <= kTrunkZ; ++z) {
      EXPECT_EQ(w.GetBlock(16, 66, z), z < kTrunkZ ? block::kLeaves : block::kWood) << c.what << " z " << z;
    }
    if (!breaks) {
      EXPECT_EQ(s.hand.mine.hits, 1u) << c.what;
      EXPECT_EQ(s.hand.mine.cell.x, 16) << c.what;
      EXPECT_EQ(s.hand.mine.cell.y, 66) << c.what;
      EXPECT_EQ(s.hand.mine.cell.z, c.aimedZ) << c.what;
    }
  }
}

}  // namespace

// A small plant broken by the hand leaves on the ground what the season
// finds there: in spring the wild seeds the climate makes surer, in autumn
// the climate's mushrooms, and the fishing bait whatever the season.
TEST(BlockBreaking, APlantGivesTheSeasonsFindsOnTheGround) {
  struct Case {
    const char* what;
    uint8_t season;
    bool seedsEveryTime;
    size_t mushrooms;
  };
  const Case cases[] = {
      {"spring doubles the one-in-two wild seed", 0, true, 0},
      {"summer leaves it to chance and grows no mushroom", 1, false, 0},
      {"autumn finds a mushroom under every plant", 2, false, 8},
  };
  for (const Case& c : cases) {
    HandRig rig;
    SessionState& s = rig.S();
    s.randomState = 4242;
    const uint16_t seed = rig.AddItem("wild_seed");
    const uint16_t worm = rig.AddItem("worm");
    const uint16_t mushroom = rig.AddItem("mushroom_brown");
    CropDef crop;
    crop.id = "wild_wheat";
    crop.seed = seed;
    crop.wildChance = 0.5f;
    crop.wildBiomes = {"plains"};
    rig.defs.farming.crops.push_back(crop);
    rig.defs.fishing.baitDrops.push_back({block::kTallGrass, worm, 1.0f});
    s.sky.climate.springWildFinds = 2.0f;
    s.sky.climate.autumnMushroomChance = 1.0f;
    s.sky.climate.mushrooms = {"mushroom_brown"};
    s.sky.weather.season = s.sky.weather.nextSeason = c.season;
    s.hand.miningRules.hardness[block::kTallGrass] = 0.0f;
    for (int x = 10; x < 18; ++x) {
      rig.W().EditBlock(x, 65, 16, block::kTallGrass, rig.device);
      SwingAtBlock(s, rig.TopOf(x, 65, 16));
      ASSERT_EQ(rig.W().GetBlock(x, 65, 16), block::kAir) << c.what;
    }
    EXPECT_EQ(GroundCount(s, worm), 8u) << c.what;
    EXPECT_EQ(GroundCount(s, seed) == 8u, c.seedsEveryTime) << c.what << ": " << GroundCount(s, seed);
    EXPECT_GT(GroundCount(s, seed), 0u) << c.what;
    EXPECT_EQ(GroundCount(s, mushroom), c.mushrooms) << c.what;
  }
}
