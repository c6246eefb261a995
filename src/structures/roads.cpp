/*
 * Works out the roads between village wells and city gates. A region asked for the first time
 * collects the nodes of a wide window, lets each node near it pick up to two partners, and has
 * each pair's line laid and walked over the terrain. A pair's ends are put in key order before
 * anything is computed, so regions that share a road arrive at the same line. Finished roads,
 * refused pairs and region lists are kept in the generator's caches. EvaluateCurve needs the
 * running lengths that the terrain walk fills in.
 */
#include "structures/roads.h"

#include <algorithm>
#include <cmath>

#include "structures/cities.h"
#include "structures/settlements.h"
#include "structures/structure_caches.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"
#include "core/vector_math.h"

namespace game {

namespace {

constexpr int32_t kRoadRegion = kRoadRegionSize;

struct RoadNode {
  float x = 0.0f, z = 0.0f;
  float dirX = 0.0f, dirZ = 0.0f;  // the way a road must leave: (0, 0) for a well
  // Puts the two ends of a pair in order and breaks ties in distance, so neither depends on how
  // the nodes were collected.
  uint64_t key = 0;
  uint64_t group = 0;  // nodes of one group are never joined
  bool HasDir() const { return dirX != 0.0f || dirZ != 0.0f; }
};

// Reused by the thread from region to region.
thread_local std::vector<RoadNode> tNodes;
thread_local std::vector<std::shared_ptr<const CityPlan>> tRoadCities;

bool InWindow(float x, float z, int32_t lo0, int32_t hi0, int32_t lo1, int32_t hi1) {
  return x >= static_cast<float>(lo0) && x <= static_cast<float>(hi0) && z >= static_cast<float>(lo1) &&
         z <= static_cast<float>(hi1);
}

void CollectNodes(TerrainGenerator& gen, int32_t x0, int32_t z0) {
  tNodes.clear();
  const int32_t lo = -kRoadNodesBefore, hi = kRoadNodesAfter;
  for (int32_t cz = FloorDiv(z0 + lo, 160); cz <= FloorDiv(z0 + hi, 160); ++cz) {
    for (int32_t cx = FloorDiv(x0 + lo, 160); cx <= FloorDiv(x0 + hi, 160); ++cx) {
      for (const SettlementPlacement& p : SettlementCell::Cached(gen, cx, cz)) {
        if (p.id < 0 || p.tmpl->id != "well") continue;
        RoadNode n;
        n.x = static_cast<float>(p.x) + 0.5f * static_cast<float>(p.sizeX);
        n.z = static_cast<float>(p.z) + 0.5f * static_cast<float>(p.sizeZ);
        n.key = n.group = MakeColumnKey(p.x, p.z);
        if (InWindow(n.x, n.z, x0 + lo, x0 + hi, z0 + lo, z0 + hi)) tNodes.push_back(n);
      }
    }
  }
  tRoadCities.clear();
  CitiesNear(gen, (x0 + lo + x0 + hi) >> 1, (z0 + lo + z0 + hi) >> 1, 1972, tRoadCities);
  for (const auto& city : tRoadCities) {
    // One gate on each z side. 53 lies one block outside the 52 that RoadFitsTerrain refuses, so a
    // road may start there.
    for (int32_t k = -1; k <= 1; k += 2) {
      RoadNode n;
      n.x = static_cast<float>(city->x) + 0.5f;
      n.z = static_cast<float>(city->z + 53 * k) + 0.5f;
      n.dirZ = static_cast<float>(k);
      // The flipped high bit sets a gate's key apart from that of a well at the same coordinates.
      n.key = 0x4000000000000000ull ^ MakeColumnKey(city->x, city->z + 53 * k);
      n.group = 0xC17C17C17ull ^ city->idBase;
      if (InWindow(n.x, n.z, x0 + lo, x0 + hi, z0 + lo, z0 + hi)) tNodes.push_back(n);
    }
  }
}

// A gate only joins nodes on its own side of the city.
bool GateAllows(const RoadNode& from, const RoadNode& to) {
  if (!from.HasDir()) return true;
  const float vx = to.x - from.x, vz = to.z - from.z;
  // Asks for an angle under about 72.5 degrees from the gate's direction. With dir (0, 1), a node
  // at offset (300, 100) passes, 100 against 95, and one at (300, 90) fails, 90 against 94.
  return from.dirX * vx + from.dirZ * vz > 0.3f * std::sqrt(vx * vx + vz * vz);
}

// The meandering polyline from P to Q; false when the ends are too close.
bool LayPolyline(const TerrainGenerator& gen, const RoadNode& P, const RoadNode& Q, uint64_t pairKey,
                 std::vector<RoadPoint>& points) {
  points.clear();
  points.push_back({P.x, P.z});
  RoadPoint start{P.x, P.z};
  if (P.HasDir()) {
    start = {P.x + 16.0f * P.dirX, P.z + 16.0f * P.dirZ};
    points.push_back(start);
  }
  RoadPoint end{Q.x, Q.z};
  if (Q.HasDir()) end = {Q.x + 16.0f * Q.dirX, Q.z + 16.0f * Q.dirZ};
  const float dx = end.x - start.x, dz = end.z - start.z;
  const float L = std::sqrt(dx * dx + dz * dz);
  if (L < 8.0f) return false;
  // Steps of at most 8 blocks: L = 100 gives 13 steps of 7.7. Two is the least, so that at least
  // one point can leave the straight line.
  const int32_t n = std::max(static_cast<int32_t>(std::ceil(L / 8.0f)), 2);
  // The sideways swing grows with the length, 8 blocks at L = 100, and stops growing at 16 from L
  // = 200.
  const float a = std::min(0.08f * L, 16.0f);
  const float f = static_cast<float>(pairKey & 0xFFFu) * 0.731f;
  const float nx = -dz / L, nz = dx / L;
  for (int32_t i = 1; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // The sine is 0 at both ends, so the swing fades out and the line meets start and end; f,
    // taken from the pair's key, shifts the noise so that roads don't all bend alike.
    const float off = SimplexNoise2D(gen.perm, L * t / 110.0f + f, 0.37f * f + 11.0f) * std::sin(kPi * t) * a;
    points.push_back({start.x + t * dx + nx * off, start.z + t * dz + nz * off});
  }
  points.push_back(end);
  if (Q.HasDir()) points.push_back({Q.x, Q.z});
  return true;
}

// Walks the polyline over the terrain: no road through a city, the
// infernal core or the world's edge, over more than 40 blocks of water in
// one go, or up a step of more than 6 blocks.
bool RoadFitsTerrain(TerrainGenerator& gen, RoadPath& road) {
  float minX = road.points[0].x, maxX = minX, minZ = road.points[0].z, maxZ = minZ;
  for (const RoadPoint& p : road.points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  std::vector<std::shared_ptr<const CityPlan>> cities;
  CitiesNear(gen, static_cast<int32_t>((minX + maxX) / 2.0f), static_cast<int32_t>((minZ + maxZ) / 2.0f),
             static_cast<int32_t>(std::max(maxX - minX, maxZ - minZ) / 2.0f) + 8, cities);
  float run = 0.0f, bridge = 0.0f;
  bool hasLand = false;
  int32_t lastLand = 0;
  ColumnSample s;
  for (std::size_t i = 0; i < road.points.size(); ++i) {
    const RoadPoint& p = road.points[i];
    const float segment = i == 0 ? 0.0f : std::hypot(p.x - road.points[i - 1].x, p.z - road.points[i - 1].z);
    run += segment;
    road.distances.push_back(run);
    const int32_t bx = static_cast<int32_t>(std::floor(p.x)), bz = static_cast<int32_t>(std::floor(p.z));
    for (const auto& city : cities)
      if (std::abs(bx - city->x) <= 52 && std::abs(bz - city->z) <= 52) return false;
    SampleTerrainColumn(s, gen, bx, bz);
    if (s.lavaMask > 0.05f || s.voidMask > 0.05f) return false;
    if (s.height <= 64 || s.water > 0.5f) {
      // Adds the stretch leading to this wet point. With points 8 apart, five wet ones in a row
      // reach 40 and pass, the sixth makes 48 and refuses the road.
      bridge += segment;
      if (bridge > 40.0f) return false;
      // Forgets the last land height, so the two shores of a bridge may differ by more than 6.
      hasLand = false;
    } else {
      if (hasLand && std::abs(s.height - lastLand) > 6) return false;
      bridge = 0.0f;
      hasLand = true;
      lastLand = s.height;
    }
  }
  road.length = run;
  road.minX = static_cast<int32_t>(std::floor(minX));
  road.minZ = static_cast<int32_t>(std::floor(minZ));
  road.maxX = static_cast<int32_t>(std::ceil(maxX));
  road.maxZ = static_cast<int32_t>(std::ceil(maxZ));
  return true;
}

// Orders the ends by key first, because the pair key isn't symmetric: whichever node asks, the
// same pair finds the same cache entry and the same line.
std::shared_ptr<const RoadPath> RoadBetween(TerrainGenerator& gen, const RoadNode& A, const RoadNode& B) {
  const bool aFirst = A.key <= B.key;
  const RoadNode& P = aFirst ? A : B;
  const RoadNode& Q = aFirst ? B : A;
  const uint64_t pairKey = (P.key * 0x9E3779B97F4A7C15ull) ^ Q.key;
  auto& pairs = CachesOf(gen).roadPairs;
  // May return null, the mark of a pair refused earlier; storing those too spares a second walk
  // over the terrain.
  if (auto it = pairs.find(pairKey); it != pairs.end()) return it->second;
  std::shared_ptr<RoadPath> road;
  if (GateAllows(P, Q) && GateAllows(Q, P)) {
    road = std::make_shared<RoadPath>();
    road->pairKey = pairKey;
    if (!LayPolyline(gen, P, Q, pairKey, road->points) || !RoadFitsTerrain(gen, *road)) road.reset();
  }
  CachesOf(gen).roadPairs.emplace(pairKey, road);
  return road;
}

void RoadsOfRegion(TerrainGenerator& gen, int32_t x0, int32_t z0, std::vector<std::shared_ptr<const RoadPath>>& out) {
  CollectNodes(gen, x0, z0);
  const std::vector<RoadNode>& nodes = tNodes;
  struct Candidate {
    float d2;
    uint32_t index;
  };
  std::vector<Candidate> candidates;
  for (const RoadNode& A : nodes) {
    // Only nodes within 944 blocks of the region choose partners. A partner lies less than 900
    // away, and 944 + 900 = 1844 is how far the collected window reaches, so each chooser sees its
    // full set of neighbours.
    if (!InWindow(A.x, A.z, x0 - 944, x0 + 1200, z0 - 944, z0 + 1200)) continue;
    candidates.clear();
    for (uint32_t b = 0; b < nodes.size(); ++b) {
      const RoadNode& B = nodes[b];
      if (B.group == A.group) continue;
      const float dx = B.x - A.x, dz = B.z - A.z;
      const float d2 = dx * dx + dz * dz;
      if (d2 < 810000.0f) candidates.push_back({d2, b});
    }
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& p, const Candidate& q) {
      if (p.d2 != q.d2) return p.d2 < q.d2;
      return nodes[p.index].key < nodes[q.index].key;
    });
    if (candidates.size() > 6) candidates.resize(6);
    int found = 0;
    float u1x = 0.0f, u1z = 0.0f;
    for (const Candidate& c : candidates) {
      const RoadNode& B = nodes[c.index];
      const float len = std::sqrt(c.d2);
      const float ux = (B.x - A.x) / len, uz = (B.z - A.z) / len;
      if (found > 0) {
        // A second road is shorter and leaves at least 60 degrees away.
        if (len > 675.0f) break;
        if (ux * u1x + uz * u1z > 0.5f) continue;
      }
      std::shared_ptr<const RoadPath> road = RoadBetween(gen, A, B);
      if (!road) continue;
      const bool listed =
          std::any_of(out.begin(), out.end(), [&](const auto& r) { return r->pairKey == road->pairKey; });
      if (!listed && road->maxX >= x0 - 12 && road->minX <= x0 + 268 && road->maxZ >= z0 - 12 &&
          road->minZ <= z0 + 268) {
        out.push_back(road);
      }
      // Counts a road even when it doesn't touch this region. Were it skipped, A would pick other
      // partners here than in a neighbouring region, and the two would disagree on the roads.
      if (++found == 1) {
        u1x = ux;
        u1z = uz;
      } else {
        break;
      }
    }
  }
}

}  // namespace

