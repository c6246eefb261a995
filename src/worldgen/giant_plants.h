#pragma once

#include <cstdint>

#include "world/voxel_grid.h"

namespace game {

// The large plants that are not trees, drawn by the vegetation stage like the
// tree placers: base (x, y, z) with x, z local to the column (possibly
// outside it) and y the ground block; only cells inside the column and
// within heights 0..191 are written. Every choice comes from the roll or
// from hashes of world cells, so neighbouring columns draw the same plant.

// A clump of 3..5 bamboo stalks, 9..17 high, with leafy tops; stalks grow
// through shallow water. (ox, oz) is the column's world origin.
void PlaceBamboo(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);

// A mushroom tree: a stem of 7..11 (or a 2x2 stem of 12..16) under a blue or
// purple domed cap with a hanging rim.
void PlaceGiantMushroom(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll);

// A short primordial stem with a crown and eight drooping fronds.
void PlaceGiantFern(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll);

// A cone of `block` rising from the ground level itself, minH + 0..rangeH-1
// high, that may lean a little; rangeH must be at least 1. Ice spikes,
// crystal spires and void spikes.
void PlaceSpire(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t block, int32_t minH,
                int32_t rangeH);

// A straight column of `block`, minH + 0..5 high, one time in four 2x2, with
// capBlock on top unless it is 0.
void PlacePillar(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t block,
                 uint8_t capBlock, int32_t minH);

}  // namespace game
