#pragma once

// A small voxel model: at most 32 voxels on each side, one palette index per
// voxel. Held items, armour, stations, creature parts and structure
// templates are all read into this record; the model registry owns the ones
// the game draws.

#include <array>
#include <cstdint>
#include <vector>

namespace game {

struct VoxelModel {
  static constexpr int32_t kMaxSide = 32;

  int32_t d0 = 0;  // along x (width)
  int32_t d1 = 0;  // along y, up
  int32_t d2 = 0;  // along z (depth)
  // Cell (i0, i1, i2) is element (i2 * d1 + i1) * d0 + i0; 0 is empty, any
  // other value a palette index.
  std::vector<uint8_t> voxels;
  // Bytes R, G, B, A in memory (R | G << 8 | B << 16 | A << 24). The alpha
  // stays with the model and goes back into files; it is not drawn.
  std::array<uint32_t, 256> palette;
  // Glow of each palette index, 0 none.
  std::array<uint8_t, 256> emissive{};

  // A fresh model: no sides, no voxels, an opaque white palette.
  VoxelModel() { palette.fill(0xFFFFFFFFu); }

  // False, model untouched, when a side is outside 1..32; else the sides and
  // d0 * d1 * d2 empty voxels.
  bool Init(int32_t x, int32_t y, int32_t z) {
    if (x < 1 || y < 1 || z < 1 || x > kMaxSide || y > kMaxSide || z > kMaxSide) return false;
    d0 = x;
    d1 = y;
    d2 = z;
    voxels.assign(static_cast<std::size_t>(x * y * z), 0);
    return true;
  }

  bool Inside(int32_t x, int32_t y, int32_t z) const {
    return x >= 0 && y >= 0 && z >= 0 && x < d0 && y < d1 && z < d2;
  }
  std::size_t Index(int32_t x, int32_t y, int32_t z) const { return static_cast<std::size_t>((z * d1 + y) * d0 + x); }
  // The cell, or 0 outside the model.
  uint8_t At(int32_t x, int32_t y, int32_t z) const { return Inside(x, y, z) ? voxels[Index(x, y, z)] : 0; }
  void Set(int32_t x, int32_t y, int32_t z, uint8_t value) {
    if (Inside(x, y, z)) voxels[Index(x, y, z)] = value;
  }
  uint32_t SolidCount() const {
    uint32_t n = 0;
    for (uint8_t v : voxels) n += v != 0 ? 1u : 0u;
    return n;
  }
};

// The four bytes of a palette entry packed the model's way.
constexpr uint32_t PackRgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return uint32_t{r} | uint32_t{g} << 8 | uint32_t{b} << 16 | uint32_t{a} << 24;
}

}  // namespace game
