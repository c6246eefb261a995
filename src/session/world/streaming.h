#pragma once

#include <vector>

#include "world/world.h"

namespace game {

struct SessionState;
struct PeerPosition;

// The column of a position: floor division of the block by 32, so a player
// at x = -0.5 stands in column -1.
ColumnCoord ColumnOfPosition(const Vector3& position);

// The world keeps the columns around the other players streamed too: the
// columns they stand in, in their order. A changed list replaces the
// world's and asks it to plan its columns again; an equal one changes
// nothing.
void KeepStreamCentres(World& world, const std::vector<PeerPosition>& peers);

// Once a frame after the LAN exchange and the camera: the other players'
// stream centres and spawn areas (on a LAN host), the creature spawning
// (unless the creatures come from a host), and the world's columns around
// the hero: the finished jobs are collected and uploaded within the
// world's budget.
void StreamWorld(SessionState& state);

}  // namespace game
