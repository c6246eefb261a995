// Drawing the creatures through a recording device: a blow kills a
// creature and drops its loot, the shadow pass uses up no one-shot flag,
// the next main pass breaks the body into its parts, and the parts fly off
// and fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "creatures/creature_drawing.h"
#include "creatures/creature_system.h"
#include "models/model_device.h"
#include "models/model_registry.h"
#include "render/terrain_pass.h"
#include "test_world.h"

namespace {

using namespace game;

struct Scene {
  ModelRegistry models;
  test::ModelRecordingDevice device;
  std::vector<CreatureType> types;
  CreatureSystem cs;
  float viewProj[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  Scene() {
    VoxelModel cube;
    cube.Init(4, 4, 4);
    for (uint8_t& v : cube.voxels) v = 1;
    cube.palette[1] = 0xFF2040C0u;
    const uint16_t id = models.AddVariantFromModel("cube", cube);
    models.UploadPending(&device);
    CreatureType t;
    t.id = "boar";
    t.width = 0.8f;
    t.height = 0.8f;
    t.drawDistance = 64;
    RigPart body;
    body.bone = 0;
    body.model = id;
    t.parts.push_back(body);
    t.partOfBone[0] = 0;
    t.loot.push_back({7, 2, 2, 1.0f});
    types.push_back(t);
    cs.types = &types;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = static_cast<int32_t>(cs.nextId++);
    c.active = 1;
    c.body.position = {0, 0, 0};
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 30, 0, 5, 0);
  }
  void Draw(bool shadow) {
    DrawCreatures(cs, device, models, types, viewProj, {0, 0, -2}, shadow, shadow ? 0.0f : 0.016f);
  }
};

TEST(CreatureDrawing, AKillDropsLootAndTheNextMainPassShattersTheBody) {
  Scene s;
  std::vector<std::pair<uint16_t, uint16_t>> drops;
  uint32_t random = 99;
  HitContext hit;
  hit.creatures = &s.cs;
  hit.types = &s.types;
  hit.random = &random;
  hit.drop = [&](Vector3, uint16_t item, uint16_t count) { drops.push_back({item, count}); };
  const HitResult r =
      HitCreature(hit, static_cast<uint32_t>(s.cs.creatures[0].id), 1000, 1, DamageKind::Physical, {-1, 0, 0});
  ASSERT_TRUE(r.killed);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].first, 7);
  EXPECT_EQ(drops[0].second, 2);
  EXPECT_TRUE(s.cs.creatures[0].shatterPending);

  s.Draw(true);
  EXPECT_TRUE(s.cs.creatures[0].shatterPending) << "the shadow pass must leave the death to the main pass";
  EXPECT_TRUE(s.cs.fragments.empty());
  s.Draw(false);
  EXPECT_FALSE(s.cs.creatures[0].shatterPending);
  ASSERT_EQ(s.cs.fragments.size(), 1u);
  EXPECT_GT(s.cs.fragments[0].velocity[0], -1.6f + 1.2f * 1.2f * 1.0f - 0.01f);  // away from the blow at -x
  EXPECT_EQ(s.device.draws.size(), 1u);  // the fragment; the dead body is not drawn
  EXPECT_EQ(s.cs.typeColour.size(), 1u);
  EXPECT_NE(s.cs.typeColour[0], 0);

  // The parts fall, bounce and are gone within three seconds.
  auto world = creature_test::MakeWorld([](int32_t, int32_t y, int32_t) -> uint8_t {
    return y <= -1 ? block::kStone : (y <= 64 ? block::kAir : uint8_t{255});
  });
  for (int i = 0; i < 181 && !s.cs.fragments.empty(); ++i) s.cs.MoveFragments(*world);
  EXPECT_TRUE(s.cs.fragments.empty());
}

TEST(CreatureDrawing, TheShadowPassLeavesAnAttackToTheMainPass) {
  Scene s;
  Creature& c = s.cs.creatures[0];
  c.siteBound = 1;  // armed: it shows its attacks
  c.attackStarted = 1;
  s.Draw(true);
  EXPECT_TRUE(s.cs.creatures[0].attackStarted);
  EXPECT_FLOAT_EQ(s.cs.creatures[0].anim.time, 0.0f);
  s.Draw(false);
  EXPECT_FALSE(s.cs.creatures[0].attackStarted);
  EXPECT_EQ(s.device.draws.size(), 2u);
}

