/*
 * Loads the glyph atlas and draws large title text straight from its pixels. Loading starts from
 * the blank font and fills it only when the file passes the checks, so text can be measured
 * without an atlas, while drawing stops at the loaded flag. Measuring and drawing both translate
 * the text and walk it with the same glyph loop, so their glyph counts agree. Drawing makes a
 * shadow pass, then a ramped pass on top of it.
 */
#include "app/ui/font.h"

#include <cstring>

#include "app/ui/batch.h"
#include "app/ui/font_files.h"
#include "app/ui/translate.h"

namespace game {

namespace {

constexpr char kAtlasMagic[8] = {'G', 'L', 'M', 'H', 'F', 'O', 'N', 'T'};
constexpr uint64_t kAtlasReadLimit = 67108864;

// Builds the value byte by byte, low byte first, so neither the alignment of p nor the byte order
// of the machine matters.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The title walk: only two-byte characters are decoded; any other high byte
// stands for one unknown character together with its continuation bytes.
template <typename Fn>
void ForEachTitleGlyph(const char* text, Fn&& fn) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char b = *p;
    if (b < 0x80) {
      fn(GlyphIndexOf(b));
      ++p;
    } else if ((b & 0xE0) == 0xC0 && (p[1] & 0xC0) == 0x80) {
      // Bytes C3 A9 give (3 << 6) | 0x29 = 0xE9. Looking at p[1] stays inside the string, because
      // the terminating zero fails the continuation test.
      fn(GlyphIndexOf((static_cast<uint32_t>(b & 0x1F) << 6) | (p[1] & 0x3F)));
      p += 2;
    } else {
      fn(kQuestionGlyph);
      ++p;
      while ((*p & 0xC0) == 0x80) ++p;
    }
  }
}

// Red, green and blue run from top to bottom; alpha runs from top's own value towards 255, and
// bottom's alpha is not read. A top alpha of 128 at t = 0.5 gives 192. The added 0.5 rounds to
// nearest.
uint32_t RampColour(uint32_t top, uint32_t bottom, float t) {
  uint32_t out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const float a = static_cast<float>((top >> shift) & 0xFF);
    const float b = static_cast<float>((bottom >> shift) & 0xFF);
    out |= static_cast<uint32_t>(a + (b - a) * t + 0.5f) << shift;
  }
  const float alpha = static_cast<float>(top >> 24);
  out |= static_cast<uint32_t>(alpha + (255.0f - alpha) * t + 0.5f) << 24;
  return out;
}

void DrawTitlePass(UiBatch& batch, const GlyphFont& font, const char* text, bool ramp, uint32_t topColour,
                   uint32_t bottomColour, float x, float y, float scale) {
  const uint32_t rows = font.glyphHeight < 16 ? font.glyphHeight : 16;
  const float advance = static_cast<float>(font.glyphWidth) * scale;
  float penX = x;
  ForEachTitleGlyph(text, [&](uint32_t glyph) {
    const uint32_t cx = (glyph % 16) * 16;
    const uint32_t cy = (glyph / 16) * 16;
    for (uint32_t row = 0; row < rows; ++row) {
      // The atlas is one image 256 pixels wide. Glyph 65 sits at cx = 16, cy = 64, so its first
      // pixel is at 64 * 256 + 16 = 16400.
      const uint8_t* line = font.pixels.data() + (cy + row) * 256 + cx;
      const uint32_t colour =
          ramp ? RampColour(topColour, bottomColour, static_cast<float>(row) / static_cast<float>(font.glyphHeight))
               : topColour;
      uint32_t col = 0;
      while (col < 16) {
        if (line[col] < 128) {
          ++col;
          continue;
        }
        // Joins neighbouring covered pixels into one rectangle, which keeps the batch small. The
        // run holds at least the pixel at col, so the outer loop moves on.
        uint32_t end = col;
        while (end < 16 && line[end] >= 128) ++end;
        batch.FillRectUnchecked(colour, penX + static_cast<float>(col) * scale, y + static_cast<float>(row) * scale,
                                static_cast<float>(end - col) * scale, scale);
        col = end;
      }
    }
    penX += advance;
  });
}

}  // namespace

float GlyphFont::MeasureText(const GlyphFont& font, const char* text, float scale) {
  text = UiTrC(text);
  if (text == nullptr) return 0.0f;
  uint32_t count = 0;
  ForEachTitleGlyph(text, [&](uint32_t) { ++count; });
  return static_cast<float>(count) * static_cast<float>(font.glyphWidth) * scale;
}

void GlyphFont::DrawText(UiBatch& batch, const GlyphFont& font, const char* text, uint32_t topColour,
                         uint32_t bottomColour, uint32_t shadowColour, float x, float y, float scale) {
  if (!font.loaded || text == nullptr) return;
  text = UiTrC(text);
  if (scale <= 0.0f) return;
  // The shadow lies one atlas pixel right and down, and must come first to stay underneath.
  DrawTitlePass(batch, font, text, false, shadowColour, shadowColour, x + scale, y + scale, scale);
  DrawTitlePass(batch, font, text, true, topColour, bottomColour, x, y, scale);
}

// Layout: 8 magic bytes, width, height, then 65536 pixels, 65552 bytes in all. All checks come
// before the first write to font.
bool ReadGlyphAtlas(const std::vector<uint8_t>& bytes, GlyphFont& font) {
  if (bytes.size() != kFontAtlasFileSize) return false;
  if (std::memcmp(bytes.data(), kAtlasMagic, sizeof kAtlasMagic) != 0) return false;
  const uint32_t width = ReadU32(bytes.data() + 8);
  const uint32_t height = ReadU32(bytes.data() + 12);
  if (width < 1 || width > 16 || height < 1 || height > 16) return false;
  std::memcpy(font.pixels.data(), bytes.data() + 16, font.pixels.size());
  font.glyphWidth = width;
  font.glyphHeight = height;
  font.loaded = true;
  return true;
}

void LoadGlyphFont(GlyphFont& font) {
  font = GlyphFont{};
  const std::wstring mods = UiFindModsFolder();
  if (mods.empty()) return;
  LoadGlyphFontFromMods(font, mods);
}

void LoadGlyphFontFromMods(GlyphFont& font, const std::wstring& mods) {
  font = GlyphFont{};
  std::vector<uint8_t> bytes;
  // The second path is tried only when the first cannot be read; a file that reads but fails the
  // checks leaves the font blank.
  if (!UiReadFileBytes(UiDirectoryOrDot(mods) + L"\\font_atlas.bin", bytes, kAtlasReadLimit) &&
      !UiReadFileBytes(mods + L"\\ui\\font_atlas.bin", bytes, kAtlasReadLimit)) {
    return;
  }
  ReadGlyphAtlas(bytes, font);
}

}  // namespace game
