#pragma once

// What a broken block gives besides itself: the seeds of crops growing wild
// there, bait for fishing, and in autumn a mushroom from a small plant.

#include <functional>
#include <string>
#include <vector>

#include <cstdint>

#include "content/creature_defs/farming.h"
#include "content/creature_defs/fishing.h"
#include "content/items/item_registry.h"
#include "core/vector.h"
#include "world/terrain_names.h"

namespace game {

struct ForageContext {
  BiomeSampler sampleBiomes;
  // From the climate tuning.
  float springWildFinds = 1.0f;
  float autumnMushroomChance = 0.0f;
  const std::vector<std::string>* mushrooms = nullptr;  // item ids
  // From the weather: 0 spring, 2 autumn; blend is how far the change to
  // the next season has gone.
  uint8_t season = 1;
  uint8_t nextSeason = 1;
  float seasonBlend = 0.0f;
  const FarmingData* farming = nullptr;
  const FishingData* fishing = nullptr;
  const ItemRegistry* items = nullptr;
  uint32_t* randomState = nullptr;  // the session's; drawn as RandomUnitFloat does
  // Puts one item (count 1, no rarity) on the ground at the point.
  std::function<void(const Vector3& at, uint16_t item)> dropItem;
};

// Called after the player broke the block at x, y, z that was `block`. The
// number and order of random draws is fixed by the data, not by luck.
void DropForageItems(const ForageContext& context, int32_t x, int32_t y, int32_t z, uint8_t block);

}  // namespace game
