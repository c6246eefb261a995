#include "session/world/streaming.h"

#include "render/device.h"
#include "session/session_state.h"

namespace game {

// The stream centres of the other players and creature spawning join with
// LAN play and the creatures; alone the world streams around the hero.
void StreamWorld(SessionState& s) {
  World* world = s.world.world.get();
  if (!world || !s.platform.device) return;
  const Vector3& p = s.hero.body.position;
  world->UpdateStreaming(s.platform.device, 1, p.x, p.z);
}

}  // namespace game
