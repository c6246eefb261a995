// Kobold raids on a mine's rail run: when they start, the carts and riders
// they bring, how the riders keep their seats, and how a raid ends.
#include <gtest/gtest.h>

#include <cmath>

#include "creatures/creature_system.h"
#include "traffic_fixture.h"
#include "vehicle_test_world.h"
#include "vehicles/crew_types.h"
#include "vehicles/minecart_raids.h"
#include "vehicles/vehicle_motion.h"

namespace minecart_raids_test {

using namespace game;
using vehicle_test::FakeMap;

// Drives a player's cart along a straight rail in a small world and watches the raid state that
// UpdateMinecartRaid keeps between steps. MineRun and Kobolds supply the run and the creature
// types, and Mine joins them with a map, a world, vehicles and creatures. The tests read
// raid.entries, whose cart and rider ids lead back into the vehicle and creature systems. The
// start rule and the crew names are checked as plain functions, without that fixture.
constexpr float kPi = 3.14159265358979f;

// The run: along +x from (5, 64, 9), 20 long; the player's track at z 10,
// the raid's parallel track at z 8.
RailRun MineRun() { return RailRun{5, 64, 9, 1, 0, 20, 1, 12}; }

// The order matters: one test cuts the list to its first entry to lose the shooter and the caster,
// and the name test expects the indices 0, 1 and 2.
std::vector<CreatureType> Kobolds() {
  std::vector<CreatureType> types(3);
  types[0].id = "kobold_miner";
  types[0].factionId = "kobolds";
  types[0].factionRole = static_cast<uint8_t>(FactionRole::Warrior);
  types[1].id = "kobold_slinger";
  types[1].factionId = "kobolds";
  types[1].factionRole = static_cast<uint8_t>(FactionRole::Shooter);
  types[2].id = "kobold_geomancer";
  types[2].factionId = "kobolds";
  types[2].factionRole = static_cast<uint8_t>(FactionRole::Caster);
  for (CreatureType& t : types) {
    t.width = 0.4f;
    t.height = 1.2f;
    t.stats.health = 14;
    t.stats.level = 1;
  }
  return types;
}

struct Mine {
  FakeMap map;
  std::unique_ptr<World> world;
  VehicleSystem vehicles;
  CreatureSystem creatures;
  std::vector<CreatureType> types = Kobolds();
  MinecartRaid raid;
  uint32_t cart = 0;
  // The world has to exist before the spawn, because a cart is placed on a rail of that world. Yaw
  // pi/2 faces +x, so a positive throttle drives from x 4.5 into the run that begins at x 5.
  Mine() {
    map.runs.push_back(MineRun());
    vehicle_test::BlockMap m;
    vehicle_test::RailAlongX(m, 0, 40, 64, 10);
    vehicle_test::RailAlongX(m, 7, 22, 64, 8);
    world = vehicle_test::MakeWorld(m, 63, 0, 0, 1, 0);
    vehicles.defs.push_back(vehicle_test::Cart());
    cart = vehicles.Spawn(0, {4.5f, 64, 10.5f}, world.get(), kPi / 2);
  }
  // One step of 0.05 seconds. The vehicles move before the raid is updated, so the raid sees this
  // step's positions. The throttle goes to the cart whatever riding says; riding is the vehicle id
  // the raid takes as the player's, and 0 means on foot.
  void Step(uint32_t riding, float throttle = 1.0f) {
    vehicles.SetInput(cart, VehicleInput{throttle, 0, 0});
    UpdateVehicles(vehicles, *world, false, {}, vehicles.Find(cart)->position, 0.05f, 0.0f);
    UpdateMinecartRaid(raid, map, *world, vehicles, creatures, types, riding, 0.05f);
  }
};

TEST(MinecartRaids, StartsOnlyAboveACartLengthASecond) {
  struct Case {
    const char* what;
    Vector3 at;
    Vector3 velocity;
    int start;
  };
  // On a run of 5, a cart at along 2 is within 3 of both ends, so the position cannot tell the two
  // starts apart and the direction of travel has to decide.
  RailRun shortRun = MineRun();
  shortRun.length = 5;
  const Case kCases[] = {
      {"at the origin at 1.0: no", {5.5f, 64, 10.5f}, {1.0f, 0, 0}, 0},
      {"at the origin at 1.1: forward", {5.5f, 64, 10.5f}, {1.1f, 0, 0}, 1},
      {"2 before the origin", {3.6f, 64, 10.5f}, {2, 0, 0}, 1},
      {"past along 3", {8.6f, 64, 10.5f}, {2, 0, 0}, 0},
      {"too far to the side", {5.5f, 64, 12.0f}, {2, 0, 0}, 0},
      {"too high", {5.5f, 65.6f, 10.5f}, {2, 0, 0}, 0},
      {"at the far end going back: backward", {23.5f, 64, 10.5f}, {-2, 0, 0}, -1},
      {"at the far end going on: nothing", {23.5f, 64, 10.5f}, {2, 0, 0}, 0},
  };
  for (const Case& c : kCases) EXPECT_EQ(RaidStartDirection(MineRun(), c.at, c.velocity), c.start) << c.what;
  EXPECT_EQ(RaidStartDirection(shortRun, {7.5f, 64, 10.5f}, {-2, 0, 0}), -1)
      << "a run of 5: along 2 going back is a backward start, not a forward one";
}

TEST(MinecartRaids, TwoKoboldCartsFlankARideThroughTheRun) {
  Mine mine;
  ASSERT_NE(mine.cart, 0u);
  int steps = 0;
  // At most 100 steps, or five seconds, so a raid that fails to start ends in the assertion below
  // and not in an endless loop.
  while (mine.raid.entries.empty() && steps < 100) {
    mine.Step(mine.cart);
    ++steps;
  }
  ASSERT_EQ(mine.raid.entries.size(), 2u);
  EXPECT_EQ(mine.raid.run.length, 20);
  for (int i = 0; i < 2; ++i) {
    const MinecartRaidEntry& e = mine.raid.entries[i];
    const Vehicle* v = mine.vehicles.Find(e.cartId);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->npcDriven, 1);
    EXPECT_EQ(v->leaderId, mine.cart);
    EXPECT_FLOAT_EQ(v->followGap, i == 0 ? 0.6f : -3.0f);
    EXPECT_EQ(v->railCell[2], 8) << "on the parallel track";
    // The loop stops in the step that made the carts, after the vehicles had moved, so they still
    // stand where they were put: x 7 and x 9.
    EXPECT_EQ(v->railCell[0], 5 + 2 + 2 * i);
    const Creature* rider = mine.creatures.FindCreature(static_cast<int32_t>(e.riderId));
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(mine.types[rider->typeIndex].id, i == 0 ? "kobold_slinger" : "kobold_geomancer");
    EXPECT_EQ(rider->special, 1);
    EXPECT_EQ(rider->stationary, 1);
    EXPECT_EQ(rider->active, 1);
  }
  // Riding along, the riders keep their seats and the carts keep pace.
  for (int i = 0; i < 30; ++i) mine.Step(mine.cart);
  const Vehicle& player = *mine.vehicles.Find(mine.cart);
  const Vehicle& ahead = *mine.vehicles.Find(mine.raid.entries[0].cartId);
  EXPECT_GT(ahead.position.x, player.position.x - 1.5f) << "the first keeps about level";
  for (const MinecartRaidEntry& e : mine.raid.entries) {
    Vector3 seat;
    float yaw = 0;
    ASSERT_TRUE(mine.vehicles.SeatPosition(e.cartId, 0, seat, yaw));
    const Creature* rider = mine.creatures.FindCreature(static_cast<int32_t>(e.riderId));
    // Exact equality is meant: the rider has to be put on the seat after the cart's move in the
    // same step. A rider placed before the move would lag by one step's travel.
    EXPECT_EQ(rider->body.position.x, seat.x);
    EXPECT_EQ(rider->body.position.y, seat.y);
    EXPECT_EQ(rider->camera.yaw, yaw);
  }
  // A killed kobold stays dead; the raid goes on.
  Creature* killed = mine.creatures.FindCreature(static_cast<int32_t>(mine.raid.entries[1].riderId));
  killed->removed = 1;
  // Counted after the kobold is flagged, since a removed creature keeps its record. A replacement
  // rider would raise the number.
  const std::size_t records = mine.creatures.creatures.size();
  mine.Step(mine.cart);
  EXPECT_EQ(mine.raid.entries.size(), 2u);
  EXPECT_NE(mine.raid.entries[1].riderId, 0u) << "the entry keeps the removed creature's id";
  EXPECT_EQ(mine.creatures.creatures.size(), records) << "no new rider";
  // Stepping off ends the raid at once.
  mine.Step(0);
  EXPECT_TRUE(mine.raid.entries.empty());
  // The carts leave the vehicle list, so only the player's is left, while the riders stay in
  // theirs with the removed flag set. That is why the two are checked differently.
  EXPECT_EQ(mine.vehicles.vehicles.size(), 1u) << "the kobold carts went";
  for (const Creature& c : mine.creatures.creatures) EXPECT_TRUE(c.removed);
}

