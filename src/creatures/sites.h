#pragma once

// Buildings with their own creatures: a camp's garrison, a guard post's
// guards or the villagers of a house. They are made when a player comes
// near the building, stay bound to it, are forgotten when every player has
// gone far away, and a building whose creatures were all killed stays
// empty for ten minutes even if the players leave and come back.

#include <cstdint>
#include <functional>
#include <vector>

#include "worldgen/structure_hooks.h"

namespace game {

struct SiteRecord {
  uint64_t key = 0;  // the placement's; the siteKey of its creatures
  float x = 0.0f;    // centre of the footprint
  float y = 0.0f;    // the placement's base height
  float z = 0.0f;
  uint8_t cleared = 0;  // every creature of the site has been killed
  float clearedTime = 0.0f;
};

// The placements whose footprint meets the square of half side `half`
// around block column (x, z), appended to `out`.
using StructuresNearFn = std::function<void(int32_t x, int32_t z, int32_t half, std::vector<SettlementPlacement>& out)>;

struct CreatureSites {
  std::vector<SiteRecord> records;
  std::vector<SettlementPlacement> scratch;  // refilled at every pass
  StructuresNearFn structuresNear;           // empty: no building is ever populated
};

// How close a player keeps a site, and how long a cleared one stays empty.
inline constexpr float kSiteKeepDistanceSq = 14400.0f;
inline constexpr float kSiteClearedSeconds = 600.0f;
inline constexpr int32_t kSiteReach = 72;
inline constexpr float kSitePassSeconds = 1.5f;

}  // namespace game
