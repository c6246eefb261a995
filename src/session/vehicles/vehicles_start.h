#pragma once

// The vehicles' part of the session's set-up and end.

namespace game {

struct SessionState;

// With the rule files, last: the fares of the lines and the vehicle
// definitions with their models.
void LoadVehicleRules(SessionState& state);
// With the session's records: the particle meshes, then the vehicles saved
// with the world put back (carts once the column under them is loaded).
void StartVehicles(SessionState& state);
// After the last save: the balloon, the coach and the raid go, and the
// meshes go back to the device.
void EndVehicles(SessionState& state);

}  // namespace game
