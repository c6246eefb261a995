// The glow and sparks of rare gear: tiers, the guard, spark rates carried
// over frames, the shared cap, and the frame's sparks drawn per tier.
#include "models/rarity_glow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "models/avatar_records.h"
#include "models/model_device.h"
#include "models/model_registry.h"
#include "models/rig_draw.h"

namespace {

using namespace game;

// Glow and spark emission for one figure, driven from a hand-filled snapshot. The fixture's
// constructor builds a body with just a right hand and a registered sword; a test then sets the
// rarities, and Glow and Emit append to the shared lists, glows and state.sparks. Spark fractions
// live in the accumulators the test passes in, so they carry from one Emit to the next, as does
// the random state. The last test needs no figure: it steps hand-made sparks and reads back the
// instances drawn.
struct Hero : ::testing::Test {
  ModelRegistry registry;
  RaritySparkState state;
  std::vector<RarityGlow> glows;
  CreatureType body;
  AvatarSnapshot snapshot;
  Hero() {
    body.voxelSize = 1.0f / 16.0f;
    body.height = 1.8f;
    RigPart hand;
    hand.bone = kBoneHandR;
    body.parts.push_back(hand);
    // partOfBone holds an index into parts, here the hand just pushed; -1 stands for a bone
    // without a part.
    body.partOfBone[kBoneHandR] = 0;
    VoxelModel sword;
    sword.Init(1, 1, 10);
    for (uint8_t& v : sword.voxels) v = 1;
    snapshot.valid = 1;
    // The snapshot points at the fixture's own body, so a test that edits body afterwards changes
    // what Glow and Emit see.
    snapshot.type = &body;
    snapshot.position = {10, 64, 10};
    snapshot.held.modelId = registry.AddVariantFromModel("sword", sword);
    snapshot.held.tip[2] = 9;
    snapshot.held.hasTip = 1;
  }
  void Glow(float clock, float phase) {
    AddWeaponRarityGlow(RarityGlowContext{registry, clock, glows}, snapshot, phase);
  }
  void Emit(SparkAccumulators& acc, float dt) {
    EmitWeaponRaritySparks(RaritySparkContext{registry, state, dt}, snapshot, acc);
  }
};

TEST(RarityTiers, TiersAndColours) {
  struct Case {
    uint8_t rarity, tier;
    uint32_t colour;
  };
  // The tier is the rarity less 3, held at 2: 5 gives 2, and so do 9 and 255, which would
  // otherwise index past the three colours.
  const Case cases[] = {{3, 0, 0xA855F7}, {4, 1, 0xEAB308}, {5, 2, 0xEF4444}, {9, 2, 0xEF4444}, {255, 2, 0xEF4444}};
  for (const Case& c : cases) {
    EXPECT_EQ(RarityTier(c.rarity), c.tier);
    EXPECT_EQ(kRarityTierColours[RarityTier(c.rarity)], c.colour);
  }
}

TEST_F(Hero, BelowRarityThreeNothingGlowsAndTheAccumulatorsEmpty) {
  snapshot.appearance.heldRarity = 2;
  snapshot.appearance.maxRarity = 0;
  // The fractions start above zero, so the zeros checked below prove a reset and not merely that
  // nothing was added.
  SparkAccumulators acc{0.7f, 0.4f};
  Glow(0, 0);
  Emit(acc, 1.0f / 60.0f);
  EXPECT_TRUE(glows.empty());
  EXPECT_TRUE(state.sparks.empty());
  EXPECT_EQ(acc.weapon, 0.0f);
  EXPECT_EQ(acc.gear, 0.0f);
}

TEST_F(Hero, RarityNineLooksLikeFive) {
  snapshot.appearance.heldRarity = 9;
  Glow(0, 0);
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_EQ(glows[0].colour, 0xEF4444u);
  // p = 0.5 at clock 0, phase 0: size 0.69 × 1.0, intensity 0.575.
  EXPECT_FLOAT_EQ(glows[0].size, 0.69f);
  // The pulse runs 0.45 + 0.25 * p, so p = 0.5 gives 0.575.
  EXPECT_FLOAT_EQ(glows[0].intensity, 0.575f);
  SparkAccumulators acc;
  // A single step of one second turns the rate straight into a count: 26 sparks for the top tier.
  Emit(acc, 1.0f);
  EXPECT_EQ(state.sparks.size(), 26u);
  for (const RaritySpark& k : state.sparks) EXPECT_EQ(k.tier, 2);
}

TEST_F(Hero, ARarityThreeWeaponSparksEveryFifthFrame) {
  snapshot.appearance.heldRarity = 3;
  SparkAccumulators acc;
  std::vector<size_t> counts;
  for (int frame = 0; frame < 11; ++frame) {
    Emit(acc, 1.0f / 60.0f);
    counts.push_back(state.sparks.size());
  }
  // 12 a second is 0.2 a frame; the float sum may land the first one a
  // frame late, never early.
  EXPECT_EQ(counts[3], 0u);
  // Six frames add up to 1.2, enough for one spark even with rounding; eleven make 2.2, so two are
  // out and a third is not yet due.
  EXPECT_GE(counts[5], 1u);
  EXPECT_EQ(counts[10], 2u);
  const RaritySpark& k = state.sparks[0];
  EXPECT_EQ(k.tier, 0);
  // Emitting does not age a spark, so it still has its full life until StepRaritySparks runs.
  EXPECT_EQ(k.life, k.maxLife);
  EXPECT_GE(k.life, 0.45f);
  EXPECT_LE(k.life, 0.9f);
}

TEST_F(Hero, TheSparksDrawSixNumbersEachFromTheXorshift) {
  snapshot.appearance.maxRarity = 3;
  SparkAccumulators acc;
  Emit(acc, 1.0f);  // 6 gear sparks a second
  ASSERT_EQ(state.sparks.size(), 6u);
  // Replays the generator from the same seed: 6 sparks times 6 numbers is 36 steps. One draw more
  // or fewer, or shifts in another order, would leave a different state.
  uint32_t x = kRaritySparkSeed;
  for (int i = 0; i < 36; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
  }
  EXPECT_EQ(state.random, x);
  for (const RaritySpark& k : state.sparks) {
    const float dx = k.position.x - 10.0f, dz = k.position.z - 10.0f;
    const float rho = std::sqrt(dx * dx + dz * dz);
    // Gear sparks start in a ring 0.35 to 0.6 from the hero's axis and up to 0.9 of the height,
    // 1.62, above the feet. The slack covers rounding when 10 is taken away again.
    EXPECT_GE(rho, 0.35f - 1e-5f);
    EXPECT_LE(rho, 0.6f + 1e-5f);
    EXPECT_GE(k.position.y, 64.0f);
    EXPECT_LE(k.position.y, 64.0f + 0.9f * 1.8f);
  }
}

TEST_F(Hero, GearAloneGlowsVioletAtSixTenthsOfTheHeight) {
  snapshot.appearance.maxRarity = 3;
  Glow(0, 0);
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_EQ(glows[0].colour, 0xA855F7u);
  EXPECT_FLOAT_EQ(glows[0].position.y, 64.0f + 0.6f * 1.8f);
  EXPECT_FLOAT_EQ(glows[0].intensity, 0.16f);
}

TEST_F(Hero, PeersPulseOutOfStep) {
  snapshot.appearance.heldRarity = 3;
  Glow(0, 0);
  Glow(0, 2.6f);
  ASSERT_EQ(glows.size(), 2u);
  EXPECT_NE(glows[0].intensity, glows[1].intensity);
  // Same clock, other phase: sin(2.6) is about 0.516, so p is 0.758 and the intensity 0.639
  // against 0.575 for phase 0.
  EXPECT_FLOAT_EQ(glows[1].intensity, 0.45f + 0.25f * (0.5f * std::sin(2.6f) + 0.5f));
}

TEST_F(Hero, AHeroAtAStallShowsNothingAndForgetsItsFractions) {
  snapshot.appearance.heldRarity = 5;
  snapshot.appearance.maxRarity = 5;
  snapshot.appearance.stallOpen = 1;
  // With 0.9 carried over and a whole second to emit, sparks would be certain if the stall did not
  // stop them.
  SparkAccumulators acc{0.9f, 0.9f};
  Glow(0, 0);
  Emit(acc, 1.0f);
  EXPECT_TRUE(glows.empty());
  EXPECT_TRUE(state.sparks.empty());
  EXPECT_EQ(acc.weapon, 0.0f);
  EXPECT_EQ(acc.gear, 0.0f);
}

TEST_F(Hero, AFullListAddsNothingAndTheFractionKeepsGrowing) {
  snapshot.appearance.maxRarity = 3;
  state.sparks.resize(kMaxRaritySparks, RaritySpark{{}, {}, 1.0f, 1.0f, 0.05f, 0});
  SparkAccumulators acc;
  Emit(acc, 0.5f);
  Emit(acc, 0.5f);
  EXPECT_EQ(state.sparks.size(), kMaxRaritySparks);
  // Two half seconds at 6 a second bring 3 + 3. With no room nothing is spent, so the value passes
  // 1, and no random numbers are drawn either.
  EXPECT_FLOAT_EQ(acc.gear, 6.0f);
  EXPECT_EQ(state.random, kRaritySparkSeed);
}

TEST_F(Hero, AFigureWithoutARightHandStillShowsItsGear) {
  body.parts.clear();
  // Must change together with parts: an index of 0 would now point into an empty list.
  body.partOfBone[kBoneHandR] = -1;
  snapshot.appearance.heldRarity = 5;
  snapshot.appearance.maxRarity = 4;
  SparkAccumulators acc{0.5f, 0.0f};
  Glow(0, 0);
  Emit(acc, 1.0f);
  ASSERT_EQ(glows.size(), 1u);
  EXPECT_EQ(glows[0].colour, 0xEAB308u);
  // These come from the gear alone, whose second tier gives 10 a second against 6 for the first.
  EXPECT_EQ(state.sparks.size(), 10u);
  EXPECT_EQ(acc.weapon, 0.5f);  // held, not spent
}

TEST(RaritySparks, SparksAgeDriftAndShrinkOverTheirSecondHalf) {
  RaritySparkState state;
  state.sparks.push_back(RaritySpark{{0, 0, 0}, {1, 2, 0}, 1.0f, 1.0f, 0.1f, 1});
  state.sparks.push_back(RaritySpark{{5, 5, 5}, {}, 0.01f, 1.0f, 0.1f, 0});  // expires
  // 0.75 less the 0.5 step leaves a quarter of its life, which is inside the shrinking half.
  state.sparks.push_back(RaritySpark{{7, 7, 7}, {}, 0.25f + 0.5f, 1.0f, 0.08f, 2});
  StepRaritySparks(state, 0.5f);
  ASSERT_EQ(state.sparks.size(), 2u);
  EXPECT_FLOAT_EQ(state.sparks[0].position.y, 1.0f);
  EXPECT_EQ(state.sparks[1].tier, 2);  // the last moved into the gap and was stepped
  EXPECT_FLOAT_EQ(state.sparks[1].life, 0.25f);
  struct Counting : test::ModelRecordingDevice {
    std::vector<std::vector<float>> lists;
    void DrawMeshInstanced(MeshHandle, const float* data, uint32_t count, float) override {
      lists.emplace_back(data, data + 4 * count);
    }
  } counting;
  const std::array<MeshHandle, 3> meshes = {MeshHandle{1, 0, 36}, MeshHandle{2, 0, 36}, MeshHandle{3, 0, 36}};
  DrawRaritySparks(state, &counting, meshes);
  // The tier 0 spark has expired, and a tier without sparks makes no draw call.
  ASSERT_EQ(counting.lists.size(), 2u);
  EXPECT_FLOAT_EQ(counting.lists[0][3], -(0.1f + 64.0f));  // half its life left: full size
  // A quarter of the life left gives half the size, 0.04. The fourth float packs it as -(size +
  // 64), here -64.04.
  EXPECT_FLOAT_EQ(counting.lists[1][3], -(0.08f * 0.5f + 64.0f));
}

}  // namespace
