#pragma once

// Crafting a recipe into the hero's inventory, all or nothing, and the
// questions the crafting panel asks before it offers a craft: can it be made
// now, and how many times at once.

#include <cstdint>

#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "player/inventory.h"

namespace game {

// Takes the ingredients `times` over (plain stacks only, from the last slot
// down) and adds the results through `init`. False, with the inventory
// unchanged, when an ingredient is short or the results do not all fit.
bool CraftRecipe(const Recipe& recipe, uint32_t times, Inventory& inventory, const ItemRegistry& items,
                 const StackInitialiser& init);
// The same without taking ingredients: free crafting.
bool GrantRecipeOutput(const Recipe& recipe, uint32_t times, Inventory& inventory, const ItemRegistry& items,
                       const StackInitialiser& init);

// Whether the recipe can be made now.
enum class CraftCheck : uint32_t {
  Ready = 0,
  NoStation = 1,  // its station is not within reach
  Missing = 2,    // ingredients missing (also a recipe without ingredients)
  NoRoom = 3,     // the result does not fit (also a recipe without a result)
};
CraftCheck CheckCraftable(const Recipe& recipe, const Inventory& inventory, const ItemRegistry& items,
                          uint32_t stationMask, bool free);

// How often the ingredients allow the recipe: the smallest held plain count
// over the needed count; 0 without ingredients or for an unknown one.
uint32_t IngredientCrafts(const Recipe& recipe, const Inventory& inventory);

// The largest number of crafts that would succeed now, room for the
// results included. In creative mode one stack's worth at most.
uint32_t CountCraftable(const Recipe& recipe, const Inventory& inventory, const ItemRegistry& items,
                        uint32_t stationMask, bool creative);

inline bool StationInReach(uint32_t stationMask, uint8_t station) { return (stationMask >> (station % 32)) & 1u; }

}  // namespace game
