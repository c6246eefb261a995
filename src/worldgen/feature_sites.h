#pragma once

#include <cstdint>

#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_hash.h"
#include "worldgen/terrain.h"

// How the surface stages find their sites: cells of world lattices, the
// ground under a site, and the room they leave around cavern shafts.

namespace game {

// Where a placer asks the height of the ground under a block column: the
// generator's terrain, or for tools and tests any ground they like.
struct GroundProbe {
  int32_t (*heightAt)(const void* context, int32_t x, int32_t z) = nullptr;
  const void* context = nullptr;

  int32_t operator()(int32_t x, int32_t z) const { return heightAt(context, x, z); }
};

// The terrain of one column being generated: block columns of its sample
// grid are read from there, all others are sampled afresh. The sample is a
// pure function of the position, so both give the same answer.
struct ColumnGround {
  const TerrainGenerator* gen = nullptr;
  const ColumnSample* grid = nullptr;  // null: always sample
  int32_t originX = 0, originZ = 0;

  void Sample(ColumnSample& out, int32_t x, int32_t z) const {
    const uint32_t gx = static_cast<uint32_t>(x - originX + 1);
    const uint32_t gz = static_cast<uint32_t>(z - originZ + 1);
    if (grid != nullptr && gx < static_cast<uint32_t>(kSampleGridSide) && gz < static_cast<uint32_t>(kSampleGridSide)) {
      out = grid[gz * kSampleGridSide + gx];
      return;
    }
    SampleTerrainColumn(out, *gen, x, z);
  }

  GroundProbe Probe() const {
    return GroundProbe{[](const void* self, int32_t x, int32_t z) {
                         ColumnSample s;
                         static_cast<const ColumnGround*>(self)->Sample(s, x, z);
                         return s.height;
                       },
                       this};
  }
};

// Calls fn(dx, dz, q) for every offset of the ellipse of radii rx, rz around
// a site, rows in z then x, where q = (dx / rx)^2 + (dz / rz)^2 is at most 1.
template <typename Fn>
inline void ForEachInEllipse(float rx, float rz, Fn&& fn) {
  const int32_t ex = static_cast<int32_t>(rx) + 1;
  const int32_t ez = static_cast<int32_t>(rz) + 1;
  for (int32_t dz = -ez; dz <= ez; ++dz) {
    for (int32_t dx = -ex; dx <= ex; ++dx) {
      const float ax = static_cast<float>(dx) / rx;
      const float az = static_cast<float>(dz) / rz;
      const float q = ax * ax + az * az;
      if (q <= 1.0f) fn(dx, dz, q);
    }
  }
}

// Index of the lattice cell of size `size` that holds coordinate a, rounding
// toward minus infinity so that negative coordinates get cells of full size.
inline int32_t LatticeCell(int32_t a, int32_t size) {
  int32_t q = a / size;
  if (a % size != 0 && a < 0) --q;
  return q;
}

// The key of lattice cell (i, k); a stage mixes it with its own salts.
inline uint32_t LatticeKey(int32_t i, int32_t k) {
  return (static_cast<uint32_t>(i) * kHashX) ^ (static_cast<uint32_t>(k) * kHashZ);
}

// True when (x, z) lies closer than the shaft's radius plus margin to the
// shaft of a cavern among the column's cavern cells: features keep clear so
// the shafts stay open.
inline bool NearCavernShaft(const ColumnCaverns& caverns, int32_t x, int32_t z, float margin) {
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 6; ++i) {
      if (!caverns.found[j][i]) continue;
      const CavernSite& c = caverns.cells[j][i];
      if (!c.entrance) continue;
      const float dx = static_cast<float>(x - c.entranceX);
      const float dz = static_cast<float>(z - c.entranceZ);
      const float r = c.entranceRadius + margin;
      if (dx * dx + dz * dz < r * r) return true;
    }
  }
  return false;
}

}  // namespace game
