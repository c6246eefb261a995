#pragma once

// The last drawings of a frame, over the world and the HUD: the red flash
// of a hit, the death screen, the LAN leave dialog, and the pause menu or
// the options screen under it.

#include <cstdint>

namespace game {

struct SessionState;

// The death screen's darkening: a red-black veil that takes 0.8 s to reach
// its full strength.
uint32_t DeathVeilColour(float secondsSinceDeath);
// The hit flash, fading with the seconds it has left.
uint32_t HurtFlashColour(float secondsLeft);
// Where the lines over a sleeping hero end, down the screen: the "Zzz..."
// at 42 % of the height, then how many lie in bed and how to get up.
float SleepLinesBottom(float hudHeight, float lineHeight);

void DrawOverlays(SessionState& state);

}  // namespace game
