// The effects record: set-up without a device, the random source, the caps
// of the plain adds, whirl slots, the ground probe and the distance factor.
#include <gtest/gtest.h>

#include "effects_fixture.h"
#include "world/blocks.h"

namespace {

using namespace game;
using effects_test::Fixture;
using effects_test::ReferenceRandom;

TEST(EffectsSystem, InitWithoutDeviceStillReservesEveryPoolAndTheWhirlSlots) {
  EffectsSystem fx;
  fx.Init(nullptr);
  EXPECT_EQ(fx.whirls.size(), kWhirlSlots);
  EXPECT_GE(fx.particles.capacity(), kMaxEffectParticles);
  EXPECT_GE(fx.whirlParticles.capacity(), kMaxWhirlParticles);
  EXPECT_GE(fx.movingEffects.capacity(), kMaxMovingEffects);
  EXPECT_GE(fx.lightPulses.capacity(), kMaxLightPulses);
  EXPECT_GE(fx.emitters.capacity(), kMaxEmitters);
  EXPECT_GE(fx.arcs.capacity(), kMaxArcs);
  EXPECT_GE(fx.handMarks.capacity(), kMaxHandMarks);
  for (const SpriteMesh& s : fx.sprites.sprites) {
    EXPECT_EQ(s.mesh.indexCount, 0u);
    EXPECT_GE(s.instances.capacity(), kSpriteInstanceReserve);
  }
  // A whirl started on a server steps without reading past its slots.
  Fixture f;
  f.fx.StartWhirl(f.world.get(), Vector3{0.5f, 70.0f, 0.5f}, 1.0f, 0.0f, 1.0f);
  f.Step(30);
  EXPECT_GT(f.fx.whirlParticles.size(), 0u);
  EXPECT_EQ(f.fx.activeWhirlCount, 1u);
}

TEST(EffectsSystem, InitWithDeviceUploadsNineteenSprites) {
  effects_test::RecordingDevice device;
  EffectsSystem fx;
  fx.Init(&device);
  for (int k = 0; k < kEffectSpriteCount; ++k) EXPECT_NE(fx.sprites.sprites[k].mesh.id, 0u) << k;
  EXPECT_EQ(fx.sprites.sprites[0].colour, 228);
  EXPECT_EQ(fx.sprites.sprites[18].colour, 246);
  fx.ReleaseMeshes(&device);
  for (const SpriteMesh& s : fx.sprites.sprites) EXPECT_EQ(s.mesh.id, 0u);
}

TEST(EffectsSystem, RandomUnitIsTheHighBitsOfXorshift) {
  EffectsSystem fx;
  ReferenceRandom ref;
  for (int i = 0; i < 1000; ++i) {
    const float u = fx.RandomUnit();
    ASSERT_EQ(u, ref.Unit());
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
  }
  for (int i = 0; i < 100; ++i) {
    const Vector3 d = fx.RandomDirection();
    const Vector3 r = ref.Direction();
    ASSERT_EQ(d.x, r.x);
    ASSERT_EQ(d.y, r.y);
    ASSERT_EQ(d.z, r.z);
    ASSERT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-5f);
  }
}

TEST(EffectsSystem, ElementsAndColoursOfEveryKind) {
  const uint8_t elements[24] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 0, 1, 2, 3, 4, 5, 5, 5, 0, 3, 1, 2, 4};
  for (int k = 0; k < 24; ++k) EXPECT_EQ(SpellElement(static_cast<uint8_t>(k)), elements[k]) << k;
  EXPECT_EQ(SpellElement(24), 0);
  EXPECT_EQ(SpellElement(255), 0);
  const uint32_t colours[7] = {0xff8a28, 0x8fd8ff, 0xc8d4ff, 0x8cf070, 0xb060ff, 0xe878ff, 0xff8a28};
  for (int e = 0; e < 7; ++e) EXPECT_EQ(ElementColour(static_cast<uint8_t>(e)), colours[e]) << e;
  int areas = 0;
  for (int k = 0; k < 256; ++k) areas += IsAreaSpell(static_cast<uint8_t>(k)) ? 1 : 0;
  EXPECT_EQ(areas, 12);
}

TEST(EffectsSystem, TwentyFifthEmitterIsRefused) {
  EffectsSystem fx;
  fx.Init(nullptr);
  for (size_t i = 0; i < kMaxEmitters; ++i) ASSERT_NE(fx.AddEmitter(6, Vector3{}, 1, 1, 1), nullptr);
  EXPECT_EQ(fx.AddEmitter(6, Vector3{}, 1, 1, 1), nullptr);
  EXPECT_EQ(fx.emitters.size(), kMaxEmitters);
}

