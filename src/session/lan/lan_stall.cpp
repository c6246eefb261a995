#include "session/lan/lan_stall.h"

#include "session/lan/lan_game.h"

namespace game {

void ReceiveStallTraffic(SessionState&, LanGame& game) {
  game.net.inbox.stallListings.clear();
  game.net.inbox.stallTrades.clear();
}

void AnnounceOwnStall(SessionState&, LanGame&) {}

}  // namespace game
