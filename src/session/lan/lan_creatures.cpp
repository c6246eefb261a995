#include "session/lan/lan_creatures.h"

#include "session/lan/lan_game.h"

namespace game {

void ExchangeCreatures(SessionState&, LanGame& game) {
  game.net.inbox.uniqueDefeats.clear();
  game.net.inbox.hordeUnits.clear();
  game.net.inbox.hitReports.clear();
  game.net.inbox.statusReports.clear();
  game.net.inbox.guestEvents.clear();
}

}  // namespace game
