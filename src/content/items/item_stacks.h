#pragma once

// Small operations on item stacks: a click on a container slot with a stack
// on the cursor, and the once-only catalogue entry of an item.

#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"

namespace game {

// True when some slot holds an item (a count of 0 is empty too).
inline bool HasAnyStack(const std::vector<ItemStack>& stacks) {
  for (const ItemStack& s : stacks) {
    if (s.id != kNoItem && s.count != 0) return true;
  }
  return false;
}

void PutItemInSlot(std::vector<ItemStack>& slots, uint32_t index, ItemStack& held, const ItemRegistry& items);
// The same on one slot: an empty hand picks the slot up, a stack goes into an
// empty slot, equal stacks top the slot up, anything else swaps.
void PutItemInSlot(ItemStack& slot, ItemStack& held, const ItemRegistry& items);

struct ItemCatalogEntry {
  std::string id;
  std::string name;
};

void AppendItemEntryOnce(const ItemRegistry& items, std::vector<ItemCatalogEntry>& list, uint32_t itemId);

}  // namespace game
