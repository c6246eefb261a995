#pragma once

#include <cstdint>

namespace game {

// The cell of a coordinate on a grid of cells b blocks wide: division that
// rounds toward minus infinity, so block -1 lies in cell -1.
inline int32_t FloorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace game
