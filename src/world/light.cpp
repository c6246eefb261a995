/*
 * Computes block light and sky light and decides which sections need relighting after an edit.
 * Block light comes in two grades: a quick estimate by distance from nearby emitters, and an exact
 * flood through a small cube of copied blocks. Sky light is estimated from the height map, which
 * holds for each x, z the height just above the top light blocker. Edits update that map first and
 * then queue sections through RelightBox; the queue is filled here but not worked off.
 */
#include "world/light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {
struct DefaultEmitter {
  uint8_t id, level, red, green, blue;
};
// Levels must stay within 1..15, because FloodFillLight uses the level as an index into sixteen
// queues.
constexpr DefaultEmitter kDefaultEmitters[] = {
    {block::kCrystal, 6, 120, 220, 255},      {block::kCampfire, 14, 255, 150, 70},
    {block::kLantern, 15, 255, 200, 120},     {block::kSeaLantern, 15, 150, 230, 255},
    {block::kFlare, 14, 255, 80, 60},         {block::kMagmaBrick, 8, 255, 120, 40},
    {block::kAstralQuartz, 6, 210, 190, 255}, {block::kAdamantineSlab, 5, 120, 220, 255},
};
}  // namespace

// Clears the whole table first, so emitters from an earlier fill do not survive.
void DefaultEmission(BlockEmission emission[256]) {
  for (int i = 0; i < 256; ++i) emission[i] = BlockEmission{};
  for (const DefaultEmitter& e : kDefaultEmitters) emission[e.id] = {e.level, e.red, e.green, e.blue};
}

// Seeds the emitters into queues by level and works from 15 down, so a cell gets its brightest
// value before it spreads light. Emitters shine even if their own block stops light. The loop ends
// at 2, as level 1 has nothing left to pass on. The light buffer needs dx * dy * dz bytes.
void FloodFillLight(const uint8_t* blocks, uint32_t dx, uint32_t dy, uint32_t dz, const BlockEmission* emission,
                    uint8_t* light, LevelQueues& queues) {
  const uint32_t n = dx * dy * dz;
  std::memset(light, 0, n);
  for (auto& q : queues.level) q.clear();
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t l = emission[blocks[i]].level;
    if (l > 0) {
      light[i] = l;
      queues.level[l].push_back(i);
    }
  }
  const uint32_t layer = dx * dz;
  for (int L = 15; L >= 2; --L) {
    const uint8_t next = static_cast<uint8_t>(L - 1);
    std::vector<uint32_t>& q = queues.level[L];
    std::vector<uint32_t>& out = queues.level[L - 1];
    for (size_t qi = 0; qi < q.size(); ++qi) {
      const uint32_t i = q[qi];
      // Skips outdated entries: a level 6 emitter that a lantern nearby has raised to 14 still
      // sits in queue 6, but has already spread its light from queue 14.
      if (light[i] != L) continue;
      const uint32_t x = i % dx, z = (i / dx) % dz, y = i / layer;
      auto offer = [&](uint32_t nIdx) {
        if (light[nIdx] < next && IsLightPassing(blocks[nIdx])) {
          light[nIdx] = next;
          out.push_back(nIdx);
        }
      };
      // The edge tests stop an index from wrapping into the next row or layer: without them, i + 1
      // at the end of a row would be the start of the next.
      if (x > 0) offer(i - 1);
      if (x + 1 < dx) offer(i + 1);
      if (z > 0) offer(i - dx);
      if (z + 1 < dz) offer(i + dx);
      if (y > 0) offer(i - layer);
      if (y + 1 < dy) offer(i + layer);
    }
  }
}

