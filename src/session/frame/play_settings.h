#pragma once

// The player's options that reach the world and the device: at the start
// of the session and again in every frame, so a change made in the options
// takes effect at once.

#include "app/settings.h"

namespace game {

struct SessionState;

// The world's side: view distance (2..16), cave culling, detail distances,
// plants, block light and the mesher's ambient occlusion.
void ApplyWorldSettings(SessionState& state, const UserSettings& settings);

// Every frame: the camera's field of view and look sensitivity, the world's
// side, the render scale and shading switches, and the graphics switches
// (a change of block light relights and remeshes every loaded section).
void ApplyPlaySettings(SessionState& state);

}  // namespace game
