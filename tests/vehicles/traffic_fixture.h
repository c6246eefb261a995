/*
 * Answers the traffic code's map queries from plain lists that a test fills by hand. The queries
 * append to the caller's vector without clearing it. The two warming calls share one progress
 * table and spend the caller's budget, so a large area becomes ready over several calls. The road
 * builder fills in the distances and bounds that the region query later filters by.
 */
#pragma once

// A generated world's layout written out by hand for the traffic tests:
// wells, city towers, roads, rail runs and a terrain height, and a count of
// the settlement cells each area still needs before it is ready.

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "structures/roads.h"
#include "vehicles/traffic_map.h"

namespace vehicle_test {

struct FakeMap : game::TrafficMap {
  std::vector<game::Vector3> wells, towers;
  std::vector<std::shared_ptr<const game::RoadPath>> roads;
  std::vector<game::RailRun> runs;
  int32_t height = 60;
  uint32_t cellsPerArea = 0;  // what WarmArea has to build for each new area
  // Cells built so far, keyed by x, z and radius. Road regions use radius -1, so they don't share
  // a count with an area of zero or positive radius.
  std::map<std::tuple<int32_t, int32_t, int32_t>, uint32_t> built;
  int wellQueries = 0;

  // Tests a square, not a circle, and its edges count as inside.
  static bool Within(const game::Vector3& p, int32_t x, int32_t z, int32_t r) {
    return std::fabs(p.x - static_cast<float>(x)) <= static_cast<float>(r) &&
           std::fabs(p.z - static_cast<float>(z)) <= static_cast<float>(r);
  }
  void Wells(int32_t x, int32_t z, int32_t radius, std::vector<game::Vector3>& out) override {
    ++wellQueries;
    for (const game::Vector3& w : wells)
      if (Within(w, x, z, radius)) out.push_back(w);
  }
  void CityTowers(int32_t x, int32_t z, int32_t radius, std::vector<game::Vector3>& out) override {
    // Towers are found 60 blocks beyond the radius asked for: a radius of 100 still returns one
    // 160 blocks away.
    for (const game::Vector3& t : towers)
      if (Within(t, x, z, radius + 60)) out.push_back(t);
  }
  int32_t TerrainHeight(int32_t, int32_t) override { return height; }
  void RoadsInRegion(int32_t rx, int32_t rz, std::vector<std::shared_ptr<const game::RoadPath>>& out) override {
    for (const auto& road : roads) {
      // Regions are 256 blocks wide and bounds that overlap are enough. A road spanning x 250 to
      // 256 is in regions 0 and 1, while one starting at 256 is not in region 0.
      if (road->maxX >= rx * 256 && road->minX < (rx + 1) * 256 && road->maxZ >= rz * 256 &&
          road->minZ < (rz + 1) * 256)
        out.push_back(road);
    }
  }
  void RailRuns(int32_t x, int32_t z, int32_t radius, std::vector<game::RailRun>& out) override {
    // The direction of a run is ignored, so its length widens the search on all sides and a run
    // pointing away can be returned too.
    for (const game::RailRun& r : runs)
      if (std::abs(r.originX - x) <= radius + r.length && std::abs(r.originZ - z) <= radius + r.length)
        out.push_back(r);
  }
  bool WarmRoadRegion(int32_t rx, int32_t rz, uint32_t& budget) override { return WarmArea(rx, rz, -1, budget); }
  bool WarmArea(int32_t x, int32_t z, int32_t radius, uint32_t& budget) override {
    uint32_t& done = built[{x, z, radius}];
    while (done < cellsPerArea) {
      // Progress survives a failed call. With 5 cells needed and a budget of 3, the first call
      // returns false at 3 cells, and a second with 3 more returns true and leaves 1.
      if (budget == 0) return false;
      --budget;
      ++done;
    }
    return true;
  }
};

// A road along a polyline of (x, z) points.
inline std::shared_ptr<const game::RoadPath> Road(uint64_t id, std::vector<game::RoadPoint> points) {
  auto road = std::make_shared<game::RoadPath>();
  road->pairKey = id;
  road->points = std::move(points);
  float length = 0;
  // The bounds start inside out so that the first point sets them. A road without points keeps
  // them that way and matches no ordinary region.
  road->minX = road->minZ = 1 << 30;
  road->maxX = road->maxZ = -(1 << 30);
  for (std::size_t i = 0; i < road->points.size(); ++i) {
    if (i > 0) {
      const float dx = road->points[i].x - road->points[i - 1].x, dz = road->points[i].z - road->points[i - 1].z;
      length += std::sqrt(dx * dx + dz * dz);
    }
    // Distance from the start up to this point: (0,0), (3,4), (3,10) give 0, 5, 11.
    road->distances.push_back(length);
    road->minX = std::min(road->minX, static_cast<int32_t>(std::floor(road->points[i].x)));
    road->minZ = std::min(road->minZ, static_cast<int32_t>(std::floor(road->points[i].z)));
    road->maxX = std::max(road->maxX, static_cast<int32_t>(std::ceil(road->points[i].x)));
    road->maxZ = std::max(road->maxZ, static_cast<int32_t>(std::ceil(road->points[i].z)));
  }
  road->length = length;
  return road;
}

}  // namespace vehicle_test
