#pragma once

// What the use key acts on, the furniture in hand with its placement
// preview, and the hero resting on a seat or in a bed.

#include <cstdint>
#include <functional>
#include <string>

#include "content/items/item_stack.h"
#include "core/vector.h"

namespace game {

struct FurniturePiece;
struct SessionState;

// Where the held furniture would go, as the preview shows it.
struct FurniturePlacement {
  bool valid = false;
  Vector3i anchor;
  uint16_t item = kNoItem;
  uint8_t rotation = 0;  // quarter turns, 0..3
  uint8_t width = 1, depth = 1, height = 1;
  uint8_t light = 0;
};

// The uses whose systems come later answer through these; with nothing
// behind a door the use does nothing and the next one is tried.
struct LaterUses {
  // An offering at an altar whose point is given.
  std::function<void(SessionState&, const Vector3i& anchor, const Vector3& altarPoint)> offerAtAltar;
};

struct SessionUse {
  bool useKeyPressed = false;  // the use key went down this frame
  bool useSpent = false;       // that press already did something
  const FurniturePiece* heldFurniture = nullptr;
  uint8_t furnitureRotation = 0;  // quarter turns added with the rotate key
  const char* usePrompt = nullptr;
  FurniturePlacement placement;
  bool bountyBoardOpen = false;
  Vector3i bountyBoardCell;
  bool merchantOpen = false;
  Vector3i merchantCell;
  std::string merchantKind;
  LaterUses later;
  // Resting: the seat or bed the hero is held at.
  bool inBed = false;
  Vector3i seatCell;
  Vector3 seatPosition;
  float seatHeight = 0.0f;
};

}  // namespace game
