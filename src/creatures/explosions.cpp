#include "creatures/explosions.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "world/blocks.h"
#include "world/keys.h"
#include "world/workers.h"
#include "world/world.h"

namespace game {

namespace {

struct PendingCell {
  uint64_t column = 0;
  Vector3i cell;
};

// The column holding a block, looked up once while a row stays in it.
struct ColumnCache {
  World& world;
  uint64_t key = 0;
  bool valid = false;
  Column* column = nullptr;

  Column* At(int32_t x, int32_t z) {
    const uint64_t k = ColumnKeyOfBlock(x, z);
    if (!valid || k != key) {
      valid = true;
      key = k;
      column = world.ColumnAt(ColumnOf(x), ColumnOf(z));
    }
    return column;
  }
};

// Columns not in memory: generated here as they would load, the stored
// edits laid over them, and every cell of the blast that the explosion
// would take joins the batch as air (only logged, for the column is not
// there).
int32_t CarveUnloaded(World& world, std::vector<PendingCell>& pending, EditBatch& batch) {
  if (pending.empty() || !world.generator) return 0;
  std::stable_sort(pending.begin(), pending.end(),
                   [](const PendingCell& a, const PendingCell& b) { return a.column < b.column; });
  int32_t edits = 0;
  for (size_t start = 0; start < pending.size();) {
    const uint64_t key = pending[start].column;
    size_t end = start;
    while (end < pending.size() && pending[end].column == key) ++end;
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    SectionGrids grids = MakeColumnGrids(cx, cz);
    VoxelGrid32* raw[kSectionsPerColumn];
    for (int32_t s = 0; s < kSectionsPerColumn; ++s) raw[s] = grids[s].get();
    world.generator->GenerateColumn(cx, cz, raw);
    world.edits.log.ApplyToColumn(cx, cz, raw);
    for (size_t i = start; i < end; ++i) {
      const Vector3i& p = pending[i].cell;
      if (p.y < 0) continue;
      const uint8_t b = raw[p.y >> 5]->Get(LocalOf(p.x), p.y & 31, LocalOf(p.z));
      // The same blocks stand here as in a loaded column: a chest does not
      // lose its contents because its column was out of memory.
      if (ExplosionKeeps(b)) continue;
      batch.cells.push_back(BlockEdit{p.x, p.y, p.z, block::kAir});
      ++edits;
    }
    start = end;
  }
  return edits;
}

}  // namespace

bool ExplosionKeeps(uint8_t b) {
  return b == block::kAir || b == block::kWater || b == block::kChest || b == block::kFurniture ||
         b == block::kFurnitureLight || b == block::kLockedGate;
}

ExplosionOutcome Explode(World& world, IMeshDevice* device, const BlastFragments& fragments, const Vector3& centre,
                         float radius) {
  ExplosionOutcome out;
  if (device == nullptr || !(radius >= 0.0f) || !std::isfinite(radius) || !std::isfinite(centre.x) ||
      !std::isfinite(centre.y) || !std::isfinite(centre.z))
    return out;
  const int32_t r = static_cast<int32_t>(std::ceil(radius));
  const Vector3i c{static_cast<int32_t>(std::floor(centre.x)), static_cast<int32_t>(std::floor(centre.y)),
                   static_cast<int32_t>(std::floor(centre.z))};
  const float limit = radius * radius;
  EditBatch batch;
  batch.low = Vector3i{c.x - r, c.y - r, c.z - r};
  batch.high = Vector3i{c.x + r, c.y + r, c.z + r};
  std::vector<PendingCell> pending;
  ColumnCache columns{world};
  for (int32_t dz = -r; dz <= r; ++dz)
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx) {
        const int32_t x = c.x + dx, y = c.y + dy, z = c.z + dz;
        if (static_cast<float>(dx * dx + dy * dy + dz * dz) > limit || y < 0 || y >= kWorldHeight) continue;
        Column* column = columns.At(x, z);
        if (column == nullptr) {
          pending.push_back(PendingCell{columns.key, Vector3i{x, y, z}});
          continue;
        }
        const SectionRecord& section = column->sections[y >> 5];
        if (!section.grid) continue;
        const uint8_t b = section.grid->Get(LocalOf(x), y & 31, LocalOf(z));
        if (ExplosionKeeps(b)) continue;
        if ((dx + dy + dz) % 3 == 0 && fragments)
          fragments(Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(z) + 0.5f},
                    b, 2);
        batch.cells.push_back(BlockEdit{x, y, z, block::kAir});
        ++out.removed;
      }
  out.unloadedEdits = CarveUnloaded(world, pending, batch);
  // The world keeps the books, the grids, the light and the meshes of the
  // whole crater in one batch.
  world.EditBlocks(batch, *device);
  return out;
}

}  // namespace game
