#pragma once

// The eye's perspective in the device's matrix convention: 16 floats,
// row-major for row vectors (a point is v times M), depth from 0 to 1.

#include "core/vector.h"

namespace game {

// Looks from `eye` along `forward` (need not be normalised) with +Y up, or
// +X when the view is almost straight up or down. `fovYDegrees` is the
// vertical field of view.
void MakeViewProjection(float out[16], const Vector3& eye, const Vector3& forward, float fovYDegrees, float aspect,
                        float nearPlane, float farPlane);

// p times M, then divided by w: screen x, y in -1..1 and depth in 0..1.
// False when the point lies behind the eye.
bool ProjectPoint(const float viewProjection[16], const Vector3& p, float& x, float& y, float& depth);

// The side planes of a view-projection (left, right, bottom, top) and, for
// the far one too, its far plane, as a, b, c, d with a x + b y + c z + d >= 0
// inside. The near plane is left to the depth buffer.
struct FrustumPlanes {
  float plane[5][4];
  int count = 4;
};
FrustumPlanes SideFrustumPlanes(const float* viewProjection);
FrustumPlanes SideAndFarFrustumPlanes(const float* viewProjection);
// True when the box [min, max] lies wholly behind one of the planes.
bool BoxOutsideFrustum(const FrustumPlanes& planes, float minX, float minY, float minZ, float maxX, float maxY,
                       float maxZ);

}  // namespace game
