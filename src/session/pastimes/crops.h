#pragma once

// Two timers of the player actions, after the use key: the end of a timed
// food effect, and the periodic growth pass over every crop planted in the
// world. Crops grow by the wall clock, so a field left behind catches up
// when its column comes back; water near them, open sky (or a light under a
// roof) and rain decide how fast.

#include <cstdint>
#include <unordered_map>

#include "core/vector.h"

namespace game {

struct CropDef;
struct FarmingData;
struct FarmingRules;
struct SessionState;
struct World;

// How fast a crop grows now, as a share of its full pace (never below 0).
float CropGrowthRate(const FarmingRules& rules, const CropDef& crop, bool openSky, bool watered, int32_t blockLight);

// Nothing but air-like blocks and glass over the crop for 48 blocks.
bool CropHasOpenSky(const World& world, int32_t x, int32_t y, int32_t z);
// Water, kelp or sea grass within the reach of the rules, at the crop's
// level or one below.
bool CropNearWater(const World& world, int32_t x, int32_t y, int32_t z, int32_t radius);

// The block light of roofed crops that need light, from earlier passes.
// Measuring it floods a box of 29 blocks around the crop, so a pass measures
// only a few crops (the unmeasured first, then the oldest measurements);
// a crop whose light is still unknown waits for a later pass, and since
// growth counts the wall clock since the crop last grew, it loses nothing.
struct CropLight {
  uint8_t light = 0;
  uint32_t pass = 0;  // the pass that measured it
};
struct CropLightCache {
  std::unordered_map<uint64_t, CropLight> byCell;
  uint32_t pass = 0;
};

// One growth pass over the world's crops at wall-clock second `now`; `wet`
// when it rains.
void GrowCrops(World& world, const FarmingData& farming, bool wet, int64_t now, CropLightCache& lights);

// Once a frame.
void RunFoodAndCrops(SessionState& state);

// A left swing on a crop. A ripe one gives its produce and a few seeds
// (drawn from the session's generator) and, when it regrows, stays at its
// regrowth phase; an unripe one gives its seed back and goes; a cell whose
// crop is unknown simply clears. The cell's removal goes to the peers.
void HarvestCrop(SessionState& state, const Vector3i& cell);

}  // namespace game
