#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/ui/vertex.h"

namespace game {

struct GlyphFont;

// Atlas coordinate of the fully covered texel that every solid shape samples.
inline constexpr float kSolidTexel = 0.96875f;

// A colour of the interface from its red, green, blue and alpha bytes, packed
// 0xAABBGGRR as the vertices carry it.
constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return (r & 0xFFu) | (g & 0xFFu) << 8 | (b & 0xFFu) << 16 | (a & 0xFFu) << 24;
}

// Shadow colour of interface text.
inline constexpr uint32_t kTextShadowColour = 0xBE000000u;

// Glyph index of a code point in the atlas: printable ASCII, then the
// Latin-1 letters and signs; everything else shows as the question mark.
inline constexpr uint32_t kQuestionGlyph = 31;
constexpr uint32_t GlyphIndexOf(uint32_t codePoint) {
  if (codePoint >= 32 && codePoint <= 126) return codePoint - 32;
  if (codePoint >= 160 && codePoint <= 255) return codePoint - 65;
  return kQuestionGlyph;
}

// A picture of its own among the interface quads: width x height colours
// (0xAABBGGRR, rows from the top, nearest sample) on a rectangle, drawn after
// the quads pushed before it and under those pushed after. Corners go top
// left, top right, bottom right, bottom left; their u and v run over the
// picture.
struct UiImage {
  uint32_t atIndex = 0;
  UiVertex corners[4];
  uint32_t width = 0, height = 0;
  uint32_t firstPixel = 0;  // into UiBatch::imagePixels
};

// The inked part of a 16 x 16 atlas cell in texels, x1 and y1 one past the
// last inked texel; x1 == 0 for a cell with no ink at all.
struct GlyphInk {
  uint8_t x0 = 0, y0 = 0, x1 = 16, y1 = 16;
};

// The immediate-mode interface batch: widgets push quads during the frame,
// FlushUiBatch (render/ui_flush.h) hands them to the device.
struct UiBatch {
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<UiImage> images;
  std::vector<uint32_t> imagePixels;
  float glyphWidth = 8.0f;
  float glyphHeight = 16.0f;
  bool fontLoaded = false;
  // Per glyph, from the font: a glyph's quad covers only its ink and the
  // texel around it that the filtering reaches, and a glyph without ink is
  // not sent at all, for the same picture with fewer pixels blended.
  std::array<GlyphInk, 256> glyphInk{};
  float scale = 1.0f;
  std::vector<UiVertex> scaled;  // the flush's scratch when scale is not 1

  void Reset();
  void PushQuad(uint32_t colour, float x, float y, float w, float h, float uLeft, float vTop, float uRight,
                float vBottom);
  void FillRect(uint32_t colour, float x, float y, float w, float h);
  void FillRectUnchecked(uint32_t colour, float x, float y, float w, float h);
  void DrawFrame(uint32_t colour, float x, float y, float w, float h, float t);
  void DrawFrameChecked(uint32_t colour, float x, float y, float w, float h, float t);
  void DrawText(const char* text, uint32_t colour, float x, float y, float scale);
  float MeasureText(const char* text, float scale) const;
  void DrawTextShadowed(const char* text, uint32_t colour, float x, float y, float scale);
  void SetFont(const GlyphFont& font);
  // Adds a width x height picture on (x, y, w, h) showing the part (u0, v0)
  // to (u1, v1) of it, and returns its pixels for the caller to fill (valid
  // until the next picture is added). Many small rectangles of flat colour,
  // such as the map's cells, cost far less drawn this way.
  uint32_t* AddImage(uint32_t width, uint32_t height, float x, float y, float w, float h, float u0, float v0, float u1,
                     float v1);

  // Shapes shared by the menus and panels.
  void FillGradient(uint32_t topColour, uint32_t bottomColour, float x, float y, float w, float h);
  void DrawLine(uint32_t colourA, uint32_t colourB, float x0, float y0, float x1, float y1, float thickness);
  void DrawIsoBlock(const uint32_t faceColours[4], float x, float y, float size, float strip);
  void DrawArrowMarker(float x, float y, float directionX, float directionY, float size);

  // Line height of interface text at scale 1.
  float LineHeight() const { return glyphHeight + 2.0f; }
};

// The interface scale for a window of width x height pixels and the player's
// guiScale setting (0 or less: automatic).
float UiScaleForWindow(uint32_t width, uint32_t height, float guiScale);

// Decodes one character of interface text at p (UTF-8). Returns the code
// point and advances p; a broken sequence yields one question mark per byte.
uint32_t DecodeUiChar(const char*& p);

}  // namespace game
