#include "session/lan/lan_containers.h"

#include "session/lan/lan_game.h"

namespace game {

void ExchangeContainers(SessionState&, LanGame& game) { game.net.inbox.containers.clear(); }

void ExchangeWorldUse(SessionState&, LanGame& game) {
  game.net.inbox.altarOfferings.clear();
  game.net.inbox.blockUses.clear();
}

}  // namespace game
