// Blocks drawn as models in a real (flat) world: the turn of ladders and
// gates, the rail pieces, crop phases and placed furniture, read back from
// the matrices the device receives.

#include "models/block_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "content/creature_defs/farming.h"
#include "models/model_device.h"
#include "models/model_mesh.h"
#include "models/model_registry.h"
#include "world/keys.h"
#include "world/world_fixture.h"

namespace {

using namespace game;

constexpr int32_t kY = 65;  // the first air layer of the flat world

struct BlockModelFixture : ::testing::Test {
  std::unique_ptr<World> world = test::MakeFlatWorld(1);
  ModelRegistry registry;
  test::ModelRecordingDevice device;
  test::RecordingDevice meshes;  // the world's own remeshing
  std::vector<CropDef> crops;

  uint16_t Model(int32_t d0, int32_t d2) {
    VoxelModel m;
    m.Init(d0, 2, d2);
    for (uint8_t& v : m.voxels) v = 1;
    m.palette[0] = 0;
    return registry.AddVariantFromModel("m" + std::to_string(registry.Count()), m);
  }
  void SetUp() override {
    registry.world = world.get();
    registry.blockModels[block::kLadder] = Model(16, 16);
    registry.blockModels[206] = Model(16, 4);
    registry.blockModels[block::kChest] = Model(14, 11);
    registry.railStraightModel = Model(16, 16);
    registry.railCurveModel = Model(16, 15);
    registry.railSlopeModel = Model(16, 14);
    registry.railSwitchModel = Model(16, 13);
    registry.railLeverModel = Model(3, 3);
    crops.resize(2);
    crops[0].phases = 4;
    crops[0].minutes = 10;
    crops[1].phases = 1;
    registry.crops = &crops;
    registry.cropModels = {{Model(4, 4), Model(5, 5), Model(6, 6), Model(7, 7)}, {Model(8, 8)}};
    registry.furnitureModels[40] = Model(16, 16);
    registry.UploadPending(&device);
  }
  void Put(int32_t x, int32_t y, int32_t z, uint8_t id) { world->EditBlock(x, y, z, id, meshes); }
  uint16_t ModelOfMesh(uint64_t mesh) const {
    for (uint16_t i = 0; i < registry.Count(); ++i)
      if (registry.entries[i].mesh.id == mesh) return i;
    return kNoModelId;
  }
  // Quarter turns of a drawn model about y.
  static int Turns(const test::ModelRecordingDevice::Draw& d) {
    const float a = std::atan2(d.matrix[8], d.matrix[0]);
    return (static_cast<int>(std::lround(a / 1.5707964f)) + 4) % 4;
  }
  std::vector<test::ModelRecordingDevice::Draw> Draw(std::vector<BlockEntity> list, const Vector3* eye = nullptr) {
    device.draws.clear();
    DrawBlockModels(registry, &device, list, eye);
    EXPECT_FALSE(device.batching);
    EXPECT_EQ(device.blockLight, 0.0f);
    EXPECT_EQ(device.skyLight, 1.0f);
    return device.draws;
  }
  static BlockEntity At(int32_t x, int32_t z, uint8_t id, uint8_t facing = 0, uint16_t item = 0xFFFF) {
    return BlockEntity{x, kY, z, id, facing, item};
  }
};

TEST_F(BlockModelFixture, LaddersTurnToTheWallBehindThem) {
  Put(5, kY, 5, block::kLadder);
  Put(5, kY, 4, block::kStone);
  Put(5, kY, 6, block::kStone);
  auto draws = Draw({At(5, 5, block::kLadder, 2)});
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_TRUE(draws[0].batched);
  EXPECT_EQ(Turns(draws[0]), 2);  // walls on both sides of z: the stored facing
  Put(4, kY, 5, block::kStone);
  EXPECT_EQ(Turns(Draw({At(5, 5, block::kLadder, 2)})[0]), 1);
  Put(6, kY, 5, block::kStone);
  EXPECT_EQ(Turns(Draw({At(5, 5, block::kLadder, 3)})[0]), 3);  // walled in: stored facing
  // A chest (a model block) or air is no wall; stone is.
  Put(10, kY, 10, block::kLadder);
  Put(10, kY, 9, block::kChest);
  EXPECT_EQ(Turns(Draw({At(10, 10, block::kLadder, 2)})[0]), 2);
  Put(11, kY, 10, block::kStone);
  EXPECT_EQ(Turns(Draw({At(10, 10, block::kLadder, 0)})[0]), 3);
  // The model stands centred on its cell, one voxel a sixteenth.
  const auto d = Draw({At(10, 10, block::kChest)})[0];
  EXPECT_NEAR(d.matrix[12], 10.5f - 7.0f / 16.0f, 1e-5);
  EXPECT_NEAR(d.matrix[13], kY, 1e-5);
  EXPECT_NEAR(d.matrix[0], 1.0f / 16.0f, 1e-6);
}

TEST_F(BlockModelFixture, GatesStandAcrossTheirRow) {
  for (int32_t x = 2; x <= 4; ++x) Put(x, kY, 2, 206);
  for (int32_t x = 2; x <= 4; ++x) EXPECT_EQ(Turns(Draw({At(x, 2, 206, 3)})[0]), 0);
  Put(8, kY, 8, 206);
  Put(8, kY, 9, 206);
  EXPECT_EQ(Turns(Draw({At(8, 8, 206, 0)})[0]), 1);
}

TEST_F(BlockModelFixture, RailPieces) {
  // Rails at x - 1 and x + 1: one straight piece turned a quarter.
  for (int32_t x = 1; x <= 3; ++x) Put(x, kY, 1, block::kRail);
  auto draws = Draw({At(2, 1, block::kRail)});
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.railStraightModel);
  EXPECT_EQ(Turns(draws[0]), 1);
  // A rail one up at z + 1 and one at z - 1: a slope rising towards +z.
  Put(10, kY, 10, block::kRail);
  Put(10, kY + 1, 11, block::kRail);
  Put(10, kY, 9, block::kRail);
  draws = Draw({At(10, 10, block::kRail)});
  EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.railSlopeModel);
  EXPECT_EQ(Turns(draws[0]), 0);
  // Up-rails at z + 1 and x + 1, a plain rail at x - 1: it rises towards +x.
  Put(20, kY, 20, block::kRail);
  Put(20, kY + 1, 21, block::kRail);
  Put(21, kY + 1, 20, block::kRail);
  Put(19, kY, 20, block::kRail);
  draws = Draw({At(20, 20, block::kRail)});
  EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.railSlopeModel);
  EXPECT_EQ(Turns(draws[0]), 1);
  // A corner S + E: a curve with no turn.
  Put(-10, kY, -10, block::kRail);
  Put(-10, kY, -9, block::kRail);
  Put(-9, kY, -10, block::kRail);
  draws = Draw({At(-10, -10, block::kRail)});
  EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.railCurveModel);
  EXPECT_EQ(Turns(draws[0]), 0);
}

