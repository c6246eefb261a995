/*
 * Prepares the session's sprite and fauna meshes on the platform's device and releases them there;
 * without a device both do nothing, so the release must come while it is still set.
 */
#include "render/device.h"
#include "session/session_state.h"
#include "session/start/session_start.h"

namespace game {

void BuildSessionMeshes(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (!device) return;
  PrepareSpriteMeshes(s.meshes.sprites.sprites, device);
  BuildFaunaMeshTable(s.meshes.fauna, *device);
}

void ReleaseSessionMeshes(SessionState& s) {
  IRenderDevice* device = s.platform.device;
  if (!device) return;
  ReleaseSpriteMeshes(s.meshes.sprites.sprites, device);
  ReleaseFaunaMeshTable(s.meshes.fauna, *device);
}

}  // namespace game
