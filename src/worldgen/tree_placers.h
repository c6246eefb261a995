#pragma once

#include <cstdint>

#include "world/voxel_grid.h"

namespace game {

// The tree placers of the vegetation stage. Each draws one tree into the
// column's six sections from its base cell: x and z local to the column
// (possibly outside 0..31, for a tree whose base stands in a neighbour),
// y the ground block, the tree growing from y + 1. The roll is the hash of
// the base's world position; (ox, oz) is the column's world origin. Only the
// cells inside the column and within heights 0..191 are written, so calling
// a placer from every column the tree reaches draws the whole tree.

// Broadleaf trees.
void PlaceOakTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceBirchTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceMapleTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceOakTreeBranched(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                          int32_t oz);
void PlaceWideOakTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
// Any wood with any leaves; only the low eight bits of each block id count.
void PlaceSmallTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t trunkBlock,
                    uint8_t leafBlock, int32_t ox, int32_t oz);
void PlaceBushTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceDarkTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceCelestialTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                        int32_t oz);

// Large trees: a 2x2 trunk on x..x+1, z..z+1 (the mangrove keeps one).
void PlaceLargeOakTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                       int32_t oz);
void PlacePrimordialTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                         int32_t oz);
void PlaceJungleTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceMangroveTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox,
                       int32_t oz);

// Pines, acacias and leafless trees. The pine's height H is the caller's;
// snowy counts by its low eight bits.
void PlacePineTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t snowy, int32_t H);
void PlaceAcaciaTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, int32_t ox, int32_t oz);
void PlaceDeadPine(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll);
// block: the wood, e.g. wood, dark wood, pine wood or charred wood.
void PlaceBareTree(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll, uint8_t block);
void PlaceStump(VoxelGrid32* sections[6], int32_t x, int32_t y, int32_t z, uint32_t roll);

}  // namespace game
