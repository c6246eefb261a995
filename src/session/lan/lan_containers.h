#pragma once

// The LAN's shared world use: container contents and claims, altar
// offerings and block-use claims between the players.

namespace game {

struct SessionState;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanContainerSync {};

void ExchangeContainers(SessionState& state, LanGame& game);
void ExchangeWorldUse(SessionState& state, LanGame& game);

}  // namespace game
