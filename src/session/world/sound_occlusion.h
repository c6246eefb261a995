#pragma once

#include "audio/sound_system.h"
#include "world/raycast.h"
#include "world/world.h"

namespace game {

// The sound system's view of the session's world for occlusion: a line of
// sight through the loaded blocks.
class SessionOcclusion final : public audio::OcclusionWorld {
 public:
  const World* world = nullptr;
  float RayHitDistance(const Vector3& origin, const Vector3& direction, float maxDistance) const override {
    if (!world) return -1.0f;
    BlockRayHit hit;
    RaycastBlocks(hit, *world, origin, direction, maxDistance);
    return hit.hit ? hit.distance : -1.0f;
  }
};

}  // namespace game
