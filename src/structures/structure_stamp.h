#pragma once

#include <cstdint>

#include "worldgen/structure_hooks.h"

namespace game {

struct CityPlan;

// Levels the ground of a block column to `base`: fills below with the
// ground's own fill, clears above, and tops it. Air, water, trunks and
// leaves count as no ground and become grass over dirt, or sand in a desert
// city.
void ApplyGroundRule(VoxelGrid32* sections[6], int32_t lx, int32_t lz, int32_t h, int32_t base, bool desertCity);

// One placed template into the column at (x0, z0): levelled, with an apron
// blended into the terrain, except city plots, which only write their
// template's blocks. heights[z][x] is the column's surface height table.
void StampStructure(const SettlementPlacement& p, int32_t x0, int32_t z0, VoxelGrid32* sections[6],
                    const int32_t heights[32][32]);

// A city's levelled square, plaza, avenues, walls, towers and gates.
void StampCityGrounds(const CityPlan& city, int32_t x0, int32_t z0, VoxelGrid32* sections[6],
                      const int32_t heights[32][32]);

}  // namespace game
