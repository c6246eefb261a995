#pragma once

// Creatures and combat over the LAN: the host's creature and horde
// snapshots on a guest, a guest's hits and status effects on the host.

namespace game {

struct SessionState;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanCreatureSync {};

void ExchangeCreatures(SessionState& state, LanGame& game);

}  // namespace game
