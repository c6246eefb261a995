#include "session/lan/lan_avatars.h"

#include "session/lan/lan_game.h"

namespace game {

void ReceivePeerLooks(SessionState&, LanGame& game) {
  game.net.inbox.sculptures.clear();
  game.net.inbox.appearances.clear();
  game.net.inbox.petStates.clear();
}

void ReceivePeerEffects(SessionState&, LanGame& game) {
  game.net.inbox.playerEffects.clear();
  game.net.inbox.explosions.clear();
}

void SendOwnLooks(SessionState&, LanGame&) {}

}  // namespace game
