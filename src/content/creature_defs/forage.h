#pragma once

// What a broken block gives besides itself: the seeds of crops growing wild
// there, bait for fishing, and in autumn a mushroom from a small plant.

#include <functional>
#include <string>
#include <vector>

#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
#include "content/items/item_registry.h"
#include "core/types.h"
#include "world/vector.h"

namespace game {

struct TerrainGenerator;

// The column's biome and base biome (ids 0 to 39) at block x, z.
using BiomeSampler = std::function<void(i32 x, i32 z, u8& biome, u8& baseBiome)>;

struct ForageContext {
  BiomeSampler sampleBiomes;
  // From the climate tuning.
  f32 springWildFinds = 1.0f;
  f32 autumnMushroomChance = 0.0f;
  const std::vector<std::string>* mushrooms = nullptr;  // item ids
  // From the weather: 0 spring, 2 autumn; blend is how far the change to
  // the next season has gone.
  u8 season = 1;
  u8 nextSeason = 1;
  f32 seasonBlend = 0.0f;
  const FarmingData* farming = nullptr;
  const FishingData* fishing = nullptr;
  const ItemRegistry* items = nullptr;
  u32* randomState = nullptr;  // the session's; drawn as RandomUnitFloat does
  // Puts one item (count 1, no rarity) on the ground at the point.
  std::function<void(const Vector3& at, u16 item)> dropItem;
};

// Called after the player broke the block at x, y, z that was `block`. The
// number and order of random draws is fixed by the data, not by luck.
void DropForageItems(const ForageContext& context, i32 x, i32 y, i32 z, u8 block);

// The sampler over the world's terrain generator.
BiomeSampler TerrainBiomeSampler(const TerrainGenerator& generator);

}  // namespace game
