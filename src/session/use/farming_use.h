#pragma once

// A hoe tills the ground into farmland; a seed is planted on the soil its
// crop grows in (farmland, unless the crop names its own soils).

#include <cstdint>

#include "world/raycast.h"

namespace game {

struct FarmingData;
struct ItemDef;
struct SessionState;

// The hoe's square of `size` x `size` around the aimed cell.
void TillGround(SessionState& state, const FarmingData& farming, uint8_t size, const BlockRayHit& hit);

// One seed of the held item goes into the ground, or a message says why not.
void PlantSeed(SessionState& state, const FarmingData& farming, const ItemDef& seed, const BlockRayHit& hit,
               uint64_t nowSeconds);

}  // namespace game
