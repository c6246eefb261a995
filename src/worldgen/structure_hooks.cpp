/*
 * Connects terrain generation to a StructureStampers object registered through one atomic pointer.
 * Surface stages query it about settlements and roads, and StampColumnStructures uses it to write
 * structures into a column. The steps for dungeons, cities and settlements first visit the grid
 * cells whose content could reach the column, then test actual positions before stamping. Without
 * a registered object the queries answer false and nothing is stamped.
 */
#include "worldgen/structure_hooks.h"

#include <atomic>

#include "world/blocks.h"
#include "world/keys.h"
#include "worldgen/column_gen.h"
#include "worldgen/floor_div.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// Holds no ownership: nothing here deletes the object, so it must outlive every call that has
// loaded the pointer.
std::atomic<StructureStampers*> gStampers{nullptr};

// Reused by the thread from column to column; each step empties its own
// list first, so nothing of one column reaches the next.
thread_local std::vector<CityHandle> tCities;
thread_local std::vector<SettlementPlacement> tPlacements;
thread_local std::vector<SettlementCounter> tCounters;

// The 100-block margin bounds how far a dungeon may reach out of its 1024-block cell; columns
// farther away would not look that cell up.
void StampDungeons(StructureStampers& st, TerrainGenerator& gen, int32_t originX, int32_t originZ,
                   VoxelGrid32* sections[6], const int32_t heights[32][32]) {
  for (int32_t k = FloorDiv(originZ - 100, 1024); k <= FloorDiv(originZ + 132, 1024); ++k) {
    for (int32_t i = FloorDiv(originX - 100, 1024); i <= FloorDiv(originX + 132, 1024); ++i) {
      DungeonHandle d;
      if (!st.DungeonForCell(gen, i, k, d)) continue;
      // Inclusive overlap of two rectangles: for originX = 0, a box starting at x = 31 still
      // counts and one starting at 32 does not.
      if (originX <= d.box.maxX && d.box.minX <= originX + 31 && originZ <= d.box.maxZ && d.box.minZ <= originZ + 31)
        st.StampDungeon(gen, d, originX, originZ, sections, heights);
    }
  }
}

void StampCities(StructureStampers& st, TerrainGenerator& gen, int32_t originX, int32_t originZ,
                 VoxelGrid32* sections[6], const int32_t heights[32][32]) {
  tCities.clear();
  for (int32_t k = FloorDiv(originZ - 60, 2048); k <= FloorDiv(originZ + 92, 2048); ++k) {
    for (int32_t i = FloorDiv(originX - 60, 2048); i <= FloorDiv(originX + 92, 2048); ++i) {
      CityHandle city;
      if (!st.CityForRegion(gen, i, k, city)) continue;
      const int64_t dx = static_cast<int64_t>(city.x) - (originX + 16);
      const int64_t dz = static_cast<int64_t>(city.z) - (originZ + 16);
      // Measured from the column's middle, this is the same span as the region search: for originX
      // = 0, centres from -60 to 92. The 64-bit differences keep distant cities from overflowing.
      if (dx >= -76 && dx <= 76 && dz >= -76 && dz <= 76) tCities.push_back(std::move(city));
    }
  }
  for (const CityHandle& city : tCities) st.StampCityGrounds(city, originX, originZ, sections, heights);
}

void StampSettlements(StructureStampers& st, TerrainGenerator& gen, int32_t originX, int32_t originZ,
                      VoxelGrid32* sections[6], const int32_t heights[32][32]) {
  tPlacements.clear();
  for (int32_t k = FloorDiv(originZ - 6, 160); k <= FloorDiv(originZ + 38, 160); ++k) {
    for (int32_t i = FloorDiv(originX - 6, 160); i <= FloorDiv(originX + 38, 160); ++i) {
      const std::vector<SettlementPlacement>& cell = SettlementCellPlacements(st, gen, i, k);
      // Copied at once, because the next lookup may clear the cache and leave the reference
      // dangling.
      tPlacements.insert(tPlacements.end(), cell.begin(), cell.end());
    }
  }
  for (const SettlementPlacement& p : tPlacements) {
    // Widens each footprint by three blocks on every side, so structures just outside the column
    // are stamped too. The sums are 64-bit so that the added size cannot overflow.
    if (static_cast<int64_t>(p.x) - 3 <= originX + 32 && originX <= static_cast<int64_t>(p.x) + p.sizeX + 3 &&
        static_cast<int64_t>(p.z) - 3 <= originZ + 32 && originZ <= static_cast<int64_t>(p.z) + p.sizeZ + 3)
      st.StampStructure(p, originX, originZ, sections, heights);
  }
}

