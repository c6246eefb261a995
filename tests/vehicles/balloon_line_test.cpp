// The balloon line over a layout written by hand: planning and when it
// runs, routes and their keys, the timetable against reference values,
// planning spread over frames, and two machines on the same clock.
#include <gtest/gtest.h>

#include <cmath>

#include "traffic_fixture.h"
#include "vehicle_test_world.h"
#include "vehicles/balloon_line.h"

namespace balloon_line_test {

using namespace game;
using vehicle_test::FakeMap;

// A vehicle system with a single definition at index 0: the row boat's numbers under the balloon's
// id, marked as an airship.
VehicleSystem WithBalloon() {
  VehicleSystem s;
  VehicleDef d = vehicle_test::RowBoat();
  d.id = "goblin_balloon";
  d.isAirship = 1;
  s.defs.push_back(d);
  return s;
}

// Two city towers 1000 blocks apart: the ends are the towers themselves.
FakeMap TwoTowers() {
  FakeMap m;
  // The tower with the larger x stands first, so a test that expects endA at the smaller x can't
  // pass just by keeping the list's order.
  m.towers = {Vector3{1000.5f, 100.0f, 0.5f}, Vector3{0.5f, 120.0f, 0.5f}};
  return m;
}

TEST(BalloonLine, PlansOnceAndOnlyAfterTimeAndDistance) {
  FakeMap map = TwoTowers();
  VehicleSystem vehicles = WithBalloon();
  BalloonService line;
  // After the vehicles come the player's position, the id of the vehicle ridden (0 for none), the
  // frame's length and the clock that drives the timetable.
  UpdateGoblinBalloons(line, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.0);
  EXPECT_EQ(line.hasRoute, 1) << "the first planning runs at once";
  EXPECT_EQ(map.wellQueries, 2);
  // 1000 frames of 0.1 s are 100 s, far beyond the 10 s wait, so it is the missing distance that
  // holds the planning back.
  for (int i = 0; i < 1000; ++i) UpdateGoblinBalloons(line, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.1 * i);
  EXPECT_EQ(map.wellQueries, 2) << "a player standing still never plans again";
  // The distance counts from the point of the last planning, x = 10. Each planning adds two well
  // queries, so the count goes from 2 to 4.
  UpdateGoblinBalloons(line, map, vehicles, {170, 64, 0}, 0, 0.1f, 100.0);
  EXPECT_EQ(map.wellQueries, 4) << "160 blocks away after 10 s: a new planning";
  // Now the distance is there, 230 blocks, but a single frame of 0.1 s has passed since the last
  // planning.
  UpdateGoblinBalloons(line, map, vehicles, {400, 64, 0}, 0, 0.1f, 100.1);
  EXPECT_EQ(map.wellQueries, 4) << "the 10 s have not passed";
}

TEST(BalloonLine, NoRouteWithoutTwoEndsFarEnoughApart) {
  FakeMap map;
  map.wells = {Vector3{0.5f, 64, 0.5f}, Vector3{240.5f, 64, 0.5f}};
  VehicleSystem vehicles = WithBalloon();
  BalloonService line;
  UpdateGoblinBalloons(line, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.0);
  EXPECT_EQ(line.hasRoute, 0) << "240 blocks apart is too short";
  EXPECT_TRUE(vehicles.vehicles.empty());
  map.wells[1].x = 250.5f;
  // The first service has already planned and would wait for time and distance. A new one plans on
  // its first call, and the vehicle list is still empty, so the one vehicle found below is its
  // balloon.
  BalloonService longer;
  UpdateGoblinBalloons(longer, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.0);
  EXPECT_EQ(longer.hasRoute, 1) << "250 is enough";
  ASSERT_EQ(vehicles.vehicles.size(), 1u);
  EXPECT_EQ(vehicles.vehicles[0].npcDriven, 1);
}

TEST(BalloonLine, WellsMoorThirtyBlocksOutAboveTheGround) {
  FakeMap map;
  map.wells = {Vector3{0, 64, 0}, Vector3{500, 64, 0}};
  map.height = 70;
  VehicleSystem vehicles = WithBalloon();
  BalloonService line;
  UpdateGoblinBalloons(line, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.0);
  ASSERT_EQ(line.hasRoute, 1);
  // Each end moves 30 blocks along the line toward the other well: 0 + 30 and 500 - 30. The height
  // is the ground's 70 plus 1, not the 64 of the well.
  EXPECT_FLOAT_EQ(line.endA.x, 30.0f);
  EXPECT_FLOAT_EQ(line.endA.y, 71.0f);
  EXPECT_FLOAT_EQ(line.endB.x, 470.0f);
  EXPECT_FLOAT_EQ(line.endB.y, 71.0f);
  EXPECT_FLOAT_EQ(line.cruiseAltitude, 140.0f) << "ground at 70 + 20 is under the least height";
  map.height = 160;
  BalloonService high;
  UpdateGoblinBalloons(high, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.0);
  // 160 + 20 = 180 is over the upper limit. In the case before, 70 + 20 = 90 was raised to 140.
  EXPECT_FLOAT_EQ(high.cruiseAltitude, 175.0f) << "clamped to 175";
}

TEST(BalloonLine, RouteKeysDoNotDependOnWhichEndWasFoundFirst) {
  const Vector3 a{12.5f, 64, -300.2f}, b{-900.7f, 64, 41.0f};
  EXPECT_EQ(BalloonRouteKey(a, b), BalloonRouteKey(b, a));
  FakeMap map = TwoTowers();
  VehicleSystem v1 = WithBalloon(), v2 = WithBalloon();
  // Two players at opposite ends plan for themselves. Both must arrive at the same key and the
  // same order of ends, or their balloons would fly different timetables.
  BalloonService nearA, nearB;
  UpdateGoblinBalloons(nearA, map, v1, {0, 64, 0}, 0, 0.1f, 0.0);
  UpdateGoblinBalloons(nearB, map, v2, {1000, 64, 0}, 0, 0.1f, 0.0);
  EXPECT_EQ(nearA.routeKey, nearB.routeKey);
  EXPECT_FLOAT_EQ(nearA.endA.x, nearB.endA.x);
  EXPECT_FLOAT_EQ(nearA.endB.x, nearB.endB.x);
  EXPECT_FLOAT_EQ(nearA.endA.x, 0.5f) << "endA has the smaller x";
}

TEST(BalloonLine, ARouteWhoseKeyIsZeroIsStillARoute) {
  // floor coordinates giving a key of 0: the same point twice XORs to 0.
  EXPECT_EQ(BalloonRouteKey(Vector3{0.5f, 0, 0.5f}, Vector3{0.7f, 0, 0.2f}), 0u);
  FakeMap map;
  BalloonService line;
  line.endA = {0, 100, 0};
  line.endB = {400, 100, 0};
  // The flag alone says that there is a route. Code that took key 0 for "none" would put no
  // balloon here.
  line.hasRoute = 1;
  line.routeKey = 0;
  VehicleSystem vehicles = WithBalloon();
  // The player stands on the last planning point and the timer is still running. The map is empty,
  // so a planning now would find no ends.
  line.lastPlanPoint = {0, 64, 0};  // no planning this frame
  line.planTimer = 10;
  UpdateGoblinBalloons(line, map, vehicles, {0, 64, 0}, 0, 0.1f, 10.0);
  EXPECT_EQ(vehicles.vehicles.size(), 1u) << "the balloon flies its route of key 0";
}

TEST(BalloonLine, TimetableFollowsItsReferenceValues) {
  BalloonService line;
  line.endA = {0.5f, 120, 0.5f};
  line.endB = {1000.5f, 100, 0.5f};
  line.cruiseAltitude = 140;
  line.hasRoute = 1;
  // Leg 1: climb 20 / 3.5, descent 40 / 3.5, 3 blocks/s meanwhile, 16 at
  // cruise height.
  const double climb = 20.0 / 3.5, descent = 40.0 / 3.5;
  // Climb takes 5.71 s and descent 11.43 s, covering 51.4 blocks between them. The other 948.6 at
  // 16 a second take 59.29 s. With 45 s at the mooring a leg lasts 121.43 s, and leg 2 the same,
  // as climb and descent merely change places.
  const double cruise = (1000.0 - (climb + descent) * 3.0) / 16.0;
  const double leg1 = 45.0 + climb + cruise + descent;
  const double leg2 = 45.0 + descent + cruise + climb;
  struct Case {
    const char* what;
    double clock;
    float x, y;
    uint8_t moored, mooredAtB;
  };
  // Clock -1 has to wrap to one second before the end of the period: the balloon is coming down to
  // A, 3 blocks short of it and 3.5 above, at x 3.5 and y 123.5. A remainder that kept the minus
  // sign would fail here.
  const Case kCases[] = {
      {"moored at A", 10.0, 0.5f, 120.0f, 1, 0},
      {"climbing", 45.0 + 2.0, static_cast<float>(0.5 + 6.0), 127.0f, 0, 0},
      {"cruising", 45.0 + climb + 10.0, static_cast<float>(0.5 + climb * 3.0 + 160.0), 140.0f, 0, 0},
      {"descending", leg1 - 1.0, static_cast<float>(1000.5 - 3.0), 103.5f, 0, 0},
      {"moored at B", leg1 + 1.0, 1000.5f, 100.0f, 1, 1},
      {"before zero", -1.0, static_cast<float>(0.5 + 3.0), 123.5f, 0, 0},
      {"a period later", leg1 + leg2 + 10.0, 0.5f, 120.0f, 1, 0},
  };
  for (const Case& c : kCases) {
    PlaceBalloonOnTimetable(line, c.clock);
    EXPECT_NEAR(line.position.x, c.x, 1e-3f) << c.what;
    EXPECT_NEAR(line.position.y, c.y, 1e-3f) << c.what;
    EXPECT_EQ(line.moored, c.moored) << c.what;
    EXPECT_EQ(line.inFlight, c.moored ? 0 : 1) << c.what;
    EXPECT_EQ(line.mooredAtB, c.mooredAtB) << c.what;
  }
  PlaceBalloonOnTimetable(line, 50.0);
  // The heading is atan2(dx, dz), so flying toward +x gives a quarter turn and the way back gives
  // minus a quarter turn. Both clocks lie 5 s after a departure.
  EXPECT_NEAR(line.heading, std::atan2(1000.0f, 0.0f), 1e-5f);
  PlaceBalloonOnTimetable(line, leg1 + 50.0);
  EXPECT_NEAR(line.heading, std::atan2(-1000.0f, 0.0f), 1e-5f);
  // Steps through the whole descent, since an overshoot could appear between the few points
  // checked above.
  for (double t = leg1 - descent; t < leg1; t += 0.25) {
    PlaceBalloonOnTimetable(line, t);
    EXPECT_GE(line.position.y, 100.0f) << "never below the arriving end";
  }
}

TEST(BalloonLine, AShortLegHasNoCruiseAndArrivesAsTheDescentEnds) {
  BalloonService line;
  line.endA = {0, 70, 0};
  line.endB = {100, 70, 0};
  line.cruiseAltitude = 140;
  const double climb = 20.0, descent = 20.0;  // 70 blocks at 3.5
  // 40 s at 3 blocks a second would cover 120 blocks, more than the leg has, which leaves nothing
  // for a cruise.
  ASSERT_GT((climb + descent) * 3.0, 100.0);
  // The speed drops to 100 / 40 = 2.5 blocks a second, so the top of the climb comes at x = 50,
  // halfway.
  const double slow = 100.0 / (climb + descent);
  PlaceBalloonOnTimetable(line, 45.0 + climb);
  EXPECT_NEAR(line.position.x, climb * slow, 1e-3) << "top of the climb";
  EXPECT_NEAR(line.position.y, 140.0f, 1e-4f);
  // Just before the end of the leg, while the balloon is still in flight and hasn't switched to
  // its mooring at B.
  PlaceBalloonOnTimetable(line, 45.0 + climb + descent - 1e-6);
  EXPECT_NEAR(line.position.x, 100.0f, 1e-3f);
  EXPECT_NEAR(line.position.y, 70.0f, 1e-3f);
}

TEST(BalloonLine, TwoMachinesOnTheSameClockAgree) {
  FakeMap map = TwoTowers();
  VehicleSystem host = WithBalloon(), guest = WithBalloon();
  // The extra vehicle shifts the guest's list, so agreement can't rest on equal ids or positions
  // in the list.
  guest.Spawn(0, {}, nullptr, 0);  // the guest's own vehicles differ
  BalloonService a, b;
  for (int i = 0; i < 300; ++i) {
    const double clock = 5000.0 + 0.5 * i;
    UpdateGoblinBalloons(a, map, host, {100, 64, 0}, 0, 0.5f, clock);
    UpdateGoblinBalloons(b, map, guest, {900, 64, 30}, 0, 0.5f, clock);
    const Vehicle& va = *host.Find(a.balloonId);
    const Vehicle& vb = *guest.Find(b.balloonId);
    // Exact equality is intended: both sides compute from the same ends and the same clock, so not
    // even rounding may differ. The assertion stops at the first frame that does.
    ASSERT_EQ(va.position.x, vb.position.x);
    ASSERT_EQ(va.position.y, vb.position.y);
    ASSERT_EQ(va.position.z, vb.position.z);
    ASSERT_EQ(va.yaw, vb.yaw);
    ASSERT_EQ(a.moored, b.moored);
  }
}

TEST(BalloonLine, PlanningSpreadOverFramesGivesTheSameRoute) {
  FakeMap all = TwoTowers(), spread = TwoTowers();
  spread.cellsPerArea = 100;
  VehicleSystem v1 = WithBalloon(), v2 = WithBalloon();
  BalloonService now, later;
  UpdateGoblinBalloons(now, all, v1, {10, 64, 0}, 0, 0.1f, 0.0, 0);
  int frames = 0;
  // The limit of 100 frames ends the loop if the planning never completes.
  while (!later.hasRoute && frames < 100) {
    UpdateGoblinBalloons(later, spread, v2, {10, 64, 0}, 0, 0.1f, 0.1 * frames, 16);
    ++frames;
  }
  // Two searches of 100 cells each, and 200 / 16 = 12.5, rounded up to whole frames.
  EXPECT_EQ(frames, 13) << "200 cells at 16 a frame";
  EXPECT_EQ(later.routeKey, now.routeKey);
  EXPECT_EQ(later.endA.x, now.endA.x);
  EXPECT_EQ(later.endB.x, now.endB.x);
  EXPECT_EQ(later.cruiseAltitude, now.cruiseAltitude);
}

TEST(BalloonLine, RidingFreezesPlanningAndALostBalloonComesBack) {
  FakeMap map = TwoTowers();
  VehicleSystem vehicles = WithBalloon();
  BalloonService line;
  UpdateGoblinBalloons(line, map, vehicles, {10, 64, 0}, 0, 0.1f, 0.0);
  const uint32_t balloon = line.balloonId;
  ASSERT_NE(balloon, 0u);
  map.towers.clear();  // a new planning would find nothing and drop the balloon
  // The player travels 1990 blocks in 20 s, enough in time and distance for a new planning. What
  // holds it back is the balloon's id passed as the ridden vehicle.
  for (int i = 0; i < 200; ++i)
    UpdateGoblinBalloons(line, map, vehicles, {10.0f + 10.0f * i, 64, 0}, balloon, 0.1f, 0.1 * i);
  EXPECT_EQ(line.balloonId, balloon) << "a passenger is never dropped";
  vehicles.Remove(balloon);
  // The player is back at the point of the last planning, so this frame keeps the old route
  // although the towers are gone, and the lost balloon can be replaced.
  UpdateGoblinBalloons(line, map, vehicles, {10, 64, 0}, 0, 0.1f, 30.0);
  EXPECT_NE(line.balloonId, 0u);
  EXPECT_NE(line.balloonId, balloon) << "a new balloon at the timetable's place";
  // Now the planning runs and finds no route: the balloon goes.
  line.planTimer = 0;
  // With the timer at 0 and the player 1990 blocks away both conditions are met.
  UpdateGoblinBalloons(line, map, vehicles, {2000, 64, 0}, 0, 0.1f, 31.0);
  EXPECT_EQ(line.balloonId, 0u);
  EXPECT_EQ(line.hasRoute, 0);
  EXPECT_TRUE(vehicles.vehicles.empty());
}

TEST(BalloonLine, EngineSoundsDrawFromTheLinesOwnGenerator) {
  FakeMap map = TwoTowers();
  VehicleSystem vehicles = WithBalloon();
  BalloonService line;
  const uint32_t seed = line.soundRng;
  // In flight near the player for 17 s: a burner roll every 0.85 s.
  for (int i = 0; i < 170; ++i) UpdateGoblinBalloons(line, map, vehicles, line.position, 0, 0.1f, 60.0 + 0.1 * i);
  EXPECT_EQ(line.inFlight, 1);
  uint32_t expected = seed;
  // 16.95 / 0.85 = 19.94, so 19 full intervals and the roll at the start make 20.
  const int rolls = static_cast<int>(std::floor(16.95 / 0.85)) + 1;
  int made = 0;
  // Replays the xorshift steps from the seed until the line's present state turns up, which counts
  // the draws made. If anything else had changed the state, the search would give up at 100 and
  // the comparison below would fail.
  for (uint32_t s = seed; s != line.soundRng && made < 100; ++made) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    expected = s;
  }
  EXPECT_EQ(expected, line.soundRng);
  EXPECT_NEAR(made, rolls, 2) << "one draw per engine sound in flight";
}

}  // namespace balloon_line_test
