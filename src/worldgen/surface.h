#pragma once

#include <cstdint>

namespace game {

struct ColumnSample;

// The ground of one block column: what lies on top, what lies under it, and
// the families that shape the crust below.
struct SurfaceMaterials {
  uint8_t top = 0;
  uint8_t filler = 0;
  uint8_t isVoid = 0;
  uint8_t clayBands = 0;
  uint8_t volcanic = 0;
  uint8_t glacier = 0;
  uint8_t stormPeak = 0;
  uint8_t voidBiome = 0;
  uint32_t inCore = 0;
  float bandOffset = 0.0f;
};
static_assert(sizeof(SurfaceMaterials) == 16);

SurfaceMaterials SurfaceMaterialsAt(const uint8_t* perm, const ColumnSample& sample, int32_t x, int32_t z,
                                    int32_t height, int32_t slope);

// The clay canyon's band at height y; the same sequence in every world.
uint8_t TerracottaBandAt(int32_t y, float offset);

}  // namespace game
