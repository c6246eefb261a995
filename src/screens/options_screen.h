#pragma once

// The options screen: the option list in a panel with a hint line and two
// buttons, "Teclas por defecto" and "Volver". From the main menu it runs as
// a screen of its own; the play session's pause menu shows the same list
// over the running game through the per-frame update and drawing.

#include <cstdint>

#include "app/context.h"
#include "screens/option_list.h"

namespace game {

class PlatformWindow;
struct UiBatch;
struct GlyphFont;
struct SettingsFile;

// The interface scale that fits a window of width x height pixels, and what
// the automatic size gives there.
void ComputeOptionScales(OptionsScreenState& state, uint32_t widthPx, uint32_t heightPx);

// One frame of input for a screen of W x H units, after the events were
// pumped: 1 when the player leaves the options, else 0.
uint8_t UpdateOptionsScreen(OptionsScreenState& state, PlatformWindow& window, float width, float height);

// The screen into the menu batch; the caller draws the sky and flushes.
void DrawOptionsScreen(const OptionsScreenState& state, UiBatch& batch, const GlyphFont& font, float width,
                       float height);

// The screen's own loop: true when the player left it, false when the
// window was closed.
bool RunOptionsScreen(ScreenContext& menu, SettingsFile& settings);

}  // namespace game