// Furniture blocks over the footprints of the counters, so the world knows
// where to set their objects when it finishes the column.
void MarkCounters(StructureStampers& st, TerrainGenerator& gen, int32_t originX, int32_t originZ,
                  VoxelGrid32* sections[6]) {
  tCounters.clear();
  st.CountersInColumn(gen, originX + 16, originZ + 16, 20, tCounters);
  for (const SettlementCounter& c : tCounters) {
    for (int32_t dy = 0; dy < c.sizeY; ++dy) {
      const int64_t y = static_cast<int64_t>(c.y) + dy;
      if (y < 0 || y > 191) continue;
      for (int32_t dz = 0; dz < c.sizeZ; ++dz) {
        for (int32_t dx = 0; dx < c.sizeX; ++dx) {
          int32_t ox = dx, oz = dz;
          // Quarter turns about the counter's own cell, so a turned footprint can extend to
          // negative offsets. Offset (2, 1) becomes (1, -2), (-2, -1) and (-1, 2) for rotations 1,
          // 2 and 3; the mask makes 5 count as 1.
          switch (c.rotation & 3) {
            case 1:
              ox = dz;
              oz = -dx;
              break;
            case 2:
              ox = -dx;
              oz = -dz;
              break;
            case 3:
              ox = -dz;
              oz = dx;
              break;
            default:
              break;
          }
          const int64_t lx = static_cast<int64_t>(c.x) + ox - originX;
          const int64_t lz = static_cast<int64_t>(c.z) + oz - originZ;
          // Clips block by block, so each column marks its own part of a counter that crosses the
          // border.
          if (lx < 0 || lx > 31 || lz < 0 || lz > 31) continue;
          GenColumn::SetBlock(sections, static_cast<int32_t>(lx), static_cast<int32_t>(y), static_cast<int32_t>(lz),
                              block::kFurniture);
        }
      }
    }
  }
}

}  // namespace

void SetStructureStampers(StructureStampers* stampers) { gStampers.store(stampers); }

// Builds a cell on first request and keeps it in the generator, even when it is empty. The
// reference is good only until a later call clears the map, and no lock guards that map here.
const std::vector<SettlementPlacement>& SettlementCellPlacements(StructureStampers& stampers, TerrainGenerator& gen,
                                                                 int32_t i, int32_t k) {
  const uint64_t key = MakeColumnKey(i, k);
  auto it = gen.settlementCells.find(key);
  if (it == gen.settlementCells.end()) {
    // Empties the whole cache instead of evicting single cells; dropped cells are simply built
    // again when asked for.
    if (gen.settlementCells.size() > kSettlementCellCacheLimit) gen.settlementCells.clear();
    std::vector<SettlementPlacement> cell;
    stampers.BuildSettlementCell(gen, i, k, cell);
    it = gen.settlementCells.emplace(key, std::move(cell)).first;
  }
  return it->second;
}

// Leaves out as it was when no object is registered.
void StructureFurnitureNearColumn(TerrainGenerator& gen, int32_t cx, int32_t cz, std::vector<StructurePlacement>& out) {
  if (StructureStampers* st = gStampers.load()) st->FurnitureNearColumn(gen, cx, cz, out);
}

bool IsInsideSettlement(TerrainGenerator& gen, int32_t x, int32_t z, int32_t margin) {
  // Loaded once into a local, so the null test and the call see the same object even if another
  // thread swaps it.
  StructureStampers* st = gStampers.load();
  return st && st->IsInsideSettlement(gen, x, z, margin);
}

bool NearSettlement(TerrainGenerator& gen, int32_t x, int32_t z) {
  StructureStampers* st = gStampers.load();
  return st && st->NearSettlement(gen, x, z);
}

bool IsNearRoad(TerrainGenerator& gen, int32_t x, int32_t z) {
  StructureStampers* st = gStampers.load();
  return st && st->IsNearRoad(gen, x, z);
}

bool RoadPassesBlock(TerrainGenerator& gen, int32_t x, int32_t z, int32_t boxMargin, float reach) {
  StructureStampers* st = gStampers.load();
  return st && st->RoadPassesBlock(gen, x, z, boxMargin, reach);
}

// Uses one loaded pointer for all steps, so a swap midway cannot mix two objects in a column. The
// heights are const, so each step gets the same values whatever blocks were stamped before it.
void StampColumnStructures(TerrainGenerator& gen, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                           const int32_t heights[32][32]) {
  StructureStampers* st = gStampers.load();
  if (!st) return;
  StampDungeons(*st, gen, originX, originZ, sections, heights);
  StampCities(*st, gen, originX, originZ, sections, heights);
  StampSettlements(*st, gen, originX, originZ, sections, heights);
  // Counters are marked after the structures and before the roads, and only when the generator
  // asks for markers.
  if (gen.structureMarkers) MarkCounters(*st, gen, originX, originZ, sections);
  st->StampRoads(gen, originX, originZ, sections, heights);
}

}  // namespace game
