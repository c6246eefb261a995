#pragma once

#include <cstdint>

namespace game {

// The model an item is drawn with and where it is held, in model voxels.
// The row of an item without a usable model has modelId 0xFFFF and zeros.
struct ItemModelRow {
  uint16_t modelId = 0xFFFF;
  float grip[3] = {0, 0, 0};
  float tip[3] = {0, 0, 0};
  uint8_t hasTip = 0;
};

}  // namespace game
