// Rail carts under way: pushing, coasting and braking against reference
// speeds, slopes, stopping short of a gap and backing away from it, turning
// about, low beams, trains, the drill's requests, and random layouts driven
// with random throttles.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "vehicle_test_world.h"
#include "vehicles/vehicle_motion.h"
#include "world/grid_only_device.h"

namespace cart_motion_test {

using namespace game;
using vehicle_test::BlockMap;
using vehicle_test::MakeWorld;

constexpr float kPi = 3.14159265358979f;
// Also the longest dt an update takes, as the last test shows, so each step here is simulated in
// full.
constexpr float kStep = 0.05f;
constexpr uint8_t R = block::kRail;

// One cart in a world of its own, on the given blocks. A yaw of pi / 2 faces +x. The id is 0 if no
// cart could be placed, and cart() and Run need one that was. cart() looks the cart up on each
// call, so tests hold no reference across updates or removals.
struct Track {
  std::unique_ptr<World> world;
  VehicleSystem system;
  uint32_t id = 0;
  explicit Track(const BlockMap& m, Vector3 at = {16.5f, 64.0f, 8.5f}, float yaw = kPi / 2, int32_t cx1 = 1) {
    world = MakeWorld(m, 63, 0, 0, cx1, 0);
    system.defs.push_back(vehicle_test::Cart());
    id = system.Spawn(0, at, world.get(), yaw);
  }
  Vehicle& cart() { return *system.Find(id); }
  void Run(int steps, float throttle) {
    for (int i = 0; i < steps; ++i) {
      system.SetInput(id, VehicleInput{throttle, 0, 0});
      UpdateVehicles(system, *world, false, {}, cart().position, kStep, 0.0f);
    }
  }
};

BlockMap LongFlat() {
  BlockMap m;
  vehicle_test::RailAlongX(m, 1, 62, 64, 8);
  return m;
}

// The speed rule written out on its own.
float ReferenceSpeed(float v, float drive, float dt, float limit = 8.0f, float accel = 3.0f) {
  // The order matters: drive first, then drag, then the stop. From rest at full drive one step
  // gives 0.15, less 0.0125 of drag. At the limit drag still applies after the clamp, so a pushed
  // cart settles near 7.95 and not at 8. A speed already above the limit gets no push but is not
  // cut down to it.
  if (drive > 0 && v < limit) v = std::min(v + accel * drive * dt, limit);
  if (drive < 0) v += 1.6f * accel * drive * dt;
  if (std::fabs(v) > 0.02f) v -= (v > 0 ? 1.0f : -1.0f) * (0.012f * v * v + 0.25f) * dt;
  // Drag near rest takes 0.0125 in a step of 0.05 s, less than the 0.02 it needs to act at all, so
  // a coasting cart cannot be dragged into reverse before this stops it.
  if (drive == 0 && std::fabs(v) < 0.02f) v = 0;
  return v;
}

TEST(CartMotion, PushingCoastingAndBrakingFollowTheReference) {
  Track t(LongFlat(), {4.5f, 64.0f, 8.5f});
  ASSERT_NE(t.id, 0u);
  float ref = 0;
  for (int i = 0; i < 60; ++i) {
    t.Run(1, 1.0f);
    ref = ReferenceSpeed(ref, 1.0f, kStep);
    ASSERT_NEAR(t.cart().railSpeed, ref, 1e-4f) << "step " << i;
  }
  EXPECT_LE(t.cart().railSpeed, 8.0f) << "a pushed cart stays at 8 at most";
  EXPECT_GT(t.cart().railSpeed, 7.0f);
  const float before = t.cart().railSpeed;
  t.Run(1, 0.0f);
  EXPECT_NEAR(t.cart().railSpeed, before - (0.012f * before * before + 0.25f) * kStep, 1e-4f) << "coasting";
  // Pulling back brakes at 1.6 times the push, then the cart turns about.
  float v = t.cart().railSpeed;
  const uint8_t reversedBefore = t.cart().railReversed;
  int steps = 0;
  while (t.cart().railReversed == reversedBefore && steps < 200) {
    t.Run(1, -1.0f);
    ++steps;
    // The reference knows nothing of turning about, so the step in which the flag flips is left
    // out. Braking takes at least 0.25 off the speed each step, so the turn comes within some 30
    // steps, well under the cap of 200.
    if (t.cart().railReversed == reversedBefore) {
      v = ReferenceSpeed(v, -1.0f, kStep);
      ASSERT_NEAR(t.cart().railSpeed, v, 1e-4f);
    }
  }
  EXPECT_NE(t.cart().railReversed, reversedBefore) << "the cart turned about";
  const float x0 = t.cart().position.x;
  t.Run(20, -1.0f);
  EXPECT_LT(t.cart().position.x, x0) << "and speeds up the other way";
  EXPECT_LT(t.cart().velocity.x, 0.0f) << "its velocity points the way it goes";
}

TEST(CartMotion, CoastingStopsBelowTwoHundredths) {
  Track t(LongFlat(), {4.5f, 64.0f, 8.5f});
  t.cart().railSpeed = 1.0f;
  int steps = 0;
  while (t.cart().railSpeed > 0.0f && steps < 400) {
    t.Run(1, 0.0f);
    ++steps;
  }
  EXPECT_EQ(t.cart().railSpeed, 0.0f);
  // 1.0 falls by about 0.25 per second: some 80 steps of 0.05 s.
  EXPECT_GT(steps, 70);
  EXPECT_LT(steps, 90);
}

TEST(CartMotion, StopsShortOfTheGapByItsHalfLength) {
  struct Case {
    const char* what;
    float halfLength;
    float stop;
  };
  // railT is the place within the last rail block, from 0 to 1. The cart stops its half length
  // plus 0.02 before the far edge: 1 - 0.62 = 0.38 for a half length of 0.6. For 1.6 that would be
  // -0.62, outside the block, so the stop is held at 0.05.
  const Case kCases[] = {{"a minecart", 0.6f, 1.0f - 0.62f}, {"a cart 3.2 long stops at 0.05", 1.6f, 0.05f}};
  for (const Case& c : kCases) {
    BlockMap m;
    vehicle_test::RailAlongX(m, 4, 20, 64, 8);
    Track t(m, {6.5f, 64.0f, 8.5f});
    t.system.defs[0].halfLength = c.halfLength;
    // Ten seconds of pushing, far longer than the way takes, so the zero speed below is reached
    // with the throttle still on.
    t.Run(200, 1.0f);
    EXPECT_EQ(t.cart().railCell[0], 20) << c.what;
    EXPECT_NEAR(t.cart().railT, c.stop, 1e-5f) << c.what;
    EXPECT_EQ(t.cart().railSpeed, 0.0f) << c.what;
    EXPECT_EQ(t.cart().onRail, 1) << c.what << ": it never leaves the track";
    // From rest at the end, pulling back takes it away from the gap.
    const float end = t.cart().position.x;
    t.Run(20, -1.0f);
    EXPECT_LT(t.cart().position.x, end - 0.3f) << c.what << ": it backs away";
    EXPECT_EQ(t.cart().onRail, 1) << c.what;
    EXPECT_LE(t.cart().railT, 1.0f) << c.what;
    EXPECT_GE(t.cart().railT, 0.0f) << c.what;
  }
}

TEST(CartMotion, RollsDownSlopesAndClimbsOnlyWithSpeed) {
  // A hill: flat at 64 from x 2 to 9, two slopes at 10 and 11, flat at 66
  // from 12 on.
  BlockMap m;
  vehicle_test::RailAlongX(m, 2, 9, 64, 8);
  m[{10, 64, 8}] = R;
  m[{11, 65, 8}] = R;
  vehicle_test::RailAlongX(m, 12, 30, 66, 8);
  {
    Track t(m, {12.5f, 66.0f, 8.5f}, -kPi / 2);
    ASSERT_NE(t.id, 0u);
    t.cart().railSpeed = 1.0f;
    t.Run(100, 0.0f);
    EXPECT_LT(t.cart().position.x, 10.0f) << "it rolled down the slopes";
    EXPECT_EQ(t.cart().railCell[1], 64);
  }
  {
    Track t(m, {5.5f, 64.0f, 8.5f}, kPi / 2);
    t.cart().railSpeed = 4.0f;
    int32_t highest = 0;
    // The first slope lies in a cell at height 64 and the second in one at 65, so a highest cell
    // of 64 means that the second was not entered. The end position alone could not tell that from
    // a cart that climbed further and rolled back.
    for (int i = 0; i < 100; ++i) {
      t.Run(1, 0.0f);
      highest = std::max(highest, t.cart().railCell[1]);
    }
    EXPECT_EQ(highest, 64) << "coasting at 4 it gets part way up the first slope and rolls back";
    EXPECT_LT(t.cart().position.x, 10.0f);
  }
  {
    Track t(m, {3.5f, 64.0f, 8.5f}, kPi / 2);
    t.Run(200, 1.0f);
    EXPECT_GT(t.cart().position.x, 13.0f) << "pushed from far enough, it climbs";
    EXPECT_EQ(t.cart().railCell[1], 66);
  }
}

TEST(CartMotion, LongSlopesPassTheDrivingLimitUpToTheDefinitionsSpeed) {
  BlockMap m;
  // The slopes run from (2, 120) to (61, 61) and meet the flat end at 60. With no throttle only
  // the slope drives the cart, which shows that the limit of 8 binds the push and not the roll.
  for (int i = 0; i < 60; ++i) m[{2 + i, 120 - i, 8}] = R;  // one block down per block along x
  vehicle_test::RailAlongX(m, 62, 63, 60, 8);
  Track t(m, {3.5f, 119.0f, 8.5f}, kPi / 2, 1);
  ASSERT_NE(t.id, 0u);
  float top = 0;
  for (int i = 0; i < 200; ++i) {
    t.Run(1, 0.0f);
    top = std::max(top, t.cart().railSpeed);
  }
  EXPECT_GT(top, 8.0f);
  EXPECT_LE(top, 20.0f);
  EXPECT_EQ(t.cart().railSpeed, 0.0f) << "and it stops at the end of the line";
}

TEST(CartMotion, LowBeamsHitARiderWhoDoesNotDuck) {
  BlockMap m = LongFlat();
  m[{20, 65, 8}] = block::kPlanks;
  for (uint8_t duck : {uint8_t{0}, uint8_t{1}}) {
    Track t(m, {10.5f, 64.0f, 8.5f});
    // Run sends no ducking, so the input is set by hand here. The cart reaches the beam at nearly
    // 7 blocks a second, about 0.34 a step, and is under it for some three steps, yet only one hit
    // may be recorded. Both carts go on past x 21, as the beam does not stop them.
    for (int i = 0; i < 80; ++i) {
      t.system.SetInput(t.id, VehicleInput{1.0f, 0, duck});
      UpdateVehicles(t.system, *t.world, false, {}, t.cart().position, kStep, 0.0f);
    }
    EXPECT_GT(t.cart().position.x, 21.0f);
    if (duck) {
      EXPECT_TRUE(t.system.beamHits.empty()) << "a ducking rider passes under";
    } else {
      ASSERT_EQ(t.system.beamHits.size(), 1u);
      EXPECT_EQ(t.system.beamHits[0], t.id);
    }
  }
  // A seatless cart carries nobody to hit.
  Track t(m, {10.5f, 64.0f, 8.5f});
  t.system.defs[0].seats.clear();
  t.Run(80, 1.0f);
  EXPECT_TRUE(t.system.beamHits.empty());
}

TEST(CartMotion, TrainsFollowTheirLeader) {
  Track t(LongFlat(), {10.5f, 64.0f, 8.5f});
  const uint32_t follower = t.system.Spawn(0, {6.5f, 64.0f, 8.5f}, t.world.get(), kPi / 2);
  ASSERT_NE(follower, 0u);
  t.system.Find(follower)->leaderId = t.id;
  // A negative gap is behind the leader. The follower starts 4 blocks back and has to close up to
  // 3, though only the leader is given a throttle.
  t.system.Find(follower)->followGap = -3.0f;
  for (int i = 0; i < 120; ++i) {
    t.system.SetInput(t.id, VehicleInput{1.0f, 0, 0});
    UpdateVehicles(t.system, *t.world, false, {}, t.cart().position, kStep, 0.0f);
  }
  const float gap = t.cart().position.x - t.system.Find(follower)->position.x;
  EXPECT_NEAR(gap, 3.0f, 0.8f) << "the follower keeps three blocks behind";
  t.system.Remove(t.id);
  // cart() can't be used once the leader is removed, so the follower's own position is passed.
  UpdateVehicles(t.system, *t.world, false, {}, t.system.Find(follower)->position, kStep, 0.0f);
  EXPECT_EQ(t.system.Find(follower)->leaderId, 0u) << "a lost leader is forgotten";
  EXPECT_EQ(t.system.Find(follower)->throttle, 0.0f);
}

TEST(CartMotion, DerailsWhenItsRailGoes) {
  BlockMap m = LongFlat();
  Track t(m, {10.5f, 64.0f, 8.5f});
  GridOnlyDevice device;
  t.world->EditBlock(10, 64, 8, block::kAir, device);
  // The edit itself leaves the cart alone; the next update finds the rail gone, and takes it off
  // the rail and stops it.
  t.Run(1, 1.0f);
  EXPECT_EQ(t.cart().onRail, 0);
  EXPECT_EQ(t.cart().railSpeed, 0.0f);
  const Vector3 at = t.cart().position;
  t.Run(20, 1.0f);
  EXPECT_EQ(t.cart().position.x, at.x) << "off the rail it stays where it is";
}

TEST(CartMotion, DrillAsksForTheBlocksAheadAtItsPace) {
  struct Case {
    const char* what;
    BlockMap ahead;  // besides the track
    float wait;
    uint8_t cells;
  };
  const Case kCases[] = {
      {"against stone", {{{21, 64, 8}, block::kStone}, {{21, 65, 8}, block::kStone}}, 0.7f, 2},
      {"open air over solid ground", {}, 0.15f, 0},
  };
  for (const Case& c : kCases) {
    BlockMap m;
    vehicle_test::RailAlongX(m, 4, 20, 64, 8);
    for (const auto& [cell, b] : c.ahead) m[cell] = b;
    Track t(m, {18.5f, 64.0f, 8.5f});
    t.system.defs[0].hasDrill = 1;
    t.Run(40, 1.0f);  // reach the end of the line
    // Requests made on the way to the end are dropped, so that only the steady pace is counted.
    t.system.drillRequests.clear();
    const int steps = 40;
    t.Run(steps, 1.0f);
    const float every = c.wait;
    // Two seconds at 0.7 s apiece give 2 requests, and at 0.15 s give 13. The small term keeps a
    // quotient just under a whole number from losing one. The tolerance of 1 is there because the
    // drill's wait may be partly over when counting starts.
    const std::size_t expected = static_cast<std::size_t>(steps * kStep / every + 1e-3f);
    EXPECT_NEAR(static_cast<float>(t.system.drillRequests.size()), static_cast<float>(expected), 1.0f) << c.what;
    ASSERT_FALSE(t.system.drillRequests.empty()) << c.what;
    const DrillRequest& r = t.system.drillRequests.back();
    EXPECT_EQ(r.cellCount, c.cells) << c.what;
    EXPECT_EQ(r.target, (Vector3i{21, 64, 8})) << c.what;
    EXPECT_EQ(r.vehicleId, t.id);
  }
}

TEST(CartMotion, RandomLayoutsAndThrottlesKeepTheCartOnItsTrack) {
  std::mt19937 rng(99);
  int derailed = 0, moved = 0;
  for (int layout = 0; layout < 12; ++layout) {
    BlockMap m;
    // A random walk of track: straight runs, turns, slopes up and down, and
    // junctions and crossings where it meets itself; some switches.
    int x = 16, y = 70, z = 16, dir = 1;
    const int dx[4] = {0, 1, 0, -1}, dz[4] = {1, 0, -1, 0};
    for (int i = 0; i < 120; ++i) {
      m[{x, y, z}] = rng() % 9 == 0 ? block::kRailSwitch : R;
      const unsigned r = rng() % 10;
      // Adding 1 or 3 turns a quarter to one side or the other. Only the border below turns the
      // walk right round, which sends it back along its own track.
      if (r < 2) dir = (dir + ((rng() & 1) ? 1 : 3)) % 4;
      int nx = x + dx[dir], nz = z + dz[dir];
      if (nx < 2 || nx > 29 || nz < 2 || nz > 29) {
        dir = (dir + 2) % 4;
        nx = x + dx[dir];
        nz = z + dz[dir];
      }
      if (r == 9) y = std::clamp(y + ((rng() & 1) ? 1 : -1), 66, 76);
      x = nx;
      z = nz;
    }
    auto world = MakeWorld(m);
    VehicleSystem system;
    system.defs.push_back(vehicle_test::Cart());
    system.defs[0].speed = 60.0f;
    // The first cell in the map's order is a rail, as the walk lays nothing else. The yaw may be
    // anything up to a full turn, and the cart must still find its place.
    const auto& first = m.begin()->first;
    const uint32_t id =
        system.Spawn(0, {std::get<0>(first) + 0.5f, static_cast<float>(std::get<1>(first)), std::get<2>(first) + 0.5f},
                     world.get(), static_cast<float>(rng() % 628) / 100.0f);
    ASSERT_NE(id, 0u);
    float throttle = 1.0f;
    for (int step = 0; step < 400; ++step) {
      Vehicle& v = *system.Find(id);
      const int32_t cx = v.railCell[0], cz = v.railCell[2];
      // Every 2 s the throttle becomes -1, -0.5, 0, 0.5 or 1. The cast to int comes before the
      // subtraction, which would wrap below zero on the unsigned value.
      if (step % 40 == 39) throttle = static_cast<float>(static_cast<int>(rng() % 5) - 2) / 2.0f;
      system.SetInput(id, VehicleInput{throttle, 0, 0});
      UpdateVehicles(system, *world, false, {}, v.position, kStep, 0.0f);
      const Vehicle& after = *system.Find(id);
      ASSERT_GE(after.railT, 0.0f);
      ASSERT_LE(after.railT, 1.0f);
      if (!after.onRail) {
        ++derailed;
        break;
      }
      ASSERT_TRUE(IsRailBlock(world->GetBlock(after.railCell[0], after.railCell[1], after.railCell[2])))
          << "a cart on the rails sits in a rail cell";
      // Each piece leads one block sideways, so the distance between the old and new cells bounds
      // how many were crossed.
      ASSERT_LE(std::abs(after.railCell[0] - cx) + std::abs(after.railCell[2] - cz), 8)
          << "at most eight pieces an update";
      moved += after.railCell[0] != cx || after.railCell[2] != cz;
    }
  }
  EXPECT_EQ(derailed, 0) << "nothing removed the rails";
  // Without this the test would also pass with carts that never left their first cell.
  EXPECT_GT(moved, 100);
}

TEST(CartMotion, OneUpdateNeverNeedsMoreThanEightPieces) {
  BlockMap m = LongFlat();
  Track t(m, {4.5f, 64.0f, 8.5f});
  t.system.defs[0].speed = 60.0f;
  t.cart().railSpeed = 60.0f;
  const int32_t x0 = t.cart().railCell[0];
  // At 60 blocks a second the 0.2 s asked for would be 12 blocks, but the hold at 0.05 makes it 3.
  // The bounds of 2 and 4 leave room for where in its cell the cart starts. The definition's speed
  // is raised as well, or it would cap the cart first.
  UpdateVehicles(t.system, *t.world, false, {}, t.cart().position, 0.2f, 0.0f);
  EXPECT_LE(t.cart().railCell[0] - x0, 4) << "dt is held at 0.05: 3 blocks at 60 blocks a second";
  EXPECT_GE(t.cart().railCell[0] - x0, 2);
  // A copy, since a reference would change along with the cart and the comparison would prove
  // nothing.
  const Vehicle before = t.cart();
  UpdateVehicles(t.system, *t.world, false, {}, t.cart().position, 0.0f, 0.0f);
  EXPECT_EQ(t.cart().position.x, before.position.x) << "dt 0 changes nothing";
}

}  // namespace cart_motion_test
