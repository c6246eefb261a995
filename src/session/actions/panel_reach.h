#pragma once

// Panels opened from the world close when the hero walks away from them,
// and the held item is watched so that the hero's numbers follow a change
// of the stack in hand.

#include <functional>

#include "content/items/item_stack.h"
#include "player/containers.h"
#include "core/vector.h"

namespace game {

struct World;

inline constexpr float kContainerReach = 7.5f;
inline constexpr float kVehicleHoldReach = 5.5f;

// A container panel stays open while the inventory is open and the hero's
// eye is within 7.5 of a chest or a storage furniture cell; a vehicle's hold
// (its anchor above the world) asks `vehicleInReach` with the hold's key.
bool ContainerStaysOpen(const World& world, const OpenContainerState& container, const Vector3& eye, bool inventoryOpen,
                        const std::function<bool(uint32_t key)>& vehicleInReach);
// The bounty board and the merchant counter: furniture within 7.5.
bool FurniturePanelStaysOpen(const World& world, const Vector3i& cell, const Vector3& eye, bool inventoryOpen);

// Same stack but for its count: no refresh needed.
bool SameHeldStack(const ItemStack& a, const ItemStack& b);

}  // namespace game
