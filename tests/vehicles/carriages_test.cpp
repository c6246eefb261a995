// The carriage line on roads written by hand: the smooth trip, the
// timetable and its turns at the posts, which road is served, the wheels
// on the ground, the crew's places, the sounds' timing, and two machines
// on one clock.
#include <gtest/gtest.h>

#include <cmath>

#include "traffic_fixture.h"
#include "vehicle_test_world.h"
#include "vehicles/carriages.h"

namespace carriages_test {

using namespace game;
using vehicle_test::FakeMap;
using vehicle_test::Road;

constexpr float kPi = 3.14159265358979f;

// A row boat's definition made into a carriage. Crew places count the team slots first, so the two
// horses are 0 and 1 and the driver is 2.
VehicleSystem WithCarriage() {
  VehicleSystem s;
  VehicleDef d = vehicle_test::RowBoat();
  d.id = "carriage";
  d.isCarriage = 1;
  d.teamAnimal = "horse";
  d.teamDriver = "trader";
  d.teamSlots = {Vector3{0.7f, 0.5f, 3.0f}, Vector3{-0.7f, 0.5f, 3.0f}};
  d.driverSeat = Vector3{0, 1.5f, 1.0f};
  s.defs.push_back(d);
  return s;
}

// A 200-block road along +x at z = 16, id 997 (so its timetable starts at
// the clock's zero).
FakeMap StraightRoad() {
  // The posts stand 13 blocks in from each end, at x 13 and 187, which leaves 174 blocks to drive.
  FakeMap m;
  m.roads.push_back(Road(997, {{0, 16}, {200, 16}}));
  return m;
}

// The trip speeds up from rest at 2 blocks/s², holds 6 blocks a second, and slows down as it sped
// up. Over 30 blocks the first 3 s cover 9 and the next 2 s cover 12, so 5 s give 21. Eight blocks
// are too short to reach 6: speed peaks after 2 s and the trip ends at 4.
TEST(Carriages, TrapezoidTravelDistanceFollowsItsReferenceValues) {
  struct Case {
    float length, t, expected;
  };
  const Case kCases[] = {{18, 3, 9},    {18, 6, 18}, {30, 5, 21}, {8, 1, 1},   {8, 4, 8},    {30, -1, 0},
                         {30, 100, 30}, {8, 100, 8}, {30, 1, 1},  {30, 7, 29}, {174, 5, 21}, {2, 0.5f, 0.25f}};
  for (const Case& c : kCases)
    EXPECT_NEAR(TrapezoidTravelDistance(c.length, c.t), c.expected, 1e-4f) << c.length << " at " << c.t;
  // Posts 13 in from each end leave nothing to drive on a 26-block road, so the drive is held at 1
  // block, which takes 2 * sqrt(0.5) = 1.414 s. With a 40 s stop at each post the period is 2 *
  // (40 + 1.414) = 82.83, and the 5-block road gets the same.
  const CarriageTimetable shortRoad = CarriageTimetableFor(26.0f);
  EXPECT_NEAR(shortRoad.period, 82.8284, 1e-4);
  EXPECT_NEAR(shortRoad.trip, 1.414f, 1e-3f);
  const CarriageTimetable tiny = CarriageTimetableFor(5.0f);
  EXPECT_NEAR(tiny.period, 82.82842707633972, 1e-9);
  const CarriageTimetable road = CarriageTimetableFor(200.0f);
  // 174 blocks take 3 s to speed up, 26 s for 156 blocks at full speed and 3 s to slow down.
  EXPECT_FLOAT_EQ(road.trip, 32.0f);
  EXPECT_DOUBLE_EQ(road.period, 144.0);
  EXPECT_NEAR(CarriageTimetableFor(36.0f).trip, 2.0f * std::sqrt(5.0f), 1e-5f) << "10 blocks between the posts";
}

TEST(Carriages, TheTimetableWaitsTurnsAndDrives) {
  FakeMap map = StraightRoad();
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 0);
  VehicleSystem vehicles = WithCarriage();
  CarriageService service;
  struct Case {
    const char* what;
    double clock;
    float x, heading;
    uint8_t stopped, far;
  };
  // A round of 144 s is a stop until 40, the way out until 72, a stop at the far post until 112,
  // then the way back. At 45 the carriage has driven for 5 s, hence 13 + 21 = 34, and a clock of
  // -99 wraps to the same 45.
  const Case kCases[] = {
      {"waiting at the start post, facing back", 10.0, 13.0f, -kPi / 2, 1, 0},
      {"at 37 s it has turned a quarter", 37.0, 13.0f, 0.0f, 1, 0},
      {"on its way out", 45.0, 34.0f, kPi / 2, 0, 0},
      {"at the end post", 80.0, 187.0f, kPi / 2, 1, 1},
      {"on its way back", 72.0 + 40.0 + 5.0, 187.0f - 21.0f, -kPi / 2, 0, 0},
      {"a period later", 144.0 + 10.0, 13.0f, -kPi / 2, 1, 0},
      {"before zero", -144.0 + 45.0, 34.0f, kPi / 2, 0, 0},
  };
  for (const Case& c : kCases) {
    // One service goes through all the cases while the clock jumps forward and back, so the place
    // must follow from the clock and not from the call before.
    UpdateCarriages(service, map, *world, vehicles, {50, 64, 20}, 0, 0.1f, c.clock);
    EXPECT_NEAR(service.x, c.x, 1e-3f) << c.what;
    EXPECT_NEAR(service.z, 16.0f, 1e-4f) << c.what;
    EXPECT_NEAR(std::remainder(service.heading - c.heading, 2.0f * kPi), 0.0f, 1e-4f) << c.what;
    EXPECT_EQ(service.stopped, c.stopped) << c.what;
    EXPECT_EQ(service.atFarPost, c.far) << c.what;
    EXPECT_GE(service.heading, -kPi);
    EXPECT_LE(service.heading, kPi);
  }
}

