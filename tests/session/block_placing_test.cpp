// Placing the held block with the use key, and the skull key on a gate.
#include <gtest/gtest.h>

#include <cmath>

#include "hand_fixture.h"
#include "session/actions/block_placing.h"
#include "session/actions/hand_actions.h"

namespace {

using namespace game;
using game::test::HandRig;

// The eye 1.6 above the feet; a pitch that looks at the ground `ahead`
// blocks in front (+z) of the hero.
void LookAtGroundAhead(SessionState& s, float ahead) {
  const Vector3& eye = s.view.eyePosition;
  const float drop = eye.y - 65.0f;
  s.view.camera.yaw = 0.0f;
  s.view.camera.pitch = std::atan2(drop, ahead);
}

TEST(BlockPlacing, TheHeldBlockGoesOnTheFaceAimedAtAndUsesOneItem) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t planks = rig.AddItem("planks", block::kStone);
  rig.Hold(planks, 3);
  LookAtGroundAhead(s, 2.0f);  // the grass cell at z = 18
  s.debris.debris.particles.clear();
  ASSERT_TRUE(PlaceHeldBlock(s));
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kStone);
  // Four specks of the placed block rise from the cell.
  ASSERT_EQ(s.debris.debris.particles.size(), 4u);
  EXPECT_EQ(s.debris.debris.particles[0].block, block::kStone);
  EXPECT_EQ(s.inventory.slots[0].count, 2u);
  EXPECT_EQ(CounterValue(s.counters, "place", "planks"), 1u);
  // The edit is logged for saving and waits for the water and the save.
  EXPECT_FALSE(rig.W().edits.changedCells.empty());
}

TEST(BlockPlacing, NeverInsideTheHerosBody) {
  HandRig rig;
  SessionState& s = rig.S();
  rig.Hold(rig.AddItem("planks", block::kStone), 5);
  // Straight down: the face above the grass under his feet is his own cell.
  s.view.camera.pitch = 1.55f;
  EXPECT_FALSE(PlaceHeldBlock(s));
  EXPECT_EQ(rig.W().GetBlock(16, 65, 16), block::kAir);
  EXPECT_EQ(s.inventory.slots[0].count, 5u);

  struct Case {
    Vector3i cell;
    bool inside;
  };
  // Feet at (16.5, 65, 16.5), 0.6 wide and 1.75 high.
  const Case kCases[] = {
      {{16, 65, 16}, true},  {{16, 66, 16}, true},  {{16, 67, 16}, false}, {{16, 64, 16}, false},
      {{17, 65, 16}, false}, {{15, 65, 16}, false}, {{16, 65, 17}, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(CellInsideHero(s, c.cell), c.inside) << c.cell.x << c.cell.y << c.cell.z;
  s.hero.body.position.x = 16.9f;  // his box now reaches into x = 17
  EXPECT_TRUE(CellInsideHero(s, {17, 65, 16}));
}

TEST(BlockPlacing, ASmallPlantIsReplacedAndWaterPlantsNeedWater) {
  HandRig rig;
  SessionState& s = rig.S();
  rig.W().EditBlock(16, 65, 18, block::kTallGrass, rig.device);
  rig.Hold(rig.AddItem("planks", block::kStone), 2);
  LookAtGroundAhead(s, 2.0f);
  ASSERT_TRUE(PlaceHeldBlock(s));
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kStone);
  rig.W().EditBlock(16, 65, 18, block::kAir, rig.device);

  ItemDef kelp;
  kelp.id = "kelp";
  kelp.name = "Alga";
  kelp.placesBlock = block::kKelp;
  rig.Hold(rig.Items().Add(std::move(kelp)), 2);
  LookAtGroundAhead(s, 3.0f);
  EXPECT_FALSE(PlaceHeldBlock(s));
  ASSERT_EQ(s.hudMessages.size(), 1u);
  EXPECT_EQ(s.hudMessages[0].text, "Alga: sólo se planta dentro del agua");
  EXPECT_EQ(s.inventory.slots[0].count, 2u);
  rig.W().EditBlock(16, 65, 19, block::kSeaGrass, rig.device);
  ASSERT_TRUE(PlaceHeldBlock(s));
  EXPECT_EQ(rig.W().GetBlock(16, 65, 19), block::kKelp);
}

// Standing in tall grass and looking down, the ray first meets the grass
// at the hero's own feet; the block still goes on the ground ahead.
TEST(BlockPlacing, TheGrassTheHeroStandsInDoesNotStopTheAim) {
  HandRig rig;
  SessionState& s = rig.S();
  rig.W().EditBlock(16, 65, 16, block::kTallGrass, rig.device);
  rig.Hold(rig.AddItem("planks", block::kStone), 2);
  LookAtGroundAhead(s, 0.6f);
  ASSERT_TRUE(PlaceHeldBlock(s));
  EXPECT_EQ(rig.W().GetBlock(16, 65, 17), block::kStone);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 16), block::kTallGrass);
  EXPECT_EQ(s.inventory.slots[0].count, 1u);
}

