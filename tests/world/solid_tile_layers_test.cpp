// The layers of a section's 8 x 8 tiles that nothing shows through, as each
// of its meshes draws them: what the terrain pass takes as ground to hide
// the sections behind.

#include <gtest/gtest.h>

#include "world/blocks.h"
#include "world/light_mesh_job.h"

namespace game {
namespace {

void FillLayer(VoxelGrid32& g, int y, uint8_t id) {
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) g.SetUnchecked(x, y, z, id);
}

TEST(SolidTileLayers, FullLayersOfBlocksThatStopSight) {
  struct Case {
    const char* what;
    uint8_t id;
    bool stops;
  };
  const Case cases[] = {
      {"stone", block::kStone, true},  {"grass", block::kGrass, true},  {"leaves", block::kLeaves, true},
      {"water", block::kWater, false}, {"glass", block::kGlass, false}, {"kelp", block::kKelp, false},
  };
  for (const Case& c : cases) {
    VoxelGrid32 g;
    FillLayer(g, 5, c.id);
    FillLayer(g, 6, c.id);
    uint32_t layers[kGroundTiles];
    SolidTileLayers(g, 1, layers);
    for (int t = 0; t < kGroundTiles; ++t) EXPECT_EQ(layers[t], c.stops ? 0x60u : 0u) << c.what << " tile " << t;
  }
  // One cell open in tile 5 (x 8..15, z 8..15) takes that layer from that
  // tile alone; a plant standing in a cell does too.
  VoxelGrid32 g;
  FillLayer(g, 5, block::kStone);
  FillLayer(g, 9, block::kStone);
  g.SetUnchecked(12, 5, 9, block::kAir);
  g.SetUnchecked(0, 9, 31, block::kTallGrass);
  uint32_t layers[kGroundTiles];
  SolidTileLayers(g, 1, layers);
  for (int t = 0; t < kGroundTiles; ++t) {
    const uint32_t want = (t == 5 ? 0u : 1u << 5) | (t == 12 ? 0u : 1u << 9);
    EXPECT_EQ(layers[t], want) << "tile " << t;
  }
}

// The coarse grids hold cells of two and four blocks drawn one block up: a
// full layer of cells j covers heights 2j + 1 .. 2j + 2, or 4j + 1 .. 4j + 4,
// cut at the section's top; four by four cells (or two by two) make a tile.
TEST(SolidTileLayers, CoarseCellsCoverTheirHeightsOneBlockUp) {
  VoxelGrid32 half;
  for (int z = 0; z < 16; ++z)
    for (int x = 0; x < 16; ++x) {
      half.SetUnchecked(x, 3, z, block::kStone);
      half.SetUnchecked(x, 15, z, block::kStone);
    }
  half.SetUnchecked(15, 3, 15, block::kAir);  // tile 15 loses its low layer
  uint32_t layers[kGroundTiles];
  SolidTileLayers(half, 2, layers);
  for (int t = 0; t < kGroundTiles; ++t) {
    const uint32_t want = (t == 15 ? 0u : (1u << 7 | 1u << 8)) | 1u << 31;
    EXPECT_EQ(layers[t], want) << "tile " << t;
  }
  VoxelGrid32 quarter;
  for (int z = 0; z < 8; ++z)
    for (int x = 0; x < 8; ++x) quarter.SetUnchecked(x, 1, z, block::kDirt);
  SolidTileLayers(quarter, 4, layers);
  for (int t = 0; t < kGroundTiles; ++t) EXPECT_EQ(layers[t], 0x1E0u) << "tile " << t;
  VoxelGrid32 empty;
  SolidTileLayers(empty, 1, layers);
  for (int t = 0; t < kGroundTiles; ++t) EXPECT_EQ(layers[t], 0u);
}

}  // namespace
}  // namespace game