TEST(Carriages, TheNearestRoadIsServedAndTiesGoToTheSmallerId) {
  // Both near roads pass 10 blocks from the player. The smaller id is added second, so list order
  // cannot settle the tie, and the far road has the smallest id, so an id cannot outweigh
  // distance.
  FakeMap map;
  map.roads.push_back(Road(5, {{-50, 10}, {150, 10}}));
  map.roads.push_back(Road(3, {{-50, -10}, {150, -10}}));
  map.roads.push_back(Road(1, {{-50, 300}, {150, 300}}));  // too far
  auto world = vehicle_test::MakeWorld({});
  VehicleSystem vehicles = WithCarriage();
  CarriageService service;
  UpdateCarriages(service, map, *world, vehicles, {0, 64, 0}, 0, 0.1f, 0.0);
  ASSERT_NE(service.road, nullptr);
  EXPECT_EQ(service.road->pairKey, 3u);
  ASSERT_NE(service.carriageId, 0u);
  EXPECT_EQ(vehicles.Find(service.carriageId)->npcDriven, 1);
  // A search that finds nothing keeps the road.
  map.roads.clear();
  service.searchTimer = 0;
  UpdateCarriages(service, map, *world, vehicles, {1000, 64, 0}, 0, 0.1f, 0.0);
  EXPECT_EQ(service.road->pairKey, 3u);
}

TEST(Carriages, ASearchSpreadOverFramesFindsTheSameRoad) {
  FakeMap now = StraightRoad(), later = StraightRoad();
  later.cellsPerArea = 40;
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 0);
  VehicleSystem v1 = WithCarriage(), v2 = WithCarriage();
  CarriageService a, b;
  // The last argument limits the cells searched in a call. With 0 the search has to finish within
  // this one call, since a.road is read below without a loop.
  UpdateCarriages(a, now, *world, v1, {50, 64, 20}, 0, 0.1f, 45.0, 0);
  int frames = 0;
  while (b.road == nullptr && frames < 100) {
    UpdateCarriages(b, later, *world, v2, {50, 64, 20}, 0, 0.1f, 45.0 + 0.1 * frames, 16);
    ++frames;
  }
  // Four road regions around (50, 20), 40 cells each, 16 a frame.
  EXPECT_EQ(frames, 10);
  ASSERT_NE(b.road, nullptr);
  EXPECT_EQ(b.road->pairKey, a.road->pairKey);
}

TEST(Carriages, NoSearchWhileThePlayerRidesIt) {
  FakeMap map = StraightRoad();
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 0);
  VehicleSystem vehicles = WithCarriage();
  CarriageService service;
  UpdateCarriages(service, map, *world, vehicles, {50, 64, 20}, 0, 0.1f, 0.0);
  const uint32_t carriage = service.carriageId;
  map.roads.push_back(Road(2, {{1000, 0}, {1200, 0}}));
  // Passing the carriage's id marks it as ridden. Ten seconds beside road 2 then change nothing,
  // while one update with 0 instead is enough to swap the road.
  for (int i = 0; i < 100; ++i) UpdateCarriages(service, map, *world, vehicles, {1100, 64, 5}, carriage, 0.1f, 0.1 * i);
  EXPECT_EQ(service.road->pairKey, 997u) << "a ride that goes far never swaps the road";
  EXPECT_EQ(service.carriageId, carriage);
  UpdateCarriages(service, map, *world, vehicles, {1100, 64, 5}, 0, 0.1f, 11.0);
  EXPECT_EQ(service.road->pairKey, 2u) << "off the carriage, the nearer road is served";
  EXPECT_EQ(vehicles.Find(carriage), nullptr) << "and the old carriage went";
}

