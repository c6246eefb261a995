/*
 * Turns ingredients into results on a copy of the inventory and hands the copy back only when
 * every step worked. The panel's questions are answered by running the same craft on a throwaway
 * copy, so they agree with what a real craft would do. Free crafting skips the ingredients and
 * only tests for room.
 */
#include "player/crafting.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// On a shortage the earlier ingredients are already gone from the inventory, so callers pass a
// copy.
bool TakeIngredients(const Recipe& recipe, uint32_t times, Inventory& inventory) {
  for (const RecipeIngredient& ing : recipe.ingredients)
    if (TakePlainItems(inventory, ing.item, static_cast<uint64_t>(ing.count) * times) > 0) return false;
  return true;
}

bool AddResults(const Recipe& recipe, uint32_t times, Inventory& inventory, const ItemRegistry& items,
                const StackInitialiser& init) {
  // Multiplied in 64 bits so that an oversized amount is refused rather than wrapped: 4 results
  // times 2^30 crafts is 2^32, one more than fits.
  const uint64_t amount = static_cast<uint64_t>(recipe.count) * times;
  if (amount > std::numeric_limits<uint32_t>::max()) return false;
  return AddItemsWithInit(inventory, recipe.result, static_cast<uint32_t>(amount), items, init);
}

// The panel's checks before a craft of `times`: station, result, ingredients.
bool CanCraftTimes(const Recipe& recipe, uint32_t times, const Inventory& inventory, uint32_t stationMask) {
  if (!StationInReach(stationMask, recipe.station) || recipe.result == kNoItem || recipe.ingredients.empty())
    return false;
  return IngredientCrafts(recipe, inventory) >= times;
}

}  // namespace

bool CraftRecipe(const Recipe& recipe, uint32_t times, Inventory& inventory, const ItemRegistry& items,
                 const StackInitialiser& init) {
  Inventory copy = inventory;
  // Ingredients leave first, so a slot they empty can take the result even in a full inventory.
  if (!TakeIngredients(recipe, times, copy)) return false;
  if (!AddResults(recipe, times, copy, items, init)) return false;
  inventory = std::move(copy);
  return true;
}

bool GrantRecipeOutput(const Recipe& recipe, uint32_t times, Inventory& inventory, const ItemRegistry& items,
                       const StackInitialiser& init) {
  Inventory copy = inventory;
  if (!AddResults(recipe, times, copy, items, init)) return false;
  inventory = std::move(copy);
  return true;
}

uint32_t IngredientCrafts(const Recipe& recipe, const Inventory& inventory) {
  if (recipe.ingredients.empty()) return 0;
  uint32_t crafts = std::numeric_limits<uint32_t>::max();
  for (const RecipeIngredient& ing : recipe.ingredients) {
    if (ing.item == kNoItem || ing.count == 0) return 0;
    // With 10 held of one item needing 4 and 3 held of another needing 1, this gives min(2, 3) =
    // 2. An item listed twice is measured against the full stock each time, so the result is an
    // upper bound that a trial craft has to confirm.
    crafts = std::min(crafts, CountPlainItems(inventory, ing.item) / ing.count);
    if (crafts == 0) return 0;
  }
  return crafts;
}

CraftCheck CheckCraftable(const Recipe& recipe, const Inventory& inventory, const ItemRegistry& items,
                          uint32_t stationMask, bool free) {
  if (free) {
    if (recipe.result == kNoItem) return CraftCheck::NoRoom;
    Inventory copy = inventory;
    return AddItem(copy, recipe.result, recipe.count, items) == 0 ? CraftCheck::Ready : CraftCheck::NoRoom;
  }
  if (!StationInReach(stationMask, recipe.station)) return CraftCheck::NoStation;
  if (IngredientCrafts(recipe, inventory) == 0) return CraftCheck::Missing;
  if (recipe.result == kNoItem) return CraftCheck::NoRoom;
  Inventory copy = inventory;
  return CraftRecipe(recipe, 1, copy, items, {}) ? CraftCheck::Ready : CraftCheck::NoRoom;
}

uint32_t CountCraftable(const Recipe& recipe, const Inventory& inventory, const ItemRegistry& items,
                        uint32_t stationMask, bool creative) {
  uint32_t hi;
  if (creative) {
    hi = 1;
    const uint32_t divisor = std::max<uint32_t>(recipe.count, 1);
    // A stack of 99 with 4 per craft gives 24. The bound stays 1 when one craft yields more than a
    // stack.
    if (const ItemDef* def = items.Get(recipe.result); def != nullptr && def->maxStack >= divisor)
      hi = def->maxStack / divisor;
  } else {
    hi = CanCraftTimes(recipe, 1, inventory, stationMask) ? IngredientCrafts(recipe, inventory) : 0;
  }
  uint32_t lo = 0;
  Inventory copy;
  while (lo < hi) {
    // Rounds up so that a success always moves lo; rounding down would loop forever at lo 0, hi 1.
    // If 5 is the bound and up to 3 succeed, it tries 3, then 4, and ends at 3.
    const uint32_t mid = lo + (hi + 1 - lo) / 2;
    // The last trial changed the copy, so each one starts again from the real inventory.
    copy = inventory;
    bool ok;
    if (creative) {
      ok = recipe.result != kNoItem && AddItem(copy, recipe.result, recipe.count * mid, items) == 0;
    } else {
      ok = CanCraftTimes(recipe, mid, inventory, stationMask) && CraftRecipe(recipe, mid, copy, items, {});
    }
    if (ok) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace game