// Estimates by step distance alone, ignoring walls: a level 15 source 4 steps away gives 15 - 1 -
// 4 = 10. The result is never below -1, which means no source counts.
int32_t World::BrightestLightNear(int32_t x, int32_t y, int32_t z) {
  const int32_t yLo = std::max(y - 14, 0), yHi = std::min(y + 14, kWorldHeight - 1);
  if (yLo > yHi) return -1;
  int32_t best = -1;
  for (int32_t cz = ColumnOf(z - 14); cz <= ColumnOf(z + 14); ++cz) {
    for (int32_t cx = ColumnOf(x - 14); cx <= ColumnOf(x + 14); ++cx) {
      Column* c = ColumnAt(cx, cz);
      if (!c) continue;
      for (int32_t sy = yLo >> 5; sy <= (yHi >> 5); ++sy) {
        SectionRecord& sec = c->sections[sy];
        for (uint16_t e : SectionLightEmitters(*this, sec)) {
          const int32_t ex = cx * 32 + (e & 31), ey = sy * 32 + ((e >> 5) & 31), ez = cz * 32 + (e >> 10);
          // The loops visit whole sections, so emitters outside the 14-cell box have to be dropped
          // one by one.
          if (ex < x - 14 || ex > x + 14 || ey < yLo || ey > yHi || ez < z - 14 || ez > z + 14) continue;
          const int32_t level = lighting.emission[sec.grid->blocks[e]].level;
          best = std::max(best, level - 1 - (std::abs(x - ex) + std::abs(y - ey) + std::abs(z - ez)));
        }
      }
    }
  }
  return best;
}

int SampleBlockLight(const World& world, float x, float y, float z) {
  if (!world.lighting.enabled) return 0;
  // The estimate only refreshes emitter caches; the world stays the same.
  World& w = const_cast<World&>(world);
  const int32_t v = w.BrightestLightNear(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)),
                                         static_cast<int32_t>(std::floor(z)));
  // Adds back the 1 taken off by BrightestLightNear: a level 15 source 4 steps away gives 11, and
  // -1 becomes 0.
  return std::clamp(v + 1, 0, 15);
}

// At or above the height map the sky is full, 15. Otherwise square rings of growing radius are
// searched for a column open at this height, losing 2 per ring: 13 at radius 1, 1 at radius 7,
// then 0. An unloaded column counts as open sky.
int SampleSkyLight(const World& world, float x, float y, float z) {
  const int32_t bx = static_cast<int32_t>(std::floor(x)), by = static_cast<int32_t>(std::floor(y)),
                bz = static_cast<int32_t>(std::floor(z));
  const int32_t cx = ColumnOf(bx), cz = ColumnOf(bz);
  const Column* column = world.ColumnAt(cx, cz);
  if (!column) return 15;
  if (by >= world.HeightMapAt(bx, bz, *column, cx, cz)) return 15;
  for (int r = 1; r <= 7; ++r) {
    for (int d = -r; d <= r; ++d) {
      const int32_t pts[4][2] = {{bx + d, bz - r}, {bx + d, bz + r}, {bx - r, bz + d}, {bx + r, bz + d}};
      for (const auto& p : pts)
        if (by >= world.HeightMapAt(p[0], p[1], *column, cx, cz)) return 15 - 2 * r;
    }
  }
  return 0;
}

// Exact counterpart of the estimate: copies the blocks around the cell and floods them, so walls
// count. The probe buffers belong to the world and are overwritten by each flood.
int32_t World::BlockLightAt(int32_t x, int32_t y, int32_t z) {
  if (lighting.enabled != 1 || y >= kWorldHeight) return 0;
  bool found = false;
  LightSourcesInBox(x - 14, y - 14, z - 14, x + 14, y + 14, z + 14, &found);
  if (!found) return 0;
  // 14 cells on either side plus the centre, as far as a level 15 source can reach.
  constexpr int E = 29;
  // Cells outside the world or in unloaded columns stay stone, whereas a missing grid in a loaded
  // column is read as air.
  lighting.probeIds.assign(E * E * E, block::kStone);
  for (int dy = 0; dy < E; ++dy) {
    const int32_t wy = y - 14 + dy;
    if (wy < 0 || wy >= kWorldHeight) continue;
    for (int dz = 0; dz < E; ++dz) {
      const int32_t wz = z - 14 + dz;
      for (int dx = 0; dx < E; ++dx) {
        const int32_t wx = x - 14 + dx;
        const Column* c = ColumnAt(ColumnOf(wx), ColumnOf(wz));
        if (!c) continue;
        const VoxelGrid32* g = c->sections[wy >> 5].grid.get();
        lighting.probeIds[dx + E * dz + E * E * dy] = g ? g->Get(LocalOf(wx), wy & 31, LocalOf(wz)) : 0;
      }
    }
  }
  lighting.probeLight.resize(E * E * E);
  FloodFillLight(lighting.probeIds.data(), E, E, E, lighting.emission, lighting.probeLight.data(),
                 lighting.probeQueues);
  // The centre cell: 14 + 406 + 11774 = 12194 in the x, z, y order of the flood.
  return lighting.probeLight[14 + 29 * 14 + 841 * 14];
}

