#pragma once

// The HUD messages in the middle of the screen: refusals and results of the
// hero's actions, stacked downwards, each fading over its last 0.8 s. They
// age here, by frame time, also while the game is paused.

#include <vector>

#include "session/draw/hud_frame.h"

namespace game {

// `bannerShowing`: the level banner takes the top, the messages start 60 lower.
// `below`: the bottom of an open panel the messages must not cover.
// `clearOf`: the right edge of a panel at the screen's left that stands
// beside them; a long message breaks into lines clear of it.
void DrawHudMessages(const HudFrame& frame, std::vector<HudMessage>& messages, bool bannerShowing, float below = 0.0f,
                     float clearOf = 0.0f);

}  // namespace game
