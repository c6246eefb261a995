#pragma once

#include <cstdint>

#include "worldgen/column_gen.h"
#include "worldgen/terrain.h"

namespace game {

// Where a placer asks the height of the ground under a block column: the
// generator's terrain, or for tools and tests any ground they like.
struct GroundProbe {
  std::int32_t (*heightAt)(const void* context, std::int32_t x, std::int32_t z) = nullptr;
  const void* context = nullptr;

  std::int32_t operator()(std::int32_t x, std::int32_t z) const { return heightAt(context, x, z); }
};

// The terrain of one column being generated: block columns of its sample
// grid are read from there, all others are sampled afresh. The sample is a
// pure function of the position, so both give the same answer.
struct ColumnGround {
  const TerrainGenerator* gen = nullptr;
  const ColumnSample* grid = nullptr;  // null: always sample
  std::int32_t originX = 0, originZ = 0;

  void Sample(ColumnSample& out, std::int32_t x, std::int32_t z) const {
    const std::uint32_t gx = static_cast<std::uint32_t>(x - originX + 1);
    const std::uint32_t gz = static_cast<std::uint32_t>(z - originZ + 1);
    if (grid != nullptr && gx < static_cast<std::uint32_t>(kSampleGridSide) &&
        gz < static_cast<std::uint32_t>(kSampleGridSide)) {
      out = grid[gz * kSampleGridSide + gx];
      return;
    }
    SampleTerrainColumn(out, *gen, x, z);
  }

  GroundProbe Probe() const {
    return GroundProbe{[](const void* self, std::int32_t x, std::int32_t z) {
                         ColumnSample s;
                         static_cast<const ColumnGround*>(self)->Sample(s, x, z);
                         return s.height;
                       },
                       this};
  }
};

// Index of the lattice cell of size `size` that holds coordinate a, rounding
// toward minus infinity so that negative coordinates get cells of full size.
inline std::int32_t LatticeCell(std::int32_t a, std::int32_t size) {
  std::int32_t q = a / size;
  if (a % size != 0 && a < 0) --q;
  return q;
}

}  // namespace game
