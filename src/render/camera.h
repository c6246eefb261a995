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

}  // namespace game
