#pragma once

// The eye of a frame and its view-projection matrix. Matrices are 16 floats
// in the render device's order: row-major for row vectors (a point is
// (x, y, z, 1) times M, translation in 12..14), clip depth from 0 at the
// near plane to 1 at the far plane, +z forward.

#include "core/vector.h"

namespace game {

struct Camera {
  float x = 0, y = 0, z = 0;  // eye position
  float yaw = 0;              // radians
  float pitch = 0;            // radians; positive looks down
  float fov = 1.2217305f;     // vertical field of view, radians
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;

  Vector3 Position() const { return Vector3{x, y, z}; }
  void SetPosition(const Vector3& p) {
    x = p.x;
    y = p.y;
    z = p.z;
  }

  // The view followed by the perspective projection, for width / height
  // `aspect`. A vertical view has no right vector: its first two columns
  // are then zero.
  static void ViewProjection(float out[16], const Camera& camera, float aspect);
};

// normalise(forward x right) of the camera's yaw and pitch; (0, 1, 0) for a
// level view.
Vector3 CameraUpVector(const Camera& camera);

}  // namespace game
