// Column-major 4 x 4 matrices: the product order and the three rotations as
// the model, rig and camera code rely on them.

#include "core/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::Matrix4;

// m * (x, y, z, 1).
void Apply(const Matrix4& m, float x, float y, float z, float out[3]) {
  for (int r = 0; r < 3; ++r) out[r] = m.At(r, 0) * x + m.At(r, 1) * y + m.At(r, 2) * z + m.At(r, 3);
}

TEST(Matrix4, MultiplyStoresTheSecondAfterTheFirst) {
  const Matrix4 a = Matrix4::Translation(1, 2, 3);
  const Matrix4 b = Matrix4::Scale(2);
  Matrix4 out;
  Matrix4::Multiply(out, a, b);  // b * a: translate, then scale
  float p[3];
  Apply(out, 0, 0, 0, p);
  EXPECT_FLOAT_EQ(p[0], 2);
  EXPECT_FLOAT_EQ(p[1], 4);
  EXPECT_FLOAT_EQ(p[2], 6);
  Apply(b * a, 0, 0, 0, p);
  EXPECT_FLOAT_EQ(p[2], 6);
  Apply(a * b, 1, 1, 1, p);  // scale, then translate
  EXPECT_FLOAT_EQ(p[0], 3);
  EXPECT_FLOAT_EQ(p[2], 5);
  // The output may be one of the inputs.
  Matrix4 c = a;
  Matrix4::Multiply(c, c, b);
  EXPECT_FLOAT_EQ(c.m[12], 2);
}

TEST(Matrix4, Rotations) {
  float p[3];
  Apply(Matrix4::RotationX(0.5f), 0, 1, 0, p);
  EXPECT_NEAR(p[1], std::cos(0.5f), 1e-6);
  EXPECT_NEAR(p[2], std::sin(0.5f), 1e-6);
  Apply(Matrix4::RotationY(0.5f), 1, 0, 0, p);
  EXPECT_NEAR(p[0], std::cos(0.5f), 1e-6);
  EXPECT_NEAR(p[2], -std::sin(0.5f), 1e-6);
  // A quarter turn about y takes +z to +x and +x to -z.
  const float q = 1.5707964f;
  Apply(Matrix4::RotationY(q), 0, 0, 1, p);
  EXPECT_NEAR(p[0], 1, 1e-6);
  Apply(Matrix4::RotationY(q), 1, 0, 0, p);
  EXPECT_NEAR(p[2], -1, 1e-6);
  Apply(Matrix4::RotationZ(0.5f), 1, 0, 0, p);
  EXPECT_NEAR(p[0], std::cos(0.5f), 1e-6);
  EXPECT_NEAR(p[1], std::sin(0.5f), 1e-6);
}

}  // namespace
