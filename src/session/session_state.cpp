#include "session/session_state.h"

#include "session/lan/lan_game.h"

namespace game {

SessionState::SessionState(AppContext& appIn, const GameStart& startIn) : app(appIn), start(startIn) {}

SessionState::~SessionState() = default;

float NextSessionRandom(uint32_t& x) {
  if (x == 0) x = 0x9E3779B9u;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

}  // namespace game
