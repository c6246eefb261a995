#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace game {

struct UiBatch;
struct GlyphFont;

// Face colours of an isometric block: top, left side, right side, fringe
// (a band along the top of both sides; 0 = none).
using IsoFaceColours = std::array<uint32_t, 4>;
inline constexpr IsoFaceColours kGrassBlockFaces = {0xFF4AC06Eu, 0xFF426086u, 0xFF324866u, 0xFF3A9C54u};

// The menus' animation clock in seconds, which the title banner bobs to. The
// menu backdrop hands it down; without it the blocks rest.
void SetMenuTitleClock(std::function<double()> clock);

// The animated banner of the menus: title glyphs at `scale`, two bobbing
// grass blocks beside it, an optional subtitle and a fading underline.
void DrawMenuTitle(UiBatch& batch, const GlyphFont& font, const char* title, const char* subtitle, float width, float y,
                   float scale);

// Rectangles of the options screen.
struct OptionsLayout {
  float panelX = 0, panelY = 0, panelW = 0, panelH = 0;
  float listX = 0, listY = 0, listW = 0, listH = 0;
  float leftButtonX = 0, leftButtonY = 0, leftButtonW = 0, leftButtonH = 0;
  float rightButtonX = 0, rightButtonY = 0, rightButtonW = 0, rightButtonH = 0;
  float topMargin = 0;
  float hintY = 0;
  uint32_t visibleRows = 0;
};
void LayoutOptionsList(OptionsLayout& layout, float width, float height);

// What the hit test of the two-tab board panel reads of the panel, and the
// two fields a tab click writes.
struct BoardPanelState {
  float x = 0, y = 0, width = 0, height = 0;
  bool showArrows = false;
  float secondArrowX = 0;
  uint8_t tab = 0;
  uint32_t firstShown = 0;
};

struct BoardHit {
  bool accept = false;
  uint8_t tab = 0;
  uint32_t offer = 0;
  uint8_t board = 0;
  int32_t step = 0;
};

// Which control of the board panel a click at (mouseX, mouseY) hits. A click
// on the other tab switches to it. `offerAcceptable[i]` tells whether offer i
// can be accepted.
BoardHit BoardPanelHitTest(BoardPanelState& panel, uint8_t board, std::span<const uint8_t> offerAcceptable,
                           float mouseX, float mouseY);

// Projects a world point with a column-major 4 x 4 matrix to screen pixels.
// False, outputs untouched, when the point is behind the eye.
bool ProjectToScreen(const float viewProjection[16], float x, float y, float z, float width, float height,
                     float& screenX, float& screenY);

// A view matrix (column-major) for the model previews: the eye looks along
// +Z of view space.
std::array<float, 16> MakeLookAt(const float eye[3], const float target[3], const float up[3]);
template <typename Vec>
std::array<float, 16> MakeLookAt(const Vec& eye, const Vec& target, const Vec& up) {
  const float e[3] = {eye.x, eye.y, eye.z};
  const float t[3] = {target.x, target.y, target.z};
  const float u[3] = {up.x, up.y, up.z};
  return MakeLookAt(e, t, u);
}

}  // namespace game
