/*
 * Paints simple shapes into a voxel model's cells and offers a few small helpers for colours,
 * hashing and directions. The box and round shapes go through ForBox, which treats both corners as
 * inclusive and skips cells outside the model, so a shape may overhang the edge. Value 0 is an
 * empty cell, which is why clearing is a fill with 0 and recolouring passes over zeros. Shapes
 * write straight into the model, so a later call overrides an earlier one where they overlap.
 */
#include "models/voxel_shapes.h"

#include <cmath>

namespace game {

namespace {

// Walks a box z outermost, x innermost, over the cells inside the model.
template <typename Fn>
void ForBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, Fn&& fn) {
  // A box with swapped corners is empty; the corners are not put in order.
  if (x0 > x1 || y0 > y1 || z0 > z1) return;
  for (int32_t z = z0; z <= z1; ++z)
    for (int32_t y = y0; y <= y1; ++y)
      for (int32_t x = x0; x <= x1; ++x)
        if (m.Inside(x, y, z)) fn(m.voxels[m.Index(x, y, z)], x, y, z);
}

// The ellipsoid test of both round shapes, in single precision.
void FillRound(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value,
               bool dome) {
  if (x0 > x1 || y0 > y1 || z0 > z1) return;
  // The + 1 counts the far side of the last cell. For x 0..4 the centre and radius are both 2.5,
  // so the centre of cell 0 lies at -0.8.
  const float cx = static_cast<float>(x0 + x1 + 1) * 0.5f;
  const float cz = static_cast<float>(z0 + z1 + 1) * 0.5f;
  const float rx = static_cast<float>(x1 - x0 + 1) * 0.5f;
  const float rz = static_cast<float>(z1 - z0 + 1) * 0.5f;
  // A dome puts its centre on the floor of the box and uses the full height as radius, which
  // leaves the upper half of an ellipsoid. For y 0..3 the layers lie at 0.125 up to 0.875.
  const float cy = dome ? static_cast<float>(y0) : static_cast<float>(y0 + y1 + 1) * 0.5f;
  const float ry = dome ? static_cast<float>(y1 - y0 + 1) : static_cast<float>(y1 - y0 + 1) * 0.5f;
  ForBox(m, x0, y0, z0, x1, y1, z1, [&](uint8_t& cell, int32_t x, int32_t y, int32_t z) {
    const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
    const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
    const float dz = (static_cast<float>(z) + 0.5f - cz) / rz;
    const float xy = dx * dx + dy * dy;
    // Cells outside the curve keep their old value. In the middle layer of a 5 by 5 by 5 box a
    // corner gives 0.64 + 0.64 = 1.28 and stays out, while its neighbour gives 0.64 + 0.16 = 0.8
    // and is filled.
    if (xy + dz * dz <= 1.0f) cell = value;
  });
}

}  // namespace

void SetPaletteColours(VoxelModel& m, std::span<const uint32_t> colours) {
  // Colours start at index 1, as 0 marks an empty cell; those past index 255 are ignored.
  std::size_t i = 1;
  for (uint32_t c : colours) {
    if (i > 255) break;
    // Each colour is read as 0xRRGGBB; its top byte is dropped and the alpha is always 255.
    m.palette[i++] =
        PackRgba(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c), 255);
  }
}

void FillBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value) {
  ForBox(m, x0, y0, z0, x1, y1, z1, [value](uint8_t& cell, int32_t, int32_t, int32_t) { cell = value; });
}

void ClearBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
  FillBox(m, x0, y0, z0, x1, y1, z1, 0);
}

void RecolourBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value) {
  ForBox(m, x0, y0, z0, x1, y1, z1, [value](uint8_t& cell, int32_t, int32_t, int32_t) {
    if (cell != 0) cell = value;
  });
}

void FillChamferedBox(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                      uint8_t value) {
  FillBox(m, x0, y0, z0, x1, y1, z1, value);
  // Cuts the four upright edges, including anything that stood there before the fill. A box 2 wide
  // and 2 deep consists of nothing else and disappears.
  ClearBox(m, x0, y0, z0, x0, y1, z0);
  ClearBox(m, x1, y0, z0, x1, y1, z0);
  ClearBox(m, x0, y0, z1, x0, y1, z1);
  ClearBox(m, x1, y0, z1, x1, y1, z1);
}

