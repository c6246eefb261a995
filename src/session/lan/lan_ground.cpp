#include "session/lan/lan_ground.h"

#include "session/lan/lan_game.h"

namespace game {

void ExchangeGroundObjects(SessionState&, LanGame& game) { game.net.inbox.sharedObjects.clear(); }

}  // namespace game
