/*
 * Spreads the palette's hundredths into RGBA floats, so 29 becomes 0.29, with alpha 0 for entry 0
 * and 1 elsewhere.
 */
#include "render/block_palette.h"

namespace game {

void BlockPaletteFloats(float out[256 * 4]) {
  for (int i = 0; i < 256; ++i) {
    out[i * 4 + 0] = static_cast<float>(kBlockPalette[i].r) / 100.0f;
    out[i * 4 + 1] = static_cast<float>(kBlockPalette[i].g) / 100.0f;
    out[i * 4 + 2] = static_cast<float>(kBlockPalette[i].b) / 100.0f;
    out[i * 4 + 3] = i == 0 ? 0.0f : 1.0f;
  }
}

}  // namespace game