TEST(BlockPlacing, TheUseKeyPlacesAndAnEmptyHandPlacesNothing) {
  HandRig rig;
  SessionState& s = rig.S();
  LookAtGroundAhead(s, 2.0f);
  rig.window.keyPressed[69] = 1;  // E, the use key
  RunHandActions(s);
  PlaceAskedBlock(s);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kAir);
  const uint16_t planks = rig.AddItem("planks", block::kStone);
  rig.Hold(planks, 1);
  rig.window.keyPressed[69] = 1;
  RunHandActions(s);
  PlaceAskedBlock(s);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kStone);
  EXPECT_TRUE(s.inventory.slots[0].IsEmpty());
  // Without world input (a panel open) the key does nothing.
  rig.W().EditBlock(16, 65, 18, block::kAir, rig.device);
  rig.Hold(planks, 1);
  s.hand.worldInteraction = false;
  rig.window.keyPressed[69] = 1;
  RunHandActions(s);
  PlaceAskedBlock(s);
  EXPECT_EQ(rig.W().GetBlock(16, 65, 18), block::kAir);
  EXPECT_EQ(s.inventory.slots[0].count, 1u);
}

TEST(BlockPlacing, ASkullKeyDissolvesAtMostTwentyFourGateCells) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t key = rig.AddItem("dungeon_key");
  rig.Hold(key, 2);
  // A wall of 5 x 6 = 30 gate cells across the hero's view, 3 ahead.
  for (int y = 65; y < 71; ++y)
    for (int x = 14; x < 19; ++x) rig.W().EditBlock(x, y, 19, block::kLockedGate, rig.device);
  s.view.camera.yaw = 0.0f;
  s.view.camera.pitch = 0.0f;
  // Holding the right button opens once per press.
  rig.window.rightDown = true;
  RunBlockPlacing(s, false);
  RunBlockPlacing(s, false);
  int left = 0;
  for (int y = 65; y < 71; ++y)
    for (int x = 14; x < 19; ++x) left += rig.W().GetBlock(x, y, 19) == block::kLockedGate;
  EXPECT_EQ(left, 30 - 24);
  EXPECT_EQ(s.inventory.slots[0].count, 1u);
  ASSERT_FALSE(s.hudMessages.empty());
  EXPECT_EQ(s.hudMessages.back().text, "La reja de calavera se deshace: la arena está abierta");
  EXPECT_EQ(CounterValue(s.counters, "dungeon", "unlock"), 1u);
  // A key used on anything else is kept.
  rig.window.rightDown = false;
  RunBlockPlacing(s, false);
  s.view.camera.pitch = 1.55f;
  rig.window.rightDown = true;
  RunBlockPlacing(s, false);
  EXPECT_EQ(s.inventory.slots[0].count, 1u);
}

TEST(BlockPlacing, TheDropKeyThrowsOneItemAhead) {
  HandRig rig;
  SessionState& s = rig.S();
  const uint16_t apple = rig.AddItem("apple");
  rig.Hold(apple, 4);
  rig.window.keyPressed[81] = 1;  // Q
  RunHandActions(s);
  PlaceAskedBlock(s);
  EXPECT_EQ(s.inventory.slots[0].count, 3u);
  ASSERT_EQ(s.groundItems.items.size(), 1u);
  EXPECT_EQ(s.groundItems.items[0].id, apple);
  EXPECT_EQ(s.groundItems.items[0].count, 1u);
  EXPECT_FLOAT_EQ(s.groundItems.items[0].pickupDelay, 1.5f);
}

}  // namespace