const std::vector<std::shared_ptr<const RoadPath>>& RoadPath::ForRegion(TerrainGenerator& gen, int32_t rx, int32_t rz) {
  const uint64_t key = MakeColumnKey(rx, rz);
  StructureCaches& caches = CachesOf(gen);
  if (auto it = caches.roadRegions.find(key); it != caches.roadRegions.end()) return it->second;
  // Emptied whole before the new list is built; a road that someone still holds by shared_ptr
  // outlives this, but a reference returned earlier does not.
  if (caches.roadRegions.size() > kRoadRegionCacheLimit) caches.roadRegions.clear();
  if (caches.roadPairs.size() > kRoadPairCacheLimit) caches.roadPairs.clear();
  std::vector<std::shared_ptr<const RoadPath>> roads;
  if (gen.Settings().roads && !RegistryOf(gen).templates.empty()) {
    RoadsOfRegion(gen, rx * kRoadRegion, rz * kRoadRegion, roads);
  }
  return CachesOf(gen).roadRegions.emplace(key, std::move(roads)).first->second;
}

bool RoadPath::PassesBlock(TerrainGenerator& gen, int32_t x, int32_t z, int32_t boxMargin, float reach) {
  for (const auto& road : ForRegion(gen, FloorDiv(x, kRoadRegion), FloorDiv(z, kRoadRegion))) {
    // The cheap box test comes first. boxMargin should not be smaller than reach, or blocks that
    // lie within reach of a road are turned away; IsNear uses 4 for 3.5.
    if (x < road->minX - boxMargin || x > road->maxX + boxMargin || z < road->minZ - boxMargin ||
        z > road->maxZ + boxMargin) {
      continue;
    }
    if (DistanceToPolyline(*road, static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f) <= reach) return true;
  }
  return false;
}

