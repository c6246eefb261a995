/*
 * Draws single leaves, ellipsoid crowns and hanging rings into the sections of a column, one cell
 * at a time through WritePlantCell, which clips to the column and spares solid blocks. Gaps are
 * hashed from world coordinates, so a crown split by a border matches on both sides. Single leaves
 * and crowns first pass through the calling thread's substitutes; rings do not.
 */
#include "worldgen/plant_primitives.h"

namespace game {

LeafSubstitutes& ThreadLeafSubstitutes() {
  thread_local LeafSubstitutes substitutes;
  return substitutes;
}

namespace {

// One lookup, never chained: a substitute that is itself birch leaves is not replaced again.
uint8_t SubstituteLeaf(uint8_t block) {
  const LeafSubstitutes& s = ThreadLeafSubstitutes();
  if (block == block::kLeaves) return s.forLeaves;
  if (block == block::kBirchLeaves) return s.forBirchLeaves;
  return block;
}

}  // namespace

void SetLeafBlock(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint8_t block) {
  WritePlantCell(sections, x, y, z, SubstituteLeaf(block), PlantWrite::kSoft);
}

void FillLeafBlob(VoxelGrid32* sections[6], int32_t cx, int32_t cy, int32_t cz, uint8_t block, int32_t ox, int32_t oz,
                  float rx, float ry, float rz) {
  const int32_t irx = static_cast<int32_t>(rx);
  const int32_t iry = static_cast<int32_t>(ry);
  const int32_t irz = static_cast<int32_t>(rz);
  if (irx < -1 || iry < -1 || irz < -1) return;
  const uint8_t leaf = SubstituteLeaf(block);
  for (int32_t z = cz - irz - 1; z <= cz + irz + 1; ++z) {
    const float tz = static_cast<float>(z - cz) / rz;
    for (int32_t y = cy - iry - 1; y <= cy + iry + 1; ++y) {
      if (static_cast<uint32_t>(y) > 191u) continue;
      const float ty = static_cast<float>(y - cy) / ry;
      for (int32_t x = cx - irx - 1; x <= cx + irx + 1; ++x) {
        const float tx = static_cast<float>(x - cx) / rx;
        // Normalised squared distance, 1 on the surface. With a radius of 3, a cell two out along
        // the axis has 0.44 and is solid; one three out has 1.0 and may be thinned.
        const float d = tx * tx + ty * ty + tz * tz;
        if (d > 1.0f) continue;
        // The shell is thinned by world cell, so both sides of a column
        // border leave the same gaps.
        if (d > 0.62f && CellHash(WorldCoord(ox, x), y, WorldCoord(oz, z), plant_salt::kBlobShell) % 4u == 0u) continue;
        WritePlantCell(sections, x, y, z, leaf, PlantWrite::kSoft);
      }
    }
  }
}

void FillLeafRing(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, int32_t lo, int32_t hi, int32_t mod,
                  int32_t ox, int32_t oz) {
  // Offsets stop at 5, so a ring is complete for hi up to 35; 36 would need dx = 6.
  for (int32_t dz = -5; dz <= 5; ++dz) {
    for (int32_t dx = -5; dx <= 5; ++dx) {
      const int32_t d2 = dx * dx + dz * dz;
      if (d2 < lo || d2 > hi) continue;
      const uint32_t h = CellHash(WorldCoord(ox, x + dx), y, WorldCoord(oz, z + dz), plant_salt::kLeafRing);
      if (h % 3u != 0u) continue;
      const int32_t px = x + dx, pz = z + dz;
      if (static_cast<uint32_t>(px) > 31u || static_cast<uint32_t>(pz) > 31u) continue;
      WritePlantCell(sections, px, y, pz, block::kJungleLeaves, PlantWrite::kSoft);
      // A modulus below one would divide by zero: such a ring hangs nothing.
      const int32_t strand = mod > 0 ? static_cast<int32_t>((h >> 4) % static_cast<uint32_t>(mod)) : 0;
      // Each cell is tried on its own, so a strand skips a solid block and goes on below it.
      for (int32_t i = 1; i <= strand; ++i)
        WritePlantCell(sections, px, y - i, pz, block::kJungleLeaves, PlantWrite::kSoft);
    }
  }
}

}  // namespace game
