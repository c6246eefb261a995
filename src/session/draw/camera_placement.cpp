/*
 * Places the camera from the hero's body and the look, then turns it into the matrix the device
 * draws with. TurnLook and ZoomCamera change the angles and distance that PlaceCamera reads.
 * PlaceCamera must come before BuildFrameView, which uses the final position.
 */
#include "session/draw/camera_placement.h"

#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "core/vector_math.h"
#include "render/device.h"
#include "session/session_state.h"
#include "world/raycast.h"

namespace game {

namespace {

// Just short of a quarter turn (about 1.571), where looking straight up or down would leave the
// heading undefined.
constexpr float kPitchLimit = 1.55f;

Vector3 EyeOf(const HeroBody& hero) {
  const MotionBody& b = hero.body;
  const float lift = b.eyeHeight + b.bobOffset + (hero.seated ? hero.seatEyeOffset : 0.0f) + hero.mountEyeOffset;
  return Vector3{b.position.x, b.position.y + lift, b.position.z};
}

// Behind the eye, stopped 0.35 short of the first block.
Vector3 ThirdPersonPosition(const SessionState& s, const Vector3& eye) {
  const Camera& cam = s.view.camera;
  const Vector3 back = DirectionFromYawPitch(cam.yaw, cam.pitch) * -1.0f;
  float d = s.view.cameraDistance;
  if (s.world.world) {
    BlockRayHit hit;
    // The ray reaches 0.35 past the wanted distance, so a block just behind the camera also pulls
    // it in. A hit at 4.0 puts it at 3.65, and one nearer than 0.35 puts it at the eye.
    RaycastBlocks(hit, *s.world.world, eye, back, s.view.cameraDistance + 0.35f);
    if (hit.hit) d = std::max(hit.distance - 0.35f, 0.0f);
  }
  return eye + back * d;
}

void Shake(SessionState& s) {
  SessionView& v = s.view;
  if (!(v.shakeTime > 0.0f)) return;
  // Falls from 1 to 0 over the shake and is squared below, so at half time a quarter of the
  // strength is left.
  const float k = v.shakeTime / std::max(0.001f, v.shakeSeconds);
  const float a = v.shakeStrength * k * k;
  // Wrapped so that the float keeps enough precision for the fast sines in a long session.
  const float p = static_cast<float>(std::fmod(s.time.sessionSeconds, 1000.0));
  const Vector3 wobble{std::sin(83.0f * p), std::sin(71.0f * p + 1.0f), std::sin(97.0f * p + 2.0f)};
  v.camera.SetPosition(v.camera.Position() + v.shakeDirection * (a * std::cos(55.0f * p)) + wobble * (0.4f * a));
  v.shakeTime -= static_cast<float>(s.time.frameDt);
}

}  // namespace

void TurnLook(SessionState& s, float dx, float dy) {
  Camera& camera = s.view.camera;
  camera.yaw += dx * s.input.lookSensitivity;
  camera.pitch = std::clamp(camera.pitch + dy * s.input.lookSensitivity, -kPitchLimit, kPitchLimit);
}

void ZoomCamera(SessionState& s, float wheel) {
  SessionView& v = s.view;
  v.cameraDistance = std::clamp(v.cameraDistance - 1.5f * wheel, 0.0f, 25.0f);
  // One notch takes 4.0 to 2.5; at 0.2 or less the view is first person.
  v.thirdPerson = v.cameraDistance > 0.2f;
}

void PlaceCamera(SessionState& s) {
  SessionView& v = s.view;
  v.eyePosition = EyeOf(s.hero);
  const bool behind = v.thirdPerson && v.cameraDistance > 0.1f;
  v.camera.SetPosition(behind ? ThirdPersonPosition(s, v.eyePosition) : v.eyePosition);
  // Shake adds to the position just set, so it can't build up over frames, and eyePosition stays
  // unshaken. The sculpting camera comes last and so has the final word.
  Shake(s);
  if (s.sculpting.sculptMode) PlaceSculptCamera(s);
}

void BuildFrameView(SessionState& s) {
  SessionView& v = s.view;
  const PlatformWindow* window = s.platform.window;
  // A window without a size keeps the last aspect, which avoids a division by zero.
  if (window && window->width > 0 && window->height > 0)
    v.aspect = static_cast<float>(window->width) / static_cast<float>(window->height);
  Camera::ViewProjection(v.viewProjection, v.camera, v.aspect);
  IRenderDevice* device = s.platform.device;
  if (!device) return;
  device->SetCamera(v.viewProjection, v.camera.Position());
  device->SetTime(static_cast<float>(std::fmod(s.time.sessionSeconds, 3600.0)));
}

}  // namespace game
