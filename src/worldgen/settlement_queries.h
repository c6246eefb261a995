#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;

// What the surface stages ask of towns and roads before they plant or pile
// anything at a block column. Until the settlement and road planners exist
// the world has neither, so both answer "no"; the planners fill these in
// (and the generator's caches with them).

// True when (x, z) lies in a city's heart or on a structure plot of its
// settlement cell, with a few blocks to spare.
bool NearSettlement(TerrainGenerator& gen, std::int32_t x, std::int32_t z);

// True when (x, z) lies on or right beside a road of its road region.
bool IsNearRoad(TerrainGenerator& gen, std::int32_t x, std::int32_t z);

}  // namespace game
