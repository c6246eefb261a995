/*
 * Runs a gift of items through AddItem and turns what comes back into ground stacks. Counters,
 * ground list and notes may be null, which skips their step; the registry and inventory must be
 * set.
 */
#include "player/item_delivery.h"

#include <algorithm>

#include "player/inventory.h"

namespace game {

void GiveItemOrDrop(const ItemDeliveryContext& context, uint16_t id, uint32_t count) {
  const ItemDef* def = context.items->Get(id);
  if (def != nullptr && context.counters != nullptr) AddStatistic(*context.counters, "obtain", def->id, count);
  const uint32_t leftover = AddItem(*context.inventory, id, count, *context.items);
  if (leftover > 0 && context.groundItems != nullptr) {
    // A ground stack counts to 65535: more than that lies as several.
    const Vector3& p = context.heroPosition;
    for (uint32_t left = leftover; left > 0;) {
      ItemStack stack;
      stack.id = id;
      stack.count = static_cast<uint16_t>(std::min<uint32_t>(left, 0xFFFFu));
      // Each round takes at least 1, so the loop ends: 70000 gives stacks of 65535 and 4465.
      left -= stack.count;
      DropItemStack(*context.groundItems, {p.x, p.y + 0.5f, p.z}, stack);
    }
  }
  if (leftover < count && context.notes != nullptr)
    context.notes->push_back({id, count - leftover, kPickupNoteSeconds, 0});
}

}  // namespace game
