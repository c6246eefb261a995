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

// Per touched column: the sections whose meshes must be built again.
struct DirtySections {
  std::vector<std::pair<uint64_t, uint8_t>> masks;
  size_t last = 0;

  void Mark(uint64_t key, int32_t section) {
    const uint8_t bit = static_cast<uint8_t>(1u << section);
    if (last < masks.size() && masks[last].first == key) {
      masks[last].second |= bit;
      return;
    }
    for (size_t i = 0; i < masks.size(); ++i) {
      if (masks[i].first != key) continue;
      masks[i].second |= bit;
      last = i;
      return;
    }
    last = masks.size();
    masks.emplace_back(key, bit);
  }
};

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

void MarkNeighbours(DirtySections& dirty, int32_t x, int32_t y, int32_t z) {
  const int32_t section = y >> 5, ly = y & 31, lx = LocalOf(x), lz = LocalOf(z);
  const int32_t cx = ColumnOf(x), cz = ColumnOf(z);
  const uint64_t own = MakeColumnKey(cx, cz);
  dirty.Mark(own, section);
  if (ly == 0 && y >= 32)
    dirty.Mark(own, section - 1);
  else if (ly == 31 && y <= 159)
    dirty.Mark(own, section + 1);
  if (lx == 0)
    dirty.Mark(MakeColumnKey(cx - 1, cz), section);
  else if (lx == 31)
    dirty.Mark(MakeColumnKey(cx + 1, cz), section);
  if (lz == 0)
    dirty.Mark(MakeColumnKey(cx, cz - 1), section);
  else if (lz == 31)
    dirty.Mark(MakeColumnKey(cx, cz + 1), section);
}

// How far light may have to travel again: the brightest removed source
// and every source still shining into the neighbourhood.
int32_t LightReach(World& world, const Vector3i& c, int32_t r, int32_t removedLevel) {
  int32_t e = removedLevel - 1;
  const int32_t x0 = c.x - r - 14, x1 = c.x + r + 14, z0 = c.z - r - 14, z1 = c.z + r + 14;
  const int32_t y0 = std::max(c.y - r - 14, 0), y1 = std::min(c.y + r + 14, kWorldHeight - 1);
  if (y1 < y0) return e;
  for (int32_t cz = ColumnOf(z0); cz <= ColumnOf(z1); ++cz)
    for (int32_t cx = ColumnOf(x0); cx <= ColumnOf(x1); ++cx) {
      Column* column = world.ColumnAt(cx, cz);
      if (column == nullptr) continue;
      for (int32_t s = y0 >> 5; s <= (y1 >> 5); ++s) {
        SectionRecord& section = column->sections[s];
        if (!section.grid) continue;
        for (const uint16_t i : SectionLightEmitters(world, section)) {
          const int32_t ex = cx * 32 + (i & 31), ey = s * 32 + ((i >> 5) & 31), ez = cz * 32 + (i >> 10);
          if (ex < x0 || ex > x1 || ey < y0 || ey > y1 || ez < z0 || ez > z1) continue;
          e = std::max(e, world.lighting.emission[section.grid->blocks[i]].level - 1);
        }
      }
    }
  return e;
}

// Columns not in memory: generated here as they would load, the stored
// edits laid over them, and every cell of the blast that the explosion
// would take becomes an air edit.
int32_t CarveUnloaded(World& world, std::vector<PendingCell>& pending) {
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
      if (b == block::kCrop) world.placed.crops.erase(MakeCellKey(p.x, p.y, p.z));
      world.edits.log.SetAir(p.x, static_cast<uint32_t>(p.y), p.z);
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
  DirtySections dirty;
  std::vector<PendingCell> pending;
  ColumnCache columns{world};
  int32_t brightestRemoved = 0;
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
        SectionRecord& section = column->sections[y >> 5];
        if (!section.grid) continue;
        const int32_t lx = LocalOf(x), ly = y & 31, lz = LocalOf(z);
        const uint8_t b = section.grid->Get(lx, ly, lz);
        if (ExplosionKeeps(b)) continue;
        if (b == block::kCrop) world.placed.crops.erase(MakeCellKey(x, y, z));
        if ((dx + dy + dz) % 3 == 0 && fragments)
          fragments(Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, static_cast<float>(z) + 0.5f},
                    b, 2);
        section.grid->Set(lx, ly, lz, block::kAir);
        world.edits.log.SetAir(x, static_cast<uint32_t>(y), z);
        // Water beside the crater and the map see the change like any edit.
        if (world.edits.changedCells.size() <= 8191) world.edits.changedCells.push_back(Vector3i{x, y, z});
        section.emittersValid = 0;
        brightestRemoved = std::max<int32_t>(brightestRemoved, world.lighting.emission[b].level);
        MarkNeighbours(dirty, x, y, z);
        ++out.removed;
      }

  if (!dirty.masks.empty()) {
    for (const auto& [key, mask] : dirty.masks) {
      if (Column* column = world.ColumnAt(ColumnKeyX(key), ColumnKeyZ(key))) ColumnHeightMap(*column);
    }
    const int32_t reach = r + 8;
    world.RelightBox(c.x - reach, c.y - reach, c.z - reach, c.x + reach, c.y + reach, c.z + reach);
    std::vector<SectionRef> remesh;
    for (const auto& [key, mask] : dirty.masks)
      for (uint32_t s = 0; s < static_cast<uint32_t>(kSectionsPerColumn); ++s)
        if (mask & (1u << s)) remesh.push_back(SectionRef{key, s});
    world.RemeshSections(remesh, device);
    if (world.lighting.enabled) {
      const int32_t e = LightReach(world, c, r, brightestRemoved);
      if (e >= 0) {
        const int32_t far = r + e + 1;
        world.RelightBox(c.x - far, c.y - far, c.z - far, c.x + far, c.y + far, c.z + far);
      }
    }
  }
  out.unloadedEdits = CarveUnloaded(world, pending);
  return out;
}

}  // namespace game
