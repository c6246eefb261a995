/*
 * Collects interface shapes, text and pictures as vertices, indices and pixels for a later flush.
 * Solid shapes and glyphs share one index list, and the order of pushes is the order of drawing,
 * so whatever must lie on top is pushed last. SetFont supplies the metrics and ink boxes that text
 * drawing relies on. Text is translated, decoded one character at a time and turned into one
 * trimmed quad per visible glyph.
 */
#include "app/ui/batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/ui/font.h"
#include "app/ui/translate.h"

namespace game {

namespace {

// Lies outside both ranges of GlyphIndexOf, so it is drawn as the question mark.
constexpr uint32_t kUndecodable = 0xFFFD;

// A cell's quad spans 16 x scale pixels and samples its texels from 0.5 to
// 15.5 (texel units from the cell's corner), with linear filtering. Where
// the sampled point is a texel or more from every inked texel the coverage
// is 0 and blending leaves the pixel as it was, so the quad is cut to the
// ink plus one texel on each side, each kept pixel sampling where it did.
void PushCell(UiBatch& batch, uint32_t glyph, uint32_t colour, float x, float y, float scale) {
  const GlyphInk& ink = batch.glyphInk[glyph & 255u];
  if (ink.x1 == 0) return;
  const float cx = static_cast<float>((glyph % 16) * 16);
  const float cy = static_cast<float>((glyph / 16) * 16);
  // Ink from x0 = 3 to x1 = 10 keeps texels 2 to 11. The clamps hold the cut inside the sampled
  // range, so a glyph never picks up ink from the neighbouring cell.
  const float left = std::max(0.5f, static_cast<float>(ink.x0) - 1.0f);
  const float right = std::min(15.5f, static_cast<float>(ink.x1) + 1.0f);
  const float top = std::max(0.5f, static_cast<float>(ink.y0) - 1.0f);
  const float bottom = std::min(15.5f, static_cast<float>(ink.y1) + 1.0f);
  // The 15 sampled texels cover 16 x scale pixels. At scale 1, the cut from 2 to 11 starts 1.6
  // pixels into the cell and is 9.6 wide.
  const float pixelsPerTexel = 16.0f * scale / 15.0f;
  batch.PushQuad(colour, x + (left - 0.5f) * pixelsPerTexel, y + (top - 0.5f) * pixelsPerTexel,
                 (right - left) * pixelsPerTexel, (bottom - top) * pixelsPerTexel, (cx + left) / 256.0f,
                 (cy + top) / 256.0f, (cx + right) / 256.0f, (cy + bottom) / 256.0f);
}

// The inked box of every cell of the atlas.
void MeasureGlyphInk(const GlyphFont& font, std::array<GlyphInk, 256>& inks) {
  for (uint32_t glyph = 0; glyph < 256; ++glyph) {
    const uint32_t cx = (glyph % 16) * 16, cy = (glyph / 16) * 16;
    // Starts as an inside-out box, so the first inked texel sets all four sides. If none is found
    // x1 stays 0, which is the mark PushCell skips on.
    int x0 = 16, y0 = 16, x1 = 0, y1 = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if (font.pixels[(cy + static_cast<uint32_t>(y)) * 256 + cx + static_cast<uint32_t>(x)] == 0) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x + 1);
        y1 = std::max(y1, y + 1);
      }
    }
    GlyphInk& ink = inks[glyph];
    ink = x1 == 0 ? GlyphInk{0, 0, 0, 0}
                  : GlyphInk{static_cast<uint8_t>(x0), static_cast<uint8_t>(y0), static_cast<uint8_t>(x1),
                             static_cast<uint8_t>(y1)};
  }
}

}  // namespace

// The lead byte tells how many continuation bytes follow, and each of those adds six bits. The
// bytes C3 A9 give 3, then 3 x 64 + 41 = 233, which is é. On failure p moves by one byte only, so
// decoding resumes at the very next byte and a valid character after a broken one still shows.
uint32_t DecodeUiChar(const char*& p) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  const unsigned char lead = s[0];
  if (lead < 0x80) {
    p += 1;
    return lead;
  }
  int extra = 0;
  uint32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    p += 1;
    return kUndecodable;
  }
  for (int i = 1; i <= extra; ++i) {
    // A NUL ends the text, and it is no continuation byte either.
    if ((s[i] & 0xC0) != 0x80) {
      p += 1;
      return kUndecodable;
    }
    cp = (cp << 6) | (s[i] & 0x3F);
  }
  p += 1 + extra;
  return cp;
}