// Clears the outer ring of one horizontal layer, one cell thick; the inside stays.
void ClearLayerRim(VoxelModel& m, int32_t x0, int32_t y, int32_t z0, int32_t x1, int32_t z1) {
  ClearBox(m, x0, y, z0, x1, y, z0);
  ClearBox(m, x0, y, z1, x1, y, z1);
  ClearBox(m, x0, y, z0, x0, y, z1);
  ClearBox(m, x1, y, z0, x1, y, z1);
}

void FillEllipsoid(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                   uint8_t value) {
  FillRound(m, x0, y0, z0, x1, y1, z1, value, false);
}

void FillDome(VoxelModel& m, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, uint8_t value) {
  FillRound(m, x0, y0, z0, x1, y1, z1, value, true);
}

void StampPatternRows(VoxelModel& m, std::initializer_list<std::string_view> rows,
                      std::initializer_list<PatternLegend> legend) {
  const int32_t count = static_cast<int32_t>(rows.size());
  int32_t r = 0;
  for (std::string_view row : rows) {
    // The first row gets the highest z, so three rows land on z = 2, 1 and 0, all in layer y = 0.
    const int32_t z = count - 1 - r++;
    for (std::size_t k = 0; k < row.size(); ++k)
      for (const PatternLegend& l : legend)
        if (l.letter == row[k]) m.Set(static_cast<int32_t>(k), 0, z, l.value);
  }
}

void RecolourTopVoxel(VoxelModel& m, int32_t x, int32_t z, uint8_t value) {
  // The cells are indexed directly below, so a column outside the model has to be turned away
  // here.
  if (x < 0 || z < 0 || x >= m.d0 || z >= m.d2) return;
  for (int32_t y = m.d1 - 1; y >= 0; --y) {
    uint8_t& cell = m.voxels[m.Index(x, y, z)];
    if (cell != 0) {
      cell = value;
      return;
    }
  }
}

// Searches from the highest z down; a line without a solid cell changes nothing.
void RecolourFarVoxel(VoxelModel& m, int32_t x, int32_t y, uint8_t value) {
  if (x < 0 || y < 0 || x >= m.d0 || y >= m.d1) return;
  for (int32_t z = m.d2 - 1; z >= 0; --z) {
    uint8_t& cell = m.voxels[m.Index(x, y, z)];
    if (cell != 0) {
      cell = value;
      return;
    }
  }
}

uint32_t VoxelHash(int32_t x, int32_t y, int32_t z) {
  // Unsigned arithmetic wraps by definition, so negative coordinates are fine and a cell gets the
  // same hash each time. Cell (0, 0, 0) hashes to 0.
  uint32_t h = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^
               (static_cast<uint32_t>(z) * 83492791u);
  h ^= h >> 13;
  h *= 1540483477u;
  h ^= h >> 15;
  return h;
}

Vector3 NormalizeOrUp(float x, float y, float z) {
  const float len = std::sqrt(x * x + y * y + z * z);
  // Written as a negated test so that a NaN length also ends up with the fallback.
  if (!(len > 1e-6f)) return {0.0f, 0.0f, 1.0f};
  const float k = 1.0f / len;
  return {x * k, y * k, z * k};
}

Vector3 AxisPlaneDirection(int32_t axisA, int32_t axisB, float degrees) {
  const float t = degrees * 3.1415927f / 180.0f;
  const float s = std::sin(t), c = std::cos(t);
  float v[3] = {0, 0, 0};
  // Axis numbers other than 0 and 1 count as z. Axes 0 and 1 at 30 degrees give about (0.866, 0.5,
  // 0).
  v[axisA == 0 ? 0 : axisA == 1 ? 1 : 2] += c;
  v[axisB == 0 ? 0 : axisB == 1 ? 1 : 2] += s;
  return NormalizeOrUp(v[0], v[1], v[2]);
}

}  // namespace game
