#pragma once

// The places where the hand's actions hand over to the use key and to
// farming. Each is a small function their code fills in its own file; until
// then they do nothing.

namespace game {

struct SessionState;
struct Vector3i;

// The use key (bound to "place_block") acts on what the crosshair points
// at: chests, storage, graves, beds, seats, hoes, seeds, furniture. True
// when it spent this frame's press, so the hand does not also place a block.
bool UseTarget(SessionState& state, bool useKeyPressed);

// A left swing on a ripe or growing crop.
void HarvestCrop(SessionState& state, const Vector3i& cell);

}  // namespace game
