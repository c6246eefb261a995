#pragma once

// Reads back what a UiBatch was asked to draw: its solid rectangles and its
// lines of text, so that panels can be checked without a GPU or a font.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ui/batch.h"

namespace uirecord {

struct Quad {
  float x, y, w, h;
  uint32_t colour;
};

struct TextRun {
  std::string text;  // UTF-8
  float x, y, scale;
  uint32_t colour;
};

inline bool IsSolid(const game::UiVertex& v) { return v.u == game::kSolidTexel && v.v == game::kSolidTexel; }

inline std::vector<Quad> Rects(const game::UiBatch& b) {
  std::vector<Quad> out;
  for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
    const game::UiVertex& a = b.vertices[i];
    const game::UiVertex& c = b.vertices[i + 2];
    if (!IsSolid(a)) continue;
    out.push_back({a.x, a.y, c.x - a.x, c.y - a.y, a.rgba});
  }
  return out;
}

inline void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The colour a batch's picture shows at screen point (x, y), nearest sample
// as the device draws it: 0 where no picture covers the point or its texel
// is empty. A later picture covers an earlier one.
inline uint32_t ImageColourAt(const game::UiBatch& b, float x, float y) {
  uint32_t colour = 0;
  for (const game::UiImage& image : b.images) {
    const game::UiVertex& a = image.corners[0];
    const game::UiVertex& c = image.corners[2];
    if (!(x >= a.x && x < c.x && y >= a.y && y < c.y)) continue;
    const float u = a.u + (x - a.x) / (c.x - a.x) * (c.u - a.u);
    const float v = a.v + (y - a.y) / (c.y - a.y) * (c.v - a.v);
    const auto column = static_cast<uint32_t>(std::floor(u * static_cast<float>(image.width)));
    const auto row = static_cast<uint32_t>(std::floor(v * static_cast<float>(image.height)));
    if (column >= image.width || row >= image.height) continue;
    colour = b.imagePixels[image.firstPixel + row * image.width + column];
  }
  return colour;
}

// Glyph quads grouped into runs: same colour, same line, advancing pen.
inline std::vector<TextRun> Texts(const game::UiBatch& b) {
  std::vector<TextRun> out;
  float nextX = 0;
  for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
    const game::UiVertex& a = b.vertices[i];
    const game::UiVertex& c = b.vertices[i + 2];
    if (IsSolid(a)) {
      nextX = -1e9f;
      continue;
    }
    const auto col = static_cast<uint32_t>(a.u * 256.0f / 16.0f);
    const auto row = static_cast<uint32_t>(a.v * 256.0f / 16.0f);
    const uint32_t glyph = row * 16 + col;
    const uint32_t cp = glyph < 95 ? glyph + 32 : glyph + 65;
    const float scale = (c.x - a.x) / 16.0f;
    const float advance = b.glyphWidth * scale;
    TextRun* run = out.empty() ? nullptr : &out.back();
    const bool same = run != nullptr && run->colour == a.rgba && std::fabs(run->y - a.y) < 0.01f &&
                      std::fabs(run->scale - scale) < 0.001f && a.x >= nextX - 0.01f && a.x - nextX < advance * 8.0f;
    if (!same) {
      out.push_back({"", a.x, a.y, scale, a.rgba});
      run = &out.back();
    } else {
      for (float gap = a.x - nextX; gap > advance * 0.5f; gap -= advance) run->text.push_back(' ');
    }
    AppendUtf8(run->text, cp);
    nextX = a.x + advance;
  }
  return out;
}

// The text itself, not its dark shadow copy.
inline const TextRun* FindText(const std::vector<TextRun>& runs, const std::string& text) {
  for (const TextRun& r : runs)
    if (r.text == text && r.colour != game::kTextShadowColour) return &r;
  return nullptr;
}

inline bool HasRect(const std::vector<Quad>& quads, float x, float y, float w, float h, uint32_t colour,
                    float eps = 0.01f) {
  for (const Quad& q : quads)
    if (std::fabs(q.x - x) < eps && std::fabs(q.y - y) < eps && std::fabs(q.w - w) < eps && std::fabs(q.h - h) < eps &&
        q.colour == colour)
      return true;
  return false;
}

inline game::UiBatch FontBatch() {
  game::UiBatch b;
  b.fontLoaded = true;
  b.glyphWidth = 8.0f;
  b.glyphHeight = 16.0f;
  return b;
}

}  // namespace uirecord
