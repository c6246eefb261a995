/*
 * Finds the block the use key acts on and offers small helpers for the other use code. The ray
 * starts at the camera but reach is measured from the hero's eye, so the two may lie apart.
 */
#include "session/use/use_ray.h"

#include <cmath>

#include "audio/sound_ids.h"
#include "core/vector_math.h"
#include "session/session_state.h"
#include "session/support/world_sound.h"
#include "world/blocks.h"

namespace game {

bool PickUseTarget(const SessionState& s, BlockRayHit& hit) {
  if (!s.world.world) return false;
  const Camera& camera = s.view.camera;
  const Vector3 from = camera.Position();
  const Vector3& eye = s.view.eyePosition;
  const Vector3 toEye = eye - from;
  // The ray is lengthened by the gap between camera and eye: with the camera 4 blocks behind, it
  // runs 4 + 5.5 = 9.5. Since that can overshoot in other directions, the hit point is measured
  // from the eye again below.
  const float length = std::sqrt(Dot(toEye, toEye)) + kUseReach;
  PickBlockRay(hit, *s.world.world, from, DirectionFromYawPitch(camera.yaw, camera.pitch), length);
  if (hit.hit == 0) return false;
  const Vector3 d = Vector3{hit.pointX, hit.pointY, hit.pointZ} - eye;
  return Dot(d, d) <= kUseReach * kUseReach;
}

bool IsReplaceablePlant(uint8_t b) {
  return IsSmallPlant(b) && b != block::kWater && b != block::kKelp && b != block::kSeaGrass;
}

void PlayUseSound(const char* name, const Vector3& at, float volume) {
  PlayWorldSound(audio::SoundIdOf(name), at, volume);
}

}  // namespace game
