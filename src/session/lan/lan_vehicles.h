#pragma once

// Vehicles shared over the LAN: their states and re-announcements.

namespace game {

struct SessionState;
class LanGame;

// What the LAN game keeps between frames for this part of the exchange.
struct LanVehicleSync {};

void ExchangeVehicles(SessionState& state, LanGame& game);

}  // namespace game
