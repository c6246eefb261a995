#pragma once

// Small hand-built worlds for the creature tests: every column is drawn
// from one block function of world coordinates.

#include <functional>
#include <memory>

#include "world/blocks.h"
#include "world/world.h"

namespace creature_test {

using BlockAt = std::function<uint8_t(int32_t x, int32_t y, int32_t z)>;

struct FunctionSource : game::TerrainSource {
  BlockAt blockAt;
  explicit FunctionSource(BlockAt f) : blockAt(std::move(f)) {}
  void Configure(const game::GeneratorParams&) override {}
  void GenerateColumn(int32_t cx, int32_t cz, game::VoxelGrid32* grids[6]) override {
    for (int y = 0; y < 192; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) {
          const uint8_t b = blockAt(cx * 32 + x, y, cz * 32 + z);
          if (b) grids[y >> 5]->Set(x, y & 31, z, b);
        }
  }
};

// Grass up to 64 (standing height 65) plus what `extra` adds (255: keep the
// grass); columns -radius..radius are loaded.
inline std::unique_ptr<game::World> MakeWorld(BlockAt extra = {}, int radius = 1) {
  BlockAt f = [extra](int32_t x, int32_t y, int32_t z) -> uint8_t {
    if (extra) {
      const uint8_t b = extra(x, y, z);
      if (b != 255) return b;
    }
    return y <= 64 ? game::block::kGrass : game::block::kAir;
  };
  auto w = std::make_unique<game::World>(
      7u, [f](uint32_t) { return std::make_unique<FunctionSource>(f); }, 1);
  for (int cz = -radius; cz <= radius; ++cz)
    for (int cx = -radius; cx <= radius; ++cx) w->EnsureColumn(cx, cz);
  return w;
}

}  // namespace creature_test
