#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

struct DungeonPlan;
struct TerrainGenerator;
struct VoxelGrid32;

// The shape of the corridor at path cell i, from its neighbours on the path.
enum class PathCellShape : uint8_t { AlongX = 0, AlongZ = 1, Turn = 2 };
PathCellShape ClassifyPathCell(const DungeonPlan& plan, std::size_t i);

// Writes the plan's blocks that fall into the column at (originX, originZ):
// shells, hollows, mine frames and rails, vaults, traps, room fittings,
// treasure bars, prop footprints, the gateway and the locked gate.
// surfaceHeights[z][x] is the column's terrain height table.
void StampDungeon(const TerrainGenerator& gen, const DungeonPlan& plan, int32_t originX, int32_t originZ,
                  VoxelGrid32* sections[6], const int32_t surfaceHeights[32][32]);

// The block of a shell's wall cell: the wall stone, its second stone, a
// mine's ore or a sunken dungeon's coral, by a hash of the cell.
uint8_t DungeonWallPick(const DungeonPlan& plan, int32_t x, int32_t y, int32_t z);

}  // namespace game
