#pragma once

// What the use key does to a chest or a placed piece of furniture: open
// its storage, read a bounty board, trade at a merchant's counter, make an
// offering at an altar, take back a grave, sit down or lie in a bed.

#include <string>

#include "core/vector.h"
#include "player/containers.h"
#include "world/raycast.h"

namespace game {

struct FurniturePiece;
struct PlacedObject;
struct SessionState;

// The verb shown beside the crosshair for a block and, for furniture, its
// piece; null for none.
const char* UsePromptFor(uint8_t block, const FurniturePiece* piece);

// What a chest's first opening reads its loot from.
ChestLootContext ChestLootOf(SessionState& state);
// The inventory screen with the container panel that OpenContainer filled
// in, instead of the other side panels.
void ShowContainerPanel(SessionState& state);

// The chest's 27 slots open in the container panel.
void OpenChest(SessionState& state, const Vector3i& cell);
// A vehicle's hold of 27 slots, stored at a cell above the world.
void OpenVehicleHold(SessionState& state, const Vector3i& cell, const std::string& title);

// The piece's own use; false when it has none.
bool UseFurniture(SessionState& state, const PlacedObject& object, const FurniturePiece& piece, const BlockRayHit& hit);

// Moves a grave's stacks back to the hero: worn items to free equipment
// slots, plain stacks into the bags, upgraded ones whole into free slots.
// An emptied grave goes; what does not fit stays in it.
void EmptyGrave(SessionState& state, const PlacedObject& object, const FurniturePiece& piece);

}  // namespace game
