/*
 * Turns the pattern table and two fixed colour lists into look-up data for the terrain shader, and
 * works out which shader features a mesh needs. ColourKindBits packs what is known of one colour;
 * TerrainPaletteFloats puts that in the palette's alpha and TerrainShadingOf folds it into a mask
 * for a whole mesh, so both judge a colour alike. Pattern rows count from 1 in table order here
 * and in PatternRowFloats, which leaves 0 for no pattern.
 */
#include "render/block_materials.h"

#include "render/block_palette.h"
#include "world/blocks.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace game {

const BlockPattern* FindBlockPattern(uint8_t block) {
  for (const BlockPattern& p : kBlockPatterns)
    if (p.block == block) return &p;
  return nullptr;
}

bool IsLeafColour(uint8_t c) {
  static constexpr uint8_t kLeaves[] = {7, 14, 16, 20, 37, 39, 88, 89, 120, 123, 134, 136, 167, 168, 178};
  for (uint8_t leaf : kLeaves)
    if (c == leaf) return true;
  return false;
}

bool IsVeinOreColour(uint8_t c) {
  if (c == 24 || c == 25 || c == 67 || c == 68 || c == 82 || c == 83) return true;
  if (c >= 70 && c <= 72) return true;
  if (c >= 74 && c <= 80) return true;
  if (c >= 96 && c <= 116) return c != 97 && c != 102 && c != 110 && c != 112;
  if (c >= 137 && c <= 159) return c != 141 && c != 152 && c != 157;
  return false;
}

int32_t ColourKindBits(uint8_t colour) {
  int32_t bits = (IsLeafColour(colour) ? 1 : 0) | (IsVeinOreColour(colour) ? 2 : 0);
  // The row sits above the two flag bits: block 216 is at index 2, so it gives 3 << 2 = 12.
  for (size_t row = 0; row < std::size(kBlockPatterns); ++row)
    if (kBlockPatterns[row].block == colour) bits |= static_cast<int32_t>(row + 1) << 2;
  return bits;
}

void TerrainPaletteFloats(float out[256 * 4]) {
  BlockPaletteFloats(out);
  // Replaces the alpha that BlockPaletteFloats has just written, so this must come after that
  // call.
  for (int c = 0; c < 256; ++c) out[c * 4 + 3] = static_cast<float>(ColourKindBits(static_cast<uint8_t>(c)));
}

void PatternRowFloats(float out[kPatternRowCount * 4]) {
  std::fill(out, out + 4, 0.0f);
  for (std::size_t row = 1; row < kPatternRowCount; ++row) {
    const BlockPattern& p = kBlockPatterns[row - 1];
    for (int k = 0; k < 3; ++k) out[row * 4 + k] = static_cast<float>(p.accent[k]) / 100.0f;
    out[row * 4 + 3] = static_cast<float>(static_cast<int>(p.pattern));
  }
}

uint8_t TerrainShadingOf(const TerrainVertex* vertices, std::size_t count) {
  // What the vertex shader gives each colour: ore specks, or a pattern
  // (glass keeps a frame, which the pattern code draws).
  static const auto kColourShading = [] {
    std::array<uint8_t, 256> shading{};
    for (int c = 0; c < 256; ++c) {
      const int32_t kinds = ColourKindBits(static_cast<uint8_t>(c));
      if (kinds & 2) shading[c] |= kShadingOre;
      if ((kinds >> 2) != 0 || c == block::kGlass) shading[c] |= kShadingPatterns;
    }
    return shading;
  }();
  uint8_t shading = 0;
  // Stops early once all three bits are set (7), since further vertices can add nothing.
  for (std::size_t i = 0; i < count && shading != kTerrainShadings - 1; ++i) {
    const uint32_t d = vertices[i].packedData;
    const uint32_t colour = (d >> 23u) & 255u;
    const uint32_t normal = std::min((d >> 18u) & 7u, 5u);
    shading |= kColourShading[colour];
    // Water counts only on faces with normal 2; its other faces leave the bit unset.
    if (colour == block::kWater && normal == 2u) shading |= kShadingWater;
  }
  return shading;
}

}  // namespace game
