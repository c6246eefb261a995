// Boats on water and land: floating on the surface, falling and landing,
// the shore, the sail's wind, the steam boat's steering, the step's limits,
// and the wake and foam they leave.
#include <gtest/gtest.h>

#include <cmath>

#include "vehicle_test_world.h"
#include "vehicles/vehicle_motion.h"

namespace boat_motion_test {

using namespace game;
using vehicle_test::BlockMap;
using vehicle_test::MakeWorld;

constexpr float kPi = 3.14159265358979f;
constexpr float kStep = 0.05f;
// The sea of the tests: stone up to 55, water from 56 to 63; the surface
// lies at 64 - 0.16.
constexpr float kSurface = 63.84f;

// Stone up to the height given second and water up to the one given last; extra places single
// blocks on top of that.
std::unique_ptr<World> Sea(const BlockMap& extra = {}) { return MakeWorld(extra, 55, -1, -1, 1, 1, 63); }

// Holds one definition and one vehicle made from it, so that a test can drive a single boat
// without a game around it.
struct Boat {
  VehicleSystem system;
  uint32_t id = 0;
  Boat(VehicleDef def, Vector3 at, float yaw = 0.0f) {
    system.defs.push_back(std::move(def));
    id = system.Spawn(0, at, nullptr, yaw);
  }
  // Looks the boat up by id on each call, so no reference is kept while the system changes its
  // list.
  Vehicle& v() { return *system.Find(id); }
  // Steps the boat with a constant input and wind. The player's position is the boat's own, so it
  // can't be left out as a distant one, and the waves are off. The time starts again at 0 with
  // each call.
  void Run(const World& world, int steps, VehicleInput input = {}, Vector3 wind = {}) {
    for (int i = 0; i < steps; ++i) {
      system.SetInput(id, input);
      UpdateVehicles(system, world, false, wind, v().position, kStep, static_cast<float>(i) * kStep);
    }
  }
};

TEST(BoatMotion, FloatsWithItsWaterlineOnTheSurface) {
  auto sea = Sea();
  Boat b(vehicle_test::RowBoat(), {0.5f, 66.0f, 0.5f});
  // 200 steps of 0.05 s give the boat 10 s to drop in and stop bobbing.
  b.Run(*sea, 200);
  // The hull's origin settles 0.25 below the surface, at 63.59.
  EXPECT_NEAR(b.v().position.y, kSurface - 0.25f, 0.01f);
  EXPECT_EQ(b.v().inWater, 1);
  EXPECT_EQ(b.v().grounded, 0);
  EXPECT_NEAR(b.v().pitch, 0.0f, 0.01f);
  EXPECT_NEAR(b.v().roll, 0.0f, 0.01f);
}

TEST(BoatMotion, OnLandItFallsAndRestsOnTheGround) {
  auto land = MakeWorld({}, 63, -1, -1, 1, 1);
  Boat b(vehicle_test::RowBoat(), {0.5f, 70.0f, 0.5f});
  b.Run(*land, 1);
  EXPECT_NEAR(b.v().velocity.y, -20.0f * kStep, 1e-5f) << "20 blocks/s^2";
  // The new speed already counts in the same step: -1 block a second for 0.05 s gives 69.95.
  // Moving with the old speed would leave the boat at 70.
  EXPECT_NEAR(b.v().position.y, 70.0f - 20.0f * kStep * kStep, 1e-5f);
  b.Run(*land, 60);
  EXPECT_NEAR(b.v().position.y, 64.0f, 1e-4f);
  EXPECT_EQ(b.v().grounded, 1);
  EXPECT_EQ(b.v().velocity.y, 0.0f);
  EXPECT_EQ(b.v().inWater, 0);
}

TEST(BoatMotion, FarBoatsStandStill) {
  auto sea = Sea();
  Boat b(vehicle_test::RowBoat(), {0.5f, 66.0f, 0.5f}, 0.3f);
  // A pitch that an update would begin to level out, so an unchanged value shows that the rocking
  // was left out too.
  b.v().pitch = 0.2f;
  const Vehicle before = b.v();
  // Called directly because Run would put the player at the boat.
  for (int i = 0; i < 20; ++i) UpdateVehicles(b.system, *sea, false, {}, {100.5f, 64.0f, 0.5f}, kStep, 0.0f);
  EXPECT_EQ(b.v().position.y, before.position.y) << "100 blocks away: no motion";
  EXPECT_EQ(b.v().pitch, before.pitch) << "and no rocking";
}

TEST(BoatMotion, TheStepIsHeldAtAFifthOfATenthOfASecond) {
  auto sea = Sea();
  Boat a(vehicle_test::RowBoat(), {0.5f, 66.0f, 0.5f});
  Boat b(vehicle_test::RowBoat(), {0.5f, 66.0f, 0.5f});
  a.system.SetInput(a.id, {1.0f, 0.5f, 0});
  b.system.SetInput(b.id, {1.0f, 0.5f, 0});
  // A step of 0.2 s has to give exactly the result of 0.05 s. A longer step is cut, not split into
  // several, or the boat would have moved further.
  UpdateVehicles(a.system, *sea, false, {}, {}, 0.2f, 1.0f);
  UpdateVehicles(b.system, *sea, false, {}, {}, 0.05f, 1.0f);
  EXPECT_EQ(a.v().position.x, b.v().position.x);
  EXPECT_EQ(a.v().position.y, b.v().position.y);
  EXPECT_EQ(a.v().yaw, b.v().yaw);
  const Vehicle before = a.v();
  UpdateVehicles(a.system, *sea, false, {}, {}, 0.0f, 2.0f);
  EXPECT_EQ(a.v().position.y, before.position.y) << "dt 0 changes nothing";
  // Still the time of the call before, although 2.0 was passed: a step of 0 returns before the
  // wave time is stored.
  EXPECT_EQ(a.system.waveTime, 1.0f);
}

TEST(BoatMotion, DrivenAtAShoreItStopsAndBouncesOffACorner) {
  BlockMap shore;
  // A wall across the whole sea, from the seabed to well above the hull.
  for (int z = -32; z < 64; ++z)
    for (int y = 56; y <= 70; ++y) shore[{20, y, z}] = block::kStone;
  auto sea = Sea(shore);
  Boat b(vehicle_test::RowBoat(), {10.5f, kSurface - 0.25f, 0.5f}, kPi / 2);
  b.Run(*sea, 200, {1.0f, 0, 0});
  // The bow lies 0.92 * 1.6 = 1.47 blocks ahead of the boat's position, which therefore has to
  // stay below 18.53.
  EXPECT_LT(b.v().position.x + 0.92f * 1.6f, 20.0f) << "the bow never enters the rock";
  EXPECT_GT(b.v().position.x, 17.0f) << "it went all the way to the shore";
  EXPECT_NEAR(b.v().velocity.x, 0.0f, 0.5f);

  // Into a corner on both axes at once: a fifth of the speed, backwards.
  BlockMap corner = shore;
  for (int x = -32; x < 20; ++x)
    for (int y = 56; y <= 70; ++y) corner[{x, y, 10}] = block::kStone;
  auto cornered = Sea(corner);
  VehicleDef def = vehicle_test::RowBoat();
  // Facing +z: the side points at x + 0.85 * 0.7, the bow at z + 0.92 * 1.6.
  Boat c(def, {20.0f - 0.6f, kSurface - 0.25f, 10.0f - 1.48f}, 0.0f);
  // The probes start just short of the rock, the side at x 19.995 and the bow at z 9.992. Moving
  // almost 0.1 block on each axis, the first step runs into both walls.
  c.v().velocity = Vector3{2.0f, 0.0f, 2.0f};
  c.Run(*cornered, 1);
  // Drag acts before the bounce. The sideways speed falls to 2 * 0.861 = 1.72 and the forward
  // speed eases toward 0 to 1.965; a fifth of each, reversed, gives -0.344 and -0.393.
  const float side = 2.0f * std::exp(-3.0f * kStep);
  const float forward = 2.0f + (0.0f - 2.0f) * 0.35f * kStep;
  EXPECT_NEAR(c.v().velocity.x, -0.2f * side, 1e-3f);
  EXPECT_NEAR(c.v().velocity.z, -0.2f * forward, 1e-3f);
}

TEST(BoatMotion, TheSailTakesTheWind) {
  VehicleDef sail = vehicle_test::RowBoat();
  sail.driveKind = DriveKind::Sail;
  sail.speed = 26;
  sail.reverseSpeed = 3;
  sail.turnRate = 1.1f;
  sail.accel = 0.9f;
  struct Case {
    const char* what;
    Vector3 wind;
    float strength, reach;
  };
  // The boat heads +x.
  const Case kCases[] = {
      {"into the wind: 0.45 of the pull", {-3, 0, 0}, 1.0f, 0.45f},
      {"wind from behind", {3, 0, 0}, 1.0f, 1.0f},
      {"no wind: strength 0.6, d = 1", {0, 0, 0}, 0.6f, 1.0f},
      {"a breeze of 1.5 across", {0, 0, 1.5f}, 0.6f, 1.0f / 3.0f > 0.45f ? 1.0f / 3.0f : 0.45f},
  };
  auto sea = Sea();
  for (const Case& c : kCases) {
    Boat b(sail, {-25.5f, kSurface - 0.25f, 0.5f}, kPi / 2);
    constexpr int kSteps = 40;
    b.Run(*sea, kSteps, {1.0f, 0, 0}, c.wind);
    // The last case comes to a reach of 0.45, since 1/3 is less than that floor: 0.6 * 26 * 0.45 =
    // 7.02.
    const float target = c.strength * 26.0f * c.reach;
    // Each step closes 0.9 * 0.05 = 4.5 % of the gap to the target, so after 40 steps 84 % of it
    // is reached. Into the wind that is 9.85 of 11.7.
    const float expected = target * (1.0f - std::pow(1.0f - 0.9f * kStep, static_cast<float>(kSteps)));
    // The part of the velocity along the heading. Yaw 0 looks along +z, so x goes with the sine
    // and z with the cosine.
    const float forward = std::sin(b.v().yaw) * b.v().velocity.x + std::cos(b.v().yaw) * b.v().velocity.z;
    EXPECT_NEAR(forward, expected, 0.02f * target + 0.05f) << c.what;
  }
  // Across the wind the sail swings out and the hull heels with it: wind
  // toward +z, heading +x, d = 0, the sail toward +0.75.
  Boat b(sail, {-25.5f, kSurface - 0.25f, 0.5f}, kPi / 2);
  b.Run(*sea, 60, {1.0f, 0, 0}, {0, 0, 3});
  // The sail closes 7.5 % of its gap in a step and stands at about 0.743 after 60.
  EXPECT_NEAR(b.v().sailYaw, 0.75f * (1.0f - std::pow(1.0f - 1.5f * kStep, 60.0f)), 0.01f);
  EXPECT_NEAR(b.v().roll, -0.06f, 0.02f) << "it heels";
}

TEST(BoatMotion, ASteamBoatBarelyTurnsAtRest) {
  VehicleDef steam = vehicle_test::RowBoat();
  steam.driveKind = DriveKind::Steam;
  steam.speed = 18;
  steam.turnRate = 1.3f;
  steam.accel = 1.4f;
  auto sea = Sea();
  Boat rest(steam, {0.5f, kSurface - 0.25f, 0.5f});
  rest.Run(*sea, 1, {0.0f, 1.0f, 0});
  Boat moving(steam, {0.5f, kSurface - 0.25f, 0.5f});
  // 0.4 * 18 = 7.2, so at 10 the rudder has its full effect.
  moving.v().velocity = Vector3{0, 0, 10};  // above 0.4 of its speed
  moving.Run(*sea, 1, {0.0f, 1.0f, 0});
  // One step closes 4 * 0.05 = a fifth of the gap to the wanted rate. At rest that rate is 1.3 *
  // 0.25 = 0.325, which gives 0.065; under way it is 1.3, which gives 0.26.
  EXPECT_NEAR(rest.v().yawRate, 1.3f * 0.25f * 4.0f * kStep, 1e-5f) << "authority 0.25 at rest";
  EXPECT_NEAR(moving.v().yawRate, 1.3f * 1.0f * 4.0f * kStep, 1e-5f) << "full authority under way";
  Boat oars(vehicle_test::RowBoat(), {0.5f, kSurface - 0.25f, 0.5f});
  oars.Run(*sea, 1, {0.0f, 1.0f, 0});
  EXPECT_NEAR(oars.v().yawRate, 1.8f * 4.0f * kStep, 1e-5f) << "oars turn a boat at rest";
}

TEST(BoatMotion, FootprintsMeetRockButNotWater) {
  auto sea = Sea({{{5, 63, 5}, block::kStone}});
  const VehicleDef def = vehicle_test::RowBoat();
  EXPECT_FALSE(ProbeVehicleFootprint(*sea, def, {0.5f, kSurface - 0.25f, 0.5f}, 0.0f));
  // The stone fills 5 to 6 on x and z. The bow reaches z 4.1 + 1.47 = 5.57, inside it. In the next
  // case the side reaches x 4.9 + 0.595 = 5.495, and in the last one just 4.095, which is clear.
  EXPECT_TRUE(ProbeVehicleFootprint(*sea, def, {5.5f, kSurface - 0.25f, 5.5f - 1.4f}, 0.0f)) << "the bow";
  EXPECT_TRUE(ProbeVehicleFootprint(*sea, def, {4.9f, kSurface - 0.25f, 5.5f}, 0.0f)) << "the side";
  EXPECT_FALSE(ProbeVehicleFootprint(*sea, def, {3.5f, kSurface - 0.25f, 5.5f}, 0.0f));
}

TEST(BoatMotion, WakeSprayAndSplashesUnderWay) {
  auto sea = Sea();
  Boat b(vehicle_test::RowBoat(), {-30.5f, kSurface - 0.25f, 0.5f}, kPi / 2);
  b.Run(*sea, 60, {1.0f, 0, 0});
  int floating = 0, flying = 0;
  for (const VehicleParticle& p : b.system.particles) {
    EXPECT_EQ(p.kind, 0);
    EXPECT_GT(p.life, 0.0f);
    // floating is 0 or 1, so the two sums count the particles on the water and those in the air.
    floating += p.floating;
    flying += !p.floating;
  }
  EXPECT_GT(floating, 10) << "wake and foam";
  EXPECT_GT(flying, 0) << "spray and oar splashes";
}

TEST(BoatMotion, AFullParticleListTakesNothingMoreButTheCountersRunOn) {
  auto sea = Sea();
  Boat b(vehicle_test::RowBoat(), {-30.5f, kSurface - 0.25f, 0.5f}, kPi / 2);
  b.v().velocity = Vector3{8, 0, 0};
  b.system.particles.assign(kMaxVehicleParticles, VehicleParticle{{0, 200, 0}, {}, 100.0f, 100.0f, 0.1f, 0, 1, 1});
  const uint32_t rng = b.system.particleRng;
  // Called without the rest of the update, so no particle ages and the list stays full.
  EmitBoatEffects(b.system, b.v(), b.system.defs[0], false, kStep, 0.0f);
  EXPECT_EQ(b.system.particles.size(), kMaxVehicleParticles);
  // The counter must be spent even when nothing can be added. Otherwise it would grow while the
  // list is full and release a burst as soon as there is room.
  EXPECT_LT(b.v().sprayAccum, 1.0f) << "the accumulator counted its particles down";
  EXPECT_EQ(b.system.particleRng, rng) << "no draw was made for a particle that could not be kept";
}

TEST(BoatMotion, FoamLandsOnTheCalmLevelOrOnTheWaves) {
  auto sea = Sea();
  for (bool waves : {false, true}) {
    VehicleSystem s;
    VehicleParticle p;
    p.position = Vector3{3.3f, 64.3f, 7.1f};
    p.velocity = Vector3{1, 0, 0};
    p.life = p.lifetime = 1.0f;
    p.size = 0.1f;
    p.waterLevel = 64.0f;
    s.particles.push_back(p);
    float landedAt = 0;
    // The time stays at 2.0 in all the steps, so the waves stand still and the level can be worked
    // out again after the landing. The limit of 40 steps ends the loop if the drop never lands.
    for (int i = 0; i < 40 && !s.particles[0].floating; ++i) {
      landedAt = s.particles[0].position.y;
      UpdateVehicleParticles(s, *sea, waves, 0.01f, 2.0f);
    }
    const VehicleParticle& q = s.particles[0];
    ASSERT_EQ(q.floating, 1);
    const float level = 64.0f + (waves ? WaveHeight(q.position.x, q.position.z, 2.0f) : 0.0f);
    EXPECT_LE(q.position.y, level) << "it landed once below the surface";
    // landedAt is the height before the step that turned the drop into foam, so it shows that the
    // drop hadn't already sunk deep.
    EXPECT_GT(landedAt, level - 0.05f) << "and not long after";
    // Landing turns the drop into foam: its size grows by 1.3, it keeps 0.3 of its sideways speed
    // and stops falling. Its life is set anew between 0.5 and 1 s, with the lifetime equal to it.
    EXPECT_NEAR(q.size, 0.13f, 1e-6f);
    EXPECT_EQ(q.velocity.y, 0.0f);
    EXPECT_NEAR(q.velocity.x, 0.3f, 1e-6f);
    EXPECT_GE(q.life, 0.5f);
    EXPECT_LE(q.life, 1.0f);
    EXPECT_EQ(q.life, q.lifetime);
  }
}

TEST(BoatMotion, WaveHeightIsTheFirstTwoTrains) {
  const float x = 3.0f, z = -7.0f, t = 11.5f;
  // Worked out here in double from the formula itself, so the test doesn't lean on the function it
  // checks. The two trains together stay within 0.18 of the calm level.
  const double a = std::sin((0.28 * z + 0.96 * x) * 0.55 + 1.1 * t) * 0.11;
  const double b = std::sin((-0.37 * x + 0.93 * z) * 0.9 + 1.6 * t) * 0.07;
  EXPECT_NEAR(WaveHeight(x, z, t), a + b, 1e-5);
}

}  // namespace boat_motion_test
