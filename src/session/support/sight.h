#pragma once

// The session's answers to two questions other systems ask through
// callbacks: is a block in the way between two points (creature and effect
// sight), and how much more often an item drops.

#include <cstdint>
#include <vector>

#include "world/raycast.h"
#include "core/vector.h"

namespace game {

struct World;

// The first block that stops a line-of-sight ray from `from` toward `to`
// within their distance; no hit when the points are closer than 0.01.
BlockRayHit BlockBetween(const World& world, const Vector3& from, const Vector3& to);

// 2 for an item on the session's list of favoured drops, else 1.
float ItemFactor(const std::vector<uint16_t>& favoured, uint16_t item);

}  // namespace game
