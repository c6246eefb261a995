#pragma once

// Items on the ground that every player sees and one player takes.

namespace game {

struct SessionState;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanGroundSync {};

void ExchangeGroundObjects(SessionState& state, LanGame& game);

}  // namespace game
