#pragma once

// Rails are ordinary blocks (rail and rail_switch) with no stored network:
// a rail's piece shape follows from which neighbours hold rails, and a cart
// follows the track one block at a time by asking how the next block lets
// it go on.
//
// Directions: 0 is +z, 1 +x, 2 -z, 3 -x; the opposite of d is (d + 2) mod 4.

#include <array>
#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;
struct Vehicle;

enum class RailKind : uint8_t { NoRail = 0, Straight = 1, Curve = 2, Slope = 3, Junction = 4, Crossing = 5 };

// A piece's shape, and the route through a piece (the same six bytes).
//   straight: a, b its two ends; rot 0 along z, 1 along x
//   curve:    a the z end (0 or 2), b the x end (1 or 3); rot 0..3 for the
//             ends 0-1, 1-2, 2-3, 3-0
//   slope:    a the uphill end, b its opposite; rot a
//   junction: a, b the through line; stem the side whose opposite has no
//             rail; rot (stem + 3) mod 4
//   crossing: a, b one line (0-2 on rail, 1-3 on rail_switch); rot a
// `switched` is 1 for a junction or crossing of rail_switch.
struct RailShape {
  RailKind kind = RailKind::NoRail;
  uint8_t a = 0;
  uint8_t b = 2;
  uint8_t stem = 1;
  uint8_t rot = 0;
  uint8_t switched = 0;
  bool operator==(const RailShape&) const = default;
};
using RailStep = RailShape;

inline constexpr std::array<int32_t, 4> kRailDirX = {0, 1, 0, -1};
inline constexpr std::array<int32_t, 4> kRailDirZ = {1, 0, -1, 0};
constexpr uint8_t OppositeRailSide(uint8_t d) { return static_cast<uint8_t>((d + 2) & 3); }

bool IsRailBlock(uint8_t block);

// The shape of the rail block at (x, y, z); kind None for another block.
RailShape RailShapeAt(const World& world, int32_t x, int32_t y, int32_t z);

// The route through the piece at (x, y, z) for a cart that comes in from
// side `entry`; kind None when it cannot enter there. A rail_switch turns a
// junction: a cart on the through line from the side after the stem turns
// into the stem.
RailStep NextRailStep(const World& world, int32_t x, int32_t y, int32_t z, uint8_t entry);

// The end of a route that is not `from` (a route's ends are a and b).
uint8_t OtherRailEnd(const RailStep& step, uint8_t from);

// Sets the cart's position, yaw, pitch and roll from its rail state.
void FollowRail(Vehicle& vehicle);

// The piece a cart spawned in `cell` lies on: RailShapeAt, except that a
// junction gives its straight through line and a crossing the line nearer
// the yaw (along x when |sin yaw| > |cos yaw|).
RailShape SpawnRailPiece(const World& world, const Vector3i& cell, float yaw);

}  // namespace game
