#include "session/lan/lan_vehicles.h"

#include "session/lan/lan_game.h"

namespace game {

void ExchangeVehicles(SessionState&, LanGame& game) { game.net.inbox.entityStates.clear(); }

}  // namespace game
