// The session's fragments, shots, meteors, falling stalactites and flares:
// what the hand's work throws, what the step and the frame move, and what
// lands in the world.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/flares.h"
#include "hand_fixture.h"
#include "session/actions/block_breaking.h"
#include "session/world/debris_step.h"

namespace {

using namespace game;
using game::test::HandRig;

// Gear at +7 and above smoulders: one speck per threshold of play time, a
// hotter colour and a shorter wait as the level rises; +6 gives nothing.
TEST(SessionDebris, UpgradedGearSmoulders) {
  struct Case {
    uint8_t level;
    float threshold;
    uint8_t colour;
  };
  const Case cases[] = {{6, 0.0f, 0}, {7, 0.15f, 5}, {9, 0.15f, 8}, {11, 0.08f, 8}, {14, 0.08f, 9}, {15, 0.04f, 26}};
  for (const Case& c : cases) {
    HandRig rig;
    SessionState& s = rig.S();
    s.debris.debris.particles.clear();
    s.debris.setAuraTimer = 0.0f;
    s.time.simDt = 0.01;
    int frames = 0;
    while (s.debris.debris.particles.empty() && frames < 40) {
      EmitSetAura(s, c.level);
      ++frames;
    }
    if (c.threshold == 0.0f) {
      EXPECT_TRUE(s.debris.debris.particles.empty());
      continue;
    }
    ASSERT_EQ(s.debris.debris.particles.size(), 1u) << int{c.level};
    EXPECT_EQ(s.debris.debris.particles[0].block, c.colour);
    EXPECT_NEAR(frames * 0.01, c.threshold, 0.011) << int{c.level};
    const Vector3& at = s.debris.debris.particles[0].position;
    const Vector3& hero = s.hero.body.position;
    EXPECT_LT(std::hypot(at.x - hero.x, at.z - hero.z), 1.5f);
  }
}

TEST(SessionDebris, BreakingThrowsFragmentsAndATooWeakPickaxeSparks) {
  HandRig rig;
  SessionState& s = rig.S();
  rig.Hold(rig.AddTool("bronze_pickaxe", 2));
  s.hand.miningRules.grades[block::kStone] = 3;
  rig.W().EditBlock(16, 64, 16, block::kStone, rig.device);
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  // One fragment of the block and fourteen sparks off the face.
  ASSERT_EQ(s.debris.debris.particles.size(), 15u);
  EXPECT_EQ(s.debris.debris.particles[0].block, block::kStone);
  for (size_t i = 1; i < 15; ++i) EXPECT_LT(s.debris.debris.particles[i].size, 0.08f);

  s.debris.debris.particles.clear();
  s.hand.creativeMode = true;
  s.hand.miningRules.grades[block::kStone] = 0;
  SwingAtBlock(s, rig.TopOf(16, 64, 16));
  EXPECT_EQ(rig.W().GetBlock(16, 64, 16), block::kAir);
  EXPECT_EQ(s.debris.debris.particles.size(), 5u);
}

TEST(SessionDebris, TheStepMovesFragmentsAndTheHerosShotsStick) {
  HandRig rig;
  SessionState& s = rig.S();
  ItemDef bow;
  bow.id = "short_bow";
  bow.projectileSpeed = 35;
  bow.gravity = 12;
  bow.damage = 6;
  // A wall of stone two blocks ahead along +x.
  for (int y = 65; y <= 68; ++y) rig.W().EditBlock(19, y, 16, block::kStone, rig.device);
  FireRangedShot(s, bow, s.view.eyePosition, Vector3{19.0f, 66.6f, 16.5f}, 1.0f);
  ASSERT_EQ(s.debris.localShots.shots.size(), 1u);
  const Shot& shot = s.debris.localShots.shots[0];
  EXPECT_FLOAT_EQ(shot.position.x, 16.5f + 0.6f);
  EXPECT_EQ(shot.attackerLevel, s.experience.level);
  SpawnBlockParticles(s.debris.debris, Vector3{16.5f, 70, 16.5f}, block::kDirt, 3);
  const float before = s.debris.debris.particles[0].position.y;
  for (int i = 0; i < 10; ++i) {
    StepDebris(s);
    StepArrows(s);
  }
  EXPECT_NE(s.debris.debris.particles[0].position.y, before);
  ASSERT_EQ(s.debris.localShots.shots.size(), 1u);
  EXPECT_EQ(s.debris.localShots.shots[0].stuck, 1);
  EXPECT_NEAR(s.debris.localShots.shots[0].position.x, 19.15f, 0.05f);
}

TEST(SessionDebris, TheFrameLandsColumnsAndSettlesFlares) {
  HandRig rig;
  SessionState& s = rig.S();
  s.time.simDtF = 1.0f / 60.0f;
  // A hanging icicle pair over the grass, let go.
  rig.W().EditBlock(20, 75, 20, block::kIcicle, rig.device);
  rig.W().EditBlock(20, 74, 20, block::kIcicleTip, rig.device);
  ASSERT_TRUE(ReleaseHangingRun(s.debris.movingBlocks.columns, rig.W(), &rig.device, 20, 74, 20));
  s.view.camera.pitch = 0.0f;
  s.view.camera.yaw = 0.0f;
  ThrowFlareFromEye(s);
  ASSERT_EQ(s.debris.movingBlocks.thrownFlares.size(), 1u);
  for (int i = 0; i < 600; ++i) AdvanceFallingThings(s);
  EXPECT_TRUE(s.debris.movingBlocks.columns.empty());
  // The landing threw its fourteen fragments (some may have faded since).
  EXPECT_TRUE(s.debris.movingBlocks.landings.empty());
  ASSERT_EQ(s.debris.movingBlocks.placedFlares.size(), 1u);
  const Vector3i cell = s.debris.movingBlocks.placedFlares[0].cell;
  EXPECT_EQ(rig.W().GetBlock(cell.x, cell.y, cell.z), block::kFlare);
  EXPECT_GT(cell.z, 16);  // thrown ahead, along +z
}

TEST(SessionDebris, AMeteorStrikeCarvesItsCrater) {
  HandRig rig;
  SessionState& s = rig.S();
  s.time.simDtF = 0.05f;
  s.debris.meteorRules.cores.clear();
  ASSERT_TRUE(s.debris.meteors.Spawn(Vector3{24.5f, 65.0f, 24.5f}, 2.0f, 0.5f));
  for (int i = 0; i < 12; ++i) AdvanceFallingThings(s);
  EXPECT_TRUE(s.debris.meteors.meteors.empty());
  EXPECT_TRUE(s.debris.meteors.impacts.empty());  // read and cleared
  // A crater of radius 2 around the centre of the cell at 65.
  EXPECT_EQ(rig.W().GetBlock(24, 64, 24), block::kAir);
  EXPECT_EQ(rig.W().GetBlock(24, 63, 24), block::kAir);
  EXPECT_NE(rig.W().GetBlock(24, 62, 24), block::kAir);
  EXPECT_NE(rig.W().GetBlock(27, 64, 24), block::kAir);
  EXPECT_FALSE(s.debris.debris.particles.empty());
}

TEST(SessionDebris, FramesWithoutTimeMoveNothing) {
  HandRig rig;
  SessionState& s = rig.S();
  s.time.simDtF = 0.0f;
  s.debris.meteors.Spawn(Vector3{24.5f, 65.0f, 24.5f}, 2.0f, 0.5f);
  AdvanceFallingThings(s);
  EXPECT_EQ(s.debris.meteors.meteors[0].timeLeft, 0.5f);
}

}  // namespace
