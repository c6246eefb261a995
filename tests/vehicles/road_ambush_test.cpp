// Road ambushes while the player rides a carriage: the one-in-three draw,
// the stretch of road where none can happen, and bandits by day, wolves by
// night.
#include <gtest/gtest.h>

#include <cmath>

#include "creatures/creature_system.h"
#include "traffic_fixture.h"
#include "vehicle_test_world.h"
#include "vehicles/carriages.h"
#include "vehicles/road_ambush.h"

namespace road_ambush_test {

using namespace game;

// Puts a carriage on a straight road 200 blocks long and calls UpdateRoadAmbush with a random
// state chosen so that the next draw is known. StateBefore finds that state, Band supplies the
// creature types, and Ride holds the service, the world and the creatures the ambush adds. The
// tests then read the returned centre, count and night flag, the restarted timer and the creatures
// themselves.
constexpr float kPi = 3.14159265358979f;

// The state whose next xorshift32 (13, 17, 5) value is `value`.
uint32_t StateBefore(uint32_t value) {
  // Solves y = x ^ (x << s) for x. The lowest s bits of y are already those of x, and each pass
  // makes s more correct, so a shift of 5 takes seven passes and one of 13 takes three.
  auto undoLeft = [](uint32_t y, int s) {
    uint32_t x = y;
    for (int i = 0; i < 32; i += s) x = y ^ (x << s);
    return x;
  };
  // The same from the top down: the highest s bits are right at the start, and two passes do for a
  // shift of 17.
  auto undoRight = [](uint32_t y, int s) {
    uint32_t x = y;
    for (int i = 0; i < 32; i += s) x = y ^ (x >> s);
    return x;
  };
  // The generator shifts by 13, 17 and then 5, so the undoing starts with 5.
  return undoLeft(undoRight(undoLeft(value, 5), 17), 13);
}

// The three arrays run in parallel by index. The wolves have no faction and no role, which leaves
// their id as the only way to find them.
std::vector<CreatureType> Band() {
  const char* ids[] = {"bandits_thug", "bandits_archer", "bandits_chief", "wolf", "dire_wolf"};
  const char* factions[] = {"bandits", "bandits", "bandits", "", ""};
  const FactionRole roles[] = {FactionRole::Warrior, FactionRole::Shooter, FactionRole::Leader, FactionRole::None,
                               FactionRole::None};
  std::vector<CreatureType> types(5);
  for (int i = 0; i < 5; ++i) {
    types[i].id = ids[i];
    types[i].factionId = factions[i];
    types[i].factionRole = static_cast<uint8_t>(roles[i]);
    types[i].width = 0.6f;
    types[i].height = 1.8f;
    types[i].stats.health = 20;
  }
  return types;
}

struct Ride {
  std::unique_ptr<World> world = vehicle_test::MakeWorld({}, 63, 0, 0, 6, 1);
  CreatureSystem creatures;
  std::vector<CreatureType> types = Band();
  CarriageService service;
  // The timer starts at 0.01, below the 0.1 of one Tick, so the first Tick already makes a draw.
  // The carriage id 5 is also the vehicle that Tick reports as ridden.
  Ride(float along, float heading) {
    service.road = vehicle_test::Road(7, {{0, 16}, {200, 16}});
    service.carriageId = 5;
    service.distanceAlong = along;
    service.heading = heading;
    service.x = along;
    service.z = 16;
    service.ambushTimer = 0.01f;
  }
  RoadAmbush Tick(float hour, uint32_t draw) {
    service.ambushRng = StateBefore(draw);
    return UpdateRoadAmbush(service, *world, creatures, types, 5, hour, 3, 0.1f);
  }
};

// The other tests rest on StateBefore, so its result is run forward through the generator here and
// has to give back the value.
TEST(RoadAmbush, TheStateInverseIsRight) {
  for (uint32_t v : {9u, 10u, 123456789u}) {
    uint32_t s = StateBefore(v);
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    EXPECT_EQ(s, v);
  }
}

TEST(RoadAmbush, OneDrawInThreeSetsABand) {
  {
    Ride ride(60.0f, kPi / 2);
    const RoadAmbush a = ride.Tick(12.0f, 9);
    EXPECT_GE(a.count, 3u) << "a first draw of 9 brings an ambush";
    EXPECT_FALSE(a.night);
    EXPECT_FLOAT_EQ(ride.service.ambushTimer, 40.0f);
    EXPECT_NEAR(a.centre.x, 90.0f, 1e-3f) << "thirty blocks ahead";
    // The band may stand on either side of the road, hence the absolute value.
    EXPECT_NEAR(std::fabs(a.centre.z - 16.0f), 7.0f, 1e-3f) << "seven off the road";
    for (const Creature& c : ride.creatures.creatures) {
      EXPECT_LT(std::fabs(c.body.position.x - a.centre.x), 12.0f);
      EXPECT_EQ(c.stats.level, 3);
    }
  }
  {
    Ride ride(60.0f, kPi / 2);
    const RoadAmbush a = ride.Tick(12.0f, 10);
    EXPECT_EQ(a.count, 0u) << "10 brings none";
    EXPECT_FLOAT_EQ(ride.service.ambushTimer, 40.0f) << "the timer restarts anyway";
    EXPECT_TRUE(ride.creatures.creatures.empty());
  }
  {
    // Facing -x, the point thirty blocks ahead of the carriage is 80 - 30 = 50.
    Ride ride(80.0f, -kPi / 2);
    const RoadAmbush a = ride.Tick(12.0f, 9);
    EXPECT_NEAR(a.centre.x, 50.0f, 1e-3f) << "facing back: thirty blocks behind along the road";
  }
}

// The point thirty ahead is tested, not the carriage, and both limits are included. From 3 it is
// 33 and from 137 it is 167, both allowed; 137.5 gives 167.5 and 62.5 going back gives 32.5, both
// out. The timer restarts in either case.
TEST(RoadAmbush, NoneCloseToTheRoadsEnds) {
  struct Case {
    float along, heading;
    bool ambush;
  };
  // The road is 200 long: points before 33 or past 200 - 13 - 20 are out.
  const Case kCases[] = {{2.0f, kPi / 2, false},   {3.0f, kPi / 2, true},    {137.0f, kPi / 2, true},
                         {137.5f, kPi / 2, false}, {62.5f, -kPi / 2, false}, {63.0f, -kPi / 2, true}};
  for (const Case& c : kCases) {
    Ride ride(c.along, c.heading);
    const RoadAmbush a = ride.Tick(12.0f, 9);
    EXPECT_EQ(a.count > 0, c.ambush) << c.along;
    EXPECT_FLOAT_EQ(ride.service.ambushTimer, 40.0f);
  }
}

TEST(RoadAmbush, WolvesByNightBanditsByDay) {
  struct Case {
    float hour;
    bool night;
  };
  // Night ends at 6.0 exactly and begins at 20.0 exactly.
  const Case kCases[] = {{5.9f, true}, {20.0f, true}, {6.0f, false}, {19.9f, false}};
  for (const Case& c : kCases) {
    Ride ride(60.0f, kPi / 2);
    const RoadAmbush a = ride.Tick(c.hour, 9);
    EXPECT_EQ(a.night, c.night) << c.hour;
    ASSERT_GT(a.count, 0u);
    for (const Creature& cr : ride.creatures.creatures) {
      const std::string& id = ride.types[cr.typeIndex].id;
      // Both wolf ids contain "wolf" and no bandit id does, so the search tells the bands apart.
      EXPECT_EQ(id.find("wolf") != std::string::npos, c.night) << c.hour << " " << id;
    }
  }
}

// The three calls share one service. A stopped carriage or another ridden vehicle, 4 in place of
// 5, leaves the timer at 5; only the last call takes off its one second.
TEST(RoadAmbush, OnlyWhileRidingATravellingCarriage) {
  Ride ride(60.0f, kPi / 2);
  ride.service.stopped = 1;
  ride.service.ambushTimer = 5.0f;
  EXPECT_EQ(UpdateRoadAmbush(ride.service, *ride.world, ride.creatures, ride.types, 5, 12, 3, 1.0f).count, 0u);
  EXPECT_FLOAT_EQ(ride.service.ambushTimer, 5.0f) << "waiting at a post: the timer stands";
  ride.service.stopped = 0;
  UpdateRoadAmbush(ride.service, *ride.world, ride.creatures, ride.types, 4, 12, 3, 1.0f);
  EXPECT_FLOAT_EQ(ride.service.ambushTimer, 5.0f) << "riding something else";
  UpdateRoadAmbush(ride.service, *ride.world, ride.creatures, ride.types, 5, 12, 3, 1.0f);
  EXPECT_FLOAT_EQ(ride.service.ambushTimer, 4.0f);
}

}  // namespace road_ambush_test
