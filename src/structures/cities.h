#pragma once

// Walled cities: at most one in every 2048-block region, with a well, a
// paved plaza, two avenues, walls with corner towers and two gates, and a
// grid of building plots around them.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/vector.h"
#include "worldgen/structure_hooks.h"

namespace game {

struct StructureTemplate;
struct TerrainGenerator;

// A piece of furniture that a settlement places: a merchant counter or a
// bounty board.
struct CityService {
  const char* kind = "";  // furniture id
  int32_t x = 0, y = 0, z = 0;
  uint8_t facing = 0;
  uint8_t width = 1, depth = 1, height = 1;
  uint8_t flag = 0;
  const char* stock = "";  // a merchant counter's goods, empty for the others
};

// Cities are planned one per square region of this many blocks.
inline constexpr int32_t kCityRegion = 2048;

struct CityPlan {
  int32_t x = 0, z = 0;  // centre
  int32_t y = 0;         // ground height of the whole city
  uint8_t climate = 2;   // base biome at the centre: 2, 6 or 9
  uint64_t idBase = 0;   // bit 63 set: every plot id is negative
  std::vector<SettlementPlacement> plots;
  std::vector<CityService> services;
  std::vector<Vector3i> guardPoints;
  int32_t towerX = 0, towerY = 0, towerZ = 0;
  uint8_t hasTower = 0;

  // The city of region (rx, rz), cached in the generator; empty when none.
  static std::shared_ptr<const CityPlan> Get(TerrainGenerator& gen, int32_t rx, int32_t rz);
  static std::shared_ptr<const CityPlan> Build(TerrainGenerator& gen, int32_t rx, int32_t rz);
};

// Appends a plot of the template centred on (city x + dx, city z + dz);
// false, appending nothing, without a template.
bool PlaceCityPlot(int32_t cityX, int32_t cityZ, int32_t cityY, CityPlan& city, uint32_t& counter,
                   const StructureTemplate* tmpl, int32_t dx, int32_t dz, uint8_t rotation);

// Appends every city whose centre lies within radius + 60 of (x, z) on both
// axes.
void CitiesNear(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                std::vector<std::shared_ptr<const CityPlan>>& out);

}  // namespace game
