#pragma once

// Blocks of the world drawn as small voxel models standing in their cell:
// stations, chests, campfires, lanterns, ladders, traps, stalactites and
// icicles, placed furniture, crops and rails. Each kind finds its model and
// its turn its own way: furniture by the item placed, crops by their growth
// phase, rails by the rails around them, ladders by the wall behind them,
// locked gates by the gates beside them, everything else by block id and
// the facing stored with it. All of them go in one model batch, each lit
// with the light of its cell.

#include <cstdint>
#include <vector>

#include "core/matrix4.h"
#include "core/vector.h"
#include "world/world.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;

// T(position) * Ry(facing * pi/2) * S(1/16); the whole byte counts.
Matrix4 ModelMatrixAt(const Vector3& position, uint8_t facing);

// Block models this far from the eye or farther draw at half resolution
// (a voxel is then about three pixels at 720 lines).
inline constexpr float kCoarseModelDistance = 40.0f;

// The near model blocks the terrain pass listed this frame; with an eye,
// those from kCoarseModelDistance out draw coarse.
void DrawBlockModels(ModelRegistry& registry, IRenderDevice* device, const std::vector<BlockEntity>& list,
                     const Vector3* eye = nullptr);

// A furniture item's model standing at block (x, y, z). A light of 0 or
// more is the block light (sky full); a negative light samples the cell.
// The session's placement preview pulses it.
void DrawPlacedModel(ModelRegistry& registry, IRenderDevice* device, uint16_t item, int32_t x, int32_t y, int32_t z,
                     uint8_t facing, float light);

}  // namespace game
