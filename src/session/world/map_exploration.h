#pragma once

#include <cstdint>

namespace game {

struct World;
struct WorldMap;

// The explored map grows around the hero: every tenth of a second one pass
// walks the loaded columns in rings of growing distance, out to the view
// distance, and gives the first two without a tile theirs.
inline constexpr float kMapPassSeconds = 0.1f;
inline constexpr int32_t kMapTilesPerPass = 2;

// One pass around column (cx, cz); returns the tiles it made.
int32_t ExploreMapAround(WorldMap& map, const World& world, int32_t cx, int32_t cz, int32_t reach);

// Counts `countdown` down by a sixtieth of a second (one update) and runs a
// pass around the hero's column when it reaches zero.
void StepMapExploration(float& countdown, WorldMap& map, const World& world, float heroX, float heroZ);

}  // namespace game
