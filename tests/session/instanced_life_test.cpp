// The small things drawn in numbers: items on the ground as bobbing cubes
// of their colour, the warm-air wisps and motes with their fades, fish and
// fauna only while the critters setting wants them, and the step's door
// that moves the fish, the fauna and the wisps.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hand_fixture.h"
#include "player/ground_items.h"
#include "render/camera.h"
#include "player/thermals.h"
#include "render/fauna_meshes.h"
#include "render/terrain_pass.h"
#include "session/draw/hud_header.h"
#include "session/draw/instanced_life.h"
#include "session/start/session_start.h"
#include "session/world/life_step.h"

namespace {

using namespace game;
using game::test::HandRig;

// Counts the instanced draws of a frame by the mesh they use.
class DrawCountingDevice : public NullRenderDevice {
 public:
  struct Draw {
    uint64_t mesh = 0;
    uint32_t count = 0;
    std::vector<float> first;  // the first instance's four (or eight) values
  };
  uint64_t next = 1;
  std::vector<Draw> swarms, instanced;
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    return MeshHandle{next++, 0, static_cast<uint32_t>(mesh.indices.size())};
  }
  void DrawSwarm(MeshHandle mesh, const SwarmInstance* list, uint32_t count) override {
    swarms.push_back({mesh.id, count, {list[0].x, list[0].y, list[0].z, list[0].scale}});
  }
  void DrawMeshInstanced(MeshHandle mesh, const float* list, uint32_t count, float) override {
    instanced.push_back({mesh.id, count, {list[0], list[1], list[2], list[3]}});
  }
};

struct LifeRig : HandRig {
  DrawCountingDevice counting;
  LifeRig() {
    S().platform.device = &counting;
    BuildSessionMeshes(S());
    S().debris.debris.BuildMeshes(&counting);
    StartLife(S());
  }
  ~LifeRig() {
    ReleaseLife(S());
    ReleaseSessionMeshes(S());
    S().debris.debris.ReleaseMeshes(&counting);
  }
};

GroundItem ItemAt(uint16_t id, const Vector3& at, float age) {
  GroundItem g;
  g.id = id;
  g.position = at;
  g.age = age;
  return g;
}

TEST(InstancedLife, GroundItemsBobAsSmallCubesOfTheirColour) {
  ItemRegistry items;
  ItemDef plank;
  plank.id = "plank";
  plank.color = 5;
  items.Add(std::move(plank));
  ItemDef odd;
  odd.id = "odd";
  odd.color = 240;  // an effect colour, no block of its own
  items.Add(std::move(odd));
  const float quarter = 3.14159265f / 6.0f;  // sin(3 x age) = 1
  const std::vector<GroundItem> lying = {ItemAt(0, {10, 64, 20}, 0.0f), ItemAt(0, {10, 64, 20}, quarter),
                                         ItemAt(1, {1, 1, 1}, 0.0f), ItemAt(7, {1, 1, 1}, 0.0f)};
  BlockInstanceLists lists;
  lists[9].push_back(SpriteInstance{});  // left from an earlier frame
  FillGroundItemInstances(lying, items, lists);
  size_t total = 0;
  for (const auto& list : lists) total += list.size();
  ASSERT_EQ(total, 2u) << "the unknown item and the colour past the blocks are left out";
  ASSERT_EQ(lists[5].size(), 2u);
  const SpriteInstance& still = lists[5][0];
  EXPECT_FLOAT_EQ(still.x, 9.85f);
  EXPECT_FLOAT_EQ(still.y, 64.12f);
  EXPECT_FLOAT_EQ(still.z, 19.85f);
  EXPECT_FLOAT_EQ(still.w, 0.3f);
  EXPECT_NEAR(lists[5][1].y, 64.2f, 1e-5f);
}

