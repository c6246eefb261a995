// Rail pieces from their neighbours, the routes through them, a cart's
// place on its piece, and random layouts checked against a neighbour oracle
// written apart from the game's rules.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

#include "vehicle_test_world.h"
#include "vehicles/rails.h"

namespace rails_test {

using namespace game;
using vehicle_test::BlockMap;
using vehicle_test::MakeWorld;

// Checks the rail rules in three stages: the piece a cell becomes from its neighbours, the way a
// cart takes through it from a given side, and the cart's place and heading on it. Hand-written
// tables cover each stage, and random layouts then compare the first two with Oracle. Sides are
// numbered 0 for +z, 1 for +x, 2 for -z and 3 for -x throughout, so the opposite of a side is
// (side + 2) % 4.
constexpr uint8_t R = block::kRail, S = block::kRailSwitch;
constexpr float kPi = 3.14159265358979f;

// Cells given relative to (8, 65, 8), the rail under test.
struct Layout {
  const char* what;
  uint8_t self;
  // Each entry is an offset in x, y and z and the block there. An offset of 1 in y makes a
  // neighbour one up, which turns the piece into a slope.
  std::vector<std::tuple<int, int, int, uint8_t>> around;
  RailShape expected;
};

// The arguments follow the field order of RailShape, and the shapes are compared whole. The order
// of the ends a and b therefore counts, as in the curve +x/-z with a 2 and b 1, and stem has to be
// 1 on every piece but a junction.
RailShape Shape(RailKind k, uint8_t a, uint8_t b, uint8_t stem, uint8_t rot, uint8_t sw) {
  return RailShape{k, a, b, stem, rot, sw};
}

// Two rows show how the numbers arise. The T switch has rails on sides 1, 2 and 3, so side 0 is
// missing, the stem is the opposite side 2, and the through line joins 3 and 1. With ups on sides
// 1 and 2 and nothing opposite either, the slope takes the lower number, 1.
TEST(RailShapes, FollowFromTheNeighbours) {
  const Layout kCases[] = {
      {"lone rail: along z", R, {}, Shape(RailKind::Straight, 0, 2, 1, 0, 0)},
      {"one neighbour at -x: along x", R, {{-1, 0, 0, R}}, Shape(RailKind::Straight, 1, 3, 1, 1, 0)},
      {"one neighbour at +z", R, {{0, 0, 1, R}}, Shape(RailKind::Straight, 0, 2, 1, 0, 0)},
      {"neighbour one below counts", R, {{1, -1, 0, R}}, Shape(RailKind::Straight, 1, 3, 1, 1, 0)},
      {"straight along x", R, {{-1, 0, 0, R}, {1, 0, 0, R}}, Shape(RailKind::Straight, 1, 3, 1, 1, 0)},
      {"curve +z/+x", R, {{0, 0, 1, R}, {1, 0, 0, R}}, Shape(RailKind::Curve, 0, 1, 1, 0, 0)},
      {"curve +x/-z", R, {{1, 0, 0, R}, {0, 0, -1, R}}, Shape(RailKind::Curve, 2, 1, 1, 1, 0)},
      {"curve -z/-x", R, {{-1, 0, 0, R}, {0, 0, -1, R}}, Shape(RailKind::Curve, 2, 3, 1, 2, 0)},
      {"curve -x/+z", R, {{-1, 0, 0, R}, {0, 0, 1, R}}, Shape(RailKind::Curve, 0, 3, 1, 3, 0)},
      {"+z level and +x one up: a slope up +x", R, {{0, 0, 1, R}, {1, 1, 0, R}}, Shape(RailKind::Slope, 1, 3, 1, 1, 0)},
      {"ups at +x and -z, rail at -x: rises toward +x",
       R,
       {{1, 1, 0, R}, {0, 1, -1, R}, {-1, 0, 0, R}},
       Shape(RailKind::Slope, 1, 3, 1, 1, 0)},
      {"ups at +x and -z, nothing opposite: lowest up",
       R,
       {{1, 1, 0, R}, {0, 1, -1, R}},
       Shape(RailKind::Slope, 1, 3, 1, 1, 0)},
      {"T with stem +x", R, {{0, 0, 1, R}, {1, 0, 0, R}, {0, 0, -1, R}}, Shape(RailKind::Junction, 2, 0, 1, 0, 0)},
      {"T switch with stem -z",
       S,
       {{1, 0, 0, R}, {0, 0, -1, R}, {-1, 0, 0, R}},
       Shape(RailKind::Junction, 3, 1, 2, 1, 1)},
      {"crossing of rail",
       R,
       {{0, 0, 1, R}, {1, 0, 0, R}, {0, 0, -1, R}, {-1, 0, 0, R}},
       Shape(RailKind::Crossing, 0, 2, 1, 0, 0)},
      {"crossing of switch",
       S,
       {{0, 0, 1, R}, {1, 0, 0, R}, {0, 0, -1, R}, {-1, 0, 0, R}},
       Shape(RailKind::Crossing, 1, 3, 1, 1, 1)},
  };
  for (const Layout& c : kCases) {
    BlockMap m{{{8, 65, 8}, c.self}};
    for (const auto& [dx, dy, dz, b] : c.around) m[{8 + dx, 65 + dy, 8 + dz}] = b;
    auto world = MakeWorld(m);
    EXPECT_EQ(RailShapeAt(*world, 8, 65, 8), c.expected) << c.what;
  }
  auto world = MakeWorld({});
  EXPECT_EQ(RailShapeAt(*world, 8, 65, 8).kind, RailKind::NoRail) << "air";
}

// On a T a switch changes only the entry from the side after the stem, here 2: plain rail leads on
// to 0, a switch into the stem. A cart coming out of the stem has to turn, and the side without a
// rail lets nobody in.
TEST(RailRoutes, JunctionsSwitchesAndCrossings) {
  struct Case {
    const char* what;
    uint8_t self;
    uint8_t entry;
    RailKind kind;
    uint8_t exit;
  };
  // T junction with rails at +z, +x and -z: the stem is +x (1).
  const Case kCases[] = {
      {"from the stem: turns toward -z", R, 1, RailKind::Curve, 2},
      {"from -z on rail: straight to +z", R, 2, RailKind::Straight, 0},
      {"from -z on a switch: into the stem", S, 2, RailKind::Curve, 1},
      {"from +z on rail: straight to -z", R, 0, RailKind::Straight, 2},
      {"from +z on a switch: still straight", S, 0, RailKind::Straight, 2},
      {"from the missing side: no way in", R, 3, RailKind::NoRail, 0},
  };
  for (const Case& c : kCases) {
    auto world = MakeWorld({{{8, 65, 8}, c.self}, {{8, 65, 9}, R}, {{9, 65, 8}, R}, {{8, 65, 7}, R}});
    const RailStep r = NextRailStep(*world, 8, 65, 8, c.entry);
    EXPECT_EQ(r.kind, c.kind) << c.what;
    // Without a route there is no exit to ask for; the 0 in the last row only fills the field.
    if (r.kind != RailKind::NoRail) {
      EXPECT_EQ(OtherRailEnd(r, c.entry), c.exit) << c.what;
    }
  }
  // The middle is a switch on purpose: with four neighbours it no longer diverts anything.
  auto cross = MakeWorld({{{8, 65, 8}, S}, {{8, 65, 9}, R}, {{9, 65, 8}, R}, {{8, 65, 7}, R}, {{7, 65, 8}, R}});
  for (uint8_t e = 0; e < 4; ++e) {
    const RailStep r = NextRailStep(*cross, 8, 65, 8, e);
    EXPECT_EQ(r.kind, RailKind::Straight);
    EXPECT_EQ(OtherRailEnd(r, e), OppositeRailSide(e)) << "crossings pass straight through from side " << int(e);
  }
}

// The neighbour oracle: connections and routes worked out from bit masks.
struct Oracle {
  // Switches count as rail when neighbours are looked for; only the cell's own block decides
  // whether the piece is switched.
  static bool Rail(const World& w, int x, int y, int z) {
    const uint8_t b = w.GetBlock(x, y, z);
    return b == R || b == S;
  }
  static RailShape Shape(const World& w, int x, int y, int z) {
    if (!Rail(w, x, y, z)) return RailShape{};
    // Bit d stands for side d. conn has the sides with a rail level, one up or one down, and up
    // has those one up, so each bit in up is also in conn.
    unsigned conn = 0, up = 0;
    const int dx[4] = {0, 1, 0, -1}, dz[4] = {1, 0, -1, 0};
    for (int d = 0; d < 4; ++d) {
      const bool u = Rail(w, x + dx[d], y + 1, z + dz[d]);
      if (u) up |= 1u << d;
      if (u || Rail(w, x + dx[d], y, z + dz[d]) || Rail(w, x + dx[d], y - 1, z + dz[d])) conn |= 1u << d;
    }
    const bool sw = w.GetBlock(x, y, z) == S;
    // Slopes come before the count of connections: a single rail one up makes a slope even where
    // three or four sides connect.
    if (up) {
      // Turns the four bits by two places, so each side lands on its opposite. With ups on sides 1
      // and 2 and a level rail on 3, up is 6 and conn is 14, which turns into 11. 6 & 11 leaves 2,
      // and the slope climbs toward side 1.
      const unsigned opposite = ((conn >> 2) | (conn << 2)) & 15u;
      const unsigned pick = (up & opposite) ? (up & opposite) : up;
      const uint8_t d = static_cast<uint8_t>(std::countr_zero(pick));
      return RailShape{RailKind::Slope, d, static_cast<uint8_t>((d + 2) % 4), 1, d, 0};
    }
    switch (std::popcount(conn)) {
      case 4:
        return sw ? RailShape{RailKind::Crossing, 1, 3, 1, 1, 1} : RailShape{RailKind::Crossing, 0, 2, 1, 0, 0};
      case 3: {
        // The one clear bit is the missing side. For conn 14 that is side 0, so the stem t is 2
        // and the ends are 3 and 1.
        const uint8_t missing = static_cast<uint8_t>(std::countr_zero(~conn & 15u));
        const uint8_t t = static_cast<uint8_t>((missing + 2) % 4);
        return RailShape{RailKind::Junction,
                         static_cast<uint8_t>((t + 1) % 4),
                         static_cast<uint8_t>((t + 3) % 4),
                         t,
                         static_cast<uint8_t>((t + 3) % 4),
                         static_cast<uint8_t>(sw)};
      }
      case 2: {
        if (conn == 5u) return RailShape{RailKind::Straight, 0, 2, 1, 0, 0};
        if (conn == 10u) return RailShape{RailKind::Straight, 1, 3, 1, 1, 0};
        // The keys are pairs of adjacent sides. With 5 and 10 taken above, these four are all the
        // remaining masks with two bits, so the lookup cannot miss.
        static const std::map<unsigned, RailShape> kCurves = {{3u, {RailKind::Curve, 0, 1, 1, 0, 0}},
                                                              {6u, {RailKind::Curve, 2, 1, 1, 1, 0}},
                                                              {12u, {RailKind::Curve, 2, 3, 1, 2, 0}},
                                                              {9u, {RailKind::Curve, 0, 3, 1, 3, 0}}};
        return kCurves.at(conn);
      }
      case 1:
        // One neighbour sets only the axis: mask 5 holds the two z sides, and anything else lies
        // along x.
        return (conn & 5u) ? RailShape{RailKind::Straight, 0, 2, 1, 0, 0}
                           : RailShape{RailKind::Straight, 1, 3, 1, 1, 0};
      default:
        return RailShape{RailKind::Straight, 0, 2, 1, 0, 0};
    }
  }
  // The exit side for entry e, -1 when the cart cannot enter.
  static int Exit(const RailShape& s, uint8_t e) {
    switch (s.kind) {
      case RailKind::Straight:
      case RailKind::Curve:
      case RailKind::Slope:
        return e == s.a ? s.b : (e == s.b ? s.a : -1);
      case RailKind::Crossing:
        return (e + 2) % 4;
      case RailKind::Junction: {
        // Adding 4 keeps the remainder from going negative when e is below the stem. With stem 1,
        // entry 0 gives 3 and goes straight on to side 2, while entry 2 gives 1, which is the case
        // a switch diverts.
        const int rel = (e - s.stem + 4) % 4;  // 0 stem, 1 after it, 3 before it, 2 missing
        if (rel == 0) return (s.stem + 1) % 4;
        if (rel == 1) return s.switched ? s.stem : (s.stem + 3) % 4;
        if (rel == 3) return (e + 2) % 4;
        return -1;
      }
      default:
        return -1;
    }
  }
};

TEST(RailRoutes, RandomLayoutsMatchTheNeighbourOracle) {
  // A fixed seed gives the same layouts on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  int seen[6] = {};
  for (int layout = 0; layout < 40; ++layout) {
    BlockMap m;
    for (int z = 2; z < 14; ++z)
      for (int x = 2; x < 14; ++x)
        for (int y = 64; y <= 66; ++y) {
          // Of each hundred draws 5 make a switch, 17 a rail and the rest leave air. Three layers
          // are filled so that neighbours one up and one down occur as well.
          const unsigned r = rng() % 100;
          if (r < 22) m[{x, y, z}] = r < 5 ? S : R;
        }
    auto world = MakeWorld(m);
    for (const auto& [cell, b] : m) {
      const auto [x, y, z] = cell;
      const RailShape want = Oracle::Shape(*world, x, y, z);
      const RailShape got = RailShapeAt(*world, x, y, z);
      ASSERT_EQ(got, want) << x << "," << y << "," << z;
      ++seen[static_cast<int>(got.kind)];
      for (uint8_t e = 0; e < 4; ++e) {
        const RailStep r = NextRailStep(*world, x, y, z, e);
        const int exit = Oracle::Exit(want, e);
        // Both sides must agree on whether the cart may enter before the exits are compared.
        ASSERT_EQ(r.kind == RailKind::NoRail, exit < 0) << x << "," << y << "," << z << " from " << int(e);
        if (exit >= 0) {
          EXPECT_EQ(OtherRailEnd(r, e), exit);
        }
      }
    }
  }
  // Without this check the test could pass while some kind of piece had not come up at all.
  for (int k = 1; k <= 5; ++k) EXPECT_GT(seen[k], 0) << "the layouts should show every kind of piece, " << k;
}

// Yaw 0 faces +z and pi/2 faces +x, and from and to are the sides behind and ahead. On a crossing
// the nearer line wins: 0.3 is closer to 0, 1.3 closer to pi/2, about 1.57. On a junction the cart
// takes the through line, not the stem.
TEST(RailCarts, SpawnSnapsOntoTheRailAndFacesItsWay) {
  struct Case {
    const char* what;
    BlockMap blocks;
    Vector3 at;
    float yaw;
    RailKind kind;
    uint8_t from, to;
    uint32_t id;  // 0: the spawn fails
  };
  BlockMap alongX;
  vehicle_test::RailAlongX(alongX, 4, 12, 64, 8);
  BlockMap junction{{{8, 64, 8}, R}, {{8, 64, 9}, R}, {{9, 64, 8}, R}, {{8, 64, 7}, R}};
  BlockMap crossing = junction;
  crossing[{7, 64, 8}] = R;
  const Case kCases[] = {
      {"along x, yaw pi/2: toward +x", alongX, {8.5f, 64.0f, 8.5f}, kPi / 2, RailKind::Straight, 3, 1, 1},
      {"along x, yaw -pi/2: toward -x", alongX, {8.5f, 64.0f, 8.5f}, -kPi / 2, RailKind::Straight, 1, 3, 1},
      {"one block above the rail snaps down", alongX, {8.5f, 65.3f, 8.5f}, kPi / 2, RailKind::Straight, 3, 1, 1},
      {"junction: on the through line", junction, {8.5f, 64.0f, 8.5f}, 0.0f, RailKind::Straight, 2, 0, 1},
      {"crossing, yaw 0.3: on the z line", crossing, {8.5f, 64.0f, 8.5f}, 0.3f, RailKind::Straight, 2, 0, 1},
      {"crossing, yaw 1.3: on the x line", crossing, {8.5f, 64.0f, 8.5f}, 1.3f, RailKind::Straight, 3, 1, 1},
      {"two above: no rail", alongX, {8.5f, 66.2f, 8.5f}, 0.0f, RailKind::NoRail, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    auto world = MakeWorld(c.blocks);
    // A new system for each row, so a successful spawn gets id 1.
    VehicleSystem system;
    system.defs.push_back(vehicle_test::Cart());
    const uint32_t id = system.Spawn(0, c.at, world.get(), c.yaw);
    ASSERT_EQ(id, c.id) << c.what;
    if (id == 0) continue;
    const Vehicle& v = *system.Find(id);
    EXPECT_EQ(v.railStep.kind, c.kind) << c.what;
    EXPECT_EQ(v.railFrom, c.from) << c.what;
    EXPECT_EQ(v.railTo, c.to) << c.what;
    // The cart given at height 65.3 has to end in rail cell 64 too; from 66.2 the rail is out of
    // reach.
    EXPECT_EQ(v.railCell[1], 64) << c.what;
    EXPECT_FLOAT_EQ(v.railT, 0.5f);
    EXPECT_NEAR(v.position.x, 8.5f, 1e-5f) << c.what;
    EXPECT_NEAR(v.position.z, 8.5f, 1e-5f) << c.what;
  }
  VehicleSystem system;
  system.defs.push_back(vehicle_test::Cart());
  EXPECT_EQ(system.Spawn(0, {8.5f, 64.0f, 8.5f}, nullptr, 0.0f), 0u) << "a cart needs a world";
  EXPECT_EQ(system.Spawn(1, {8.5f, 64.0f, 8.5f}, nullptr, 0.0f), 0u) << "no such definition";
}

TEST(RailCarts, FollowRailPlacesOnCurvesAndSlopes) {
  // FollowRail is given only the vehicle, so the cell, the step, the direction and railT set here
  // are all it needs from a caller.
  Vehicle v;
  v.railCell[0] = 4;
  v.railCell[1] = 70;
  v.railCell[2] = 6;
  // A curve from -z to +x at its middle: the quadratic's point 0.25 Pa +
  // 0.5 c + 0.25 Pb, heading along +x+z.
  v.railStep = RailStep{RailKind::Curve, 2, 1, 1, 1, 0};
  v.railFrom = 2;
  v.railTo = 1;
  v.railT = 0.5f;
  FollowRail(v);
  // In x the ends are 4.5 and 5 and the control point is 4.5: 1.125 + 2.25 + 1.25 = 4.625. In z
  // they are 6, 6.5 and 6.5: 1.5 + 3.25 + 1.625 = 6.375.
  EXPECT_NEAR(v.position.x, 4.625f, 1e-5f);
  EXPECT_NEAR(v.position.z, 6.375f, 1e-5f);
  EXPECT_NEAR(v.position.y, 70.0f, 1e-6f);
  EXPECT_NEAR(v.yaw, kPi / 4, 1e-4f);
  // A slope climbing toward +x, a quarter of the way up, running backwards.
  v.railStep = RailStep{RailKind::Slope, 1, 3, 1, 1, 0};
  v.railFrom = 3;
  v.railTo = 1;
  v.railT = 0.25f;
  v.railReversed = 1;
  FollowRail(v);
  EXPECT_NEAR(v.position.y, 70.25f, 1e-5f);
  EXPECT_NEAR(v.position.x, 4.25f, 1e-5f);
  // The remainder removes full turns, so a yaw of 3 pi/2 and one of -pi/2 both count as facing -x.
  EXPECT_NEAR(std::remainder(v.yaw - (kPi / 2 + kPi), 2 * kPi), 0.0f, 1e-4f);
  EXPECT_NEAR(v.pitch, -kPi / 4, 1e-4f) << "uphill, faced backwards, the nose points down";
}

}  // namespace rails_test
