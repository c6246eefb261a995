#pragma once

// A few columns of ground for the stamper tests: stone up to a flat height
// (or a height of the caller's), grass on top, and the stamps of one call
// per column.

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "world/blocks.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_test_column.h"

namespace game {

struct Patch {
  struct Column {
    testing::TestColumn blocks;
    int32_t heights[32][32] = {};
  };
  std::map<std::pair<int32_t, int32_t>, std::unique_ptr<Column>> columns;

  // Columns cx0..cx1, cz0..cz1, ground from `height(x, z)`: stone below,
  // grass at the height.
  Patch(int32_t cx0, int32_t cz0, int32_t cx1, int32_t cz1, const std::function<int32_t(int32_t, int32_t)>& height) {
    for (int32_t cz = cz0; cz <= cz1; ++cz) {
      for (int32_t cx = cx0; cx <= cx1; ++cx) {
        auto c = std::make_unique<Column>();
        for (int32_t lz = 0; lz < 32; ++lz) {
          for (int32_t lx = 0; lx < 32; ++lx) {
            const int32_t h = height(cx * 32 + lx, cz * 32 + lz);
            c->heights[lz][lx] = h;
            for (int32_t y = 0; y < h; ++y) GenColumn::SetBlock(c->blocks.ptrs, lx, y, lz, block::kStone);
            GenColumn::SetBlock(c->blocks.ptrs, lx, h, lz, block::kGrass);
          }
        }
        columns[{cx, cz}] = std::move(c);
      }
    }
  }

  static int32_t Floor(int32_t v) { return v >= 0 ? v / 32 : -((-v + 31) / 32); }

  uint8_t At(int32_t x, int32_t y, int32_t z) const {
    auto it = columns.find({Floor(x), Floor(z)});
    if (it == columns.end() || y < 0 || y > 191) return 0;
    return it->second->blocks.At(x - it->first.first * 32, y, z - it->first.second * 32);
  }
  void Set(int32_t x, int32_t y, int32_t z, uint8_t b) {
    auto it = columns.find({Floor(x), Floor(z)});
    if (it != columns.end())
      GenColumn::SetBlock(it->second->blocks.ptrs, x - it->first.first * 32, y, z - it->first.second * 32, b);
  }

  // Calls stamp(originX, originZ, sections, heights) on every column, in
  // key order or reversed.
  void Stamp(const std::function<void(int32_t, int32_t, VoxelGrid32**, const int32_t (*)[32])>& stamp,
             bool reversed = false) {
    auto one = [&](auto& entry) {
      stamp(entry.first.first * 32, entry.first.second * 32, entry.second->blocks.ptrs, entry.second->heights);
    };
    if (reversed) {
      for (auto it = columns.rbegin(); it != columns.rend(); ++it) one(*it);
    } else {
      for (auto& entry : columns) one(entry);
    }
  }

  bool Same(const Patch& o) const {
    for (const auto& [key, c] : columns)
      if (!c->blocks.Same(o.columns.at(key)->blocks)) return false;
    return true;
  }
};

}  // namespace game
