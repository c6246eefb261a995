#pragma once

// The other players of a LAN game in the scene: their figures and pets in
// the main pass, and again as shadow casters in the sun's pass.

#include <array>

#include "models/peer_records.h"

namespace game {

struct SessionState;
class LanGame;

// Each slot's pose from the LAN session's pose list; the own slot and the
// slots not in use are inactive, and all of them without a LAN game.
std::array<PeerPose, kPeerSlots> PeerPosesOf(const LanGame* game);

void DrawPeerFigures(SessionState& state);
void DrawPeerFigureShadows(SessionState& state);

}  // namespace game
