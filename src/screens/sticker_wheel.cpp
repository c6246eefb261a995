// Drawing the stickers: the image from its runs, the animated pop over a
// sender's head, the wheel the sticker key shows, and which of its slots
// the pointer picks.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/ui/batch.h"
#include "screens/stickers.h"
#include "core/vector_math.h"

namespace game {

namespace {

// Distance from the wheel's centre to each slot's centre. Neighbours end up at least 106 pixels
// apart on one axis, so the selected 92-pixel square clears the 80-pixel ones beside it.
constexpr float kWheelRadius = 150.0f;
// The caption colours carry no alpha; DrawPopCaption puts it in the top byte, which must stay zero
// here.
constexpr uint32_t kCaptionColour = 0x5CD6FFu;
constexpr uint32_t kCaptionShadow = 0x1C0E14u;

// How a pop looks at its age: its size factor, its lift (negative is up)
// and its alpha; false once it has faded out.
struct PopLook {
  float factor = 1.0f;
  float offset = 0.0f;
  uint32_t alpha = 255;
};

// Grows from 0.3 to 1.2 until age 0.12, settles to 1.0 by 0.24, hops twice until 0.84, rests, and
// fades from 2.7 to 3.2.
bool PopLookAt(float t, PopLook& look) {
  look = PopLook{};
  if (t < 0.12f) {
    look.factor = 0.3f + 0.9f * t / 0.12f;
  } else if (t < 0.24f) {
    look.factor = 1.2f - 0.2f * (t - 0.12f) / 0.12f;
  } else if (t < 0.84f) {
    // u runs from 0 to 2, one half sine wave per hop: at 0.39 it is 0.5 and the lift is 22 pixels,
    // at 0.69 it is 1.5 and the lift is 10.
    const float u = (t - 0.24f) / 0.3f;
    look.offset = u < 1.0f ? -22.0f * std::sin(kPi * u) : -10.0f * std::sin(kPi * (u - 1.0f));
  } else if (t > 2.7f) {
    const float left = 3.2f - t;
    if (left <= 0.0f) return false;
    // Less than 0.5 is left here, so the result stays within a byte; at age 2.95 it is 127.
    look.alpha = static_cast<uint32_t>(2.0f * left * 255.0f);
  }
  return true;
}

float CentredX(const UiBatch& batch, const char* text, float centre) {
  // Rounded down so that text starts on a whole pixel.
  return std::floor(centre - batch.MeasureText(text, 1.0f) / 2.0f);
}

void DrawPopCaption(UiBatch& batch, const std::string& caption, float x, float top, uint32_t alpha) {
  // The shadow has 85 % of the caption's alpha, 216 for 255, and so fades along with it.
  const uint32_t shadow = (static_cast<uint32_t>(static_cast<float>(alpha) * 0.85f) << 24) + kCaptionShadow;
  const uint32_t colour = alpha << 24 | kCaptionColour;
  float cy = top;
  size_t start = 0;
  // With <= a line break at the very end still yields an empty last line; start then moves past
  // the size and the loop ends.
  while (start <= caption.size()) {
    size_t end = caption.find('\n', start);
    if (end == std::string::npos) end = caption.size();
    const std::string line = caption.substr(start, end - start);
    const float lx = CentredX(batch, line.c_str(), x);
    batch.DrawTextShadowed(line.c_str(), shadow, lx + 1.0f, cy + 1.0f, 1.0f);
    batch.DrawTextShadowed(line.c_str(), colour, lx, cy, 1.0f);
    cy += batch.glyphHeight + 2.0f;
    start = end + 1;
  }
}

// The index must be valid, as it is read without a check; x and y are the slot's centre.
void DrawWheelSlot(UiBatch& batch, const std::vector<Sticker>& stickers, int32_t index, bool selected, float x,
                   float y) {
  const float side = selected ? 92.0f : 80.0f;
  const float fit = selected ? 78.0f : 66.0f;
  const float cap = selected ? 1.6f : 1.3f;
  const float left = x - side / 2.0f, top = y - side / 2.0f;
  batch.PushQuad(selected ? 0xDC143446u : 0xAA120A0Cu, left, top, side, side, kSolidTexel, kSolidTexel, kSolidTexel,
                 kSolidTexel);
  batch.DrawFrame(selected ? 0xFF5CD6FFu : 0xC86E5A5Au, left, top, side, side, selected ? 2.0f : 1.0f);
  const Sticker& sticker = stickers[static_cast<size_t>(index)];
  // Fits the longer side into the slot but limits enlargement: in a plain slot a 96-pixel image
  // shrinks by 0.6875, while a 32-pixel one stops at 1.3 instead of 2.06.
  const float s = std::min(fit / static_cast<float>(std::max(sticker.width, sticker.height)), cap);
  // DrawStickerImage takes the bottom edge, so half the scaled height is added to centre the
  // image.
  DrawStickerImage(stickers, batch, index, 255, x, y + static_cast<float>(sticker.height) * s / 2.0f, s);
}

}  // namespace

// Rounds up, with one page even when there are no stickers. The 7 here, the quarter of pi in
// RadialMenuPick and the 8 in DrawStickerWheel all assume eight slots per page and must change
// together with kStickersPerPage.
uint32_t StickerPageCount(uint32_t count) { return std::max(1u, (count + 7u) / kStickersPerPage); }

// Returns an index into the whole sticker list, not the slot on the page, or -1 inside the dead
// zone or on an empty slot.
int32_t RadialMenuPick(uint32_t page, uint32_t count, float offsetX, float offsetY) {
  if (std::sqrt(offsetX * offsetX + offsetY * offsetY) < kStickerDeadZone) return -1;
  float a = std::atan2(offsetX, -offsetY);  // 0 points up, growing clockwise
  if (a < 0.0f) a += 2.0f * kPi;
  // Adding 0.5 centres each sector on its slot. At 350 degrees the sum is 8.28, and the modulo
  // brings 8 back to slot 0 at the top.
  const auto sector = static_cast<uint32_t>(std::floor(a / (kPi / 4.0f) + 0.5f)) % kStickersPerPage;
  // Computed in 64 bits so that a huge page number cannot wrap round to a valid index.
  const uint64_t index = static_cast<uint64_t>(page) * kStickersPerPage + sector;
  return index >= count ? -1 : static_cast<int32_t>(index);
}

// x is the middle of the image and y its bottom edge, so scaling makes it grow upwards from a
// fixed foot.
void DrawStickerImage(const std::vector<Sticker>& stickers, UiBatch& batch, int32_t index, uint8_t alpha, float x,
                      float y, float scale) {
  if (index < 0 || static_cast<size_t>(index) >= stickers.size() || alpha == 0) return;
  const Sticker& sticker = stickers[static_cast<size_t>(index)];
  const float left = x - static_cast<float>(sticker.width) * scale / 2.0f;
  const float top = y - static_cast<float>(sticker.height) * scale;
  for (const StickerRun& run : sticker.runs) {
    // Both edges come from the same formula, so a run begins where its neighbour ends at any
    // scale.
    const float x0 = left + static_cast<float>(run.x) * scale;
    const float x1 = left + static_cast<float>(run.x + run.length) * scale;
    const float y0 = top + static_cast<float>(run.y) * scale;
    const float y1 = top + static_cast<float>(run.y + 1) * scale;
    if (x1 - x0 <= 0.0f || y1 - y0 <= 0.0f) continue;
    // Multiplies the image's own alpha by the overall one: 128 at 127 gives 63.
    const uint32_t runAlpha = (run.colour >> 24) * alpha / 255u;
    const uint32_t colour = (run.colour & 0xFFFFFFu) | runAlpha << 24;
    batch.PushQuad(colour, x0, y0, x1 - x0, y1 - y0, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
  }
}

void DrawStickerPop(UiBatch& batch, const std::vector<Sticker>& stickers, const StickerPop& pop, float x, float y,
                    float scale) {
  if (pop.sticker >= stickers.size()) return;
  PopLook look;
  if (!PopLookAt(pop.age, look)) return;
  // Image and caption both hang from baseY, so they hop together; the caption keeps its text size
  // while the image scales.
  const float baseY = std::floor(y + look.offset);
  DrawStickerImage(stickers, batch, static_cast<int32_t>(pop.sticker), static_cast<uint8_t>(look.alpha), std::floor(x),
                   baseY, scale * look.factor);
  const std::string& caption = stickers[pop.sticker].caption;
  if (!caption.empty()) DrawPopCaption(batch, caption, x, baseY + 3.0f, look.alpha);
}

void DrawStickerWheel(const StickerWheel& wheel, UiBatch& batch, const std::vector<Sticker>& stickers,
                      float screenWidth, float screenHeight) {
  const float cx = std::floor(screenWidth / 2.0f), cy = std::floor(screenHeight / 2.0f);
  const auto count = static_cast<uint32_t>(stickers.size());
  // Uses the same index rule as the slots below, so the highlighted slot is the one RadialMenuPick
  // returns.
  const int32_t selected = RadialMenuPick(wheel.page, count, wheel.offsetX, wheel.offsetY);
  batch.PushQuad(0xBE120A0Cu, cx - 48.0f, cy - 22.0f, 96.0f, 44.0f, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
  char pages[32];
  std::snprintf(pages, sizeof(pages), "%u / %u", wheel.page + 1, StickerPageCount(count));
  batch.DrawTextShadowed(pages, 0xFFFFFFFFu, CentredX(batch, pages, cx), cy - 16.0f, 1.0f);
  batch.DrawTextShadowed("rueda: página", 0xFFBEAAAAu, CentredX(batch, "rueda: página", cx), cy + 2.0f, 1.0f);
  for (uint32_t k = 0; k < kStickersPerPage; ++k) {
    const uint64_t index = static_cast<uint64_t>(wheel.page) * kStickersPerPage + k;
    // The last page may be partly filled; its remaining slots are not drawn.
    if (index >= count) break;
    // Slot 0 is at the top and the rest follow clockwise, matching the angle in RadialMenuPick;
    // slot 2 is on the right.
    const float a = static_cast<float>(k) * 2.0f * kPi / 8.0f;
    const float x = std::floor(cx + kWheelRadius * std::sin(a));
    const float y = std::floor(cy - kWheelRadius * std::cos(a));
    DrawWheelSlot(batch, stickers, static_cast<int32_t>(index), static_cast<int32_t>(index) == selected, x, y);
  }
  if (selected < 0) return;
  // Under the wheel the caption is one line.
  std::string caption = stickers[static_cast<size_t>(selected)].caption;
  std::replace(caption.begin(), caption.end(), '\n', ' ');
  const float w = batch.MeasureText(caption.c_str(), 1.0f);
  // The lowest slot reaches at most 196 below the centre, so the caption's box, starting at 204,
  // stays clear of it.
  const float tx = std::floor(cx - w / 2.0f), ty = cy + 208.0f;
  batch.FillRect(0xC8120A0Cu, tx - 8.0f, ty - 4.0f, w + 16.0f, batch.glyphHeight + 2.0f + 8.0f);
  batch.DrawTextShadowed(caption.c_str(), 0xFF5CD6FFu, tx, ty, 1.0f);
}

}  // namespace game
