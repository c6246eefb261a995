/*
 * Three separate computations: where a new world starts, which heights a floating island spans
 * over a column, and which point lies at a distance along a route. The first samples terrain on
 * widening square rings, the second joins a table row with noise, and the third interpolates a
 * polyline. They share no mutable state.
 */
#include "worldgen/spawn.h"

#include <algorithm>
#include <cmath>

#include "worldgen/biomes.h"
#include "world/blocks.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"

namespace game {

// Rows are found by biome, so their order is free. A lower threshold lets islands cover more area,
// and bottomScale exceeds topScale in every row, so undersides hang deeper than tops rise.
const SkyIslandParams kSkyIslandParams[4] = {
    {kBiomeCloudHighlands,
     0.018f,
     0.3f,
     166.0f,
     6.0f,
     10.0f,
     55.0f,
     block::kGrass,
     block::kDirt,
     block::kStone,
     block::kAerolite,
     4,
     {0, 0, 0}},
    {kBiomeFloatingSkyIslands,
     0.01f,
     0.18f,
     130.0f,
     14.0f,
     16.0f,
     95.0f,
     block::kGrass,
     block::kDirt,
     block::kStone,
     block::kPureGraviton,
     3,
     {0, 0, 0}},
    {kBiomeVoidTearWastes,
     0.035f,
     0.42f,
     108.0f,
     10.0f,
     6.0f,
     40.0f,
     block::kVoidStone,
     block::kVoidStone,
     block::kVoidStone,
     block::kVoidMatter,
     2,
     {0, 0, 0}},
    {kBiomeWorldsEdge,
     0.022f,
     0.3f,
     118.0f,
     22.0f,
     10.0f,
     60.0f,
     block::kPaleGrass,
     block::kVoidStone,
     block::kVoidStone,
     block::kSolarPrism,
     2,
     {0, 0, 0}},
};

namespace {

// Pass 0 takes only plains and forest; pass 1 adds other land outside strong void. Height and
// dryness are required in both. On success the point is the block's centre, one above the ground:
// x = 16 at height 70 gives (16.5, 71, 16.5).
bool Accepts(const TerrainGenerator& gen, int pass, int32_t x, int32_t z, Vector3* out) {
  ColumnSample s;
  SampleTerrainColumn(s, gen, x, z);
  bool biomeOk = s.baseBiome == kBiomePlains || s.baseBiome == kBiomeForest;
  if (!biomeOk && pass == 1) biomeOk = s.baseBiome != kBiomeOcean && s.baseBiome != kBiomeRiver && s.voidMask <= 0.5f;
  if (!biomeOk || s.height < 67 || !(s.water < 0.05f)) return false;
  *out = Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(s.height + 1), static_cast<float>(z) + 0.5f};
  return true;
}

}  // namespace

Vector3 FindSpawnPoint(const TerrainGenerator& gen) {
  const GenerationSettings& S = *gen.settings;
  int32_t R = 6000;
  int passes = 1;
  if (!GenerationSettings::IsDefault(S)) {
    const float base = S.shape == kShapeIsland ? std::min(S.islandKm, S.edgeKm) : S.edgeKm;
    // Searches 60 percent of the way to the edge: a base of 2 km gives R = 1200. The lower clamp
    // ensures one full ring around the centre.
    R = std::clamp(static_cast<int32_t>(base * 1000.0f * 0.6f), 24, 6000);
    passes = 2;
  }
  Vector3 found;
  // The strict pass covers the whole radius first, so a distant forest wins over nearer land of
  // another biome.
  for (int pass = 0; pass < passes; ++pass) {
    for (int32_t r = 0; r <= R; r += 24) {
      if (r == 0) {
        if (Accepts(gen, pass, 16, 16, &found)) return found;
        continue;
      }
      for (int32_t dz = -r; dz <= r; dz += 24) {
        // The first and last rows are scanned fully, the others only at their two ends, so no
        // point is tried twice: r = 24 tries eight.
        if (dz == -r || dz == r) {
          for (int32_t dx = -r; dx <= r; dx += 24)
            if (Accepts(gen, pass, 16 + dx, 16 + dz, &found)) return found;
        } else {
          if (Accepts(gen, pass, 16 - r, 16 + dz, &found)) return found;
          if (Accepts(gen, pass, 16 + r, 16 + dz, &found)) return found;
        }
      }
    }
  }
  return Vector3{16.5f, 192.0f, 16.5f};
}

const SkyIslandParams* SkyIslandSpan(const uint8_t* perm, const ColumnSample& sample, int32_t x, int32_t z,
                                     int32_t* bottom, int32_t* top) {
  const SkyIslandParams* row = nullptr;
  for (const SkyIslandParams& p : kSkyIslandParams)
    if (p.biome == sample.biome) row = &p;
  if (!row) return nullptr;
  const float fx = static_cast<float>(x), fz = static_cast<float>(z);
  const float n = SimplexFbm2D(perm, row->frequency * fx + 4401.0f, row->frequency * fz - 1301.0f);
  // Fades the noise out where the biome is weak, so islands end before the biome does.
  const float m = n * SmoothStep(0.5f, 0.8f, sample.biomeStrength);
  if (m <= row->threshold) return nullptr;
  const float g = row->biome == kBiomeCloudHighlands ? 0.006f : 0.004f;
  const float h = SimplexNoise2D(perm, g * fx, g * fz);
  const float mid = row->baseHeight + row->heightAmplitude * h;
  // The excess over the threshold drives both faces, so rims are thin. Cloud highlands with m =
  // 0.55 and h = 0 have d = 0.25, giving top 168 and bottom 152.
  const float d = m - row->threshold;
  int32_t t = static_cast<int32_t>(mid + row->topScale * d);
  const int32_t b = static_cast<int32_t>(mid - row->bottomScale * d);
  // Drops the island where its underside is within four blocks of the ground; the outputs are then
  // left unwritten.
  if (b <= sample.height + 4) return nullptr;
  if (t > 189) t = 189;
  *bottom = b;
  *top = t;
  return row;
}

// Heading comes from atan2 of x over z, so 0 points along +z.
CurvePoint EvaluateCurve(const RouteCurve& curve, float* heading, float distance) {
  const std::vector<CurvePoint>& p = curve.points;
  if (p.empty()) return CurvePoint{};
  if (p.size() == 1) {
    *heading = 0.0f;
    return p[0];
  }
  const float d = std::min(curve.total, std::max(distance, 0.0f));
  const std::vector<float>& cum = curve.cumulative;
  // Finds the end point of the segment: cumulative {0, 10, 30} with d = 15 gives i = 2 and t =
  // 0.25. At d = 30 the search runs past the end, and the clamp below brings it back to the last
  // segment.
  std::size_t i = static_cast<std::size_t>(std::upper_bound(cum.begin(), cum.end(), d) - cum.begin());
  if (i == 0 || cum.empty()) i = 1;
  i = std::min(i, p.size() - 1);
  float t = 0.0f;
  if (i < cum.size()) {
    const float len = cum[i] - cum[i - 1];
    // A segment of almost no length keeps t at 0, which avoids dividing by nearly zero.
    if (len > 0.0001f) t = (d - cum[i - 1]) / len;
  }
  *heading = std::atan2(p[i].x - p[i - 1].x, p[i].z - p[i - 1].z);
  return CurvePoint{p[i - 1].x + (p[i].x - p[i - 1].x) * t, p[i - 1].z + (p[i].z - p[i - 1].z) * t};
}

}  // namespace game
