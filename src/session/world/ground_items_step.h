#pragma once

// The items lying in the world, once per fixed step: they fall and settle,
// fly to the hero when he comes near and go into his inventory while it has
// room; what he picked up is counted as obtained and listed on the HUD.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct SessionState;

void StepGroundItems(SessionState& state);

// Where an item dropped from a cell lands: low in the cell, so it settles
// at once.
Vector3 CellDropPoint(const Vector3i& cell);

// What edits took away with their cells (World::placed.removed), whoever
// made them: a piece of furniture drops as its item and its contents spill
// where it stood; its open panel closes. The world's upkeep runs it every
// frame, and the hand at once after a block it broke.
void DropDisplacedObjects(SessionState& state);

}  // namespace game
