#pragma once

// The left-button swing of a hand that holds no weapon: it lands on the
// block under the crosshair. A block falls after the hits its hardness and
// the tool's grade ask for; a tool too weak for the block's grade cannot
// break it. A broken block drops its item, empties a removed piece of
// furniture onto the ground and grants mining experience; area and chain
// tools then take further blocks around it.

#include <string>

#include "world/raycast.h"

namespace game {

struct ItemDef;
struct SessionState;

inline constexpr float kHandReach = 5.5f;
inline constexpr float kBareHandSwing = 0.45f;
inline constexpr float kHintSeconds = 3.0f;

inline constexpr const char* kEmptyItFirst = "Vacíalo antes de romperlo";
inline constexpr const char* kCrackedWallHint = "La pared está agrietada: sólo cae con una explosión";

// The item in the selected hotbar slot, null for an empty hand.
const ItemDef* HeldItemDef(const SessionState& state);

// The hand's ray: from the camera along the look direction, as far as the
// hero's eye plus `reach`. The hit counts only within `accept` of the eye
// (`reach` when 0); otherwise `hit` is 0.
BlockRayHit AimHandRay(const SessionState& state, float reach, float accept = 0.0f);

// A refusal for the HUD, at most one every three seconds.
void PushHint(SessionState& state, std::string&& text);

// The swing's own timers, once a frame: the swing interval, the idle time
// that forgets counted hits, the hint throttle.
void CountDownHandTimers(SessionState& state);

// The frame's swing: with the left button down, world input, no weapon in
// hand and the swing interval run out, the hand works on the block under the
// crosshair.
void RunBlockBreaking(SessionState& state);

// One swing at a block the ray found within reach.
void SwingAtBlock(SessionState& state, const BlockRayHit& target);

}  // namespace game
