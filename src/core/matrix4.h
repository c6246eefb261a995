#pragma once

// 4 x 4 single-precision matrices, column-major, acting on column vectors:
// element (row r, column c) is m[c * 4 + r] and the translation sits in
// 12..14. In a product A * B the right factor acts first. The render device
// reads the same 16 floats as row-major for row vectors, which is the same
// memory.

#include <cmath>

namespace game {

struct Matrix4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  const float* Data() const { return m; }
  float& At(int row, int column) { return m[column * 4 + row]; }
  float At(int row, int column) const { return m[column * 4 + row]; }

  static Matrix4 Identity() { return Matrix4{}; }

  // out = b * a: a acts first. `out` may alias either argument.
  static void Multiply(Matrix4& out, const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
      for (int row = 0; row < 4; ++row) {
        float s = 0.0f;
        for (int k = 0; k < 4; ++k) s += b.m[k * 4 + row] * a.m[c * 4 + k];
        r.m[c * 4 + row] = s;
      }
    out = r;
  }

  static Matrix4 Translation(float x, float y, float z) {
    Matrix4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
  }
  static Matrix4 Scale(float x, float y, float z) {
    Matrix4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
  }
  static Matrix4 Scale(float k) { return Scale(k, k, k); }
  // Columns (1, 0, 0), (0, cos a, sin a), (0, -sin a, cos a).
  static Matrix4 RotationX(float a) {
    Matrix4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    return r;
  }
  // Columns (cos a, 0, -sin a), (0, 1, 0), (sin a, 0, cos a): a quarter turn
  // takes +z to +x.
  static Matrix4 RotationY(float a) {
    Matrix4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[2] = -s;
    r.m[8] = s;
    r.m[10] = c;
    return r;
  }
  // Columns (cos a, sin a, 0), (-sin a, cos a, 0), (0, 0, 1).
  static Matrix4 RotationZ(float a) {
    Matrix4 r;
    const float c = std::cos(a), s = std::sin(a);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
  }
};

// a * b: b acts first.
inline Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 r;
  Matrix4::Multiply(r, b, a);
  return r;
}

}  // namespace game
