/*
 * Moves stacks between a container slot and the cursor, spends single items from the inventory and
 * adds catalogue entries without repeats; a stack that runs out is cleared rather than left with
 * an id and a count of zero.
 */
#include "content/items/item_stacks.h"

#include <algorithm>
#include <utility>

namespace game {

// An index past the end changes neither the container nor the cursor.
void PutItemInSlot(std::vector<ItemStack>& slots, uint32_t index, ItemStack& held, const ItemRegistry& items) {
  if (index >= slots.size()) return;
  PutItemInSlot(slots[index], held, items);
}

void PutItemInSlot(ItemStack& slot, ItemStack& held, const ItemRegistry& items) {
  if (held.IsEmpty()) {
    // Picking up; an empty slot stays empty and so does the cursor.
    if (slot.IsEmpty()) {
      held.Clear();
      slot.Clear();
      return;
    }
    held = slot;
    slot.Clear();
    return;
  }
  if (slot.IsEmpty()) {
    slot = held;
    held.Clear();
    return;
  }
  if (ItemStack::SameKind(slot, held)) {
    const ItemDef* def = items.Get(slot.id);
    // The comparison comes before the subtraction so that an overfull slot gives 0 instead of
    // wrapping. With maxStack 64, 60 in the slot and 10 held, room is 4, so 4 move and 6 stay on
    // the cursor.
    const uint32_t room = def != nullptr && def->maxStack > slot.count ? def->maxStack - slot.count : 0u;
    const uint32_t moved = std::min<uint32_t>(held.count, room);
    slot.count = static_cast<uint16_t>(slot.count + moved);
    held.count = static_cast<uint16_t>(held.count - moved);
    if (held.count == 0) held.Clear();
    return;
  }
  std::swap(slot, held);
}

void Inventory::ConsumeOne(uint16_t itemId) {
  for (ItemStack& s : slots) {
    if (s.id == itemId && s.count > 0) {
      --s.count;
      if (s.count == 0) s.Clear();
      return;
    }
  }
}

void AppendItemEntryOnce(const ItemRegistry& items, std::vector<ItemCatalogEntry>& list, uint32_t itemId) {
  const ItemDef* def = items.Get(itemId & 0xFFFFu);
  if (def == nullptr) return;
  for (const ItemCatalogEntry& e : list) {
    if (e.id == def->id) return;
  }
  list.push_back({def->id, def->name});
}

}  // namespace game
