#pragma once

// The crater of an explosion: every destructible block within a radius of a
// cell's centre turns to air and throws its fragments. It hurts nobody and
// sends nothing; the caller deals the damage and tells the LAN peers.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;
class IRenderDevice;
struct DebrisSystem;

// Whether an explosion leaves this block alone: air, water, chests,
// furniture and locked gates.
bool ExplosionKeeps(uint8_t block);

// Removes the blocks of the sphere (distance squared from the centre cell at
// most radius squared, heights 0..191, loaded columns only); two fragments
// from every third cell, the centre's always. Nothing without a device. The
// number of blocks removed.
int32_t Explode(World& world, IRenderDevice* device, DebrisSystem& debris, float x, float y, float z, float radius);

}  // namespace game
