#pragma once

// Stalls between players over the LAN: the listings each player announces
// and the purchases at another player's stall.

namespace game {

struct SessionState;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanStallSync {};

void ReceiveStallTraffic(SessionState& state, LanGame& game);
void AnnounceOwnStall(SessionState& state, LanGame& game);

}  // namespace game
