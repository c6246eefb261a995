/*
 * Searches the cells around a placed object for somewhere to stand. Direction is the outer loop
 * and footprint cell the inner one, so every cell's front is tried before any cell's side, and the
 * first match wins.
 */
#include "player/standing_spot.h"

#include <vector>

#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

struct Step {
  int32_t dx, dz;
};
// By facing: the object's front, then its right, its left and its back.
constexpr Step kDirections[4][4] = {
    {{0, 1}, {1, 0}, {-1, 0}, {0, -1}},
    {{1, 0}, {0, -1}, {0, 1}, {-1, 0}},
    {{0, -1}, {-1, 0}, {1, 0}, {0, 1}},
    {{-1, 0}, {0, 1}, {0, -1}, {1, 0}},
};

// Here y is the feet's block: it and the one above must be passable, the one below must not.
bool CanStandAt(const World& world, int32_t x, int32_t y, int32_t z) {
  return IsPassable(world.GetBlock(x, y, z)) && IsPassable(world.GetBlock(x, y + 1, z)) &&
         !IsPassable(world.GetBlock(x, y - 1, z));
}

}  // namespace

Vector3 FindStandingSpot(const World& world, const PlacedObject& object) {
  std::vector<Vector3i> cells;
  ObjectFootprintCells(object, cells);
  // The mask keeps the index within the four rows; facing 1 tries +x, -z, +z, then -x.
  for (const Step& d : kDirections[object.facing & 3]) {
    for (const Vector3i& c : cells) {
      if (c.y != object.y) continue;
      const int32_t x = c.x + d.dx, z = c.z + d.dz;
      if (CanStandAt(world, x, object.y, z)) {
        return Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(object.y), static_cast<float>(z) + 0.5f};
      }
    }
  }
  return Vector3{static_cast<float>(object.x) + 0.5f, static_cast<float>(object.y + object.height),
                 static_cast<float>(object.z) + 0.5f};
}

}  // namespace game
