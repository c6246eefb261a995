#pragma once

// The hero's pet on the HUD: its name, level and state over a small health
// bar beside the hotbar, and over a creature being lured a pulsing heart
// with the feedings given out of those its taming asks for.

#include <cstdint>

#include "session/draw/hud_frame.h"

namespace game {

struct SessionState;

void DrawPetLabels(SessionState& state, const HudFrame& frame);

}  // namespace game
