#pragma once

// The loading screens of a session: a plain frame with a title, a line and
// a bar, and the one that waits while the columns around a point are built.
// The HUD's helpers and the respawn call the same functions.

#include "core/vector.h"

namespace game {

struct SessionState;

// Draws one loading frame. False when the player left it (Esc) or the
// window was closed; `loadingScreen.closed` then stays set and every later
// frame answers false at once.
bool ShowLoadingFrame(SessionState& state, const char* title, const char* text, float progress);

// The session's loading frames around support/terrain_loading.h's wait for
// the columns around `position`. False when the player left the screen.
bool ShowTerrainLoading(SessionState& state, const Vector3& position, const char* title, float from, float to);

}  // namespace game
