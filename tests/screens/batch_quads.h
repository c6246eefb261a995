#pragma once

// Reads back what a UI batch holds: one record per quad, in UI units, with
// the colour of its first corner. Quads are pushed as four corners, the
// first top left and the third bottom right.

#include <string>
#include <vector>

#include "app/ui/batch.h"

namespace game::test {

// A batch that draws text with the blank atlas: every glyph is a quad of
// its own, eight units apart, as with the real font.
inline void UseBlankFont(UiBatch& batch) {
  batch.glyphWidth = 8.0f;
  batch.glyphHeight = 16.0f;
  batch.fontLoaded = true;
  batch.glyphInk.fill(GlyphInk{});  // whole cells, as no glyph has ink to cut to
}

struct Quad {
  float x = 0, y = 0, w = 0, h = 0;
  uint32_t colour = 0;
  uint32_t bottomColour = 0;  // of the third corner (gradients)
};

inline std::vector<Quad> QuadsOf(const std::vector<UiVertex>& vertices, float scale = 1.0f) {
  std::vector<Quad> quads;
  for (size_t i = 0; i + 3 < vertices.size(); i += 4) {
    const UiVertex& a = vertices[i];
    const UiVertex& c = vertices[i + 2];
    quads.push_back({a.x / scale, a.y / scale, (c.x - a.x) / scale, (c.y - a.y) / scale, a.rgba, c.rgba});
  }
  return quads;
}

inline std::vector<Quad> QuadsOf(const UiBatch& batch) { return QuadsOf(batch.vertices, 1.0f); }

// Quads of exactly this colour.
inline std::vector<Quad> WithColour(const std::vector<Quad>& quads, uint32_t colour) {
  std::vector<Quad> out;
  for (const Quad& q : quads)
    if (q.colour == colour) out.push_back(q);
  return out;
}

inline bool Near(float a, float b, float eps = 1e-3f) { return a - b <= eps && b - a <= eps; }

// Whether the batch holds a quad at (x, y) with size (w, h) in `colour`.
inline bool HasQuad(const std::vector<Quad>& quads, float x, float y, float w, float h, uint32_t colour,
                    float eps = 1e-3f) {
  for (const Quad& q : quads)
    if (q.colour == colour && Near(q.x, x, eps) && Near(q.y, y, eps) && Near(q.w, w, eps) && Near(q.h, h, eps))
      return true;
  return false;
}

// The glyph quads of a text drawn at (x, y) with DrawTextShadowed: the
// shadow at (+1, +1) first, then the text; this answers whether glyphs of
// `colour` start at x, y.
inline bool HasTextAt(const std::vector<Quad>& quads, float x, float y, uint32_t colour, float eps = 0.01f) {
  for (const Quad& q : quads)
    if (q.colour == colour && Near(q.x, x, eps) && Near(q.y, y, eps)) return true;
  return false;
}

// A text as the batch holds it: its glyphs joined back into UTF-8, with the
// spaces between them, the position of its first glyph and its colour.
struct DrawnText {
  std::string text;
  float x = 0, y = 0;
  uint32_t colour = 0;
  float scale = 1.0f;
};

inline void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Every run of glyph quads of one colour on one line, in drawing order. The
// shadows come out as texts of their own in the shadow colour.
inline std::vector<DrawnText> TextsOf(const UiBatch& batch) {
  std::vector<DrawnText> texts;
  float lastRight = 0;
  for (size_t i = 0; i + 3 < batch.vertices.size(); i += 4) {
    const UiVertex& a = batch.vertices[i];
    const UiVertex& c = batch.vertices[i + 2];
    if (a.u == kSolidTexel && a.v == kSolidTexel) continue;
    // A glyph's quad may be cut to its ink: its texels map onto pixels at
    // 16 x scale / 15 a texel from 0.5 at the pen.
    const auto cx = static_cast<uint32_t>(a.u * 256.0f) / 16;
    const auto cy = static_cast<uint32_t>(a.v * 256.0f) / 16;
    const uint32_t glyph = cy * 16 + cx;
    const uint32_t cp = glyph < 95 ? glyph + 32 : glyph + 65;
    const float pixelsPerTexel = (c.x - a.x) / ((c.u - a.u) * 256.0f);
    const float scale = pixelsPerTexel * 15.0f / 16.0f;
    const float left = a.u * 256.0f - static_cast<float>(cx * 16);
    const float top = a.v * 256.0f - static_cast<float>(cy * 16);
    UiVertex pen = a;
    pen.x = a.x - (left - 0.5f) * pixelsPerTexel;
    pen.y = a.y - (top - 0.5f) * pixelsPerTexel;
    const float advance = batch.glyphWidth * scale;
    DrawnText* run = texts.empty() ? nullptr : &texts.back();
    const bool joins = run != nullptr && run->colour == a.rgba && Near(run->y, pen.y) && Near(run->scale, scale) &&
                       pen.x >= lastRight - 0.01f && pen.x - lastRight < 4 * advance;
    if (!joins) {
      texts.push_back({"", pen.x, pen.y, a.rgba, scale});
      run = &texts.back();
    } else {
      for (float gap = pen.x - lastRight; gap > advance / 2; gap -= advance) run->text += ' ';
    }
    AppendUtf8(run->text, cp);
    lastRight = pen.x + advance;
  }
  return texts;
}

// The first text of `colour` that reads exactly `text`, or null.
inline const DrawnText* FindText(const std::vector<DrawnText>& texts, const std::string& text) {
  for (const DrawnText& t : texts)
    if (t.text == text && t.colour != kTextShadowColour) return &t;
  return nullptr;
}

}  // namespace game::test
