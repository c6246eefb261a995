#pragma once

// The hand's right side: the use key places the block the held item makes
// (or replaces a small plant), never inside the hero's own body; a skull key
// dissolves the locked gate it is used on.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct SessionState;

inline constexpr const char* kGateOpened = "La reja de calavera se deshace: la arena está abierta";
inline constexpr const char* kWaterOnly = ": sólo se planta dentro del agua";
inline constexpr uint32_t kMaxGateCells = 24;

// Whether a block cell overlaps the hero's body box.
bool CellInsideHero(const SessionState& state, const Vector3i& cell);

// The frame's placing and gate opening: `placeKey` is the use key's press
// when no use action spent it.
void RunBlockPlacing(SessionState& state, bool placeKey);

// One placing of the held block along the hand's ray; true when a block was
// placed.
bool PlaceHeldBlock(SessionState& state);

// The skull key on a locked gate along the hand's ray; true when it opened.
bool OpenSkullGate(SessionState& state);

// The drop key: one item of the selected slot is thrown ahead.
void DropOneFromHand(SessionState& state);

}  // namespace game
