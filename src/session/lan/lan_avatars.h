#pragma once

// The other players as this screen shows them: their looks (appearance,
// sculptures, pets), their effects, and this player's own looks sent out.

namespace game {

struct SessionState;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanAvatarSync {};

void ReceivePeerLooks(SessionState& state, LanGame& game);
void ReceivePeerEffects(SessionState& state, LanGame& game);
void SendOwnLooks(SessionState& state, LanGame& game);

}  // namespace game
