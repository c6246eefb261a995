#pragma once

// The creatures' view of the world's buildings: which placements stand
// near a point, from the session's own terrain generator.

namespace game {

struct SessionState;

// Once the world and the creatures exist (the main thread's generator).
void BindCreatureSites(SessionState& state);

}  // namespace game