// Empties what was drawn but leaves the font metrics, ink boxes and scale, so SetFont need not be
// called again for each frame.
void UiBatch::Reset() {
  vertices.clear();
  indices.clear();
  images.clear();
  imagePixels.clear();
  UiReleaseTranslationCache();
}

void UiBatch::PushQuad(uint32_t colour, float x, float y, float w, float h, float uLeft, float vTop, float uRight,
                       float vBottom) {
  // Number of the first new vertex, taken before the pushes. The six indices make two triangles
  // that share the diagonal from the top left to the bottom right corner.
  const auto n = static_cast<uint32_t>(vertices.size());
  vertices.push_back({x, y, uLeft, vTop, colour});
  vertices.push_back({x + w, y, uRight, vTop, colour});
  vertices.push_back({x + w, y + h, uRight, vBottom, colour});
  vertices.push_back({x, y + h, uLeft, vBottom, colour});
  const uint32_t quad[6] = {n, n + 1, n + 2, n + 2, n + 3, n};
  indices.insert(indices.end(), quad, quad + 6);
}

uint32_t* UiBatch::AddImage(uint32_t width, uint32_t height, float x, float y, float w, float h, float u0, float v0,
                            float u1, float v1) {
  UiImage image;
  image.atIndex = static_cast<uint32_t>(indices.size());
  image.corners[0] = {x, y, u0, v0, 0xFFFFFFFFu};
  image.corners[1] = {x + w, y, u1, v0, 0xFFFFFFFFu};
  image.corners[2] = {x + w, y + h, u1, v1, 0xFFFFFFFFu};
  image.corners[3] = {x, y + h, u0, v1, 0xFFFFFFFFu};
  image.width = width;
  image.height = height;
  // Taken before the resize, so it marks where this picture's pixels begin. The new pixels start
  // at 0, fully transparent, and the width is widened to size_t so that the product does not
  // overflow 32 bits.
  image.firstPixel = static_cast<uint32_t>(imagePixels.size());
  images.push_back(image);
  imagePixels.resize(imagePixels.size() + static_cast<size_t>(width) * height, 0u);
  return imagePixels.data() + image.firstPixel;
}

void UiBatch::FillRect(uint32_t colour, float x, float y, float w, float h) {
  if (w <= 0.0f || h <= 0.0f) return;
  FillRectUnchecked(colour, x, y, w, h);
}

void UiBatch::FillRectUnchecked(uint32_t colour, float x, float y, float w, float h) {
  PushQuad(colour, x, y, w, h, kSolidTexel, kSolidTexel, kSolidTexel, kSolidTexel);
}

// The side bars run between the top and bottom ones, so no corner is blended twice when the colour
// is translucent. A frame 40 high with t = 2 gets sides 36 high; when h is 2t or less there is
// nothing left between the bars and the sides are dropped.
void UiBatch::DrawFrame(uint32_t colour, float x, float y, float w, float h, float t) {
  FillRectUnchecked(colour, x, y, w, t);
  FillRectUnchecked(colour, x, y + h - t, w, t);
  if (h - 2.0f * t > 0.0f) {
    FillRectUnchecked(colour, x, y + t, t, h - 2.0f * t);
    FillRectUnchecked(colour, x + w - t, y + t, t, h - 2.0f * t);
  }
}

void UiBatch::DrawFrameChecked(uint32_t colour, float x, float y, float w, float h, float t) {
  if (w <= 0.0f || h <= 0.0f || t <= 0.0f) return;
  DrawFrame(colour, x, y, w, h, t);
}

void UiBatch::DrawText(const char* text, uint32_t colour, float x, float y, float textScale) {
  text = UiTrC(text);
  if (text == nullptr) return;
  const float advance = glyphWidth * textScale;
  const float lineHeight = (glyphHeight + 2.0f) * textScale;
  float penX = x;
  float penY = y;
  const char* p = text;
  while (*p != '\0') {
    const uint32_t cp = DecodeUiChar(p);
    if (cp == '\n') {
      penX = x;
      penY += lineHeight;
      continue;
    }
    // A space moves the pen but needs no quad. Every character advances by the same width,
    // whatever its ink.
    if (cp != ' ') PushCell(*this, GlyphIndexOf(cp), colour, penX, penY, textScale);
    penX += advance;
  }
}

