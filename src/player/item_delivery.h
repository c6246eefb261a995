#pragma once

// Items the game hands the hero (crafts, rewards, quest items): into the
// inventory when they fit, on the ground at his feet when they do not, and
// a pick-up note for the HUD either way something arrived.

#include <cstdint>
#include <vector>

#include "content/items/item_registry.h"
#include "player/counters.h"
#include "player/ground_items.h"

namespace game {

inline constexpr float kPickupNoteSeconds = 2.5f;

// One line of the HUD's pick-up list.
struct PickupNote {
  uint16_t id = kNoItem;
  uint32_t count = 0;
  float seconds = kPickupNoteSeconds;
  uint8_t rarity = 0;
};

struct ItemDeliveryContext {
  const ItemRegistry* items = nullptr;
  PlayerCounters* counters = nullptr;
  Inventory* inventory = nullptr;
  GroundItemList* groundItems = nullptr;
  Vector3 heroPosition;
  std::vector<PickupNote>* notes = nullptr;
};

// Counts the items as obtained, adds what fits and drops the rest half a
// block above the hero.
void GiveItemOrDrop(const ItemDeliveryContext& context, uint16_t id, uint32_t count);

}  // namespace game
