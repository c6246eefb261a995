// A cart shown from another machine's states: found on the track the way
// it travels, and rolling along the rail between states, round a bend,
// without leaving the rail or jumping.

#include "vehicles/cart_follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>

#include "vehicle_test_world.h"
#include "vehicles/vehicle_motion.h"

namespace game {
namespace {

using vehicle_test::BlockMap;

constexpr int32_t kRailLevel = 64;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;

// Along x at z 5 from x 2 to 20, a bend at (21, 5), then along z at x 21
// up to z 30.
BlockMap BentTrack() {
  BlockMap m;
  vehicle_test::RailAlongX(m, 2, 21, kRailLevel, 5);
  for (int32_t z = 6; z <= 30; ++z) m[{21, kRailLevel, z}] = block::kRail;
  return m;
}

// As the state travels: the yaw in 1/256 turns, the velocity x 500 cut
// toward zero.
float WireYaw(float yaw) {
  const double turns = std::floor(static_cast<double>(yaw) / (2.0 * std::numbers::pi) * 256.0);
  const double byte = std::fmod(std::fmod(turns, 256.0) + 256.0, 256.0);
  return static_cast<float>(byte / 256.0 * 2.0 * std::numbers::pi);
}
float WireSpeed(float v) { return std::trunc(v * 500.0f) / 500.0f; }

struct State {
  Vector3 position, velocity;
  float yaw;
};

TEST(CartFollow, AStateIsFoundOnTheTrackTheWayItTravels) {
  auto world = vehicle_test::MakeWorld(BentTrack());
  VehicleSystem system;
  system.defs.push_back(vehicle_test::Cart());
  const Vehicle& far = *system.Find(system.Spawn(0, Vector3{3.5f, 64, 5.5f}, world.get(), kHalfPi));
  struct Case {
    Vector3 at, travel;
    bool found;
    int32_t x, z;
    uint8_t from, to;
    float t;
  };
  const Case kCases[] = {
      {{10.25f, 64, 5.5f}, {1, 0, 0}, true, 10, 5, 3, 1, 0.25f},   // east: from the west side
      {{10.25f, 64, 5.5f}, {-1, 0, 0}, true, 10, 5, 1, 3, 0.75f},  // west
      {{10.25f, 64.9f, 5.5f}, {1, 0, 0}, true, 10, 5, 3, 1, 0.25f},
      {{21.5f, 64, 12.2f}, {0, 0, 1}, true, 21, 12, 2, 0, 0.2f},  // north on the z run
      {{21.5f, 64, 12.2f}, {0, 0, -1}, true, 21, 12, 0, 2, 0.8f},
      {{10.5f, 64, 9.5f}, {1, 0, 0}, false, 0, 0, 0, 0, 0},     // no rail there
      {{10.5f, 66.5f, 5.5f}, {1, 0, 0}, false, 0, 0, 0, 0, 0},  // two above it
      {{NAN, 64, 5.5f}, {1, 0, 0}, false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    RailPlace place;
    ASSERT_EQ(FindRailPlace(*world, far, c.at, c.travel, place), c.found) << c.at.x << "," << c.at.y << "," << c.at.z;
    if (!c.found) continue;
    EXPECT_EQ(place.cell.x, c.x);
    EXPECT_EQ(place.cell.y, kRailLevel);
    EXPECT_EQ(place.cell.z, c.z);
    EXPECT_EQ(place.from, c.from);
    EXPECT_EQ(place.to, c.to);
    EXPECT_NEAR(place.t, c.t, 0.01f);
  }
  // In the bend it goes from the west side to the north one.
  RailPlace bend;
  ASSERT_TRUE(FindRailPlace(*world, far, Vector3{21.4f, 64, 5.6f}, Vector3{0.7f, 0, 0.7f}, bend));
  EXPECT_EQ(bend.step.kind, RailKind::Curve);
  EXPECT_EQ(bend.from, 3);
  EXPECT_EQ(bend.to, 0);
}

TEST(CartFollow, ACartFollowingStatesRollsRoundTheBendOnTheRailWithoutJumps) {
  auto world = vehicle_test::MakeWorld(BentTrack());
  VehicleSystem driven, shown;
  driven.defs.push_back(vehicle_test::Cart());
  shown.defs.push_back(vehicle_test::Cart());
  const Vector3 start{3.5f, 64, 5.5f};
  Vehicle& driver = *driven.Find(driven.Spawn(0, start, world.get(), kHalfPi));
  Vehicle& cart = *shown.Find(shown.Spawn(0, start, world.get(), kHalfPi));
  const VehicleDef& def = driven.defs[0];
  constexpr float dt = 1.0f / 60.0f;
  std::deque<State> onTheWay;  // each state arrives two frames after it left
  float largestStep = 0.0f, largestGap = 0.0f;
  for (int frame = 0; frame < 300; ++frame) {
    driver.throttle = 1.0f;
    UpdateCart(driven, driver, def, *world, dt);
    if (frame % 6 == 0) {
      const Vector3 v{WireSpeed(driver.velocity.x), WireSpeed(driver.velocity.y), WireSpeed(driver.velocity.z)};
      onTheWay.push_back(State{driver.position, v, WireYaw(driver.yaw)});
    }
    if (onTheWay.size() > 0 && frame % 6 == 2) {
      const State& s = onTheWay.front();
      ASSERT_TRUE(FollowCartState(cart, *world, s.position, s.velocity, s.yaw)) << frame;
      onTheWay.pop_front();
    }
    const Vector3 before = cart.position;
    UpdateCart(shown, cart, def, *world, dt);
    const Vector3& p = cart.position;
    // On the rail: a rail block under it, and on the middle of the track
    // on both straight runs.
    const int32_t x = static_cast<int32_t>(std::floor(p.x)), z = static_cast<int32_t>(std::floor(p.z));
    ASSERT_TRUE(IsRailBlock(world->GetBlock(x, kRailLevel, z))) << frame << ": " << p.x << "," << p.z;
    EXPECT_EQ(p.y, static_cast<float>(kRailLevel));
    if (x < 21) {
      EXPECT_NEAR(p.z, 5.5f, 1e-4f) << frame;
    }
    if (z > 5) {
      EXPECT_NEAR(p.x, 21.5f, 1e-4f) << frame;
    }
    largestStep = std::max(largestStep, std::hypot(p.x - before.x, p.z - before.z));
    largestGap = std::max(largestGap, std::hypot(p.x - driver.position.x, p.z - driver.position.z));
  }
  // Round the bend and well up the z run, never more than a cart's length
  // behind, in steps no longer than 8 blocks a second allows.
  EXPECT_GT(cart.position.z, 12.0f);
  EXPECT_LT(largestGap, 1.5f);
  EXPECT_LT(largestStep, 8.0f * dt * 1.5f);
  EXPECT_EQ(cart.throttle, 0.0f);
}

TEST(CartFollow, AStandingCartFacingBackIsSetThereFacingBack) {
  auto world = vehicle_test::MakeWorld(BentTrack());
  VehicleSystem system;
  system.defs.push_back(vehicle_test::Cart());
  Vehicle& cart = *system.Find(system.Spawn(0, Vector3{3.5f, 64, 5.5f}, world.get(), kHalfPi));
  ASSERT_TRUE(FollowCartState(cart, *world, Vector3{15.3f, 64, 5.5f}, Vector3{}, -kHalfPi));
  EXPECT_NEAR(cart.position.x, 15.3f, 0.02f);
  EXPECT_NEAR(cart.position.z, 5.5f, 1e-4f);
  EXPECT_NEAR(std::remainder(cart.yaw + kHalfPi, 2.0f * std::numbers::pi_v<float>), 0.0f, 1e-3f);
  EXPECT_EQ(cart.railSpeed, 0.0f);
  UpdateCart(system, cart, system.defs[0], *world, 1.0f / 60.0f);
  EXPECT_NEAR(cart.position.x, 15.3f, 0.02f) << "it stands";
  // Off the track nothing is done.
  const Vector3 was = cart.position;
  EXPECT_FALSE(FollowCartState(cart, *world, Vector3{15.5f, 64, 9.5f}, Vector3{}, 0.0f));
  EXPECT_EQ(cart.position.x, was.x);
}

}  // namespace
}  // namespace game
