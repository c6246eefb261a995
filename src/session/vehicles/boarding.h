#pragma once

// The mount key at a vehicle, each frame in the player actions after the
// attacks: it boards a boat or a cart (as a passenger when another player
// drives), boards the balloon or the coach for their fares, opens a cargo
// cart's hold, steps off, and with Shift picks the vehicle up as the item
// that placed it.

#include <cstdint>

namespace game {

struct SessionState;

// Finds the vehicle the key would act on and, when the key is pressed for
// it, acts; true when the press was used (else it goes on to the pet).
bool RunVehicleMountKey(SessionState& state);

// Whether the hero's eye is within reach of the vehicle whose hold has this
// network id (an open hold panel closes otherwise).
bool VehicleHoldInReach(const SessionState& state, uint32_t netId);

}  // namespace game
