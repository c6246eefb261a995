#pragma once

// How full a cargo cart looks and in what colour: the heap grows with the
// stacks in its hold (27 fill it) and takes the colour of the item most of
// the hold holds.

#include <cstdint>
#include <vector>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"

namespace game {

inline constexpr uint32_t kVehicleHoldSlots = 27;
// (132, 130, 124): an empty hold, or goods without a colour of their own.
inline constexpr uint32_t kPlainCargoColour = 0xFF7C8284u;

struct CargoLook {
  float fill = 0.0f;
  uint32_t colour = kPlainCargoColour;  // R | G << 8 | B << 16 | 255 << 24
};

CargoLook LookOfCargo(const std::vector<ItemStack>& hold, const ItemRegistry& items);

}  // namespace game
