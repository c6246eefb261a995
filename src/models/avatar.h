#pragma once

// The local hero in third person: what it wears, how fast it moves (from
// its successive positions), how its hand holds the selected item, posed
// and drawn with its race's rig and lit by the world. The drawn figure is
// left in the registry for the shadow pass, the first-person view and the
// effects at the weapon's tip.

#include <cstdint>
#include <utility>

#include "content/items/item_registry.h"
#include "content/items/item_stack.h"
#include "models/avatar_records.h"
#include "core/vector.h"

namespace game {

class IRenderDevice;
struct ModelRegistry;

CharacterAppearance BuildEquipmentAppearance(const ModelRegistry& registry, const Inventory& inventory,
                                             const ItemRegistry& items);

// How the right hand holds an item and how long one use of it lasts; a
// missing definition is an empty hand.
std::pair<HeldPose, float> HeldPoseForItem(const ItemDef* def);

void DrawLocalAvatar(ModelRegistry& registry, IRenderDevice* device, uint32_t raceIndex, const Vector3& position,
                     uint8_t onGround, uint8_t airPose, uint16_t heldItem, uint8_t actionHeld,
                     const ItemRegistry& items, uint8_t visible, uint8_t actionStart,
                     const CharacterAppearance& appearance, float lookYaw, float lookPitch, float dt, float drawAmount);

}  // namespace game