// Uses the same translation, decoding and advance as DrawText, so the result matches what is
// drawn. With glyphs 8 wide at scale 1, "ab\ncde" has lines of 16 and 24 and gives 24.
float UiBatch::MeasureText(const char* text, float textScale) const {
  text = UiTrC(text);
  if (text == nullptr) return 0.0f;
  const float advance = glyphWidth * textScale;
  float widest = 0.0f;
  float line = 0.0f;
  const char* p = text;
  while (*p != '\0') {
    if (DecodeUiChar(p) == '\n') {
      widest = std::max(widest, line);
      line = 0.0f;
    } else {
      line += advance;
    }
  }
  // The last line has no newline to close it, so it is compared here.
  return std::max(widest, line);
}

void UiBatch::DrawTextShadowed(const char* text, uint32_t colour, float x, float y, float textScale) {
  if (!fontLoaded || text == nullptr) return;
  // The shadow is pushed first so that the text covers it. Its offset is one unit whatever the
  // text scale.
  DrawText(text, kTextShadowColour, x + 1.0f, y + 1.0f, textScale);
  DrawText(text, colour, x, y, textScale);
}

void UiBatch::SetFont(const GlyphFont& font) {
  glyphWidth = static_cast<float>(font.glyphWidth);
  glyphHeight = static_cast<float>(font.glyphHeight);
  fontLoaded = font.loaded;
  if (font.loaded) {
    MeasureGlyphInk(font, glyphInk);
  } else {
    // A default GlyphInk spans the whole cell, not an empty one, so without a loaded font the
    // cells count as fully inked and font.pixels is not read.
    glyphInk.fill(GlyphInk{});
  }
}

void UiBatch::FillGradient(uint32_t topColour, uint32_t bottomColour, float x, float y, float w, float h) {
  if (w <= 0.0f || h <= 0.0f) return;
  const auto n = static_cast<uint32_t>(vertices.size());
  // Both upper corners carry one colour and both lower corners the other; interpolation between
  // the vertices makes the gradient.
  vertices.push_back({x, y, kSolidTexel, kSolidTexel, topColour});
  vertices.push_back({x + w, y, kSolidTexel, kSolidTexel, topColour});
  vertices.push_back({x + w, y + h, kSolidTexel, kSolidTexel, bottomColour});
  vertices.push_back({x, y + h, kSolidTexel, kSolidTexel, bottomColour});
  const uint32_t quad[6] = {n, n + 1, n + 2, n + 2, n + 3, n};
  indices.insert(indices.end(), quad, quad + 6);
}

void UiBatch::DrawLine(uint32_t colourA, uint32_t colourB, float x0, float y0, float x1, float y1, float thickness) {
  const float dx = x1 - x0;
  const float dy = y1 - y0;
  const float length = std::sqrt(dx * dx + dy * dy);
  // Too short to have a usable direction, and the length is a divisor below.
  if (length < 0.001f) return;
  const float half = thickness / 2.0f;
  // The line's normal, scaled to half the thickness. From (0, 0) to (10, 0) with thickness 2 it is
  // (0, 1), so the quad reaches from y = -1 to y = 1.
  const float nx = -dy / length * half;
  const float ny = dx / length * half;
  const auto n = static_cast<uint32_t>(vertices.size());
  vertices.push_back({x0 - nx, y0 - ny, kSolidTexel, kSolidTexel, colourA});
  vertices.push_back({x0 + nx, y0 + ny, kSolidTexel, kSolidTexel, colourA});
  vertices.push_back({x1 + nx, y1 + ny, kSolidTexel, kSolidTexel, colourB});
  vertices.push_back({x1 - nx, y1 - ny, kSolidTexel, kSolidTexel, colourB});
  const uint32_t quad[6] = {n, n + 1, n + 2, n + 2, n + 3, n};
  indices.insert(indices.end(), quad, quad + 6);
}

float UiScaleForWindow(uint32_t width, uint32_t height, float guiScale) {
  const float h = static_cast<float>(height);
  const float fit = std::min(h / 640.0f, static_cast<float>(width) / 1180.0f);
  // A window too small for scale 1 ignores the player's setting and shrinks to fit, though never
  // below 0.6, where the interface may no longer fit.
  if (fit < 1.0f) return std::max(fit, 0.6f);
  // The cap is rounded down to quarter steps. At 1920 x 1080, fit is about 1.63 and the cap 1.5;
  // the automatic choice is also 1.5, and a guiScale of 2 is cut to 1.5. Settings below 1 are
  // raised to 1.
  const float cap = std::floor(4.0f * fit) / 4.0f;
  const float wanted = guiScale > 0.0f ? guiScale : std::floor(h / 720.0f * 4.0f) / 4.0f;
  return std::min(cap, std::max(1.0f, wanted));
}

}  // namespace game
