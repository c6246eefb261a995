#include "session/session_state.h"

#include "session/lan/lan_game.h"
#include "session/world/step_sounds.h"

namespace game {

SessionState::SessionState(AppContext& appIn, const GameStart& startIn) : app(appIn), start(startIn) {}

SessionState::~SessionState() {
  // A sound played after the session, in the menu or as the next one
  // starts, must not look through this world once it is gone.
  ForgetSoundOcclusionOf(world.world.get());
}

float NextSessionRandom(uint32_t& x) {
  if (x == 0) x = 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

}  // namespace game
