#pragma once
#include <cstdint>
#include <cstring>

namespace game {

// One section's blocks: 32 x 32 x 32 ids, x fastest, then y, then z.
struct VoxelGrid32 {
  int32_t columnX = 0;
  int32_t sectionY = 0;
  int32_t columnZ = 0;
  uint8_t dirty = 1;
  uint32_t nonAirCount = 0;
  uint8_t blocks[32768] = {};

  static constexpr int Index(int x, int y, int z) { return x + y * 32 + z * 1024; }

  uint8_t Get(int x, int y, int z) const { return blocks[Index(x, y, z)]; }

  // Writes outside the grid are skipped; every coordinate is tested as an
  // unsigned value so negative ones never reach memory.
  void Set(int x, int y, int z, uint8_t id) {
    if (static_cast<uint32_t>(x) >= 32u || static_cast<uint32_t>(y) >= 32u || static_cast<uint32_t>(z) >= 32u) return;
    SetUnchecked(x, y, z, id);
  }

  void SetUnchecked(int x, int y, int z, uint8_t id) { SetAt(Index(x, y, z), id); }

  // The counting write every setter ends in: nonAirCount stays exact.
  void SetAt(int index, uint8_t id) {
    uint8_t old = blocks[index];
    if (old == 0 && id != 0)
      ++nonAirCount;
    else if (old != 0 && id == 0)
      --nonAirCount;
    blocks[index] = id;
    dirty = 1;
  }

  void Clear() {
    std::memset(blocks, 0, sizeof blocks);
    nonAirCount = 0;
    dirty = 1;
  }
};

}  // namespace game