// A creature wholly inside a section the terrain pass found hidden is posed
// (its animation runs on) but not drawn; one whose body reaches out of the
// section's test box, or in a section not hidden, is drawn.
TEST(CreatureDrawing, ACreatureWhollyInAHiddenSectionIsPosedButNotDrawn) {
  Scene s;
  const float wide[16] = {1.0f / 64, 0, 0, 0, 0, 1.0f / 64, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::copy(std::begin(wide), std::end(wide), s.viewProj);
  Creature& c = s.cs.creatures[0];
  HiddenSections hidden;
  hidden.keys = {SectionTestKey(0, 0, 0)};
  struct Case {
    Vector3 at;
    size_t draws;
  };
  // The boar's sphere: 0.4 above its feet, radius 0.8 x 1.2 + 0.6 = 1.56;
  // the box of section (0, 0, 0) spans -1 to 33 across.
  const Case cases[] = {{{16, 16, 16}, 0}, {{31.4f, 16, 16}, 0}, {{31.5f, 16, 16}, 1}, {{16, 16, 40}, 1}};
  for (const Case& k : cases) {
    c.body.position = k.at;
    const float before = c.anim.time;
    s.device.draws.clear();
    DrawCreatures(s.cs, s.device, s.models, s.types, s.viewProj, {0, 0, -2}, false, 0.016f, &hidden);
    EXPECT_EQ(s.device.draws.size(), k.draws) << k.at.x << "," << k.at.z;
    EXPECT_GT(c.anim.time, before);
  }
}

TEST(CreatureDrawing, ShotsAndCulling) {
  Scene s;
  CreatureProjectile arrow;
  arrow.model = 0;
  arrow.kind = 1;
  arrow.position = {0.2f, 0.2f, 0.2f};
  s.cs.projectiles.push_back(arrow);  // no speed: not drawn
  arrow.velocity = {0, 0, 30};
  s.cs.projectiles.push_back(arrow);
  arrow.position = {50, 0, 0};  // outside the frustum
  s.cs.projectiles.push_back(arrow);
  s.cs.creatures[0].body.position = {0, 0, 100};  // beyond its draw distance
  s.Draw(false);
  EXPECT_EQ(s.device.draws.size(), 1u);
}

// A boss in the middle of a leap marks its landing point with 96 glowing
// blocks six blocks out, once in the main pass, never in the shadow pass;
// the ring's mesh is made once and given back at the end.
TEST(CreatureDrawing, ALeapShowsItsLandingRing) {
  struct RingDevice : test::ModelRecordingDevice {
    std::vector<uint32_t> instancedCounts;
    std::vector<float> first;
    void DrawMeshInstanced(MeshHandle, const float* instances, uint32_t count, float) override {
      instancedCounts.push_back(count);
      first.assign(instances, instances + 4);
    }
  };
  Scene s;
  RingDevice device;
  Creature& c = s.cs.creatures[0];
  c.leapState = 1;
  c.leapTimer = 0.0f;
  c.leapTarget = {10.0f, 64.0f, -3.0f};
  DrawCreatures(s.cs, device, s.models, s.types, s.viewProj, {0, 0, -2}, true, 0.0f);
  EXPECT_TRUE(device.instancedCounts.empty());
  DrawCreatures(s.cs, device, s.models, s.types, s.viewProj, {0, 0, -2}, false, 0.016f);
  ASSERT_EQ(device.instancedCounts.size(), 1u);
  EXPECT_EQ(device.instancedCounts[0], 96u);
  // sin(0) = 0: blocks of 0.24, the first at angle 0.
  ASSERT_EQ(device.first.size(), 4u);
  EXPECT_FLOAT_EQ(device.first[0], 16.0f - 0.12f);
  EXPECT_FLOAT_EQ(device.first[1], 64.06f);
  EXPECT_FLOAT_EQ(device.first[2], -3.0f - 0.12f);
  EXPECT_FLOAT_EQ(device.first[3], -64.24f);
  const uint32_t made = device.created;
  c.leapTimer = 0.1f;
  DrawCreatures(s.cs, device, s.models, s.types, s.viewProj, {0, 0, -2}, false, 0.016f);
  EXPECT_EQ(device.created, made) << "the ring's mesh is built once";
  EXPECT_NEAR(device.first[3], -(64.0f + (0.75f + 0.25f * std::sin(1.8f)) * 0.32f), 1e-5f);
  // Landed: no ring, no draw.
  c.leapState = 0;
  DrawCreatures(s.cs, device, s.models, s.types, s.viewProj, {0, 0, -2}, false, 0.016f);
  EXPECT_EQ(device.instancedCounts.size(), 2u);
  EXPECT_TRUE(s.cs.leapRing.instances.empty());
  ReleaseCreatureMeshes(s.cs, &device);
  EXPECT_EQ(s.cs.leapRing.mesh.id, 0u);
  EXPECT_TRUE(device.live.empty()) << "the ring's mesh is given back";
}

}  // namespace
