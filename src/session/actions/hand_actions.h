#pragma once

// The hand's part of the player actions, once per frame after the key
// actions: the swing at the block under the crosshair and the use key;
// placing a block comes later in the frame, with the world's activity.

namespace game {

struct SessionState;

// With the session's rule files: the mining rules of world/mining.json
// (the price book weighs them too).
void LoadHandRules(SessionState& state);
// Before the first frame: whether the hand builds as in creative mode.
void PrepareHandActions(SessionState& state);

// The swing, the mount, the use key and the drop key; a use-key press that
// nothing under the crosshair spent waits in `hand.placeAsked`.
void RunHandActions(SessionState& state);
// With the world's own activity (after the dungeons, traps and incursions
// of the frame): the block the use key asked for, and the skull gates.
void PlaceAskedBlock(SessionState& state);

}  // namespace game
