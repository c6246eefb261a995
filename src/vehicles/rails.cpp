/*
 * Works out rail shapes from the blocks around a cell and turns a cart's rail state into a pose.
 * RailShapeAt gathers the neighbours, tests for a slope first and leaves the flat cases to
 * ShapeFromNeighbours. NextRailStep takes that shape and the side of entry and returns the route,
 * whose far end OtherRailEnd gives. FollowRail looks at no blocks: it uses the cell, ends, step
 * and progress stored in the vehicle, so those must agree before it is called.
 */
#include "vehicles/rails.h"

#include <algorithm>
#include <cmath>

#include "core/angles.h"
#include "core/vector_math.h"
#include "vehicles/vehicle_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// The curve's quarter turn from its two ends: 0-1 is 0, 1-2 is 1, 2-3 is 2,
// 3-0 is 3.
uint8_t CurveRotation(uint8_t p, uint8_t q) {
  const uint8_t lo = std::min(p, q), hi = std::max(p, q);
  // Sides 3 and 0 meet across the wrap; the lower number alone would give 0, the turn for ends
  // 0-1.
  return lo == 0 && hi == 3 ? 3 : lo;
}

RailShape Straight(uint8_t a, uint8_t b, uint8_t rot) { return RailShape{RailKind::Straight, a, b, 1, rot, 0}; }

struct Neighbours {
  bool connected[4] = {};
  bool up[4] = {};
  int count = 0;
};

Neighbours RailNeighbours(const World& world, int32_t x, int32_t y, int32_t z) {
  Neighbours n;
  for (uint8_t d = 0; d < 4; ++d) {
    const int32_t nx = x + kRailDirX[d], nz = z + kRailDirZ[d];
    n.up[d] = IsRailBlock(world.GetBlock(nx, y + 1, nz));
    // A rail one block lower counts as well, so the piece at the top of a slope joins the slope
    // below it.
    n.connected[d] = n.up[d] || IsRailBlock(world.GetBlock(nx, y, nz)) || IsRailBlock(world.GetBlock(nx, y - 1, nz));
    n.count += n.connected[d] ? 1 : 0;
  }
  return n;
}

// Steps 1 and 2 of the shape rule, after the slope test.
RailShape ShapeFromNeighbours(const Neighbours& n, bool switchBlock) {
  if (n.count == 4) {
    const uint8_t s = switchBlock ? 1 : 0;
    return RailShape{RailKind::Crossing, s, static_cast<uint8_t>(s + 2), 1, s, s};
  }
  if (n.count == 3) {
    uint8_t missing = 0;
    for (uint8_t d = 0; d < 4; ++d)
      if (!n.connected[d]) missing = d;
    // With side 2 missing, the stem is 0, the through line runs between 1 and 3, and rot is 3.
    const uint8_t stem = OppositeRailSide(missing);
    return RailShape{RailKind::Junction,
                     static_cast<uint8_t>((stem + 1) & 3),
                     static_cast<uint8_t>((stem + 3) & 3),
                     stem,
                     static_cast<uint8_t>((stem + 3) & 3),
                     static_cast<uint8_t>(switchBlock ? 1 : 0)};
  }
  if (n.count == 2) {
    uint8_t p = 4, q = 4;
    for (uint8_t d = 0; d < 4; ++d) {
      if (!n.connected[d]) continue;
      if (p == 4)
        p = d;
      else
        q = d;
    }
    if (q == OppositeRailSide(p)) return Straight(p, q, p);  // p is the lower side: 0 or 1
    // Even sides lie on z and odd ones on x. Sides 1 and 2 give p = 1 and q = 2, so zEnd is 2 and
    // xEnd is 1.
    const uint8_t zEnd = (p & 1) == 0 ? p : q, xEnd = (p & 1) == 0 ? q : p;
    return RailShape{RailKind::Curve, zEnd, xEnd, 1, CurveRotation(p, q), 0};
  }
  if (n.count == 1) {
    for (uint8_t d = 0; d < 4; ++d)
      if (n.connected[d]) return Straight(d & 1, static_cast<uint8_t>((d & 1) + 2), d & 1);
  }
  return Straight(0, 2, 0);
}

}  // namespace

bool IsRailBlock(uint8_t block) { return block == block::kRail || block == block::kRailSwitch; }

RailShape RailShapeAt(const World& world, int32_t x, int32_t y, int32_t z) {
  const uint8_t self = world.GetBlock(x, y, z);
  if (!IsRailBlock(self)) return RailShape{};
  const Neighbours n = RailNeighbours(world, x, y, z);
  int uphill = -1;
  // A higher neighbour with a rail opposite it is preferred; failing that, the second loop takes
  // the lowest-numbered higher one. Either makes a slope, even where three or four neighbours
  // would otherwise give a junction or crossing.
  for (uint8_t d = 0; d < 4 && uphill < 0; ++d)
    if (n.up[d] && n.connected[OppositeRailSide(d)]) uphill = d;
  for (uint8_t d = 0; d < 4 && uphill < 0; ++d)
    if (n.up[d]) uphill = d;
  if (uphill >= 0) {
    const uint8_t d = static_cast<uint8_t>(uphill);
    return RailShape{RailKind::Slope, d, OppositeRailSide(d), 1, d, 0};
  }
  return ShapeFromNeighbours(n, self == block::kRailSwitch);
}

