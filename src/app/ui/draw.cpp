/*
 * Draws the menu title, the isometric block and the arrow marker into the interface batch, and
 * holds the geometry helpers for the options list, the board panel and 3D projection. Drawing only
 * appends quads, so later calls land on top of earlier ones. The hit test repeats the panel's
 * measurements as fixed offsets, so these must change together with whatever draws the panel.
 */
#include "app/ui/draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/ui/batch.h"
#include "app/ui/font.h"
#include "core/vector_math.h"

namespace game {

namespace {

// Shared by SetMenuTitleClock and DrawMenuTitle; empty until a clock is set.
std::function<double()>& MenuClock() {
  static std::function<double()> clock;
  return clock;
}

// The upper bound is excluded, so two ranges that touch never both match.
bool Inside(float v, float from, float to) { return v >= from && v < to; }

// A filled square with a dark one-unit border, for the marker's head and dots.
void BorderedSquare(UiBatch& batch, float cx, float cy, float r) {
  if (2.0f * r + 2.0f > 0.0f) {
    batch.FillRect(0xDC000000u, cx - r - 1.0f, cy - r - 1.0f, 2.0f * r + 2.0f, 2.0f * r + 2.0f);
  }
  if (2.0f * r > 0.0f) batch.FillRect(0xFFFFFFFFu, cx - r, cy - r, 2.0f * r, 2.0f * r);
}

}  // namespace

void SetMenuTitleClock(std::function<double()> clock) { MenuClock() = std::move(clock); }

void DrawMenuTitle(UiBatch& batch, const GlyphFont& font, const char* title, const char* subtitle, float width, float y,
                   float scale) {
  // Without a clock the time stays 0, the sine is 0 and the blocks stand still.
  const double t = MenuClock() ? MenuClock()() : 0.0;
  const float titleWidth = GlyphFont::MeasureText(font, title, scale);
  const float left = (width - titleWidth) / 2.0f;

  const float cell = 16.0f * scale;
  const float blockSize = 0.42f * cell;
  const float bob = static_cast<float>(std::sin(1.6 * t)) * scale * 0.8f;
  // A block is two blockSize high, and this centres it on the title row. At scale 3 the cell is 48
  // and the block 40.32, so it starts 3.84 below y.
  const float blockTop = y + (cell - 2.0f * blockSize) / 2.0f;
  const float strip = scale < 4.0f ? 1.0f : 2.0f;
  batch.DrawIsoBlock(kGrassBlockFaces.data(), left - 1.6f * blockSize, blockTop + bob, blockSize, strip);
  // The opposite sign of bob makes this block sink while the left one rises.
  batch.DrawIsoBlock(kGrassBlockFaces.data(), left + titleWidth + 1.6f * blockSize, blockTop - bob, blockSize, strip);

  GlyphFont::DrawText(batch, font, title, 0xFFE1FAFFu, 0xFF5CC4FFu, 0xC8301828u, left, y, scale);

  // Running lower edge of what has been drawn; the subtitle pushes it down, and the ornamental
  // line hangs from it.
  float below = y + cell + scale;
  if (subtitle != nullptr) {
    const float w = batch.MeasureText(subtitle, 1.0f);
    batch.DrawTextShadowed(subtitle, 0xFFF2ECE6u, (width - w) / 2.0f, below + 10.0f, 1.0f);
    below += 10.0f + batch.glyphHeight + 2.0f;
  }

  const float lineY = below + 8.0f;
  const float length = std::min(0.3f * width, 260.0f);
  const float seg = length / 32.0f;
  if (seg + 0.5f > 0.0f) {
    for (int i = 0; i < 32; ++i) {
      // Fades outwards from the centre: alpha is 220 at i = 0 and 6 at i = 31. Each piece is half
      // a unit wider than its step, so no gaps open between neighbours.
      const auto alpha = static_cast<uint32_t>((1.0f - static_cast<float>(i) / 32.0f) * 220.0f);
      const uint32_t colour = 0x5CC4FFu | alpha << 24;
      const float fi = static_cast<float>(i);
      batch.FillRect(colour, width / 2.0f + fi * seg, lineY - 1.0f, seg + 0.5f, 2.0f);
      batch.FillRect(colour, width / 2.0f - (fi + 1.0f) * seg, lineY - 1.0f, seg + 0.5f, 2.0f);
    }
  }
  batch.FillRect(0xFF8CDCFFu, width / 2.0f - 3.0f, lineY - 3.0f, 6.0f, 6.0f);
}

// Builds the block from vertical strips, working outwards from the middle in mirrored pairs. The
// top face is a rhombus, as high as size at the centre and shrinking to nothing at the edges, and
// each side face hangs below it at full height. A zero fourth colour means no fringe along the
// upper edge of the sides.
void UiBatch::DrawIsoBlock(const uint32_t faceColours[4], float x, float y, float size, float strip) {
  const float fringe = faceColours[3] != 0 ? 0.22f * size : 0.0f;
  // Written as a negated comparison so that NaN is turned away too; the same goes for the strip
  // count, which is cast to an integer next.
  if (!(strip > 0.0f)) return;
  // 0.866 x size is half the block's width. Size 20 with strips of 1 gives 17.32, so 18 strips on
  // each side.
  const float n = std::ceil(0.866f * size / strip);
  if (!(n >= 1.0f)) return;
  const auto count = static_cast<int32_t>(n);
  for (int32_t i = 0; i < count; ++i) {
    const float fi = static_cast<float>(i);
    // How far the top face's edge has moved at the middle of this strip. For size 20 and strip 1
    // it is about 0.29 at i = 0, leaving a top 19.4 high; at i = 17 it passes 10, so the top is
    // skipped.
    const float d = (fi + 0.5f) * strip / (0.866f * size) * size / 2.0f;
    const float topY = y + d;
    const float sideY = y + size - d;
    const float topHeight = size - 2.0f * d;
    const float xs[2] = {x - (fi + 1.0f) * strip, x + fi * strip};
    const uint32_t sides[2] = {faceColours[1], faceColours[2]};
    for (int s = 0; s < 2; ++s) {
      if (topHeight > 0.0f) FillRectUnchecked(faceColours[0], xs[s], topY, strip, topHeight);
      if (size > 0.0f) FillRectUnchecked(sides[s], xs[s], sideY, strip, size);
      if (fringe > 0.0f) FillRectUnchecked(faceColours[3], xs[s], sideY, strip, fringe);
    }
  }
}

void UiBatch::DrawArrowMarker(float x, float y, float directionX, float directionY, float size) {
  const float length = std::sqrt(directionX * directionX + directionY * directionY);
  // A direction of almost no length falls back to pointing up the screen.
  float ux = 0.0f;
  float uy = -1.0f;
  if (length >= 0.0001f) {
    ux = directionX / length;
    // Negated because the direction has y up while the screen has y down.
    uy = -directionY / length;
  }
  BorderedSquare(*this, x, y, 0.45f * size);
  for (int i = 1; i <= 3; ++i) {
    const float fi = static_cast<float>(i);
    // The dots shrink as they move away: at size 10 the first has r = 2.4 at distance 6.8, the
    // third r = 1.2 at 13.4.
    const float r = (0.3f - 0.06f * fi) * size;
    const float dist = (0.33f * fi + 0.35f) * size;
    BorderedSquare(*this, x + ux * dist, y + uy * dist, r);
  }
}

void LayoutOptionsList(OptionsLayout& l, float width, float height) {
  l.topMargin = std::max(0.05f * height, 12.0f);
  l.panelY = l.topMargin + 75.0f;
  l.panelW = std::min(width - 32.0f, 720.0f);
  l.panelX = (width - l.panelW) / 2.0f;
  l.panelH = height - 16.0f - l.panelY;
  l.listX = l.panelX + 16.0f;
  l.listY = l.panelY + 16.0f;
  l.listW = l.panelW - 32.0f;
  // The 44 is made up of two side margins of 16 and the gap of 12 between the buttons.
  const float buttonW = (l.panelW - 44.0f) / 2.0f;
  l.leftButtonX = l.panelX + 16.0f;
  l.leftButtonY = height - 68.0f;
  l.leftButtonW = buttonW;
  l.leftButtonH = 36.0f;
  l.rightButtonX = l.leftButtonX + buttonW + 12.0f;
  l.rightButtonY = height - 68.0f;
  l.rightButtonW = buttonW;
  l.rightButtonH = 36.0f;
  l.hintY = height - 96.0f;
  // Height left for rows above the hint. In a window 720 high, listY is 127 and free is 489, which
  // gives 16 whole rows and a list 480 high. A window too low still gets one row.
  const float free = (height - 68.0f) - 28.0f - 8.0f - l.listY;
  if (free > 30.0f) {
    l.visibleRows = static_cast<uint32_t>(free / 30.0f);
    l.listH = 30.0f * static_cast<float>(l.visibleRows);
  } else {
    l.visibleRows = 1;
    l.listH = 30.0f;
  }
}

// Tests the arrows first, then the tabs, then the offer buttons, and the first match ends the
// search. A click on another tab is handled here, by changing the panel itself and going back to
// its first offer; the caller gets the same default BoardHit as for a miss.
BoardHit BoardPanelHitTest(BoardPanelState& panel, uint8_t board, std::span<const uint8_t> offerAcceptable,
                           float mouseX, float mouseY) {
  const float px = panel.x, py = panel.y, pw = panel.width, ph = panel.height;
  if (panel.showArrows && Inside(mouseY, py + 14.0f, py + 38.0f)) {
    int32_t step = 0;
    if (Inside(mouseX, px + pw - 44.0f, px + pw - 18.0f)) {
      step = 1;
    } else if (Inside(mouseX, panel.secondArrowX, panel.secondArrowX + 26.0f)) {
      step = -1;
    }
    if (step != 0) return BoardHit{false, panel.tab, 0, board, step};
  }
  if (Inside(mouseY, py + 48.0f, py + 76.0f)) {
    int clicked = -1;
    if (Inside(mouseX, px + 18.0f, px + 138.0f)) clicked = 0;
    if (Inside(mouseX, px + 144.0f, px + 264.0f)) clicked = 1;
    if (clicked >= 0) {
      if (clicked != panel.tab) {
        panel.tab = static_cast<uint8_t>(clicked);
        panel.firstShown = 0;
      }
      return BoardHit{};
    }
  }
  const float rows = std::trunc((ph - 130.0f) / 48.0f);
  // Compared as a float before the cast, so a panel too low for a row, even with a negative
  // result, counts as one. A height of 418 gives 6 rows.
  const uint32_t shown = rows > 1.0f ? static_cast<uint32_t>(rows) : 1;
  for (uint32_t k = 0; k < shown; ++k) {
    // Added in 64 bits so that a large firstShown cannot wrap round to a valid offer.
    const uint64_t i = static_cast<uint64_t>(panel.firstShown) + k;
    if (i >= offerAcceptable.size()) break;
    const float top = py + 94.0f + 48.0f * static_cast<float>(k);
    if (offerAcceptable[i] != 0 && Inside(mouseX, px + pw - 120.0f, px + pw - 24.0f) &&
        Inside(mouseY, top, top + 28.0f)) {
      // Reports the offer's place in the whole list, not its row on the screen. Buttons of offers
      // that are not acceptable do not respond.
      return BoardHit{true, panel.tab, static_cast<uint32_t>(i), board, 0};
    }
  }
  return BoardHit{};
}

bool ProjectToScreen(const float m[16], float x, float y, float z, float width, float height, float& screenX,
                     float& screenY) {
  const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
  // The point is at or behind the eye, where the division would fail or mirror it. The output
  // values are left untouched, so the caller must check the result first.
  if (w <= 0.001f) return false;
  const float ndcX = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
  const float ndcY = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
  // Maps -1 to 1 onto the window, with y flipped: on 800 x 600 the centre lands at (400, 300).
  // Points beyond the edges still return true.
  screenX = (ndcX / 2.0f + 0.5f) * width;
  screenY = (0.5f - ndcY / 2.0f) * height;
  return true;
}

std::array<float, 16> MakeLookAt(const float eye[3], const float target[3], const float up[3]) {
  const Vector3 e{eye[0], eye[1], eye[2]};
  // The view looks along +z. The eye and target must differ and up must not be parallel to the
  // line between them, or the axes have no direction.
  const Vector3 f = Normalize(Vector3{target[0], target[1], target[2]} - e);
  const Vector3 s = Normalize(Cross(Vector3{up[0], up[1], up[2]}, f));
  const Vector3 u = Cross(f, s);
  std::array<float, 16> m{};
  const Vector3 axes[3] = {s, u, f};
  for (int a = 0; a < 3; ++a) {
    m[0 * 4 + a] = axes[a].x;
    m[1 * 4 + a] = axes[a].y;
    m[2 * 4 + a] = axes[a].z;
  }
  // Moves the eye to the origin. With the eye at (0, 0, -5) looking at the origin, m[14] is 5, so
  // the target lies at depth 5.
  m[12] = -Dot(s, e);
  m[13] = -Dot(u, e);
  m[14] = -Dot(f, e);
  m[15] = 1.0f;
  return m;
}

}  // namespace game
