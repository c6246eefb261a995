#pragma once

// The LAN exchange of one frame, after the fixed steps: the hero's pose
// and the tick, the world for guests that just joined (the host) or the
// host's difficulty (a guest), then every inbox in a fixed order:
// containers, stalls, the other players' looks, vehicles, effects, ground
// items, this player's own looks and stall, world use, the host's clock
// and weather on a guest, block changes, and creatures and combat.

#include <cstdint>

namespace game {

struct SessionState;

void ExchangeLanTraffic(SessionState& state);

// The action bits of this frame's pose: 1 jump held, 2 attack held, 4
// sprint held, 8 flying, 16 gliding, 32 the stall open, 64 seated, in bed
// or in a vehicle, 128 lying in bed to sleep.
uint8_t PoseFlags(const SessionState& state);

}  // namespace game
