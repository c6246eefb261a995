#pragma once

// The primitives the built-in models are drawn with. The look of every
// built-in model depends on their exact clipping, inclusive bounds and
// rounding: boxes take two inclusive corners and are never swapped, cells
// outside the model are skipped silently, and nothing grows the model.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

#include "core/voxel_model.h"
#include "core/vector.h"

namespace game {

// Palette entries 1..n take the 0xRRGGBB colours in order, alpha 255.
void SetPaletteColours(VoxelModel& m, std::span<const uint32_t> colours);

void FillBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value);
void ClearBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1);
// Only cells that already hold something change.
void RecolourBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value);
// A box with its four vertical edges emptied.
void FillChamferedBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                      uint8_t value);
// Empties the border ring of [x0..x1] x [z0..z1] on layer y: the top edges
// of a chamfered box then read as rounded.
void ClearLayerRim(VoxelModel& m, int32_t x0, int32_t y, int32_t z0, int32_t x1, int32_t z1);
// The ellipsoid inscribed in the box.
void FillEllipsoid(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                   uint8_t value);
// The upper half-ellipsoid standing on layer y0 and reaching layer y1.
void FillDome(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value);

struct PatternLegend {
  char letter;
  uint8_t value;
};
// Letter rows on layer y = 0; the first row lands on the highest z, letter k
// of a row on x = k. Letters the legend does not name leave the cell alone.
void StampPatternRows(VoxelModel& m, std::initializer_list<std::string_view> rows,
                      std::initializer_list<PatternLegend> legend);

// The highest solid cell of column (x, z), or the solid cell of line (x, y)
// with the highest z, takes the value; an empty line is left alone.
void RecolourTopVoxel(VoxelModel& m, int32_t x, int32_t z, uint8_t value);
void RecolourFarVoxel(VoxelModel& m, int32_t x, int32_t y, uint8_t value);

// Scatters speckles over cells; all arithmetic wraps modulo 2^32.
uint32_t VoxelHash(int32_t x, int32_t y, int32_t z);

// The unit vector, or (0, 0, 1) for a vector shorter than 1e-6.
Vector3 NormalizeOrUp(float x, float y, float z);
// cos t along axis a plus sin t along axis b (0 x, 1 y, anything else z),
// normalised as NormalizeOrUp does.
Vector3 AxisPlaneDirection(int32_t axisA, int32_t axisB, float degrees);

}  // namespace game
