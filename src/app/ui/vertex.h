#pragma once

#include <cstdint>

namespace game {

// One corner of an interface quad: position in UI units (origin top left,
// y downwards), atlas coordinates, and a colour packed 0xAABBGGRR so that
// its bytes in memory read R, G, B, A.
struct UiVertex {
  float x = 0.0f;
  float y = 0.0f;
  float u = 0.0f;
  float v = 0.0f;
  uint32_t rgba = 0;
};
static_assert(sizeof(UiVertex) == 20, "the UI shader reads 20-byte vertices");

}  // namespace game
