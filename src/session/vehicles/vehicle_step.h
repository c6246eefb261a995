#pragma once

// The session's vehicle step, once a frame after the skull gates and before
// the fixed steps:
//   1. saved carts placed once the column under them is loaded
//   2. a ride ends with the hero's death or the vehicle's going
//   3. the driver's keys steer his vehicle; the others' inputs go idle
//   4. the balloon and carriage lines on the world clock
//   5. road ambushes while the hero rides a travelling coach
//   6. every vehicle near the hero moves, with the weather's wind
//   7. (vehicles of other players ease toward their announced poses: LAN)
//   8. the camera turns with the hero's vehicle
//   9. a cart's cargo gives its heap's size and colour
//  10. the drill cart the hero drives breaks the rock and lays its rails
//  11. the kobold raids
//  12. a low beam knocks a rider who does not duck off his cart

namespace game {

struct SessionState;

void RunVehicleStep(SessionState& state);

}  // namespace game
