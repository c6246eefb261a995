#pragma once

// A cart that another machine moves: each state that arrives (position,
// velocity, facing) is found on this machine's track, and the cart rolls
// on along its rail between states at the speed it was sent with. Near
// the state it only speeds up or slows down to meet it; farther, on
// another piece or stopped it is set on the rail at the state's place. It
// never leaves the rail on screen, however the track turns.

#include <cstdint>

#include "core/vector.h"
#include "vehicles/rails.h"

namespace game {

struct World;
struct Vehicle;

// A place on the track: the piece's cell, its route, the ends the cart
// goes from and to, and how far along it is (0..1).
struct RailPlace {
  Vector3i cell;
  RailStep step;
  uint8_t from = 0;
  uint8_t to = 2;
  float t = 0.5f;
};

// Within this distance of a moving state the cart keeps its own run.
inline constexpr float kCartKeepRunDistance = 0.75f;
// How fast a gap along the track is closed: per second, of the gap.
inline constexpr float kCartCatchUpRate = 2.0f;

// The place on the track nearest `at`, going the way `travel` points (a
// horizontal direction): on the cart's own piece when `at` is in its cell,
// on the next piece along when `at` is a neighbour of it, else on the piece
// in that cell. False when neither that cell nor the one below holds a
// rail.
bool FindRailPlace(const World& world, const Vehicle& cart, const Vector3& at, const Vector3& travel, RailPlace& out);

// Follows one received state; false when no rail is there (the caller
// places the cart as received).
bool FollowCartState(Vehicle& cart, const World& world, const Vector3& position, const Vector3& velocity, float yaw);

}  // namespace game
