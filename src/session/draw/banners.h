#pragma once

// The HUD's notes and banners: the status line in the bottom-right corner,
// the level banner across the middle of the screen and, under it, the HUD
// messages. The banner's timer and the messages age here, by frame time,
// so they keep running while the game is paused.

#include <cstdint>
#include <string>
#include <vector>

#include "session/draw/hud_frame.h"

namespace game {

struct GlyphFont;
struct SessionState;

// A boxed line at the bottom right; `linesUp` 0 is the lowest place, 1 the
// one above it. A text that would reach left of `clearOf` (0: anywhere)
// wraps into more lines, the last one in that place.
void DrawCornerNote(const HudFrame& frame, const std::string& text, uint32_t colour, int linesUp, float clearOf = 0.0f);

// "NIVEL n" in the title font while the timer runs; true while it still
// shows after this frame's ageing (the messages then start lower).
bool DrawLevelBanner(const HudFrame& frame, const GlyphFont* font, float& bannerTimer, int32_t level);

// The session's pieces: the corner notes first, the banner and the
// messages last.
void DrawSessionCornerNotes(SessionState& state, const HudFrame& frame);
void DrawSessionBanners(SessionState& state, const HudFrame& frame);

}  // namespace game
