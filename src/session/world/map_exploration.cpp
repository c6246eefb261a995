/*
 * Spreads map sampling over many updates: a countdown starts a pass, the pass skips columns that
 * already have a tile or are not loaded, and the next pass starts again from the hero's own
 * column.
 */
#include "session/world/map_exploration.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "persist/world_map.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

int32_t ExploreMapAround(WorldMap& map, const World& world, int32_t cx, int32_t cz, int32_t reach) {
  int32_t made = 0;
  for (int32_t ring = 0; ring <= reach; ++ring) {
    for (int32_t dz = -ring; dz <= ring; ++dz) {
      for (int32_t dx = -ring; dx <= ring; ++dx) {
        // Only the square's border is new in this ring: in ring 2 the offset (1, -2) is taken,
        // while (1, 1) was already seen in ring 1.
        if (std::max(std::abs(dx), std::abs(dz)) != ring) continue;
        const int32_t x = cx + dx, z = cz + dz;
        const uint64_t key = MakeColumnKey(x, z);
        if (map.tiles.count(key) != 0 || world.ColumnAt(x, z) == nullptr) continue;
        map.tiles.emplace(key, SampleTile(world, x, z));
        if (++made == kMapTilesPerPass) return made;
      }
    }
  }
  return made;
}

void StepMapExploration(float& countdown, WorldMap& map, const World& world, float heroX, float heroZ) {
  countdown -= 1.0f / 60.0f;
  if (countdown > 0.0f) return;
  const int32_t cx = ColumnOf(static_cast<int32_t>(std::floor(heroX)));
  const int32_t cz = ColumnOf(static_cast<int32_t>(std::floor(heroZ)));
  ExploreMapAround(map, world, cx, cz, world.store.viewDistance);
  countdown = kMapPassSeconds;
}

}  // namespace game
