#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game {

struct VoxelGrid32;

struct TerrainGenerator;
struct StructureTemplate;
struct StructurePlacement;

// Where the generator meets settlements, cities, roads and dungeons. The
// plans and the blocks they are made of belong to the structures code, which
// installs its stampers once at start-up; without them the world has no
// structures: every query answers "no" and the stamping stage leaves the
// column as it is.

// The structures code's own plans; the column generator only holds them.
struct DungeonPlan;
struct CityPlan;

struct DungeonBox {
  int32_t minX = 0, minY = 0, minZ = 0, maxX = 0, maxY = 0, maxZ = 0;
};

struct DungeonHandle {
  std::shared_ptr<const DungeonPlan> plan;
  DungeonBox box;
};

struct CityHandle {
  std::shared_ptr<const CityPlan> plan;
  int32_t x = 0, z = 0;  // centre
};

// One building plot of a settlement cell: a template set down with its
// footprint's minimum corner at (x, z) and its floor layer at height y.
struct SettlementPlacement {
  int32_t x = 0, z = 0;
  int32_t sizeX = 0, sizeZ = 0;  // the template's width and depth, swapped for odd rotations
  int32_t y = 0;
  const StructureTemplate* tmpl = nullptr;  // lives as long as the process
  uint8_t rotation = 0;                     // quarter turns, 0..3
  // Who the plot is: negative for the plots of a walled city, zero or more
  // for villages and single buildings. Every reader tells them apart by
  // the sign.
  int64_t id = 0;
};

// A merchant counter or bounty board of a settlement.
struct SettlementCounter {
  std::string kind;
  int32_t x = 0, y = 0, z = 0;
  uint8_t rotation = 0;  // low two bits: quarter turns
  uint8_t sizeX = 1, sizeZ = 1, sizeY = 1;
};

// What the structures code does for the column generator. Calls come from
// every generating thread at once, each with its own generator.
class StructureStampers {
 public:
  virtual ~StructureStampers() = default;
  // The dungeon of 1024-block cell (i, k); false when there is none.
  virtual bool DungeonForCell(TerrainGenerator& gen, int32_t i, int32_t k, DungeonHandle& out) = 0;
  virtual void StampDungeon(TerrainGenerator& gen, const DungeonHandle& dungeon, int32_t originX, int32_t originZ,
                            VoxelGrid32* sections[6], const int32_t heights[32][32]) = 0;
  // The city of 2048-block region (i, k); false when there is none.
  virtual bool CityForRegion(TerrainGenerator& gen, int32_t i, int32_t k, CityHandle& out) = 0;
  virtual void StampCityGrounds(const CityHandle& city, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                                const int32_t heights[32][32]) = 0;
  // Appends the placements of 160-block cell (i, k).
  virtual void BuildSettlementCell(TerrainGenerator& gen, int32_t i, int32_t k,
                                   std::vector<SettlementPlacement>& out) = 0;
  virtual void StampStructure(const SettlementPlacement& placement, int32_t originX, int32_t originZ,
                              VoxelGrid32* sections[6], const int32_t heights[32][32]) = 0;
  // Appends the counters whose base lies within radius + 1 of (x, z).
  virtual void CountersInColumn(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                                std::vector<SettlementCounter>& out) = 0;
  virtual void StampRoads(TerrainGenerator& gen, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                          const int32_t heights[32][32]) = 0;
  // The settlement and road questions of the surface stages, answered as
  // the free functions below describe.
  virtual bool IsInsideSettlement(TerrainGenerator& gen, int32_t x, int32_t z, int32_t margin) = 0;
  virtual bool NearSettlement(TerrainGenerator& gen, int32_t x, int32_t z) = 0;
  virtual bool IsNearRoad(TerrainGenerator& gen, int32_t x, int32_t z) = 0;
  virtual bool RoadPassesBlock(TerrainGenerator& gen, int32_t x, int32_t z, int32_t boxMargin, float reach) = 0;
  // The furniture objects of dungeon props and settlement counters that
  // stand in column (cx, cz) or near it; the world keeps those whose cell
  // lies in the column and holds a furniture block.
  virtual void FurnitureNearColumn(TerrainGenerator& gen, int32_t cx, int32_t cz,
                                   std::vector<StructurePlacement>& out) {
    (void)gen;
    (void)cx;
    (void)cz;
    (void)out;
  }
};

// Installs the structures code (null: none). Set before generation starts.
void SetStructureStampers(StructureStampers* stampers);

// A settlement cell's placements are built once per generator; the cache is
// emptied on a miss once it holds more than this many cells.
constexpr std::size_t kSettlementCellCacheLimit = 4096;

// The placements of 160-block settlement cell (i, k), built by the
// stampers on the first ask and kept in the generator's cache, which is
// emptied on a miss once it holds more than its limit. The reference lasts
// until the next call on the same generator.
const std::vector<SettlementPlacement>& SettlementCellPlacements(StructureStampers& stampers, TerrainGenerator& gen,
                                                                 int32_t i, int32_t k);

// True when (x, z) lies within `margin` of a settlement or city.
bool IsInsideSettlement(TerrainGenerator& gen, int32_t x, int32_t z, int32_t margin);

// True when (x, z) lies near the centre of its region's city or inside a
// settlement plot of its cell grown by 6 blocks.
bool NearSettlement(TerrainGenerator& gen, int32_t x, int32_t z);

// True when (x, z) lies on or right beside a road of its road region.
bool IsNearRoad(TerrainGenerator& gen, int32_t x, int32_t z);

// True when a road of the road region holding block (x, z), whose bounding
// box grown by boxMargin contains the block, passes within reach of the
// block's middle (x + 0.5, z + 0.5).
bool RoadPassesBlock(TerrainGenerator& gen, int32_t x, int32_t z, int32_t boxMargin, float reach);

// The installed stampers' furniture near column (cx, cz); none without them.
void StructureFurnitureNearColumn(TerrainGenerator& gen, int32_t cx, int32_t cz, std::vector<StructurePlacement>& out);

// Stamps dungeons, city grounds, settlement structures, counter markers and
// roads that reach the column, in that order, each over the one before;
// heights is the column's z-major 32 x 32 table of surface heights.
void StampColumnStructures(TerrainGenerator& gen, int32_t originX, int32_t originZ, VoxelGrid32* sections[6],
                           const int32_t heights[32][32]);

}  // namespace game
