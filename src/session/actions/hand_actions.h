#pragma once

// The hand's part of the player actions, once per frame after the key
// actions: the swing at the block under the crosshair, then the use key and
// placing a block.

namespace game {

struct SessionState;

// With the session's rule files: the mining rules of world/mining.json
// (the price book weighs them too).
void LoadHandRules(SessionState& state);
// Before the first frame: whether the hand builds as in creative mode.
void PrepareHandActions(SessionState& state);

void RunHandActions(SessionState& state);

}  // namespace game
