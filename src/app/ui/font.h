#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct UiBatch;

// The CPU copy of the glyph atlas: 16 x 16 cells of 16 x 16 coverage pixels.
// Until a valid font_atlas.bin is read the font is blank: the interface keeps
// its layout (8 x 16 glyphs) but shows nothing.
struct GlyphFont {
  std::array<uint8_t, 65536> pixels{};
  uint32_t glyphWidth = 8;
  uint32_t glyphHeight = 16;
  bool loaded = false;

  // Width of a title line: glyph count x glyph width x scale.
  static float MeasureText(const GlyphFont& font, const char* text, float scale);
  // Large title text drawn from the atlas pixels as solid runs, with a
  // vertical colour ramp and a drop shadow.
  static void DrawText(UiBatch& batch, const GlyphFont& font, const char* text, uint32_t topColour,
                       uint32_t bottomColour, uint32_t shadowColour, float x, float y, float scale);
};

inline constexpr size_t kFontAtlasFileSize = 65552;

// Takes the atlas from the bytes of a font_atlas.bin. A file that fails any
// check leaves the font exactly as it was and returns false.
bool ReadGlyphAtlas(const std::vector<uint8_t>& bytes, GlyphFont& font);

// Start-up: the blank font, then font_atlas.bin from the folder that holds
// the mods folder, else from mods/ui.
void LoadGlyphFont(GlyphFont& font);
// The same search for a given mods folder (the folder is not checked).
void LoadGlyphFontFromMods(GlyphFont& font, const std::wstring& modsFolder);

}  // namespace game
