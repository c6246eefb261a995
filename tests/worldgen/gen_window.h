#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "world/voxel_grid.h"
#include "worldgen/caverns.h"
#include "worldgen/fill.h"
#include "worldgen/terrain.h"

namespace game::window_test {

// A 32 x 32 window of the world at any block origin, filled the way a
// column is. Windows that straddle two columns show whether a stage agrees
// across the seam.
struct GenWindow {
  int32_t ox = 0, oz = 0;
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6] = {};
  std::vector<ColumnSample> samples = std::vector<ColumnSample>(34 * 34);
  int32_t heights[32][32] = {};
  ColumnCaverns caverns;

  GenWindow(TerrainGenerator& gen, int32_t originX, int32_t originZ, bool far) : ox(originX), oz(originZ) {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      ptrs[s] = grids[s].get();
    }
    for (int z = 0; z < 34; ++z)
      for (int x = 0; x < 34; ++x) SampleTerrainColumn(samples[z * 34 + x], gen, ox - 1 + x, oz - 1 + z);
    GatherColumnCaverns(gen, ox, oz, caverns);
    FillTerrain(gen, ox, oz, samples.data(), caverns, far, ptrs, heights);
  }
  uint8_t At(int x, int y, int z) const { return grids[y >> 5]->Get(x, y & 31, z); }
  std::vector<uint8_t> Snapshot() const {
    std::vector<uint8_t> v;
    for (const auto& g : grids) v.insert(v.end(), g->blocks, g->blocks + 32768);
    return v;
  }
  static uint8_t Of(const std::vector<uint8_t>& v, int x, int y, int z) {
    return v[(y >> 5) * 32768 + x + 32 * (y & 31) + 1024 * z];
  }
};

// Cells of two windows that straddle the seams of a (west of east, north of
// south) that differ from the columns they overlap: acrossX starts 16 blocks
// east of a, acrossZ 16 blocks south.
inline int SeamMismatches(const GenWindow& a, const GenWindow& east, const GenWindow& south, const GenWindow& acrossX,
                          const GenWindow& acrossZ) {
  int differing = 0;
  for (int y = 0; y < 192; ++y)
    for (int i = 0; i < 32; ++i)
      for (int j = 0; j < 32; ++j) {
        const uint8_t wantX = j < 16 ? a.At(j + 16, y, i) : east.At(j - 16, y, i);
        const uint8_t wantZ = i < 16 ? a.At(j, y, i + 16) : south.At(j, y, i - 16);
        differing += acrossX.At(j, y, i) != wantX;
        differing += acrossZ.At(j, y, i) != wantZ;
      }
  return differing;
}

// The column generator's far flag for a window at the default zone distance.
inline bool FarFromCentre(const TerrainGenerator& gen, int32_t ox, int32_t oz) {
  const float dx = static_cast<float>(ox + 16 - gen.centreX);
  const float dz = static_cast<float>(oz + 16 - gen.centreZ);
  return std::sqrt(dx * dx + dz * dz) * 0.001f > 4.0f;
}

}  // namespace game::window_test
