/*
 * Fits received cart states onto the local track. FollowCartState asks FindRailPlace for the cell,
 * route and fraction along it. It then either adjusts railSpeed alone, when the cart is close and
 * rolling the same way, or overwrites the rail fields through SetPlace and has FollowRail derive
 * position and yaw from them. When no rail is found the cart is left untouched.
 */
#include "vehicles/cart_follow.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/vector_math.h"
#include "vehicles/vehicle_system.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float kCartStillSpeed = 0.05f;  // blocks per second: below it a state is a cart standing
constexpr int kPlaceSamples = 32;
constexpr int kPlaceRefineSamples = 8;

Vector3i CellOfCart(const Vehicle& cart) { return Vector3i{cart.railCell[0], cart.railCell[1], cart.railCell[2]}; }

// The side of `cell` that faces its horizontal neighbour `other`; 255 when
// they are not neighbours.
uint8_t SideFacing(const Vector3i& cell, const Vector3i& other) {
  // One level of difference still counts as a neighbour, because slopes join cells at different
  // heights.
  if (std::abs(other.y - cell.y) > 1) return 255;
  for (uint8_t d = 0; d < 4; ++d)
    if (cell.x + kRailDirX[d] == other.x && cell.z + kRailDirZ[d] == other.z) return d;
  return 255;
}

// The route through `cell`: the cart's own when it is there, the one it
// would take on from its piece when `cell` is next to it, else the piece's.
RailStep RouteThrough(const World& world, const Vehicle& cart, const Vector3i& cell, const Vector3& travel) {
  if (cart.onRail) {
    const Vector3i own = CellOfCart(cart);
    if (own == cell && cart.railStep.kind != RailKind::NoRail) return cart.railStep;
    // Entering by the side that faces the cart's own cell gives the route it would take by rolling
    // on, which matters where a piece offers several.
    const uint8_t entry = SideFacing(cell, own);
    if (entry != 255) {
      const RailStep next = NextRailStep(world, cell.x, cell.y, cell.z, entry);
      if (next.kind != RailKind::NoRail) return next;
    }
  }
  return SpawnRailPiece(world, cell, std::atan2(travel.x, travel.z));
}

void SetPlace(Vehicle& cart, const RailPlace& place) {
  cart.railCell[0] = place.cell.x;
  cart.railCell[1] = place.cell.y;
  cart.railCell[2] = place.cell.z;
  cart.railStep = place.step;
  cart.railFrom = place.from;
  cart.railTo = place.to;
  cart.railT = place.t;
}

float HorizontalGap2(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// How far along the place's route lies nearest `at`: samples, then a finer
// look around the best one.
float NearestAlong(RailPlace& place, const Vector3& at) {
  // FollowRail moves the vehicle it is given, so the samples run on a scratch one and the real
  // cart stays put.
  Vehicle probe;
  SetPlace(probe, place);
  auto gap = [&](float t) {
    probe.railT = t;
    FollowRail(probe);
    return HorizontalGap2(probe.position, at);
  };
  float best = 0.0f, bestGap = gap(0.0f);
  for (int i = 1; i <= kPlaceSamples; ++i) {
    const float t = static_cast<float>(i) / kPlaceSamples;
    const float g = gap(t);
    if (g < bestGap) best = t, bestGap = g;
  }
  // The first pass steps by 1/32, this one by 1/256 across one coarse step to either side. On a
  // straight piece with the nearest point at 0.4, the first finds 0.40625 and this one 0.3984. The
  // centre is held in around because best changes inside the loop.
  const float around = best;
  for (int i = -kPlaceRefineSamples; i <= kPlaceRefineSamples; ++i) {
    const float t = std::clamp(around + static_cast<float>(i) / (kPlaceSamples * kPlaceRefineSamples), 0.0f, 1.0f);
    const float g = gap(t);
    if (g < bestGap) best = t, bestGap = g;
  }
  return best;
}

}  // namespace

bool FindRailPlace(const World& world, const Vehicle& cart, const Vector3& at, const Vector3& travel, RailPlace& out) {
  // Checked before flooring, since a NaN or infinity has no integer cell.
  if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) return false;
  Vector3i cell{FloorToInt(at.x), FloorToInt(at.y), FloorToInt(at.z)};
  if (!IsRailBlock(world.GetBlock(cell.x, cell.y, cell.z))) --cell.y;
  if (!IsRailBlock(world.GetBlock(cell.x, cell.y, cell.z))) return false;
  const RailStep step = RouteThrough(world, cart, cell, travel);
  if (step.kind == RailKind::NoRail) return false;
  // The vector from end a to end b; travel at right angles to it counts as toward b.
  const float alongX = static_cast<float>(kRailDirX[step.b] - kRailDirX[step.a]);
  const float alongZ = static_cast<float>(kRailDirZ[step.b] - kRailDirZ[step.a]);
  const bool towardB = travel.x * alongX + travel.z * alongZ >= 0.0f;
  out.cell = cell;
  out.step = step;
  out.from = towardB ? step.a : step.b;
  out.to = towardB ? step.b : step.a;
  // Comes last because NearestAlong reads the cell, route and ends set above.
  out.t = NearestAlong(out, at);
  return true;
}

bool FollowCartState(Vehicle& cart, const World& world, const Vector3& position, const Vector3& velocity, float yaw) {
  const float speed = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
  // A speed that is not finite counts as standing, so travel falls back to the facing.
  const bool moving = std::isfinite(speed) && speed > kCartStillSpeed;
  const Vector3 facing{std::sin(yaw), 0.0f, std::cos(yaw)};
  const Vector3 travel = moving ? Vector3{velocity.x / speed, 0.0f, velocity.z / speed} : facing;
  RailPlace place;
  if (!FindRailPlace(world, cart, position, travel, place)) return false;
  cart.throttle = cart.steer = 0.0f;  // it only rolls on here
  if (moving && cart.onRail && HorizontalGap2(cart.position, position) < kCartKeepRunDistance * kCartKeepRunDistance) {
    // The way it rolls now: along its route, whichever way it faces.
    const float sign = cart.railReversed ? -1.0f : 1.0f;
    const float runX = std::sin(cart.yaw) * sign, runZ = std::cos(cart.yaw) * sign;
    if (runX * travel.x + runZ * travel.z > 0.0f) {
      // Positive when the state lies ahead. At a sent speed of 4, a state 0.5 ahead gives 5 and
      // one 0.5 behind gives 3. The lower clamp makes a cart that is too far on wait, not roll
      // back.
      const float gap = (position.x - cart.position.x) * runX + (position.z - cart.position.z) * runZ;
      const float most = speed + kCartCatchUpRate * kCartKeepRunDistance;
      cart.railSpeed = std::clamp(speed + kCartCatchUpRate * gap, 0.0f, most);
      return true;
    }
  }
  cart.onRail = 1;
  SetPlace(cart, place);
  // Yaw is known only after FollowRail, so the cart is first placed unreversed. If it then faces
  // against the sent yaw, the flag is set and the place worked out again.
  cart.railReversed = 0;
  FollowRail(cart);
  if (std::sin(cart.yaw) * facing.x + std::cos(cart.yaw) * facing.z < 0.0f) {
    cart.railReversed = 1;
    FollowRail(cart);
  }
  cart.railSpeed = moving ? speed : 0.0f;
  cart.velocity = moving ? Vector3{travel.x * speed, 0.0f, travel.z * speed} : Vector3{};
  return true;
}

}  // namespace game
