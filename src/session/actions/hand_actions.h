#pragma once

// The hand's part of the player actions, once per frame after the key
// actions: the swing at the block under the crosshair, then the use key and
// placing a block.

namespace game {

struct SessionState;

// Before the first frame: the mining rules of world/mining.json.
void PrepareHandActions(SessionState& state);

void RunHandActions(SessionState& state);

}  // namespace game