TEST_F(BlockModelFixture, SwitchesAndCrossings) {
  Put(5, kY, 5, block::kRailSwitch);
  Put(5, kY, 6, block::kRail);
  Put(6, kY, 5, block::kRail);
  Put(5, kY, 4, block::kRail);  // W missing
  auto draws = Draw({At(5, 5, block::kRailSwitch)});
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.railSwitchModel);
  EXPECT_EQ(ModelOfMesh(draws[1].mesh), registry.railLeverModel);
  EXPECT_EQ(Turns(draws[0]), 0);
  // The lever leans +0.6 about x on a switch: its local y axis tips to +z.
  EXPECT_GT(draws[1].matrix[6], 0.0f);
  Put(5, kY, 5, block::kRail);
  draws = Draw({At(5, 5, block::kRailSwitch)});
  EXPECT_LT(draws[1].matrix[6], 0.0f);
  Put(4, kY, 5, block::kRail);
  draws = Draw({At(5, 5, block::kRail)});
  ASSERT_EQ(draws.size(), 2u);  // two crossed straight pieces, no lever
  EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.railStraightModel);
  EXPECT_EQ(Turns(draws[1]), 1);
  // Listed as rail, now stone: one straight piece until remeshed.
  Put(30, kY, 30, block::kStone);
  draws = Draw({At(30, 30, block::kRail)});
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Turns(draws[0]), 0);
}

TEST_F(BlockModelFixture, CropsShowTheirPhase) {
  struct Case {
    uint16_t crop;
    float growth;
    int phase;
  };
  const Case cases[] = {{0, 0, 0},  {0, 3.3f, 0}, {0, 3.34f, 1}, {0, 6.67f, 2}, {0, 9.99f, 2},
                        {0, 10, 3}, {0, 50, 3},   {0, -2, 0},    {1, 0, 0},     {1, 99, 0}};
  for (const Case& c : cases) {
    world->placed.crops[MakeCellKey(3, kY, 3)] = CropRecord{c.crop, c.growth, 0};
    const auto draws = Draw({At(3, 3, block::kCrop)});
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(ModelOfMesh(draws[0].mesh), registry.cropModels[c.crop][c.phase]) << c.growth;
    EXPECT_NEAR(draws[0].matrix[12], 3.5f - 0.5f, 1e-5);  // always centred as 16 voxels
  }
  world->placed.crops.clear();
  EXPECT_TRUE(Draw({At(3, 3, block::kCrop)}).empty());
  world->placed.crops[MakeCellKey(3, kY, 3)] = CropRecord{7, 1, 0};  // unknown crop
  EXPECT_TRUE(Draw({At(3, 3, block::kCrop)}).empty());
}

