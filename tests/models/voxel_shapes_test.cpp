// The shape primitives of the built-in models: clipping, inclusive bounds,
// the rounding of the round shapes, and the hash every speckle rule uses.

#include "models/voxel_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace game;

VoxelModel Empty(int32_t x, int32_t y, int32_t z) {
  VoxelModel m;
  m.Init(x, y, z);
  return m;
}

// Counts the filled cells of one y layer; index 0 is empty, so a non-zero colour counts as one.
uint32_t Layer(const VoxelModel& m, int32_t y) {
  uint32_t n = 0;
  for (int32_t z = 0; z < m.d2; ++z)
    for (int32_t x = 0; x < m.d0; ++x) n += m.At(x, y, z) != 0;
  return n;
}

TEST(VoxelShapes, BoxesAreInclusiveClippedAndNeverSwapped) {
  VoxelModel m = Empty(4, 4, 4);
  // Each call reverses one axis while the other two span the model, so a fill that swapped its
  // bounds would show in the count of 0.
  FillBox(m, 2, 0, 0, 1, 3, 3, 1);  // x0 > x1: nothing
  FillBox(m, 0, 3, 0, 3, 2, 3, 1);  // y0 > y1
  FillBox(m, 0, 0, 3, 3, 3, 2, 1);  // z0 > z1
  EXPECT_EQ(m.SolidCount(), 0u);
  // Clipping leaves 0 to 1 on each axis, 2 x 2 x 2 = 8 cells; the next box is cut to the single
  // corner cell (3, 3, 3), making 9.
  FillBox(m, -5, -5, -5, 1, 1, 1, 2);
  EXPECT_EQ(m.SolidCount(), 8u);
  FillBox(m, 3, 3, 3, 40, 40, 40, 3);
  EXPECT_EQ(m.SolidCount(), 9u);
  EXPECT_EQ(m.At(3, 3, 3), 3);
  RecolourBox(m, 0, 0, 0, 3, 3, 3, 7);
  EXPECT_EQ(m.SolidCount(), 9u);  // never fills an empty cell
  EXPECT_EQ(m.At(0, 0, 0), 7);
  ClearBox(m, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(m.SolidCount(), 8u);
}

TEST(VoxelShapes, ChamferAndRim) {
  VoxelModel m = Empty(5, 3, 4);
  FillChamferedBox(m, 0, 0, 0, 4, 2, 3, 1);
  // The box holds 5 x 3 x 4 = 60 cells and loses its four upright edges, each 3 cells high.
  EXPECT_EQ(m.SolidCount(), 60u - 12u);
  EXPECT_EQ(m.At(0, 1, 0), 0);
  EXPECT_EQ(m.At(4, 2, 3), 0);
  EXPECT_EQ(m.At(1, 1, 0), 1);
  ClearLayerRim(m, 0, 2, 0, 4, 3);
  // Without its outer ring the 5 x 4 layer keeps x 1 to 3 and z 1 to 2.
  EXPECT_EQ(Layer(m, 2), 3u * 2u);
}

TEST(VoxelShapes, EllipsoidOfSeven) {
  VoxelModel m = Empty(7, 7, 7);
  FillEllipsoid(m, 0, 0, 0, 6, 6, 6, 1);
  // 179 cells have their centre within 3.5 of the middle cell's: the squared offsets add up to at
  // most 12.25.
  EXPECT_EQ(m.SolidCount(), 179u);
  EXPECT_NE(m.At(3, 3, 3), 0);
  EXPECT_NE(m.At(0, 3, 3), 0);
  // Two offsets of 3 give 9 + 9 = 18, out of reach, while a face layer keeps offsets up to 1 both
  // ways: 9 + 1 + 1 = 11.
  for (auto [x, y, z] : {std::tuple{0, 0, 3}, {3, 0, 0}, {6, 6, 3}, {3, 6, 6}}) EXPECT_EQ(m.At(x, y, z), 0);
  EXPECT_EQ(Layer(m, 0), 9u);
  for (int32_t x = 2; x <= 4; ++x)
    for (int32_t z = 2; z <= 4; ++z) EXPECT_NE(m.At(x, 0, z), 0);
}

TEST(VoxelShapes, DomeStandsOnItsBottomLayer) {
  VoxelModel m = Empty(7, 3, 7);
  FillDome(m, 0, 0, 0, 6, 2, 6, 1);
  // The widest layer is the lowest, unlike an ellipsoid's, and the counts shrink upwards: 49 - 12
  // = 37, then rows of 1, 5, 5, 7, 5, 5, 1 = 29, then a 3 x 3 square.
  EXPECT_EQ(Layer(m, 0), 37u);
  EXPECT_EQ(Layer(m, 1), 29u);
  EXPECT_EQ(Layer(m, 2), 9u);
  // Layer 0: the square less three cells at each corner.
  EXPECT_EQ(m.At(0, 0, 0), 0);
  EXPECT_EQ(m.At(1, 0, 0), 0);
  EXPECT_EQ(m.At(0, 0, 1), 0);
  EXPECT_NE(m.At(2, 0, 0), 0);
  EXPECT_NE(m.At(1, 0, 1), 0);
  // Layer 1: rows z 0 and 6 hold only the middle cell.
  for (int32_t x = 0; x < 7; ++x) {
    EXPECT_EQ(m.At(x, 1, 0) != 0, x == 3);
    EXPECT_EQ(m.At(x, 1, 6) != 0, x == 3);
    EXPECT_EQ(m.At(x, 1, 1) != 0, x >= 1 && x <= 5);
    EXPECT_NE(m.At(x, 1, 3), 0);
  }
  for (int32_t x = 2; x <= 4; ++x)
    for (int32_t z = 2; z <= 4; ++z) EXPECT_NE(m.At(x, 2, z), 0);
}

TEST(VoxelShapes, PatternRowsFirstRowOnTheFarSide) {
  VoxelModel m = Empty(3, 1, 3);
  // Set before stamping, under the '.' of the middle row, so that a stamp which cleared cells
  // would be caught.
  m.Set(1, 0, 1, 9);
  StampPatternRows(m, {"AB.", "A.A", ""}, {{'A', 1}, {'B', 2}});
  EXPECT_EQ(m.At(0, 0, 2), 1);
  EXPECT_EQ(m.At(1, 0, 2), 2);
  EXPECT_EQ(m.At(2, 0, 2), 0);
  EXPECT_EQ(m.At(1, 0, 1), 9);  // '.' keeps what was there
  EXPECT_EQ(m.At(2, 0, 1), 1);
  EXPECT_EQ(Layer(m, 0), 5u);  // the empty last row stamps nothing on z 0
}

TEST(VoxelShapes, Probes) {
  VoxelModel m = Empty(3, 4, 3);
  RecolourTopVoxel(m, 1, 1, 5);  // empty column
  RecolourTopVoxel(m, 3, 1, 5);  // outside
  RecolourFarVoxel(m, -1, 0, 5);
  EXPECT_EQ(m.SolidCount(), 0u);
  // A wall one cell thick in x, 3 high and 2 deep: the top probe at x 1, z 1 finds y 2, and the
  // far probe at x 1, y 0 finds z 1.
  FillBox(m, 1, 0, 0, 1, 2, 1, 1);
  RecolourTopVoxel(m, 1, 1, 5);
  EXPECT_EQ(m.At(1, 2, 1), 5);
  EXPECT_EQ(m.At(1, 1, 1), 1);
  RecolourFarVoxel(m, 1, 0, 6);
  EXPECT_EQ(m.At(1, 0, 1), 6);
  EXPECT_EQ(m.At(1, 0, 0), 1);
}

TEST(VoxelShapes, HashReferenceValues) {
  // Zero stays zero through every shift, product and xor; the three unit steps after it differ, so
  // mixed-up axes would fail.
  EXPECT_EQ(VoxelHash(0, 0, 0), 0u);
  EXPECT_EQ(VoxelHash(1, 0, 0), 3044388955u);
  EXPECT_EQ(VoxelHash(0, 1, 0), 882533181u);
  EXPECT_EQ(VoxelHash(0, 0, 1), 2909368072u);
  // Negative coordinates wrap like unsigned products.
  const uint32_t h = (static_cast<uint32_t>(-1) * 73856093u);
  uint32_t expect = h ^ (h >> 13);
  expect *= 1540483477u;
  expect ^= expect >> 15;
  EXPECT_EQ(VoxelHash(-1, 0, 0), expect);
}

TEST(VoxelShapes, Directions) {
  // A zero vector has no length to divide by and gives +z, the up direction here.
  const Vector3 up = NormalizeOrUp(0, 0, 0);
  EXPECT_EQ(up.x, 0.0f);
  EXPECT_EQ(up.z, 1.0f);
  const Vector3 n = NormalizeOrUp(3, 0, 4);
  EXPECT_NEAR(n.x, 0.6f, 1e-6);
  EXPECT_NEAR(n.z, 0.8f, 1e-6);
  // Turns from the first axis towards the second by an angle in degrees: 90 from x towards y is y
  // itself.
  const Vector3 a = AxisPlaneDirection(0, 1, 90);
  EXPECT_NEAR(a.x, 0.0f, 1e-6);
  EXPECT_NEAR(a.y, 1.0f, 1e-6);
  // Equal axes span no plane, so the angle is ignored; adding cosine and sine on one axis would
  // give about 1.41.
  const Vector3 same = AxisPlaneDirection(2, 2, 45);
  EXPECT_NEAR(same.z, 1.0f, 1e-6);
  EXPECT_NEAR(same.x, 0.0f, 1e-6);
  const Vector3 tilt = AxisPlaneDirection(2, 1, 18);
  EXPECT_NEAR(tilt.y, std::sin(18.0 * M_PI / 180.0), 1e-6);
}

}  // namespace