TEST(Carriages, WheelsRestOnTheGroundAndTheCrewTakesItsPlaces) {
  FakeMap map = StraightRoad();
  vehicle_test::BlockMap hill;
  for (int x = 40; x < 60; ++x)
    for (int z = 0; z < 32; ++z) hill[{x, 64, z}] = block::kStone;
  auto world = vehicle_test::MakeWorld(hill, 63, 0, 0, 6, 0);
  VehicleSystem vehicles = WithCarriage();
  CarriageService service;
  UpdateCarriages(service, map, *world, vehicles, {50, 64, 20}, 0, 0.1f, 10.0);
  Vehicle& v = *vehicles.Find(service.carriageId);
  EXPECT_FLOAT_EQ(v.position.y, 64.0f) << "placed outright on the ground at first";
  EXPECT_EQ(v.inWater, 1);
  EXPECT_FLOAT_EQ(v.pitch, 0.0f);
  // The team walks ahead of the carriage on the ground; the driver sits on
  // the box, turned with the carriage.
  const float h = service.heading;
  // Forward is (sin h, cos h), so at -pi/2 the horse 3 blocks ahead is at x 13 - 3 = 10. It stands
  // at the ground's height without its slot's 0.5, while the driver's 1.5 is added to the
  // carriage's 64.
  EXPECT_NEAR(v.crewPositions[0].x, service.x + std::sin(h) * 3.0f + std::cos(h) * 0.7f, 1e-4f);
  EXPECT_NEAR(v.crewPositions[0].y, 64.0f, 1e-4f);
  EXPECT_NEAR(v.crewPositions[2].y, 65.5f, 1e-4f);
  // Driving onto the step: the front wheels rise first and the body eases up.
  for (double t = 40.0; t < 46.0; t += 0.05) UpdateCarriages(service, map, *world, vehicles, {50, 64, 20}, 0, 0.05f, t);
  Vehicle& w = *vehicles.Find(service.carriageId);
  EXPECT_GT(w.position.y, 64.2f);
  EXPECT_GT(w.wheelAngle, 0.0f) << "the wheels rolled forward";
  EXPECT_GT(w.velocity.x, 1.0f);
  EXPECT_GT(w.crewAnimTime, 6.0f) << "the crew's clock waits for the drawing";
}

TEST(Carriages, WheelsAndHoovesSoundOnlyOnTheWay) {
  FakeMap map = StraightRoad();
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 0);
  VehicleSystem vehicles = WithCarriage();
  CarriageService service;
  // The generator's state stands in for the sounds, since it moves on when a hoof sound is varied.
  // The player is at the post, so distance is not what keeps it quiet.
  const uint32_t seed = service.soundRng;
  for (int i = 0; i < 300; ++i) UpdateCarriages(service, map, *world, vehicles, {13, 64, 16}, 0, 0.1f, 0.1 * i);
  EXPECT_EQ(service.soundRng, seed) << "no hoof sound while it waits at the post";
  for (int i = 0; i < 50; ++i)
    UpdateCarriages(service, map, *world, vehicles, {service.x, 64, 16}, 0, 0.1f, 41.0 + 0.1 * i);
  EXPECT_NE(service.soundRng, seed) << "on the way the hooves sound, varied by the line's own generator";
}

TEST(Carriages, TwoMachinesOnTheSameClockAgree) {
  FakeMap map = StraightRoad();
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 0);
  VehicleSystem host = WithCarriage(), guest = WithCarriage();
  guest.Spawn(0, {}, nullptr, 0);
  CarriageService a, b;
  for (int i = 0; i < 400; ++i) {
    // 12345 is 105 s into a round of 144, so these 100 s take in the way back, a full stop at the
    // start post and part of the way out. The players stand in different places, and the exact
    // comparison shows that this does not reach the carriage.
    const double clock = 12345.0 + 0.25 * i;
    UpdateCarriages(a, map, *world, host, {50, 64, 20}, 0, 0.25f, clock);
    UpdateCarriages(b, map, *world, guest, {150, 64, 10}, 0, 0.25f, clock);
    const Vehicle& va = *host.Find(a.carriageId);
    const Vehicle& vb = *guest.Find(b.carriageId);
    ASSERT_EQ(va.position.x, vb.position.x);
    ASSERT_EQ(va.position.y, vb.position.y);
    ASSERT_EQ(va.position.z, vb.position.z);
    ASSERT_EQ(va.yaw, vb.yaw);
    ASSERT_EQ(a.stopped, b.stopped);
  }
}

TEST(Carriages, AMissingDefinitionOrALostCarriage) {
  FakeMap map = StraightRoad();
  auto world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 0);
  VehicleSystem none;
  CarriageService service;
  UpdateCarriages(service, map, *world, none, {50, 64, 20}, 0, 0.1f, 45.0);
  EXPECT_EQ(service.carriageId, 0u);
  EXPECT_EQ(service.x, 0.0f) << "the service's place is written only with a vehicle";
  VehicleSystem vehicles = WithCarriage();
  UpdateCarriages(service, map, *world, vehicles, {50, 64, 20}, 0, 0.1f, 45.0);
  const uint32_t first = service.carriageId;
  vehicles.Remove(first);
  // A carriage removed from outside is replaced at the next update, under a new id.
  UpdateCarriages(service, map, *world, vehicles, {50, 64, 20}, 0, 0.1f, 45.1);
  EXPECT_NE(service.carriageId, 0u);
  EXPECT_NE(service.carriageId, first);
  EndCarriageLine(service, vehicles);
  EXPECT_TRUE(vehicles.vehicles.empty());
  EXPECT_EQ(service.road, nullptr);
  EXPECT_EQ(service.ambushTimer, 25.0f);
}

}  // namespace carriages_test
