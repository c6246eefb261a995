#pragma once

// Cave carving: the passes that hollow the filled ground of a column into
// winding caves, cavern halls, tunnels between them, ravines, shafts up to
// daylight and the pools that settle in cavern floors.

#include <cstdint>

namespace game {

struct VoxelGrid32;
struct TerrainGenerator;
struct CavernSite;
struct ColumnCaverns;

// The 3-D cave noise of a column, taken every four blocks and interpolated
// in between. Points reach four blocks into the next column so the last
// cells of the column still have a far corner.
struct CaveLattice {
  static constexpr int kSide = 9;
  static constexpr int kMaxLayers = 25;
  int32_t top = 0;                              // k: the highest layer used for interpolation
  float points[kMaxLayers][kSide][kSide] = {};  // [y][z][x]

  // Interpolated value at local (x, z) and height y >= 0.
  float At(int32_t x, int32_t y, int32_t z) const;
};

// Fills the lattice for the column at (originX, originZ) whose surface
// heights are given.
void BuildCaveLattice(const uint8_t* perm, int32_t originX, int32_t originZ, const int32_t heights[32][32],
                      CaveLattice& out);

// A rock pillar left standing in a cavern hall.
struct CavernPillar {
  float x = 0, z = 0, radius = 0;
};

// The pillars of a cavern (none for void caverns); returns the count, at
// most four. Giant mushrooms read them too, so they never grow through one.
int CavernPillars(const CavernSite& cavern, CavernPillar out[4]);

// Everything the carving passes share for one column.
struct CaveCarveInput {
  const TerrainGenerator* gen = nullptr;
  int32_t originX = 0, originZ = 0;
  const ColumnCaverns* caverns = nullptr;
  const int32_t (*heights)[32] = nullptr;
  bool caves = true;  // the world's cave switch
  const CaveLattice* lattice = nullptr;
};

void CarveNoiseCaves(const CaveCarveInput& in, VoxelGrid32* sections[6]);
void CarveCavernInteriors(const CaveCarveInput& in, VoxelGrid32* sections[6]);
void CarveTunnels(const CaveCarveInput& in, VoxelGrid32* sections[6]);
void CarveRavines(const CaveCarveInput& in, VoxelGrid32* sections[6]);
void CarveEntranceShafts(const CaveCarveInput& in, VoxelGrid32* sections[6]);
void PourCavernPools(const CaveCarveInput& in, VoxelGrid32* sections[6]);

// All six passes in their order.
void CarveCaves(const TerrainGenerator& gen, int32_t originX, int32_t originZ, const ColumnCaverns& caverns,
                const int32_t heights[32][32], bool caves, VoxelGrid32* sections[6]);

// The floor height of a cavern at block column (X, Z), before the lowest
// bound of 3: the nominal floor made uneven by noise.
int32_t CavernFloorAt(const uint8_t* perm, const CavernSite& cavern, int32_t X, int32_t Z);

}  // namespace game
