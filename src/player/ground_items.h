#pragma once

// Items lying in the world: tossed out of an inventory or a creature, they
// fall, stop on solid blocks, burn on magma, fly to the hero once the pickup
// delay has run out and vanish after five minutes. The session owns one list
// and advances it once per fixed step; shared ids come from the LAN layer.

#include <cstdint>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "core/vector.h"

namespace game {

struct World;

inline constexpr uint32_t kMaxGroundItems = 512;
inline constexpr float kGroundItemLifetime = 300.0f;
inline constexpr float kGroundItemStep = 1.0f / 60.0f;

struct GroundItem {
  Vector3 position;
  Vector3 velocity;
  uint16_t id = kNoItem;
  uint16_t count = 0;  // what lies here; `stack.count` is not kept up to date
  float age = 0.0f;
  float pickupDelay = 0.0f;
  float lifetime = kGroundItemLifetime;
  ItemStack stack;        // the dropped stack with all its properties
  uint32_t sharedId = 0;  // 0 for an item only this player sees
  float retryCooldown = 0.0f;
};

// An item that landed on magma this step; the session turns it into flames.
struct BurnedItem {
  uint16_t id = kNoItem;
  uint16_t count = 0;
  Vector3 position;
};

// Items the hero picked up in a step.
struct PickupNotice {
  uint16_t id = kNoItem;
  uint16_t count = 0;
  uint8_t rarity = 0;
};

struct GroundItemList {
  std::vector<GroundItem> items;       // at most kMaxGroundItems
  std::vector<BurnedItem> burned;      // emptied by the session after each step
  std::vector<uint32_t> takeRequests;  // shared ids the hero touched and could carry
};

// Drops a copy of `stack` with a small toss whose direction follows from the
// position; a free stack drops nothing. A full list loses its oldest item.
// Returns the new item, or null when nothing was dropped.
GroundItem* DropItemStack(GroundItemList& list, const Vector3& position, const ItemStack& stack);
// The same with a given velocity and pickup delay (items another player dropped).
GroundItem* DropItemStackAt(GroundItemList& list, const Vector3& position, const Vector3& velocity,
                            const ItemStack& stack, float pickupDelay);
// One plain item of `id`.
GroundItem* SpawnItemDrop(GroundItemList& list, const Vector3& position, uint16_t id);

// Removes the shared item; `out` (when given) receives its stack with the
// item's own id and count. False for id 0 or an id not in the list.
bool TakeGroundItem(GroundItemList& list, uint32_t sharedId, ItemStack* out);

// One step of 1/60 s: ageing, expiry, pickup into `inventory` (notices into
// `notices`), attraction toward `target` within max(attractRadius, 3.2),
// gravity and block collisions.
void UpdateItemDrops(GroundItemList& list, const World& world, const Vector3& target, Inventory& inventory,
                     const ItemRegistry& items, std::vector<PickupNotice>& notices, float attractRadius);

}  // namespace game
