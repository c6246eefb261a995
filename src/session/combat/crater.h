#pragma once

// The crater a gun's shot opens in the blocks it strikes. Chests,
// furniture, locked gates, water and air are never carved, so no container
// loses what it holds and no gate opens to a bullet.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;
class IMeshDevice;

// Blocks no blast removes.
bool KeptFromBlasts(uint8_t block);

// Carves every other block of the box reaching `radius` from the cell's
// centre on each axis (radius 1: the 3 x 3 x 3 cells around it). Returns
// how many blocks went.
int32_t CarveCrater(World& world, IMeshDevice& device, const Vector3i& cell, float radius);

}  // namespace game
