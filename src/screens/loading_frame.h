#pragma once

// What the player sees while start-up loads: the game's title, the step
// being loaded and a progress bar, drawn through the interface batch.

#include <cstdint>

#include "screens/loading_screen.h"

namespace game {

struct UiBatch;
struct GlyphFont;

// Prepares the screen on `screen` (nothing is drawn yet): clears the
// window's input of this frame and titles it "Glimmerholt · Cargando 0%".
// A first run gets a note that the first start takes a while.
void BeginLoadingScreen(LoadingScreen& loading, const ScreenContext& screen, bool firstRun, int64_t nowNs);

// Pumps the window's events and draws one frame with `label`, `detail`
// (may be empty) and the bar at `bar` (0 to 1, clamped). Once the window has
// been closed it sets `closed` and draws nothing from then on.
void DrawLoadingFrame(LoadingScreen& loading, const char* label, const char* detail, float bar);

// Fills `ui` (reset first, its scale set) with one loading frame for a
// window of pixelWidth x pixelHeight; `font` may be null (no title).
void FillLoadingFrame(UiBatch& ui, const GlyphFont* font, uint32_t pixelWidth, uint32_t pixelHeight, float guiScale,
                      const LoadingScreen& loading, const char* label, const char* detail, float bar);

// The bar's outline and fill in interface units for a screen of width x
// height units, at `bar`: x, y, width and height of each.
struct LoadingBarLayout {
  float x = 0, y = 0, width = 0, height = 0;
  float fillX = 0, fillY = 0, fillWidth = 0, fillHeight = 0;
  float labelY = 0;
};
LoadingBarLayout LayoutLoadingBar(float width, float height, float bar);

// The colours it uses, 0xAABBGGRR.
inline constexpr uint32_t kLoadingBackdrop = 0xFF1A120Du;
inline constexpr uint32_t kLoadingBarOutline = 0xFFD8D8D8u;
inline constexpr uint32_t kLoadingBarFill = 0xFF6EC04Au;
inline constexpr uint32_t kLoadingLabel = 0xFFFFFFFFu;
inline constexpr uint32_t kLoadingNote = 0xFFB0B0B0u;

}  // namespace game
