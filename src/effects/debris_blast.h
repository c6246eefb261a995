#pragma once

// The explosion of the debris system's bombs: the game's one crater,
// throwing its fragments into the debris. It hurts nobody and sends
// nothing; the caller deals the damage and tells the LAN peers.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;
class IRenderDevice;
struct DebrisSystem;

// `Explode` of creatures/explosions.h around (x, y, z) with the fragments
// flying in `debris`. The number of blocks removed from loaded columns.
int32_t Explode(World& world, IRenderDevice* device, DebrisSystem& debris, float x, float y, float z, float radius);

}  // namespace game
