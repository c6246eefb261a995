/*
 * Allocates a generator's plan caches on the first call and stores their deleter beside them,
 * since the slot holds a raw pointer.
 */
#include "structures/structure_caches.h"

#include "structures/cities.h"
#include "structures/dungeon_plan.h"
#include "structures/roads.h"
#include "worldgen/terrain.h"

namespace game {

StructureCaches& CachesOf(TerrainGenerator& gen) {
  StructureCacheSlot& slot = gen.structureCaches;
  if (slot.caches == nullptr) {
    slot.caches = new StructureCaches;
    slot.release = [](StructureCaches* c) { delete c; };
  }
  return *slot.caches;
}

}  // namespace game
