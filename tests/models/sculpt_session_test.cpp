// The forge's sculpting view on its own: the orbit's limits, the eye, the
// face picked under a ray (turned with the model), where a voxel fits, the
// refusal to leave voxels floating, and the dotted frame and ghost drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model_device.h"
#include "models/model_registry.h"
#include "models/sculpt_session.h"

namespace {

using namespace game;

VoxelModel Solid(int32_t x, int32_t y, int32_t z) {
  VoxelModel m;
  m.Init(x, y, z);
  std::fill(m.voxels.begin(), m.voxels.end(), 1);
  return m;
}

// A 3 x 11 x 13 weapon opened at the origin, unturned.
struct Forge {
  ModelRegistry registry;
  SculptSession session;
  Forge() {
    session.modelId = registry.AddVariantFromModel("sword", Solid(3, 11, 13));
    session.open = true;
  }
  const VoxelModel& Model() const { return registry.entries[session.modelId].model; }
  void Hover(int32_t x, int32_t y, int32_t z, int32_t nx, int32_t ny, int32_t nz) {
    session.hoverValid = true;
    const int32_t c[3] = {x, y, z}, n[3] = {nx, ny, nz};
    std::copy(c, c + 3, session.hoverCell);
    std::copy(n, n + 3, session.hoverNormal);
  }
};

TEST(SculptView, TheOrbitStopsAtItsLimitsAndTheYawNeverWraps) {
  SculptSession s;
  EXPECT_FLOAT_EQ(s.yaw, 0.35f);
  EXPECT_FLOAT_EQ(s.pitch, 0.6f);
  EXPECT_FLOAT_EQ(s.distance, 3.2f);
  s.Orbit(0, 5, 0);
  EXPECT_FLOAT_EQ(s.pitch, 1.3f);
  s.Orbit(0, -5, 0);
  EXPECT_FLOAT_EQ(s.pitch, -1.2f);
  s.Orbit(0, 0, -10);
  EXPECT_FLOAT_EQ(s.distance, 1.4f);
  s.Orbit(0, 0, 10);
  EXPECT_FLOAT_EQ(s.distance, 7.0f);
  s.Orbit(4, 0, 0);
  s.Orbit(4, 0, 0);
  EXPECT_FLOAT_EQ(s.yaw, 8.35f);
}

TEST(SculptView, TheEyeLooksFromTheOrbit) {
  SculptSession s;
  s.target = Vector3{10, 20, 30};
  s.baseYaw = 0;
  s.yaw = 0;
  s.pitch = 0;
  s.distance = 2;
  Vector3 e = s.ViewEye();
  EXPECT_FLOAT_EQ(e.x, 10);
  EXPECT_FLOAT_EQ(e.y, 20);
  EXPECT_FLOAT_EQ(e.z, 32);
  s.baseYaw = 1.0f;
  s.yaw = 0.5707963f;    // a quarter turn in all
  s.pitch = 0.5235988f;  // 30 degrees up
  e = s.ViewEye();
  EXPECT_NEAR(e.x, 10 + std::sqrt(3.0f), 1e-5);
  EXPECT_NEAR(e.y, 21, 1e-5);
  EXPECT_NEAR(e.z, 30, 1e-5);
}

TEST(SculptView, ARayPicksTheFaceItMeetsFirstAlsoOnATurnedModel) {
  struct Case {
    float baseYaw;
    Vector3 origin, direction;
    int32_t cell[3], normal[3];
  };
  const Case cases[] = {
      {0.0f, {0, 0, 5}, {0, 0, -1}, {1, 5, 12}, {0, 0, 1}},
      {0.0f, {0, 5, 0}, {0, -1, 0}, {1, 10, 6}, {0, 1, 0}},
      {0.0f, {-5, 0, 0}, {1, 0, 0}, {0, 5, 6}, {-1, 0, 0}},
      // A quarter turn takes the model's +z to the world's +x.
      {1.5707964f, {5, 0, 0}, {-1, 0, 0}, {1, 5, 12}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    Forge f;
    f.session.baseYaw = c.baseYaw;
    f.session.PickFace(f.registry, c.origin, c.direction);
    ASSERT_TRUE(f.session.hoverValid) << c.origin.x << " " << c.origin.y << " " << c.origin.z;
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(f.session.hoverCell[a], c.cell[a]);
      EXPECT_EQ(f.session.hoverNormal[a], c.normal[a]);
    }
  }
}

TEST(SculptView, ARayThatStartsInsideOrMissesPicksNothing) {
  Forge f;
  f.session.PickFace(f.registry, Vector3{0, 0, 0}, Vector3{0, 0, 1});  // the model's centre
  EXPECT_FALSE(f.session.hoverValid);
  f.Hover(1, 5, 12, 0, 0, 1);
  f.session.PickFace(f.registry, Vector3{0, 0, 5}, Vector3{0, 0, 1});  // away from it
  EXPECT_FALSE(f.session.hoverValid);
  f.session.open = false;
  f.session.PickFace(f.registry, Vector3{0, 0, 5}, Vector3{0, 0, -1});
  EXPECT_FALSE(f.session.hoverValid);
}

TEST(SculptView, WhereAVoxelFits) {
  Forge f;
  const VoxelModel& m = f.Model();
  const std::vector<SculptVoxel> none;
  const std::vector<SculptVoxel> left = {{-1, 5, 5, 1}, {-2, 5, 5, 1}, {28, 5, 5, 1}};
  std::vector<SculptVoxel> leftAndFar = left;
  leftAndFar.push_back({29, 5, 5, 1});
  struct Case {
    const std::vector<SculptVoxel>* voxels;
    int32_t x, y, z;
    bool fits;
  };
  const Case cases[] = {
      {&none, 3, 5, 5, true},          // beside the blade
      {&none, 1, 5, 5, false},         // inside it
      {&none, 5, 5, 5, false},         // next to nothing
      {&none, 1, 11, 12, true},        // on top
      {&none, 1, -1, 0, true},         // below
      {&left, -1, 5, 5, false},        // on an added voxel
      {&left, -3, 5, 5, true},         // against an added voxel
      {&left, 29, 5, 5, true},         // -2 .. 29: 32 cells
      {&leftAndFar, 30, 5, 5, false},  // -2 .. 30: 33 cells
  };
  for (const Case& c : cases)
    EXPECT_EQ(SculptFits(m, *c.voxels, c.x, c.y, c.z), c.fits) << c.x << " " << c.y << " " << c.z;
  // Beyond -64 .. 63 nothing fits, even against a voxel.
  const std::vector<SculptVoxel> edge = {{63, 5, 5, 1}, {-64, 5, 5, 1}};
  VoxelModel dot;
  dot.Init(1, 1, 1);
  EXPECT_FALSE(SculptFits(dot, edge, 64, 5, 5));
  EXPECT_FALSE(SculptFits(dot, edge, -65, 5, 5));
}

TEST(SculptView, AddingNeedsAPickedFaceAMaterialAndRoom) {
  Forge f;
  f.session.maxVoxels = 2;
  EXPECT_FALSE(f.session.AddVoxel(f.registry, 1));  // nothing picked
  f.Hover(1, 10, 6, 0, 1, 0);
  EXPECT_FALSE(f.session.AddVoxel(f.registry, 0));
  EXPECT_TRUE(f.session.AddVoxel(f.registry, 4));
  ASSERT_EQ(f.session.voxels.size(), 1u);
  EXPECT_EQ(f.session.voxels[0], (SculptVoxel{1, 11, 6, 4}));
  EXPECT_FALSE(f.session.AddVoxel(f.registry, 4));  // the same cell again
  f.Hover(1, 11, 6, 0, 1, 0);
  EXPECT_TRUE(f.session.AddVoxel(f.registry, 2));
  f.Hover(0, 10, 6, 0, 1, 0);  // would fit, but the weapon is full
  EXPECT_FALSE(f.session.AddVoxel(f.registry, 2));
  EXPECT_EQ(f.session.voxels.size(), 2u);
}

TEST(SculptView, AVoxelThatHoldsUpAnotherStaysUntilTheOuterOneGoes) {
  Forge f;
  f.session.voxels = {{1, 11, 6, 1}, {1, 12, 6, 2}, {1, 13, 6, 3}};  // a chain up from the blade
  f.Hover(1, 12, 6, 0, 0, 1);
  EXPECT_EQ(f.session.RemoveVoxel(f.registry), 0);
  EXPECT_EQ(f.session.voxels.size(), 3u);
  f.Hover(1, 5, 12, 0, 0, 1);  // the weapon's own voxel
  EXPECT_EQ(f.session.RemoveVoxel(f.registry), 0);
  f.Hover(1, 13, 6, 0, 1, 0);
  EXPECT_EQ(f.session.RemoveVoxel(f.registry), 3);
  EXPECT_FALSE(f.session.hoverValid);
  f.Hover(1, 12, 6, 0, 1, 0);
  EXPECT_EQ(f.session.RemoveVoxel(f.registry), 2);
  EXPECT_EQ(f.session.voxels, (std::vector<SculptVoxel>{{1, 11, 6, 1}}));
}

TEST(SculptView, DrawsTheWeaponAFrameFromMinusOneToTheFarSideAndTheGhost) {
  Forge f;
  test::ModelRecordingDevice device;
  f.registry.UploadPending(&device);
  SculptModelCache cache;
  f.session.target = Vector3{0, 0, 0};
  f.session.Update(&device, f.registry, cache);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_FLOAT_EQ(device.draws[0].blockLight, 1.0f);
  EXPECT_FLOAT_EQ(device.blockLight, 0.0f);
  // Dots at model -1 .. d + 1 on each axis: a tenth of a block each, the
  // box centred on the target.
  float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
  for (const SpriteInstance& d : f.session.grid.instances) {
    const float c[3] = {d.x + 0.011f, d.y + 0.011f, d.z + 0.011f};
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], c[a]);
      hi[a] = std::max(hi[a], c[a]);
    }
    EXPECT_FLOAT_EQ(d.w, -(0.022f + 64.0f));
  }
  const float size[3] = {3, 11, 13};
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(lo[a], (-1 - size[a] / 2) * 0.1f, 1e-5);
    EXPECT_NEAR(hi[a], (size[a] + 1 - size[a] / 2) * 0.1f, 1e-5);
  }
  EXPECT_TRUE(f.session.ghost.instances.empty());
  // With a face picked the ghost pulses over the cell in front of it.
  f.Hover(1, 10, 6, 0, 1, 0);
  f.session.voxels = {{0, 11, 6, 5}};
  f.session.Update(&device, f.registry, cache);
  ASSERT_EQ(f.session.ghost.instances.size(), 1u);
  const SpriteInstance& g = f.session.ghost.instances[0];
  const float s = -g.w - 64.0f;
  EXPECT_NEAR(g.x + s / 2, (1.5f - 1.5f) * 0.1f, 1e-5);
  EXPECT_NEAR(g.y + s / 2, (11.5f - 5.5f) * 0.1f, 1e-5);
  EXPECT_NEAR(s, (0.8f + 0.15f * std::sin(8.0f * f.session.time)) * 0.1f, 1e-5);  // read back beside 64
  EXPECT_NE(device.draws.back().mesh, device.draws.front().mesh);                 // the sculpted variant
  f.session.ReleaseMeshes(&device);
  EXPECT_EQ(f.session.grid.mesh.indexCount, 0u);
}

}  // namespace
