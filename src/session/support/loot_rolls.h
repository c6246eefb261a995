#pragma once

// Items that come into the world with a rarity roll: a creature's loot on
// the ground where it fell, and equipment the hero obtains (crafted items
// through the crafting panel's stack initialiser). Also two small tables the
// session asks: which spells hit an area, and the items of the forge's
// sculpting materials.

#include <cstdint>

#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "content/items/rarity_rolls.h"
#include "player/ground_items.h"

namespace game {

// The loot callback of a hit: unknown items drop nothing; a single
// equipment-like item rolls its rarity with the creature's luck and floor.
void DropCreatureLoot(GroundItemList& ground, const ItemRegistry& items, const RarityRules& rarity,
                      const RandomSource& random, const Vector3& centre, uint16_t item, uint16_t count,
                      const LootOrigin& origin);

// A new single stack of equipment rolls a rarity with the hero's luck.
void RollObtainedItem(ItemStack& stack, const ItemRegistry& items, const RarityRules& rarity,
                      const RandomSource& random, int32_t heroLevel);

// The item id of a sculpting material 1..8 (iron_cube .. poison_spirit);
// other values look up the empty name.
uint32_t SculptMaterialItemName(const ItemRegistry& items, uint8_t material);

}  // namespace game
