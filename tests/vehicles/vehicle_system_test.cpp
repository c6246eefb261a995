// The vehicle system's records: ids, removal, input, seats, the model
// matrix and the nearest vehicle a player can board.
#include <gtest/gtest.h>

#include <cmath>

#include "models/rig_draw.h"
#include "vehicle_test_world.h"

namespace vehicle_system_test {

using namespace game;

constexpr float kPi = 3.14159265358979f;

// Indices 0 and 1 can both be spawned although they share an id; an index past the end, such as 7,
// cannot.
VehicleSystem Boats() {
  VehicleSystem s;
  s.defs.push_back(vehicle_test::RowBoat());
  VehicleDef second = vehicle_test::RowBoat();
  second.id = "rowboat";  // the same id again: lookups find the first
  s.defs.push_back(second);
  return s;
}

// Vehicle ids start at 1, so 0 is free to mean that nothing was spawned. After 1, 2 and 3 are made
// and 2 is removed, the next is 4; reusing 2 would let an old reference reach a different vehicle.
TEST(VehicleSystem, IdsCountUpAndAreNeverReused) {
  VehicleSystem s = Boats();
  EXPECT_EQ(s.Spawn(0, {}, nullptr, 0), 1u) << "the first vehicle of a game is 1";
  EXPECT_EQ(s.Spawn(0, {}, nullptr, 0), 2u);
  EXPECT_EQ(s.Spawn(1, {}, nullptr, 0), 3u);
  s.Remove(2);
  EXPECT_EQ(s.Find(2), nullptr);
  ASSERT_EQ(s.vehicles.size(), 2u);
  EXPECT_EQ(s.vehicles[0].id, 1u);
  EXPECT_EQ(s.vehicles[1].id, 3u) << "removal keeps the others' order";
  EXPECT_EQ(s.Spawn(0, {}, nullptr, 0), 4u) << "a removed id is not handed out again";
  EXPECT_EQ(s.Spawn(7, {}, nullptr, 0), 0u) << "no such definition";
  // Removing an unknown id changes nothing: 1, 3 and 4 remain.
  s.Remove(99);
  EXPECT_EQ(s.vehicles.size(), 3u);
  EXPECT_EQ(s.FindDef("rowboat"), 0);
  EXPECT_EQ(s.FindDef(""), -1);
  EXPECT_EQ(s.FindDef("galleon"), -1);
}

TEST(VehicleSystem, FreshVehiclesStartFromTheDocumentedRecord) {
  VehicleSystem s = Boats();
  const uint32_t id = s.Spawn(0, {1, 2, 3}, nullptr, 0.7f);
  const Vehicle& v = *s.Find(id);
  EXPECT_EQ(v.railFrom, 2);
  EXPECT_EQ(v.railTo, 0);
  EXPECT_EQ(v.railStep, RailStep{});
  EXPECT_EQ(v.railT, 0.5f);
  EXPECT_EQ(v.cargoColour, 0xFF7C8284u);
  EXPECT_EQ(v.yaw, 0.7f);
  EXPECT_EQ(v.position.z, 3.0f);
  EXPECT_EQ(v.npcDriven, 0);
  // The particle generator's state belongs to the system and not to a vehicle; it is expected at
  // this fixed value after one spawn.
  EXPECT_EQ(s.particleRng, 0x6D2B79F5u);
}

// Both axes are cut to the range -1 to 1, so 5 becomes 1 and -3 becomes -1. Input for id 42, which
// does not exist, must not reach the boat.
TEST(VehicleSystem, InputIsClampedAndIgnoredForUnknownIds) {
  VehicleSystem s = Boats();
  const uint32_t id = s.Spawn(0, {}, nullptr, 0);
  s.SetInput(id, VehicleInput{5.0f, -3.0f, 1});
  EXPECT_EQ(s.Find(id)->throttle, 1.0f);
  EXPECT_EQ(s.Find(id)->steer, -1.0f);
  EXPECT_EQ(s.Find(id)->duckInput, 1);
  s.SetInput(42, VehicleInput{0.5f, 0.5f, 0});
  EXPECT_EQ(s.Find(id)->throttle, 1.0f);
}

TEST(VehicleSystem, SeatsTurnWithTheVehicleAndDuckOnCarts) {
  VehicleSystem s;
  VehicleDef cart = vehicle_test::Cart();
  cart.seats = {Vector3{0, 1, 0}};
  s.defs.push_back(cart);
  s.defs.push_back(vehicle_test::RowBoat());
  // Put in by hand to start fully ducked and without a rail. The seat is 1 above the cart's
  // origin, so the rider sits at 64 + 1 - 0.55 = 64.45.
  Vehicle v;
  v.id = 7;
  v.defIndex = 0;
  v.position = {10, 64, 10};
  v.duck = 1.0f;
  s.vehicles.push_back(v);
  Vector3 p;
  float yaw = 0;
  ASSERT_TRUE(s.SeatPosition(7, 0, p, yaw));
  EXPECT_NEAR(p.y, 64.45f, 1e-5f) << "a ducking rider sits 0.55 lower";
  EXPECT_FALSE(s.SeatPosition(7, 1, p, yaw)) << "no second seat";
  EXPECT_FALSE(s.SeatPosition(8, 0, p, yaw));
  // A boat turned a quarter: its rear seat lies toward -x.
  const uint32_t boat = s.Spawn(1, {0, 60, 0}, nullptr, kPi / 2);
  // The rear seat is at z -1 in the boat's own frame. A yaw of pi/2 takes +z to +x, so the seat
  // ends at x -1, and its height of 0.5 is added to 60.
  ASSERT_TRUE(s.SeatPosition(boat, 1, p, yaw));
  EXPECT_NEAR(p.x, -1.0f, 1e-5f);
  EXPECT_NEAR(p.y, 60.5f, 1e-5f);
  EXPECT_NEAR(p.z, 0.0f, 1e-5f);
  EXPECT_EQ(yaw, kPi / 2);
}

// Each angle is checked with the other two at zero, so the signs are fixed here but not the order
// in which the turns combine.
TEST(VehicleSystem, ModelMatrixTurnsTiltsAndRolls) {
  Vehicle v;
  v.position = {5, 6, 7};
  v.yaw = kPi / 2;
  Matrix4 m = VehicleModelMatrix(v);
  Vector3 front = TransformPoint(m, 0, 0, 1);
  EXPECT_NEAR(front.x, 6.0f, 1e-5f) << "yaw pi/2 takes the front to +x";
  EXPECT_NEAR(front.z, 7.0f, 1e-5f);
  v.yaw = 0;
  v.pitch = 0.3f;
  front = TransformPoint(VehicleModelMatrix(v), 0, 0, 1);
  EXPECT_NEAR(front.y, 6.0f + std::sin(0.3f), 1e-5f) << "pitch raises the nose";
  v.pitch = 0;
  v.roll = 0.2f;
  const Vector3 right = TransformPoint(VehicleModelMatrix(v), 1, 0, 0);
  EXPECT_NEAR(right.y, 6.0f + std::sin(0.2f), 1e-5f);
}

TEST(VehicleSystem, NearestRideableReachesTwoAndAHalfBlocks) {
  VehicleSystem s = Boats();
  const uint32_t id = s.Spawn(0, {0, 64, 0}, nullptr, 0);  // 1.4 wide, 3.2 long, 0.8 high
  struct Case {
    const char* what;
    Vector3 at;
    uint32_t found;
  };
  // Reach is measured from the hull box, not from the boat's centre. Sideways the box ends at 0.7,
  // so a player at 3.1 is within 2.5 and one at 3.3 is not; ahead it ends at 1.6. Upward the count
  // starts half a block over the top, at 65.3. A result of 0 means no vehicle. RowBoat sets no
  // size, so these numbers rest on the defaults of VehicleDef.
  const Case kCases[] = {
      {"inside the hull box", {0.2f, 64.4f, 0.5f}, id},
      {"2.4 to the side", {0.7f + 2.4f, 64.4f, 0}, id},
      {"2.6 to the side", {0.7f + 2.6f, 64.4f, 0}, 0},
      {"2.4 ahead", {0, 64.4f, 1.6f + 2.4f}, id},
      {"2.45 above the box and its half block", {0, 64.8f + 0.5f + 2.45f, 0}, id},
      {"2.6 above it", {0, 64.8f + 0.5f + 2.6f, 0}, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(NearestRideable(s, c.at.x, c.at.y, c.at.z), c.found) << c.what;
  // A tie goes to the later vehicle; a nearer one wins.
  const uint32_t twin = s.Spawn(0, {0, 64, 0}, nullptr, 0);
  EXPECT_EQ(NearestRideable(s, 0.2f, 64.4f, 0.5f), twin);
  const uint32_t near = s.Spawn(0, {5, 64, 0}, nullptr, 0);
  // The boat at x 5 begins at 4.3, which is 0.3 from the player; the pair at 0 ends at 0.7, which
  // is 3.3 away.
  EXPECT_EQ(NearestRideable(s, 4.0f, 64.4f, 0.0f), near);
}

}  // namespace vehicle_system_test
