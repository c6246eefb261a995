#pragma once

// The mount key and the taming clicks, each frame in the player actions
// before the use key: R mounts the pet when the hero stands close enough
// and gets off again, Shift+R sets the pet free, and without a pet it tells
// how to tame the nearest creature that can be ridden. A right click with
// the lured creature's food feeds it; enough feedings make it the pet and
// open the box that names it.

namespace game {

struct SessionState;

void RunMountAndTaming(SessionState& state);

}  // namespace game
