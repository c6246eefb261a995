#pragma once

// Where the hero stands when he gets up from a bed or a seat, or comes back
// to his bed after a death: a free cell beside the object, in front of it
// first.

#include "core/vector.h"
#include "world/edits.h"

namespace game {

struct World;

// The centre of the first cell beside the object's base layer, looking
// front, right, left and back as its facing turns them, with room for two
// blocks of air over solid ground; on top of the object when none is free.
Vector3 FindStandingSpot(const World& world, const PlacedObject& object);

}  // namespace game
