#pragma once

#include <cstdint>

#include "world/voxel_grid.h"

namespace game {

// Plants of the vegetation stage that the column generator draws in place
// rather than through a placer. Each takes the spot's base (x, y, z), x and z
// local to the column (possibly outside it), y the ground block; the roll;
// and the column's world origin (ox, oz). Cells outside the column or outside
// heights 0..191 are dropped one by one, so a shape cut by the border or the
// top of the world is drawn in part.

// Desert cactus of 2..4 with up to two arms.
void DrawCactus(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Jungle trunk of 8..11 with a round crown and a ring of hanging leaves.
void DrawJungleTrunk(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Primordial trunk of 9..13 with a broad crown.
void DrawPrimordialTrunk(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                         int32_t oz);
// Oasis palm of 6..9 with a kinked trunk and drooping fronds.
void DrawPalm(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Blue-ice cone of 6..16 levels from the ground level up.
void DrawIceSpike(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Leaning slab of glass, 3 or 5 wide, with a pointed tip.
void DrawGlassShard(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Storm-rock spire rooted below the ground, sparked with glass.
void DrawStormSpire(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Basalt column with a magma top and ledges on its first two levels.
void DrawBasaltColumn(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Basalt mound with a sulfur rim, an open vent and a magma eye.
void DrawAshCone(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// 2x2 monolith of 12..20 on a void-stone foot, its top cut on a diagonal.
void DrawMonolith(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);

}  // namespace game
