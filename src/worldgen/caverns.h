#pragma once

#include <cstdint>

#include "world/terrain_names.h"

namespace game {

struct TerrainGenerator;
struct ColumnSample;

// One large cavern; at most one stands in each 112 x 112 cell.
struct CavernSite {
  int32_t x = 0, y = 0, z = 0;
  float rx = 0, ry = 0, rz = 0;
  int32_t floor = 0;
  uint8_t kind = 0;
  uint32_t hash = 0;
  uint8_t entrance = 0;
  int32_t entranceX = 0, entranceZ = 0;
  float entranceRadius = 0;
};

struct CavernCacheEntry {
  bool found = false;
  CavernSite site;
};

constexpr int kCavernCell = 112;

// The cavern of a 112-block cell; false when the cell has none.
bool CavernAt(TerrainGenerator& gen, int32_t cellX, int32_t cellZ, CavernSite& out);

// The caverns a column can reach, with the 6 x 6 cell results around it.
struct ColumnCaverns {
  int32_t cellX0 = 0, cellZ0 = 0;  // cell of index [0][0]
  bool found[6][6] = {};
  CavernSite cells[6][6];
  CavernSite list[36];
  int count = 0;
};

void GatherColumnCaverns(TerrainGenerator& gen, int32_t originX, int32_t originZ, ColumnCaverns& out);

// Cave context of one block column.
struct CaveContext {
  const CavernSite* cavern[4] = {};
  int32_t lo[4] = {}, hi[4] = {};
  int count = 0;
  bool cold = false, lush = false, volcanic = false, far = false;
  float wobble = 0;
};

void BuildCaveContext(const uint8_t* perm, const ColumnCaverns& caverns, const ColumnSample& sample, int32_t X,
                      int32_t Z, bool far, CaveContext& out);

uint8_t CaveStratumAt(const CaveContext& context, int32_t y, bool& inCavern);

}  // namespace game
