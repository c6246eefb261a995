#pragma once

#include <cstdint>
#include <vector>

#include "core/vector.h"

namespace game {

struct TerrainGenerator;
struct ColumnSample;

// Where a new world starts: the first plains or forest column (relaxed to
// any dry land on a second pass for unusual settings) on square rings
// around (16, 16), searched with the generator's current centre.
Vector3 FindSpawnPoint(const TerrainGenerator& gen);

// How one of the floating-island biomes builds its islands.
struct SkyIslandParams {
  uint32_t biome;
  float frequency;
  float threshold;
  float baseHeight;
  float heightAmplitude;
  float topScale;
  float bottomScale;
  uint8_t topBlock;
  uint8_t underBlock;
  uint8_t coreBlock;
  uint8_t oreBlock;
  uint8_t oreChance;  // percent
  uint8_t pad[3];
};
static_assert(sizeof(SkyIslandParams) == 36);

extern const SkyIslandParams kSkyIslandParams[4];

// The island over a column of a floating-island biome, or null when none
// passes over it; bottom and top are the heights it spans.
const SkyIslandParams* SkyIslandSpan(const uint8_t* perm, const ColumnSample& sample, int32_t x, int32_t z,
                                     int32_t* bottom, int32_t* top);

struct CurvePoint {
  float x = 0, z = 0;
};

// A route polyline with the length along it up to each point.
struct RouteCurve {
  std::vector<CurvePoint> points;
  std::vector<float> cumulative;
  float total = 0;
};

// The point at a distance along the route; heading gets the direction angle
// of its segment (unchanged when the route has no points).
CurvePoint EvaluateCurve(const RouteCurve& curve, float* heading, float distance);

}  // namespace game
