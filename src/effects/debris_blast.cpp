/*
 * Runs the shared explosion at a point and passes each fragment burst it reports to the debris
 * particles.
 */
#include "effects/debris_blast.h"

#include "creatures/explosions.h"
#include "effects/debris_system.h"
#include "render/device.h"

namespace game {

int32_t Explode(World& world, IRenderDevice* device, DebrisSystem& debris, float x, float y, float z, float radius) {
  // Captures debris by reference, which is enough because the callback is used during the call
  // below.
  const BlastFragments fragments = [&debris](const Vector3& point, uint8_t block, int32_t count) {
    SpawnBlockParticles(debris, point, block, count);
  };
  return Explode(world, device, fragments, Vector3{x, y, z}, radius).removed;
}

}  // namespace game
