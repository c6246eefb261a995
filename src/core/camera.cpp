/*
 * Turns a camera's position, yaw and pitch into a view-projection matrix and an up vector.
 */
#include "core/camera.h"

#include <cmath>

#include "core/vector_math.h"

namespace game {

void Camera::ViewProjection(float out[16], const Camera& cam, float aspect) {
  const float t = std::tan(cam.fov / 2.0f);
  const float sx = 1.0f / (aspect * t), sy = 1.0f / t;
  // After the divide by w, which is the view depth z, depth becomes (a * z + b) / z: 0 at
  // nearPlane and 1 at farPlane. The two planes must differ.
  const float a = cam.farPlane / (cam.farPlane - cam.nearPlane);
  const float b = -cam.nearPlane * cam.farPlane / (cam.farPlane - cam.nearPlane);
  const Vector3 eye = cam.Position();
  const Vector3 f = Normalize((eye + DirectionFromYawPitch(cam.yaw, cam.pitch)) - eye);
  // This is (0, 1, 0) x f written out: f = (0, 0, 1) gives r = (1, 0, 0) and then u = (0, 1, 0).
  const Vector3 r = Normalize(Vector3{f.z, 0.0f, -f.x});
  const Vector3 u = Cross(f, r);
  const float view[16] = {r.x, u.x, f.x, 0, r.y,          u.y,          f.y,          0,
                          r.z, u.z, f.z, 0, -Dot(r, eye), -Dot(u, eye), -Dot(f, eye), 1};
  const float proj[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, a, 1, 0, 0, b, 0};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out[i * 4 + j] =
          (view[i * 4 + 0] * proj[0 * 4 + j] + view[i * 4 + 1] * proj[1 * 4 + j] + view[i * 4 + 2] * proj[2 * 4 + j]) +
          view[i * 4 + 3] * proj[3 * 4 + j];
}

Vector3 CameraUpVector(const Camera& camera) {
  return Normalize(Cross(DirectionFromYawPitch(camera.yaw, camera.pitch), RightFromYaw(camera.yaw)));
}

}  // namespace game
