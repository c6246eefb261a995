#include "render/camera.h"

#include <cmath>

#include "core/vector_math.h"

namespace game {

namespace {

// A degenerate direction looks down -z rather than nowhere.
Vector3 Normalised(const Vector3& v) {
  const Vector3 n = Normalize(v);
  return Length(n) == 0.0f ? Vector3{0, 0, -1} : n;
}

}  // namespace

void MakeViewProjection(float out[16], const Vector3& eye, const Vector3& forward, float fovYDegrees, float aspect,
                        float nearPlane, float farPlane) {
  const Vector3 f = Normalised(forward);
  const Vector3 worldUp = std::fabs(f.y) > 0.99f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
  // Left-handed like the meshes' winding: x right, y up, +z into the screen.
  const Vector3 r = Normalised(Cross(worldUp, f));
  const Vector3 u = Cross(f, r);
  const float view[16] = {r.x, u.x, f.x, 0, r.y,          u.y,          f.y,          0,
                          r.z, u.z, f.z, 0, -Dot(r, eye), -Dot(u, eye), -Dot(f, eye), 1};
  const float t = 1.0f / std::tan(fovYDegrees * 3.14159265f / 360.0f);
  const float a = aspect > 0.0f ? aspect : 1.0f;
  const float depth = farPlane / (farPlane - nearPlane);
  const float proj[16] = {t / a, 0, 0, 0, 0, t, 0, 0, 0, 0, depth, 1, 0, 0, -nearPlane * depth, 0};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += view[i * 4 + k] * proj[k * 4 + j];
      out[i * 4 + j] = s;
    }
}

bool ProjectPoint(const float m[16], const Vector3& p, float& x, float& y, float& depth) {
  const float cx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
  const float cy = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
  const float cz = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
  const float cw = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
  if (cw <= 1e-6f) return false;
  x = cx / cw;
  y = cy / cw;
  depth = cz / cw;
  return true;
}

FrustumPlanes SideFrustumPlanes(const float* m) {
  // Clip coordinates of (p, 1) are p times M; column j of M gives clip
  // component j. Inside means w + x, w - x, w + y, w - y all >= 0.
  FrustumPlanes f{};
  const float sign[4] = {1.0f, -1.0f, 1.0f, -1.0f};
  const int axis[4] = {0, 0, 1, 1};
  for (int p = 0; p < 4; ++p) {
    const int j = axis[p];
    const float s = sign[p];
    f.plane[p][0] = m[3] + s * m[j];
    f.plane[p][1] = m[7] + s * m[4 + j];
    f.plane[p][2] = m[11] + s * m[8 + j];
    f.plane[p][3] = m[15] + s * m[12 + j];
  }
  return f;
}

FrustumPlanes SideAndFarFrustumPlanes(const float* m) {
  // Depth at most 1: w - z >= 0.
  FrustumPlanes f = SideFrustumPlanes(m);
  f.plane[4][0] = m[3] - m[2];
  f.plane[4][1] = m[7] - m[6];
  f.plane[4][2] = m[11] - m[10];
  f.plane[4][3] = m[15] - m[14];
  f.count = 5;
  return f;
}

bool BoxOutsideFrustum(const FrustumPlanes& f, float minX, float minY, float minZ, float maxX, float maxY, float maxZ) {
  for (int i = 0; i < f.count; ++i) {
    const float* p = f.plane[i];
    const float x = p[0] >= 0.0f ? maxX : minX;
    const float y = p[1] >= 0.0f ? maxY : minY;
    const float z = p[2] >= 0.0f ? maxZ : minZ;
    if (p[0] * x + p[1] * y + p[2] * z + p[3] < 0.0f) return true;
  }
  return false;
}

}  // namespace game
