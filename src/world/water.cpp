/*
 * Spreads and dries up flowing water in bounded batches. Woken cells wait in a queue; each tick
 * takes the oldest, works out their level from the water above and beside them, and wakes the
 * neighbourhood of those that changed for a later tick. Water without an entry in state.levels is
 * a source; levels 1 to 7 count steps sideways, and 8 marks water fed from above.
 */
#include "world/water.h"

#include <algorithm>

#include "world/world.h"

namespace game {

void QueueWaterCell(WaterState& state, int32_t x, int32_t y, int32_t z) {
  const uint64_t key = MakeWaterCellKey(x, y, z);
  if (state.queued.insert(key).second) state.queue.push_back(key);
}

void WakeWaterAround(WaterState& state, int32_t x, int32_t y, int32_t z) {
  if (y == 192) {
    QueueWaterCell(state, x, 191, z);
    return;
  }
  if (y == -1) {
    QueueWaterCell(state, x, 0, z);
    return;
  }
  if (y < 0 || y > 191) return;
  QueueWaterCell(state, x, y, z);
  // The bounds matter because the key keeps only the low byte of y: -1 would be stored as 255.
  if (y >= 1) QueueWaterCell(state, x, y - 1, z);
  if (y <= 190) QueueWaterCell(state, x, y + 1, z);
  QueueWaterCell(state, x + 1, y, z);
  QueueWaterCell(state, x - 1, y, z);
  QueueWaterCell(state, x, y, z + 1);
  QueueWaterCell(state, x, y, z - 1);
}

namespace {

inline bool IsWashable(uint8_t b) {
  return b == block::kAir || (IsSmallPlant(b) && b != block::kKelp && b != block::kSeaGrass);
}

struct Tick {
  WaterState& state;
  World& world;
  std::vector<WaterChange>& changes;
  std::vector<SectionRef> remesh;

  bool HasLevel(int32_t x, int32_t y, int32_t z) const { return state.levels.count(MakeWaterCellKey(x, y, z)) != 0; }

  // Water rests on the cell below unless that is air, a washable plant or
  // flowing water; the bottom of the world holds everything.
  bool Supported(int32_t x, int32_t y, int32_t z) const {
    if (y == 0) return true;
    const uint8_t b = world.GetBlock(x, y - 1, z);
    if (IsWashable(b)) return false;
    if (b == block::kWater && HasLevel(x, y - 1, z)) return false;
    return true;
  }

  // The column must be loaded, since the pointer from ColumnAt is used untested; Examine checks
  // that first. For y = 70 the cell lies in section 2 at local height 6.
  void Write(int32_t x, int32_t y, int32_t z, uint8_t t) {
    world.edits.log.Set(x, static_cast<uint32_t>(y), z, t);
    const int32_t cx = ColumnOf(x), cz = ColumnOf(z);
    Column* column = world.ColumnAt(cx, cz);
    const int sy = y >> 5, lx = LocalOf(x), ly = y & 31, lz = LocalOf(z);
    SectionRecord& sec = column->sections[sy];
    uint8_t old = 0;
    bool write = true;
    if (!sec.grid) {
      // Clearing a cell of an all-air section changes nothing there.
      write = t != block::kAir;
      if (write) {
        sec.grid = std::make_unique<VoxelGrid32>();
        sec.grid->columnX = cx;
        sec.grid->sectionY = sy;
        sec.grid->columnZ = cz;
      }
    }
    if (write) {
      old = sec.grid->Get(lx, ly, lz);
      sec.grid->Set(lx, ly, lz, t);
      sec.emittersValid = 0;
      world.UpdateLightAfterEdit(*column, x, y, z, t);
      AppendSectionsShowingCell(remesh, x, y, z);
    }
    // The box reaches m + 1 blocks each way: if a level of 14 is the brightest emission, m is 13
    // and x runs from x - 14 to x + 14.
    if (world.lighting.enabled) {
      const int32_t m = std::max({world.lighting.emission[old].level - 1, world.lighting.emission[t].level - 1,
                                  world.BrightestLightNear(x, y, z)});
      if (m != -1) world.RelightBox(x - (m + 1), y - (m + 1), z - (m + 1), x + (m + 1), y + (m + 1), z + (m + 1));
    }
  }

