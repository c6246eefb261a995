#pragma once

#include <cstdint>

namespace game {

struct TerrainGenerator;
struct ColumnSample;
struct VoxelGrid32;
struct GroundProbe;

// Coral never grows out of the sea: no coral cell lies above this height.
constexpr int32_t kCoralCeiling = 63;

// Coral reefs in warm shallow sea, then small wrecked boats in the sea and
// deep rivers, each drawn whole by every column it reaches.
void PlaceReefsAndWrecks(TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnSample* grid,
                         VoxelGrid32* sections[6]);

// The part of the reef of site (x, z) with site hash g that falls inside the
// column at (originX, originZ). The ground is the terrain's.
void PlaceCoralReef(VoxelGrid32* sections[6], const TerrainGenerator& gen, int32_t originX, int32_t originZ, int32_t x,
                    int32_t z, uint32_t g);

// The part of the wreck of site (x, z) inside the column; bit 0 of g turns
// the boat along x, bit 1 picks the colour of its coral.
void PlaceShipwreck(VoxelGrid32* sections[6], const TerrainGenerator& gen, int32_t originX, int32_t originZ, int32_t x,
                    int32_t z, uint8_t g);

// The same two placers on a ground of the caller's choosing.
void PlaceCoralReefOn(VoxelGrid32* sections[6], const GroundProbe& ground, int32_t originX, int32_t originZ, int32_t x,
                      int32_t z, uint32_t g);
void PlaceShipwreckOn(VoxelGrid32* sections[6], const GroundProbe& ground, int32_t originX, int32_t originZ, int32_t x,
                      int32_t z, uint8_t g);

}  // namespace game