float DistanceToPolyline(const RoadPath& road, float x, float z) {
  if (road.points.size() < 2) return 1.0e15f;
  float best = 0.0f;
  for (std::size_t i = 0; i + 1 < road.points.size(); ++i) {
    const RoadPoint& a = road.points[i];
    const RoadPoint& b = road.points[i + 1];
    const float ex = b.x - a.x, ez = b.z - a.z;
    const float e2 = ex * ex + ez * ez;
    float t = 0.0f;
    // Projects the point onto the segment, clamped to its ends; a segment of no length keeps t =
    // 0, which avoids dividing by zero.
    if (e2 > 1e-6f) t = std::clamp(((x - a.x) * ex + (z - a.z) * ez) / e2, 0.0f, 1.0f);
    const float px = a.x + t * ex - x, pz = a.z + t * ez - z;
    const float d2 = px * px + pz * pz;
    if (i == 0 || d2 < best) best = d2;
  }
  return std::sqrt(best);
}

RoadPoint EvaluateCurve(const RoadPath& road, float& heading, float s) {
  if (road.points.empty()) return {};
  if (road.points.size() == 1) {
    heading = 0.0f;
    return road.points[0];
  }
  s = std::clamp(s, 0.0f, road.length);
  // Searches the inner points only, so i stays between 1 and the last index. With distances 0, 8,
  // 16, 24, s = 10 finds 16, so i = 2 and t = 0.25; s = 24 finds nothing greater and takes the
  // last segment.
  const auto it = std::upper_bound(road.distances.begin() + 1, road.distances.end() - 1, s);
  const std::size_t i = static_cast<std::size_t>(it - road.distances.begin());
  const RoadPoint& a = road.points[i - 1];
  const RoadPoint& b = road.points[i];
  const float span = road.distances[i] - road.distances[i - 1];
  const float t = span > 0.0001f ? (s - road.distances[i - 1]) / span : 0.0f;
  heading = std::atan2(b.x - a.x, b.z - a.z);
  return {a.x + t * (b.x - a.x), a.z + t * (b.z - a.z)};
}

}  // namespace game
