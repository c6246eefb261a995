#pragma once

#include <cstdint>
#include <vector>

namespace game {

// One flat rectangle of an item icon, in grid units, with its packed colour.
struct IconRect {
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t w = 0;
  uint8_t h = 0;
  uint32_t colour = 0;
};

// An item's icon as rectangles on a 32-unit grid and on a 16-unit grid, for
// large and small cells. The model code builds them; the interface draws them.
struct ItemIcon {
  std::vector<IconRect> rects32;
  std::vector<IconRect> rects16;
  bool hasIcon = false;
};

}  // namespace game
