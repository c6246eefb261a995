#pragma once

// The use key with a vehicle item in hand: a cart goes on the rail the hero
// looks at, a boat on the water in view.

#include <string>

namespace game {

struct SessionState;

void PutDownVehicle(SessionState& state, const std::string& vehicleId);

}  // namespace game