  void Examine(uint64_t k) {
    const int32_t x = WaterKeyX(k), y = WaterKeyY(k), z = WaterKeyZ(k);
    if (!world.FindColumn(x, z)) return;  // dropped until woken again
    const uint8_t b = world.GetBlock(x, y, z);
    auto entry = state.levels.find(k);
    const bool hasEntry = entry != state.levels.end();
    bool isWater;
    // A source never changes by itself, so it wakes nobody.
    if (IsWaterHolding(b) && !hasEntry) return;  // still water
    if ((b == block::kKelp || b == block::kSeaGrass) && hasEntry) {
      state.levels.erase(entry);
      return;
    }
    if (b == block::kWater)
      isWater = true;
    else if (IsWashable(b))
      isWater = false;
    else {
      if (hasEntry) state.levels.erase(entry);
      return;
    }

    int target = -1;  // block to write, -1 for none
    int newLevel = -1;
    if (y <= 190 && IsWaterHolding(world.GetBlock(x, y + 1, z))) {
      newLevel = 8;
    } else {
      const int32_t nb[4][2] = {{x + 1, z}, {x - 1, z}, {x, z + 1}, {x, z - 1}};
      int sources = 0, candidate = 99;
      // A supported neighbour at level 3 offers 4; a source or a falling 8 offers 1. An
      // unsupported neighbour offers nothing, yet still counts if it is a source.
      for (const auto& n : nb) {
        if (!world.FindColumn(n[0], n[1])) continue;
        if (!IsWaterHolding(world.GetBlock(n[0], y, n[1]))) continue;
        auto ne = state.levels.find(MakeWaterCellKey(n[0], y, n[1]));
        const int lvl = ne == state.levels.end() ? 0 : ne->second;
        if (lvl == 0) ++sources;
        if (Supported(n[0], y, n[1])) candidate = std::min(candidate, (lvl == 8 || lvl == 0) ? 1 : lvl + 1);
      }
      // Two sources beside a supported cell make it a source too, hence the erased level.
      if (Supported(x, y, z) && sources >= 2) {
        if (hasEntry) state.levels.erase(entry);
        // A level 7 neighbour offers 8, which fails this test, so sideways flow ends at 7.
        target = block::kWater;
      } else if (candidate <= 7) {
        newLevel = candidate;
      } else {
        if (!hasEntry) return;
        state.levels.erase(entry);
        target = block::kAir;
      }
    }
    if (newLevel >= 0) {
      // Compared before the store below, which would overwrite the value entry points to.
      const bool changed = !hasEntry || entry->second != newLevel;
      state.levels[k] = static_cast<uint8_t>(newLevel);
      if (changed || !isWater)
        target = block::kWater;
      else
        return;  // stable: wakes nobody
    }
    // A level can change while the block stays water: nothing is written then, but the neighbours
    // must still be woken, as their levels derive from this one.
    if (b != target) {
      Write(x, y, z, static_cast<uint8_t>(target));
      changes.push_back({x, y, z, static_cast<uint8_t>(target)});
    }
    WakeWaterAround(state, x, y, z);
  }
};

}  // namespace

void WaterTick(WaterState& state, World& world, IMeshDevice* device, std::vector<WaterChange>& changes, float dt) {
  state.accumulator += dt;
  if (state.accumulator < kWaterTickSeconds) return;
  if (state.queue.empty()) {
    // Idle time is capped at one tick, so newly woken water moves on the next call.
    state.accumulator = std::min(state.accumulator, kWaterTickSeconds);
    return;
  }
  // Surplus time is dropped: a dt of 1.0 runs one batch, not four.
  state.accumulator = 0.0f;
  std::vector<uint64_t> batch;
  if (state.queue.size() > static_cast<size_t>(kWaterCellsPerTick)) {
    batch.assign(state.queue.begin(), state.queue.begin() + kWaterCellsPerTick);
    state.queue.erase(state.queue.begin(), state.queue.begin() + kWaterCellsPerTick);
  } else {
    batch.swap(state.queue);
  }
  // Keys leave the set before any cell is examined; otherwise a batch cell woken by its neighbour
  // could not be queued again and the change would be missed.
  for (uint64_t k : batch) state.queued.erase(k);

  Tick tick{state, world, changes, {}};
  for (uint64_t k : batch) tick.Examine(k);
  if (tick.remesh.empty()) return;
  // std::unique drops only adjacent duplicates, so sorting comes first; each section is then
  // remeshed once.
  std::sort(tick.remesh.begin(), tick.remesh.end(), [](const SectionRef& a, const SectionRef& b) {
    return a.column != b.column ? a.column < b.column : a.section < b.section;
  });
  tick.remesh.erase(std::unique(tick.remesh.begin(), tick.remesh.end()), tick.remesh.end());
  if (device) world.RemeshSections(tick.remesh, device);
}

}  // namespace game
