#pragma once

// Roads between the wells of villages and the gates of cities. The network
// is never stored whole: each 256-block road region works out, on first
// ask, the roads that touch it from the wells and gates in a wide window
// around it, so every generator finds the same roads on its own.

#include <cstdint>
#include <memory>
#include <vector>

namespace game {

struct TerrainGenerator;

// The side of a road region, and the window of wells and gates whose roads
// a region works out: from this far before its corner to this far after it.
inline constexpr int32_t kRoadRegionSize = 256;
inline constexpr int32_t kRoadNodesBefore = 1844;
inline constexpr int32_t kRoadNodesAfter = 2100;

struct RoadPoint {
  float x = 0.0f, z = 0.0f;
};

struct RoadPath {
  uint64_t pairKey = 0;           // the road's identity, from its two end nodes
  std::vector<RoadPoint> points;  // from the node with the smaller key to the other
  std::vector<float> distances;   // running length up to each point, from 0
  float length = 0.0f;
  int32_t minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // floor of the lowest, ceiling of the highest

  // The roads that touch road region (rx, rz), cached in the generator; the
  // reference lasts until a later call empties the cache.
  static const std::vector<std::shared_ptr<const RoadPath>>& ForRegion(TerrainGenerator& gen, int32_t rx, int32_t rz);
  // Whether a road of the block's region, whose box grown by boxMargin holds
  // the block, passes within `reach` of the block's middle.
  static bool PassesBlock(TerrainGenerator& gen, int32_t x, int32_t z, int32_t boxMargin, float reach);
  // Block column (x, z) lies within 3.5 blocks of a road of its region.
  static bool IsNear(TerrainGenerator& gen, int32_t x, int32_t z) { return PassesBlock(gen, x, z, 4, 3.5f); }
};

// The distance from (x, z) to the nearest segment of the road; 1e15 for a
// road of fewer than two points.
float DistanceToPolyline(const RoadPath& road, float x, float z);

// The point at distance s along the road (s clamped to 0 ..= length), and in
// `heading` the angle atan2(dx, dz) of its segment.
RoadPoint EvaluateCurve(const RoadPath& road, float& heading, float s);

}  // namespace game