TEST_F(BlockModelFixture, FurnitureAndTheNoWorldFallbacks) {
  auto draws = Draw({At(1, 1, block::kFurniture, 6, 40)});
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Turns(draws[0]), 2);  // facing 6: a half turn
  device.SetModelLight(0.3f, 0.4f);
  DrawPlacedModel(registry, &device, 41, 1, kY, 1, 0, 0.5f);
  EXPECT_EQ(device.blockLight, 0.3f);  // no model: the light is left alone
  device.draws.clear();
  DrawPlacedModel(registry, &device, 40, 1, kY, 1, 0, 0.5f);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].blockLight, 0.5f);
  EXPECT_EQ(device.draws[0].skyLight, 1.0f);
  // Without a world: rails and crops are skipped, the rest lit by the sky.
  registry.world = nullptr;
  draws = Draw({At(2, 1, block::kRail), At(3, 3, block::kCrop), At(5, 5, block::kLadder, 3), At(1, 1, 240)});
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Turns(draws[0]), 3);
  EXPECT_EQ(draws[0].skyLight, 1.0f);
  DrawBlockModels(registry, nullptr, {At(5, 5, block::kLadder)});
}

// From 40 blocks out a block model draws its half-resolution mesh, made
// once per model and scaled up twice; nearer ones and those drawn without
// an eye keep the full mesh.
TEST_F(BlockModelFixture, FarBlocksDrawTheirHalfResolutionModelTwiceAsLarge) {
  const Vector3 eye{0.5f, kY + 0.5f, 0.5f};
  const uint16_t chest = registry.blockModels[block::kChest];
  const uint32_t made = device.created;
  const auto draws = Draw({At(0, 39, block::kChest), At(0, 40, block::kChest), At(-45, 0, block::kChest)}, &eye);
  ASSERT_EQ(draws.size(), 3u);
  const MeshHandle& coarse = registry.entries[chest].coarseMesh;
  EXPECT_EQ(device.created, made + 1);
  EXPECT_EQ(draws[0].mesh, registry.entries[chest].mesh.id);
  EXPECT_NE(coarse.id, registry.entries[chest].mesh.id);
  for (int i : {1, 2}) {
    EXPECT_EQ(draws[i].mesh, coarse.id) << i;
    EXPECT_NEAR(std::hypot(draws[i].matrix[0], draws[i].matrix[2]), 2.0f / 16.0f, 1e-6f) << i;
  }
  EXPECT_NEAR(std::hypot(draws[0].matrix[0], draws[0].matrix[2]), 1.0f / 16.0f, 1e-6f);
  EXPECT_EQ(Draw({At(0, 40, block::kChest)})[0].mesh, registry.entries[chest].mesh.id);
  // A placement preview after the far blocks is drawn in full.
  device.draws.clear();
  DrawPlacedModel(registry, &device, 40, 0, kY, 60, 0, 1.0f);
  ASSERT_EQ(device.draws.size(), 1u);
  EXPECT_EQ(device.draws[0].mesh, registry.entries[registry.furnitureModels[40]].mesh.id);
}

// Half resolution: a cell is filled where at least four of its eight are,
// in their most common colour; odd sides round up.
TEST(HalveVoxelModel, KeepsWhereHalfIsFilledInTheCommonestColour) {
  VoxelModel m;
  m.Init(4, 2, 3);
  // Cell (0,0,0) of the half model: five of eight, three of colour 7.
  for (int k = 0; k < 5; ++k) m.Set(k & 1, (k >> 1) & 1, k >> 2, k < 3 ? 7 : 2);
  // Cell (1,0,0): three of eight, dropped.
  for (int k = 0; k < 3; ++k) m.Set(2 + (k & 1), (k >> 1) & 1, 0, 5);
  // Cell (0,0,1) reaches past the model's depth of 3: four of its four
  // cells inside, two and two, the lower colour wins the tie.
  for (int k = 0; k < 4; ++k) m.Set(k & 1, (k >> 1) & 1, 2, k < 2 ? 9 : 4);
  m.emissive[9] = 200;
  const VoxelModel half = HalveVoxelModel(m);
  EXPECT_EQ(half.d0, 2);
  EXPECT_EQ(half.d1, 1);
  EXPECT_EQ(half.d2, 2);
  EXPECT_EQ(half.At(0, 0, 0), 7);
  EXPECT_EQ(half.At(1, 0, 0), 0);
  EXPECT_EQ(half.At(0, 0, 1), 4);
  EXPECT_EQ(half.At(1, 0, 1), 0);
  EXPECT_EQ(half.emissive[9], 200);
  EXPECT_EQ(half.palette, m.palette);
}

}  // namespace