ThermalParticle Particle(float rise, float maxRise, uint8_t look, float size = 0.2f) {
  ThermalParticle p;
  p.x = 0;
  p.z = 0;
  p.y = 70;
  p.rise = rise;
  p.maxRise = maxRise;
  p.size = size;
  p.look = look;
  p.mote = look == 0 ? 0 : 1;
  p.wobble = 0;
  return p;
}

TEST(InstancedLife, WarmAirFadesInOutAndNearTheEye) {
  const Vector3 farEye{0, 100, 0};
  struct Case {
    ThermalParticle p;
    Vector3 eye;
    int list;        // -1: not drawn
    float expected;  // the drawn edge
  };
  const Case cases[] = {
      {Particle(10.0f, 40.0f, 0), farEye, 0, 0.2f},           // mid-climb wisp: full size, unshaded
      {Particle(10.0f, 40.0f, 2), farEye, 2, 0.2f},           // a mote glows in its look's list
      {Particle(0.0f, 40.0f, 0), farEye, 0, 0.06f},           // just born: 30 %
      {Particle(35.0f, 40.0f, 0), farEye, 0, 0.1f},           // the last quarter: halfway out
      {Particle(40.0f, 40.0f, 1), farEye, -1, 0.0f},          // at its top: gone
      {Particle(10.0f, 40.0f, 0), {0, 81, 0}, -1, 0.0f},      // one block from the eye: nothing
      {Particle(10.0f, 40.0f, 0), {0, 82, 0}, 0, 0.1f},       // two blocks: half
      {Particle(10.0f, 40.0f, 4), farEye, -1, 0.0f},          // no such look
      {Particle(10.0f, 40.0f, 0, 0.005f), farEye, -1, 0.0f},  // too small to see
  };
  for (const Case& c : cases) {
    SpriteMesh looks[4];
    looks[3].instances.push_back(SpriteInstance{});  // last frame's
    const ThermalParticle one[1] = {c.p};
    FillThermalInstances(one, c.eye, looks);
    size_t total = 0;
    for (const SpriteMesh& m : looks) total += m.instances.size();
    if (c.list < 0) {
      EXPECT_EQ(total, 0u) << "rise " << c.p.rise << " look " << int(c.p.look);
      continue;
    }
    ASSERT_EQ(total, 1u);
    ASSERT_EQ(looks[c.list].instances.size(), 1u);
    const SpriteInstance& in = looks[c.list].instances[0];
    const float edge = c.p.mote ? -in.w - 64.0f : -in.w;
    EXPECT_NEAR(edge, c.expected, 1e-5f) << "rise " << c.p.rise;
    EXPECT_NEAR(in.y, 70.0f + c.p.rise - 0.5f * c.expected, 1e-4f);
  }
}

TEST(InstancedLife, FaunaOnlyWithCrittersAndGroundItemsAlways) {
  LifeRig rig;
  SessionState& s = rig.S();
  s.view.camera.SetPosition(Vector3{0, 80, 0});
  AmbientLife& fauna = s.life.fauna;
  // A soaring group 90 blocks away and a hovering one 60 away.
  fauna.members.resize(2);
  fauna.members[0].position = Vector3{90, 80, 0};
  fauna.members[0].scale = 1;
  fauna.members[1].position = Vector3{0, 80, 60};
  fauna.members[1].scale = 1;
  fauna.groups.resize(2);
  fauna.groups[0] = FaunaGroup{};
  fauna.groups[0].kind = 3;
  fauna.groups[0].motion = FaunaMotion::Soar;
  fauna.groups[0].memberCount = 1;
  fauna.groups[1].kind = 7;
  fauna.groups[1].firstMember = 1;
  fauna.groups[1].memberCount = 1;
  const uint16_t plank = rig.AddItem("plank");
  rig.Items().items[plank].color = 5;
  SpawnItemDrop(s.groundItems, Vector3{2, 65, 2}, plank);

  PerformanceView overlay;
  CountLife(s.life, overlay);
  EXPECT_EQ(overlay.faunaSpecies, 2u);
  EXPECT_EQ(overlay.faunaColonies, 2u);
  EXPECT_EQ(overlay.critters, 2u);
  EXPECT_EQ(overlay.fishSchools, 0u);

  rig.settings.settings.critters = 0;
  DrawAmbientLife(s);
  EXPECT_TRUE(rig.counting.swarms.empty());
  ASSERT_EQ(rig.counting.instanced.size(), 1u) << "the item on the ground is drawn all the same";
  EXPECT_EQ(rig.counting.instanced[0].mesh, s.debris.debris.blockMeshes[5].id);

  rig.counting.instanced.clear();
  rig.settings.settings.critters = 2;
  DrawAmbientLife(s);
  ASSERT_EQ(rig.counting.swarms.size(), 1u) << "the soarer at 90 shows, the hoverer at 60 does not";
  EXPECT_EQ(rig.counting.swarms[0].mesh, s.meshes.fauna.meshes[3].id);
  EXPECT_EQ(rig.counting.instanced.size(), 1u);

  rig.counting.swarms.clear();
  fauna.farLife = 1;
  DrawAmbientLife(s);
  EXPECT_EQ(rig.counting.swarms.size(), 2u) << "far life reaches 99 for the hoverer";
}