TEST(MinecartRaids, LeavingTheRunEndsTheRaidAndRaidsNeverOverlap) {
  Mine mine;
  int steps = 0;
  while (mine.raid.entries.empty() && steps < 100) {
    mine.Step(mine.cart);
    ++steps;
  }
  ASSERT_EQ(mine.raid.entries.size(), 2u);
  const uint32_t first = mine.raid.entries[0].cartId;
  for (int i = 0; i < 20; ++i) mine.Step(mine.cart);
  EXPECT_EQ(mine.raid.entries[0].cartId, first) << "no second raid while one runs";
  // Up to ten more seconds. The player's rail reaches well beyond the run, so the cart can roll
  // past the end and finish the raid by itself.
  for (int i = 0; i < 200 && !mine.raid.entries.empty(); ++i) mine.Step(mine.cart);
  EXPECT_TRUE(mine.raid.entries.empty());
  // The bound is x 31: origin 5, length 20 and a margin of 6.
  EXPECT_GT(mine.vehicles.Find(mine.cart)->position.x, 5.0f + 20.0f + 6.0f) << "it ended past the run's end";
}

// A raid without riders still brings both carts, and a rider id of 0 marks the empty seat. The two
// ways to get there are guest mode and a type list holding only the miner, a warrior.
TEST(MinecartRaids, WithoutKoboldsOrAsAGuestTheCartsComeEmpty) {
  for (bool guest : {false, true}) {
    Mine mine;
    if (guest)
      mine.creatures.guestMode = 1;
    else
      mine.types.resize(1);  // no shooter and no caster
    for (int i = 0; i < 100 && mine.raid.entries.empty(); ++i) mine.Step(mine.cart);
    ASSERT_EQ(mine.raid.entries.size(), 2u);
    EXPECT_EQ(mine.raid.entries[0].riderId, 0u);
    EXPECT_EQ(mine.raid.entries[1].riderId, 0u);
    EXPECT_TRUE(mine.creatures.creatures.empty());
  }
  Mine none;
  // The player's cart was already spawned by the constructor and still drives; what the rename
  // takes away is the definition for the raid's own carts.
  none.vehicles.defs[0].id = "other_cart";  // no "minecart" definition
  for (int i = 0; i < 100; ++i) none.Step(none.cart);
  EXPECT_TRUE(none.raid.entries.empty());
}

// The ids begin with "kobold" but the faction is "kobolds", so "kobolds_shooter" equals no id and
// has to be found through faction and role. A role nobody holds, an unknown faction and an empty
// name give -1, which a caller must check before indexing.
TEST(CrewTypes, NamesFindTypesByIdOrByFactionAndRole) {
  const std::vector<CreatureType> types = Kobolds();
  EXPECT_EQ(FindCrewTypeIndex(types, "kobold_miner"), 0);
  EXPECT_EQ(FindCrewTypeIndex(types, "kobolds_shooter"), 1);
  EXPECT_EQ(FindCrewTypeIndex(types, "kobolds_caster"), 2);
  EXPECT_EQ(FindCrewTypeIndex(types, "kobolds_leader"), -1);
  EXPECT_EQ(FindCrewTypeIndex(types, "kobolds_pilot"), -1);
  EXPECT_EQ(FindCrewTypeIndex(types, "bandits_warrior"), -1);
  EXPECT_EQ(FindCrewTypeIndex(types, ""), -1);
}

}  // namespace minecart_raids_test