// Adds the loaded sections that the box touches to the queue, without duplicates and without empty
// sections. Heights are clamped to the world, and the column given in skip is passed over.
void World::RelightBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                       std::optional<uint64_t> skip) {
  const int32_t yLo = std::max(y0, 0), yHi = std::min(y1, kWorldHeight - 1);
  if (yHi < yLo) return;
  for (int32_t cz = ColumnOf(z0); cz <= ColumnOf(z1); ++cz) {
    for (int32_t cx = ColumnOf(x0); cx <= ColumnOf(x1); ++cx) {
      const uint64_t key = MakeColumnKey(cx, cz);
      if (skip && *skip == key) continue;
      Column* c = ColumnAt(cx, cz);
      if (!c) continue;
      for (int32_t s = yLo >> 5; s <= (yHi >> 5); ++s) {
        if (!c->sections[s].grid) continue;
        SectionRef ref{key, static_cast<uint32_t>(s)};
        if (std::find(lighting.relightQueue.begin(), lighting.relightQueue.end(), ref) == lighting.relightQueue.end())
          lighting.relightQueue.push_back(ref);
      }
    }
  }
}

// Corrects one height map entry, then queues light. A blocker at or above the old height raises it
// to y + 1; removing the top blocker lowers it to just above the next one, or 0. With height 65,
// opening y = 64 over a blocker at y = 60 gives 61.
void World::UpdateLightAfterEdit(Column& column, int32_t x, int32_t y, int32_t z, uint8_t newId) {
  const int lx = LocalOf(x), lz = LocalOf(z);
  const int32_t h = column.heightMap[lz * 32 + lx];
  int32_t h2 = h;
  bool changedPath = false;
  if (!IsLightPassing(newId)) {
    if (y >= h) {
      h2 = y + 1;
      changedPath = true;
    }
  } else if (y + 1 == h) {
    // The top blocker went: scan down for the next one.
    h2 = 0;
    for (int32_t yy = y - 1; yy >= 0; --yy) {
      const VoxelGrid32* g = column.sections[yy >> 5].grid.get();
      if (g && !IsLightPassing(g->Get(lx, yy & 31, lz))) {
        h2 = yy + 1;
        break;
      }
    }
    changedPath = true;
  }
  if (changedPath) {
    column.heightMap[lz * 32 + lx] = static_cast<uint8_t>(h2);
    if (h2 != h) {
      RelightBox(x - 8, y - 8, z - 8, x + 8, y + 8, z + 8);
      return;
    }
  }
  // Height map unchanged: relight only when the sky can reach the block.
  const int32_t cx = ColumnOf(x), cz = ColumnOf(z);
  for (int dz = -7; dz <= 7; ++dz) {
    for (int dx = -7; dx <= 7; ++dx) {
      const int r = std::max(std::abs(dx), std::abs(dz));
      // Seven steps of sky reach are shared between sideways and upward distance: a column 3 cells
      // away counts if its height is at most y + 4. If none qualifies, nothing is queued.
      if (HeightMapAt(x + dx, z + dz, column, cx, cz) <= y + 7 - r) {
        RelightBox(x - 8, y - 8, z - 8, x + 8, y + 8, z + 8);
        return;
      }
    }
  }
}

}  // namespace game
