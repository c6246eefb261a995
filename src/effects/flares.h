#pragma once

// Flares: thrown lights that bounce, settle as flare blocks, burn for a
// while and go out. Their records live in MovingBlockEffects; this file
// holds what the session needs beside them.

#include <vector>

#include "effects/moving_blocks.h"

namespace game {

inline constexpr float kPlacedFlareSeconds = 40.0f;
inline constexpr float kFoundFlareSeconds = 20.0f;
inline constexpr float kFlareScanSeconds = 5.0f;

// Every flare block placed or burnt out on this machine since the list was
// last cleared: the session clears it before each UpdateFlares and sends
// its entries to the LAN peers afterwards.
std::vector<FlareChange>& FlareChanges();

// Whether a block stops a flying flare.
bool IsSolidForFlare(uint8_t block);
// Whether a settling flare may take a cell holding this block: air or a
// small plant that is not under water. Ladders, crops, rails and spikes let
// a flare pass but keep their cell.
bool FlareMayReplace(uint8_t block);

// The session's throw: from the eye half a block along the look, at 12
// blocks/s along it plus 3 upward.
Vector3 FlareThrowStart(const Vector3& eye, const Vector3& look);
Vector3 FlareThrowVelocity(const Vector3& look);

}  // namespace game
