#pragma once

// The use key in the frame (the hand's actions hand it over through
// UseTarget): getting up from a seat or a bed, the
// rotate key, the prompt beside the crosshair and the placement preview of
// held furniture, then the use action itself, first that applies:
//   1. another player's open stall in sight: trade there
//   2. seated or in bed: nothing more
//   3. an item that is a vehicle: put it down
//   4. within reach: a chest opens; a piece of furniture does its use;
//      else a hoe tills and a seed is planted
//   5. furniture in hand goes where the preview shows ("No cabe ahí"; aimed
//      past the reach, "Demasiado lejos: apunta más cerca")
// A press none of these spends places the held block.

namespace game {

struct SessionState;

// The use key (bound to "place_block") acts on what the crosshair points
// at: chests, storage, graves, beds, seats, hoes, seeds, furniture. True
// when it spent this frame's press, so the hand does not also place a block.
bool UseTarget(SessionState& state, bool useKeyPressed);

// Movement holds a resting hero at his seat or bed; false when he is not
// resting.
bool HoldHeroAtRest(SessionState& state);

}  // namespace game