TEST(EffectsSystem, WhirlSlotsAndDrift) {
  Fixture f;
  f.fx.StartWhirl(f.world.get(), Vector3{0.5f, 70.0f, 0.5f}, 0.0f, 0.0f, 0.5f);
  const Whirl& w = f.fx.whirls[0];
  EXPECT_EQ(w.id, 1);
  EXPECT_EQ(w.drift.z, 1.0f);  // no direction: along +z
  EXPECT_EQ(w.drift.x, 0.0f);
  EXPECT_EQ(w.position.y, 65.0f);
  EXPECT_FLOAT_EQ(w.radius, 1.8f);
  EXPECT_FLOAT_EQ(w.height, 7.0f);
  EXPECT_FLOAT_EQ(w.lifetime, 4.5f);
  EXPECT_EQ(f.fx.lightPulses.size(), 1u);
  for (int i = 1; i < 12; ++i) f.fx.StartWhirl(f.world.get(), Vector3{}, 3.0f, 4.0f, 1.0f);
  EXPECT_FLOAT_EQ(f.fx.whirls[1].drift.x, 0.6f);
  EXPECT_EQ(f.fx.nextWhirlId, 13);
  f.fx.StartWhirl(f.world.get(), Vector3{}, 1.0f, 0.0f, 1.0f);  // all busy
  EXPECT_EQ(f.fx.nextWhirlId, 13);
  f.fx.nextWhirlId = 65535;
  f.fx.whirls[5].id = 0;
  f.fx.StartWhirl(f.world.get(), Vector3{}, 1.0f, 0.0f, 1.0f);
  EXPECT_EQ(f.fx.whirls[5].id, 65535);
  EXPECT_EQ(f.fx.nextWhirlId, 1);  // never 0
}

TEST(EffectsSystem, GroundBelowFallsThroughFoliageAndWater) {
  // A tree at (3, *, 3): trunk to 70, leaves 71..73; a pond at (6, 64, 6).
  Fixture f([](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (x == 3 && z == 3 && y > 64 && y <= 70) return 6;
    if (x == 3 && z == 3 && y > 70 && y <= 73) return block::kLeaves;
    if (x == 6 && z == 6 && y >= 62 && y <= 64) return block::kWater;
    if (x == 9 && z == 9 && y == 65) return 9;  // a flower
    return 255;
  });
  struct Case {
    Vector3 p;
    int32_t offset;
    float ground;
  };
  const Case cases[] = {
      {{3.5f, 75.0f, 3.5f}, 0, 71.0f},                                   // top of the trunk under the leaves
      {{0.5f, 70.0f, 0.5f}, 0, 65.0f},                                   // plain ground
      {{0.5f, 90.0f, 0.5f}, 0, 90.0f},                                   // twenty blocks of air: its own height
      {{0.5f, 83.2f, 0.5f}, 0, 65.0f},                                   // the twentieth block down is ground
      {{0.5f, 84.2f, 0.5f}, 0, 84.2f},                                   // one block higher it is not reached
      {{0.5f, 75.0f, 0.5f}, 6, 65.0f},                                   // the offset starts the scan higher
      {{0.5f, 79.0f, 0.5f}, 6, 79.0f}, {{6.5f, 66.0f, 6.5f}, 0, 62.0f},  // through the pond to its bed
      {{9.5f, 66.0f, 9.5f}, 0, 65.0f},                                   // through the flower
  };
  for (const Case& c : cases) EXPECT_EQ(f.fx.GroundBelow(f.world.get(), c.p, c.offset), c.ground) << c.p.y;
}

TEST(EffectsSystem, DistanceFactor) {
  EffectsSystem fx;
  fx.listener = Vector3{0, 0, 0};
  EXPECT_EQ(fx.DistanceFactor(Vector3{0, 0, 0}), 1.0f);  // not attenuated: the remote instance
  fx.attenuate = 1;
  EXPECT_EQ(fx.DistanceFactor(Vector3{0, 0, 0}), 0.1f);
  EXPECT_EQ(fx.DistanceFactor(Vector3{1.25f, 0, 0}), 0.5f);
  EXPECT_EQ(fx.DistanceFactor(Vector3{0, 2.5f, 0}), 1.0f);
  EXPECT_EQ(fx.DistanceFactor(Vector3{0, 0, 9}), 1.0f);
}

TEST(EffectsSystem, LightPulsesStopAtTheirRoomAndArcsAtTheirCap) {
  EffectsSystem fx;
  fx.Init(nullptr);
  for (int i = 0; i < 100; ++i) fx.AddLightPulse(Vector3{}, 1, 1, 0);
  EXPECT_EQ(fx.lightPulses.size(), kMaxLightPulses);
  fx.lightPulses.clear();
  for (int i = 0; i < 60; ++i) fx.AddArc(Vector3{}, Vector3{1, 0, 0}, 1);
  EXPECT_EQ(fx.arcs.size(), kMaxArcs);
  // Each arc took one draw and keeps the state after it as its seed.
  EXPECT_EQ(effects_test::DrawsBetween(kEffectsRandomSeed, fx.rng), 48);
  EXPECT_EQ(fx.arcs.back().seed, fx.rng);
}

}  // namespace