// Fish and fauna wholly inside a section the terrain pass found hidden
// behind the land are not drawn; those in a section in sight are.
TEST(InstancedLife, FishAndFaunaInAHiddenSectionAreLeftOut) {
  LifeRig rig;
  SessionState& s = rig.S();
  s.view.camera.SetPosition(Vector3{0, 80, 0});
  AmbientFish& fish = s.life.fish;
  fish.schools.assign(1, FishSchool{});
  fish.schools[0].fishCount = 2;
  fish.fish.assign(2, AmbientFishRecord{});
  fish.fish[0].position = Vector3{16, 80, 16};  // in section (0, 2, 0)
  fish.fish[1].position = Vector3{-16, 80, 16};
  for (AmbientFishRecord& f : fish.fish) f.scale = 0.075f;
  AmbientLife& fauna = s.life.fauna;
  fauna.members.resize(1);
  fauna.members[0].position = Vector3{16, 76, 16};
  fauna.members[0].scale = 1;
  fauna.groups.assign(1, FaunaGroup{});
  fauna.groups[0].kind = 7;
  fauna.groups[0].memberCount = 1;

  DrawAmbientLife(s);
  ASSERT_EQ(rig.counting.swarms.size(), 2u) << "nothing hidden yet: the fish and the hoverer";
  EXPECT_EQ(rig.counting.swarms[0].count, 2u);

  rig.counting.swarms.clear();
  s.world.terrainPass.occluded.keys = {SectionTestKey(0, 2, 0)};
  DrawAmbientLife(s);
  ASSERT_EQ(rig.counting.swarms.size(), 1u) << "the hoverer is hidden with its section";
  EXPECT_EQ(rig.counting.swarms[0].mesh, fish.meshes[0].id);
  EXPECT_EQ(rig.counting.swarms[0].count, 1u);
  EXPECT_EQ(rig.counting.swarms[0].first[0], -16.0f) << "only the fish in sight";
}

