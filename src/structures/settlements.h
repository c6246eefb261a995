#pragma once

// Settlement cells: the world is cut into cells of 160 x 160 blocks, each
// holding the plots of a nearby city that begin in it, a village (a well
// with a ring of houses), one building chosen by weight, or nothing; and
// the queries over them.

#include <cstdint>
#include <memory>
#include <vector>

#include "structures/cities.h"
#include "worldgen/structure_hooks.h"

namespace game {

struct TerrainGenerator;

// The side of a settlement cell in blocks.
inline constexpr int32_t kSettlementCellSize = 160;

struct SettlementCell {
  // Appends the cell's placements to `out` (not cleared).
  static void Build(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, std::vector<SettlementPlacement>& out);
  // Appends the cell's placements, built and cached on the first ask.
  static void Get(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, std::vector<SettlementPlacement>& out);
  // The cached placements; the reference lasts until the next ask.
  static const std::vector<SettlementPlacement>& Cached(TerrainGenerator& gen, int32_t cellX, int32_t cellZ);

  // Whether block column (x, z) lies in its region's city or in a
  // placement of its own cell, grown by the margin.
  static bool IsInside(TerrainGenerator& gen, int32_t x, int32_t z, int32_t margin);
  // The test that keeps trees off settlements.
  static bool Near(TerrainGenerator& gen, int32_t x, int32_t z);
};

// Centres the placement's footprint on (cx, cz), checks the ground under
// it and sets its height; `tmpl` and `rotation` must be set.
bool FitBuildingFootprint(const TerrainGenerator& gen, SettlementPlacement& p, int32_t cx, int32_t cz);

// Appends the placements, city plots included, whose footprint (counted one
// block past its far edges) meets the square of half-side radius.
void StructuresInArea(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                      std::vector<SettlementPlacement>& out);

// Appends the merchant counters and bounty boards of the cities and
// villages around (x, z).
void SettlementCountersInColumn(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                                std::vector<CityService>& out);

}  // namespace game
