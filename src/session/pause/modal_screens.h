#pragma once

// The frame head's modal screens, served before anything else reads the
// input: the options screen under the pause menu, the death screen, the
// LAN leave dialog and the pause menu. Whether a menu holds the game this
// frame, and so whether the world runs, is decided here.

namespace game {

struct SessionState;

void RunMenusAndDeathScreen(SessionState& state);

}  // namespace game