// Animals wholly outside the view are not sent: the fish behind the eye
// and the one far off to the side go, while an animal just behind the eye
// whose picture (twelve voxels of its scale) reaches into the view stays.
TEST(InstancedLife, AnimalsOutsideTheViewAreLeftOut) {
  LifeRig rig;
  SessionState& s = rig.S();
  Camera& camera = s.view.camera;
  camera.yaw = 0.0f;  // looking along +z
  camera.pitch = 0.0f;
  camera.SetPosition(Vector3{0, 80, 0});
  Camera::ViewProjection(s.view.viewProjection, camera, 1280.0f / 720.0f);
  AmbientFish& fish = s.life.fish;
  fish.schools.assign(1, FishSchool{});
  fish.schools[0].fishCount = 3;
  fish.fish.assign(3, AmbientFishRecord{});
  fish.fish[0].position = Vector3{40, 80, 5};   // far to the side
  fish.fish[1].position = Vector3{1, 79, 20};   // ahead
  fish.fish[2].position = Vector3{0, 80, -20};  // behind
  for (AmbientFishRecord& f : fish.fish) f.scale = 0.075f;
  AmbientLife& fauna = s.life.fauna;
  fauna.members.resize(1);
  fauna.members[0].position = Vector3{0, 80, -3};
  fauna.members[0].scale = 1;
  fauna.groups.assign(1, FaunaGroup{});
  fauna.groups[0].kind = 7;
  fauna.groups[0].memberCount = 1;

  DrawAmbientLife(s);
  ASSERT_EQ(rig.counting.swarms.size(), 2u);
  EXPECT_EQ(rig.counting.swarms[0].count, 1u) << "only the fish ahead";
  EXPECT_EQ(rig.counting.swarms[0].first[2], 20.0f);
  EXPECT_EQ(rig.counting.swarms[1].count, 1u) << "the big animal's picture reaches past the eye";
}

TEST(InstancedLife, TheStepRaisesWispsOverAnOpenCampfireAndTheyAreDrawn) {
  LifeRig rig;
  SessionState& s = rig.S();
  ThermalSource fire;
  fire.block = block::kCampfire;
  s.life.thermalRules.sources = {fire};
  // In the hero's own cell, which the first step scans.
  rig.W().EditBlock(12, 65, 16, block::kCampfire, rig.counting);
  for (int i = 0; i < 60; ++i) StepThermalGrid(s);
  // One emitter makes nine a second; none has reached the top of its climb.
  EXPECT_EQ(s.life.thermals.emitterCount, 1u);
  const size_t made = s.life.thermals.particles.size();
  EXPECT_NEAR(static_cast<double>(made), 9.0, 1.0);
  s.view.camera.SetPosition(Vector3{12, 90, 40});
  DrawThermalWisps(s);
  uint32_t drawn = 0;
  for (const auto& d : rig.counting.instanced) drawn += d.count;
  EXPECT_EQ(drawn, made) << "far from the eye and past their first fade, every one shows";

  // Without sources the wisps go at the next step.
  s.life.thermalRules.sources.clear();
  StepThermalGrid(s);
  EXPECT_TRUE(s.life.thermals.particles.empty());
}

TEST(InstancedLife, SettingsReachBothFishAndFauna) {
  LifeRig rig;
  SessionState& s = rig.S();
  const struct {
    int32_t critters;
    bool farLife;
    float density;
  } cases[] = {{2, false, 1.0f}, {1, true, 0.3f}, {0, false, 0.0f}, {-3, true, 0.0f}};
  for (const auto& c : cases) {
    rig.settings.settings.critters = c.critters;
    s.world.appliedFarLife = c.farLife;
    ApplyLifeSettings(s);
    EXPECT_FLOAT_EQ(s.life.fauna.density, c.density);
    EXPECT_FLOAT_EQ(s.life.fish.density, c.density);
    EXPECT_EQ(s.life.fauna.farLife, c.farLife ? 1 : 0);
    EXPECT_EQ(s.life.fish.farLife, c.farLife ? 1 : 0);
  }
}

TEST(InstancedLife, BreathBubblesFollowTheHeadUnderWater) {
  LifeRig rig;
  SessionState& s = rig.S();
  s.heroVitals.bubbleActive = true;
  s.heroVitals.bubbleSource = Vector3{3, 40, 5};
  FeedBreathBubbles(s);
  EXPECT_TRUE(s.sky.weather.breathing);
  EXPECT_FLOAT_EQ(s.sky.weather.breathPoint.y, 40.0f);
  s.flags.dead = true;
  FeedBreathBubbles(s);
  EXPECT_FALSE(s.sky.weather.breathing);
}

}  // namespace