RailStep NextRailStep(const World& world, int32_t x, int32_t y, int32_t z, uint8_t entry) {
  const RailShape s = RailShapeAt(world, x, y, z);
  switch (s.kind) {
    case RailKind::Straight:
    case RailKind::Curve:
    case RailKind::Slope:
      return entry == s.a || entry == s.b ? s : RailStep{};
    case RailKind::Crossing:
      return Straight(entry, OppositeRailSide(entry), entry & 1);
    case RailKind::Junction: {
      // For a stem of 0, after is 1 and before is 3. From 0 the cart curves to 1; from 1 it goes
      // on to 3, or into 0 on a switch; from 3 it goes to 1 either way; from 2 there is no route.
      const uint8_t t = s.stem, after = (t + 1) & 3, before = (t + 3) & 3;
      if (entry == t) return RailStep{RailKind::Curve, t, after, 1, t, 0};
      if (entry == after) {
        if (s.switched) return RailStep{RailKind::Curve, entry, t, 1, t, 0};
        return Straight(entry, before, after & 1);
      }
      if (entry == before) return Straight(entry, OppositeRailSide(entry), before & 1);
      return RailStep{};
    }
    case RailKind::NoRail:
      break;
  }
  return RailStep{};
}

uint8_t OtherRailEnd(const RailStep& step, uint8_t from) { return step.a == from ? step.b : step.a; }

RailShape SpawnRailPiece(const World& world, const Vector3i& cell, float yaw) {
  RailShape s = RailShapeAt(world, cell.x, cell.y, cell.z);
  if (s.kind == RailKind::Junction) {
    const uint8_t lo = std::min(s.a, s.b), hi = std::max(s.a, s.b);
    return Straight(lo, hi, lo);
  }
  if (s.kind == RailKind::Crossing)
    return std::fabs(std::sin(yaw)) > std::fabs(std::cos(yaw)) ? Straight(1, 3, 1) : Straight(0, 2, 0);
  return s;
}

void FollowRail(Vehicle& v) {
  const float cx = static_cast<float>(v.railCell[0]) + 0.5f, cz = static_cast<float>(v.railCell[2]) + 0.5f;
  const float ax = cx + 0.5f * static_cast<float>(kRailDirX[v.railFrom & 3]);
  const float az = cz + 0.5f * static_cast<float>(kRailDirZ[v.railFrom & 3]);
  const float bx = cx + 0.5f * static_cast<float>(kRailDirX[v.railTo & 3]);
  const float bz = cz + 0.5f * static_cast<float>(kRailDirZ[v.railTo & 3]);
  const bool curve = v.railStep.kind == RailKind::Curve;
  const bool slope = v.railStep.kind == RailKind::Slope;
  const bool climbing = slope && v.railTo == v.railStep.a;
  auto point = [&](float t) {
    Vector3 p;
    if (curve) {
      const float u = 1.0f - t;
      // A quadratic curve with the cell's centre as its control point, so it leaves and arrives
      // square to the cell's sides. Between sides 0 and 1 at t = 0.5 it passes 0.125 from the
      // centre in both x and z.
      p.x = u * u * ax + 2.0f * t * u * cx + t * t * bx;
      p.z = u * u * az + 2.0f * t * u * cz + t * t * bz;
    } else {
      p.x = ax + t * (bx - ax);
      p.z = az + t * (bz - az);
    }
    p.y = static_cast<float>(v.railCell[1]) + (slope ? (climbing ? t : 1.0f - t) : 0.0f);
    return p;
  };
  v.position = point(v.railT);
  // Heading and tilt come from two points 0.05 either side of the cart, held within 0 to 1, so at
  // an end the cart's own point is one of them.
  const Vector3 p0 = point(std::max(v.railT - 0.05f, 0.0f)), p1 = point(std::min(v.railT + 0.05f, 1.0f));
  const float dx = p1.x - p0.x, dy = p1.y - p0.y, dz = p1.z - p0.z;
  v.yaw = std::atan2(dx, dz);
  v.pitch = std::atan2(dy, std::max(std::sqrt(dx * dx + dz * dz), 0.0001f));
  if (v.railReversed) {
    v.yaw = YawInTurn(v.yaw + kPi);  // a cart run backwards along +z faces 0, not 2π
    v.pitch = -v.pitch;
  }
  v.roll = 0.0f;
}

}  // namespace game
