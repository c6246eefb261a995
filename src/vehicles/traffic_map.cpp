/*
 * Answers the traffic's questions about wells, towers, roads, rails and ground height straight
 * from the terrain generator. The list queries append to the caller's vector and leave alone what
 * it already holds. The two warm-up methods build settlement cells in instalments, so that a long
 * layout can be spread over several calls.
 */
#include "vehicles/traffic_map.h"

#include "structures/cities.h"
#include "structures/dungeon_plan.h"
#include "structures/roads.h"
#include "structures/settlements.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/terrain.h"

namespace game {

void GeneratedTrafficMap::Wells(int32_t x, int32_t z, int32_t radius, std::vector<Vector3>& out) {
  std::vector<SettlementPlacement> placements;
  StructuresInArea(gen_, x, z, radius, placements);
  for (const SettlementPlacement& p : placements) {
    if (p.tmpl == nullptr || p.tmpl->id != "well" || p.id < 0) continue;
    out.push_back(Vector3{static_cast<float>(p.x) + static_cast<float>(p.sizeX) / 2.0f, static_cast<float>(p.y),
                          static_cast<float>(p.z) + static_cast<float>(p.sizeZ) / 2.0f});
  }
}

void GeneratedTrafficMap::CityTowers(int32_t x, int32_t z, int32_t radius, std::vector<Vector3>& out) {
  std::vector<std::shared_ptr<const CityPlan>> cities;
  CitiesNear(gen_, x, z, radius, cities);
  for (const std::shared_ptr<const CityPlan>& city : cities) {
    if (city == nullptr || !city->hasTower) continue;
    // Half a block moves the point from the block's corner to its middle: a tower at x 10 gives
    // 10.5. The height is taken unchanged.
    out.push_back(Vector3{static_cast<float>(city->towerX) + 0.5f, static_cast<float>(city->towerY),
                          static_cast<float>(city->towerZ) + 0.5f});
  }
}

int32_t GeneratedTrafficMap::TerrainHeight(int32_t x, int32_t z) {
  ColumnSample sample;
  SampleTerrainColumn(sample, gen_, x, z);
  return sample.height;
}

void GeneratedTrafficMap::RoadsInRegion(int32_t rx, int32_t rz, std::vector<std::shared_ptr<const RoadPath>>& out) {
  const std::vector<std::shared_ptr<const RoadPath>>& roads = RoadPath::ForRegion(gen_, rx, rz);
  out.insert(out.end(), roads.begin(), roads.end());
}

void GeneratedTrafficMap::RailRuns(int32_t x, int32_t z, int32_t radius, std::vector<RailRun>& out) {
  std::vector<std::shared_ptr<const DungeonPlan>> plans;
  DungeonPlansInRange(gen_, x, z, radius, plans);
  for (const std::shared_ptr<const DungeonPlan>& plan : plans) {
    if (plan == nullptr) continue;
    // Runs of a plan without a definition count as level 1.
    const int32_t level = plan->def != nullptr ? plan->def->level : 1;
    for (const DungeonRail& r : plan->rails) out.push_back(RailRun{r.x, r.y, r.z, r.dx, r.dz, r.length, r.dir, level});
  }
}

bool GeneratedTrafficMap::WarmArea(int32_t x, int32_t z, int32_t radius, uint32_t& budget) {
  constexpr int32_t kCell = kSettlementCellSize;
  for (int32_t cz = FloorDiv(z - radius, kCell); cz <= FloorDiv(z + radius, kCell); ++cz) {
    for (int32_t cx = FloorDiv(x - radius, kCell); cx <= FloorDiv(x + radius, kCell); ++cx) {
      // Only cells not yet cached use up budget, so a repeated call goes on where the last one
      // stopped. With five cells to build and a fresh budget of 2 each time, the calls return
      // false, false and true. A finished area gives true even with a budget of 0.
      if (gen_.settlementCells.count(MakeColumnKey(cx, cz)) != 0) continue;
      if (budget == 0) return false;
      SettlementCell::Cached(gen_, cx, cz);
      --budget;
    }
  }
  return true;
}

bool GeneratedTrafficMap::WarmRoadRegion(int32_t rx, int32_t rz, uint32_t& budget) {
  const int32_t half = (kRoadNodesBefore + kRoadNodesAfter) / 2;
  // WarmArea wants a middle and a half-side: the middle minus half is the low edge,
  // kRoadNodesBefore ahead of the region's origin.
  return WarmArea(rx * kRoadRegionSize - kRoadNodesBefore + half, rz * kRoadRegionSize - kRoadNodesBefore + half, half,
                  budget);
}

}  // namespace game
