#pragma once

// The hero in a vehicle: held on his seat while he rides, and set on free
// ground beside the vehicle when he steps off.

#include <cstdint>

#include "vehicles/vehicle_texts.h"

namespace game {

struct SessionState;

// The labels of the keys the vehicles' texts name.
VehicleKeys VehicleKeysOf(const SessionState& state);
// This machine's LAN slot (0 alone).
uint8_t OwnLanSlot(const SessionState& state);

// In the fixed step, instead of walking: true when the hero rides, and is
// then at his seat with no speed of his own.
bool HoldHeroOnSeat(SessionState& state);
// The ride ends: the hero stands beside the vehicle (or where he is when
// it is gone).
void StepOffVehicle(SessionState& state);
// The hero gets into `vehicle` at `seat`.
void BoardVehicle(SessionState& state, uint32_t vehicle, uint32_t seat);

// The vehicle the hero sat in when the world was saved, once it is placed
// again: he is seated in it where he sat (the driver's seat when that seat
// is gone), unless he has got into another meanwhile.
void SeatSavedRider(SessionState& state);

}  // namespace game
