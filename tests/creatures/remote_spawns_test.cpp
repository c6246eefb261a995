// The spawn areas of the other players of a LAN game on the host: when an
// area wakes (beyond 160 blocks, its columns loaded), when it sleeps
// (within 96 blocks or the player gone), that it is populated only once,
// and that its sleeping creatures come back a few at a time in their hours.
#include <gtest/gtest.h>

#include <memory>

#include "../world/world_fixture.h"
#include "creatures/creature_system.h"

namespace {

using namespace game;

// Grass to 64 for 4 columns around the origin: x and z from -128 to 159.
struct RemoteSpawns : ::testing::Test {
  static std::unique_ptr<World> world;
  static void SetUpTestSuite() { world = test::MakeFlatWorld(4); }
  static void TearDownTestSuite() { world.reset(); }

  std::vector<CreatureType> types;
  CreatureSystem cs;
  RemoteSpawns() {
    CreatureType deer;
    deer.id = "deer";
    deer.spawnCount = 10;
    deer.spawnGroup = 1;
    types.push_back(deer);
  }
  // One frame with the guest of slot 1 where given (none: the guest left).
  void Frame(const Vector3& hero, const Vector3* guest, float dt = 1.0f / 60.0f) {
    cs.remoteSpawnPlayers.clear();
    if (guest != nullptr) cs.remoteSpawnPlayers.push_back(RemoteSpawnPlayer{1, *guest});
    cs.UpdateSpawning(types, *world, hero, dt);
  }
  size_t ActiveOf(uint8_t key) const {
    size_t n = 0;
    for (const Creature& c : cs.creatures) n += c.ownerKey == key && c.active ? 1 : 0;
    return n;
  }
  const PlayerSpawnArea* Area() const { return cs.playerAreas.empty() ? nullptr : &cs.playerAreas[0]; }
};
std::unique_ptr<World> RemoteSpawns::world;

const Vector3 kGuest{0.5f, 65.0f, 0.5f};

TEST_F(RemoteSpawns, AnAreaWakesBeyond160BlocksOnceItsFiveColumnsAreLoaded) {
  struct Case {
    Vector3 guest;
    float heroX;
    bool active;
  };
  const Case kCases[] = {
      {kGuest, 120.5f, false},                 // 120 blocks: too near
      {kGuest, 160.5f, false},                 // exactly 160 is not beyond
      {kGuest, 170.5f, true},                  // 170 blocks, everything loaded
      {Vector3{60.5f, 65, 0.5f}, -150, false}  // 100 east of it is not loaded yet
  };
  for (const Case& k : kCases) {
    cs = CreatureSystem{};
    Frame(Vector3{k.heroX, 65, 0.5f}, &k.guest);
    ASSERT_NE(Area(), nullptr);
    EXPECT_EQ(Area()->playerKey, 1);
    EXPECT_EQ(Area()->sampled != 0, k.active) << k.heroX;
    EXPECT_EQ(Area()->populated != 0, k.active);
    EXPECT_EQ(cs.creatures.size(), k.active ? 10u : 0u);
    if (k.active) {
      EXPECT_GT(ActiveOf(1), 0u);
      EXPECT_EQ(ActiveOf(0), 0u);
    }
  }
}

TEST_F(RemoteSpawns, AGuestWhoLeavesPutsItsAmbientCreaturesToSleepAtOnce) {
  const Vector3 hero{170.5f, 65, 0.5f};
  Frame(hero, &kGuest);
  ASSERT_GT(ActiveOf(1), 0u);
  // A garrison and a creature called up alone near the guest, and one of
  // the host's own.
  for (const uint8_t kind : {0, 1, 2}) {
    Creature c;
    c.active = 1;
    c.ownerKey = kind == 2 ? 0 : 1;
    c.siteBound = kind == 0;
    c.special = kind == 1;
    cs.creatures.push_back(c);
  }
  Frame(hero, nullptr);
  EXPECT_EQ(Area()->sampled, 0);
  EXPECT_EQ(Area()->present, 0);
  const size_t n = cs.creatures.size();
  for (size_t i = 0; i + 3 < n; ++i) EXPECT_EQ(cs.creatures[i].active, 0) << i;
  EXPECT_EQ(cs.creatures[n - 3].active, 1);
  EXPECT_EQ(cs.creatures[n - 2].active, 1);
  EXPECT_EQ(cs.creatures[n - 1].active, 1);
}

TEST_F(RemoteSpawns, TheHeroComingWithin96BlocksSleepsTheAreaButNotAt100) {
  Frame(Vector3{170.5f, 65, 0.5f}, &kGuest);
  ASSERT_EQ(Area()->sampled, 1);
  Frame(Vector3{100.5f, 65, 0.5f}, &kGuest);
  EXPECT_EQ(Area()->sampled, 1);
  EXPECT_GT(ActiveOf(1), 0u);
  Frame(Vector3{95.5f, 65, 0.5f}, &kGuest);
  EXPECT_EQ(Area()->sampled, 0);
  EXPECT_EQ(ActiveOf(1), 0u);
}

// Coming back out wakes the sleeping population of the guest, those of a
// type whose hours (20 to 6, across midnight) hold the clock.
TEST_F(RemoteSpawns, ComingBackWakesTheSleepersInTheirHoursInsteadOfPopulatingAgain) {
  types[0].spawnHourFrom = 20.0f;
  types[0].spawnHourTo = 6.0f;
  struct Case {
    float hour;
    bool wakes;
  };
  const Case kCases[] = {{23.0f, true}, {2.0f, true}, {12.0f, false}};
  for (const Case& k : kCases) {
    cs = CreatureSystem{};
    cs.hourOfDay = 23.0f;
    Frame(Vector3{170.5f, 65, 0.5f}, &kGuest);
    ASSERT_EQ(cs.creatures.size(), 10u);
    Frame(Vector3{170.5f, 65, 0.5f}, nullptr);
    ASSERT_EQ(ActiveOf(1), 0u);
    cs.hourOfDay = k.hour;
    Frame(Vector3{170.5f, 65, 0.5f}, &kGuest);
    EXPECT_EQ(cs.creatures.size(), 10u) << "a second population";
    EXPECT_EQ(Area()->sampled, 1);
    EXPECT_EQ(ActiveOf(1), k.wakes ? 10u : 0u) << k.hour;
  }
}

// Coming back offers every living member in its hours, so a group of three
// is placed three times (each placement numbers its members anew); a group
// whose members all died is not offered and stays where it fell.
TEST_F(RemoteSpawns, ComingBackOffersEveryLivingMemberWithItsGroup) {
  types[0].spawnCount = 9;
  types[0].spawnGroup = 3;
  const Vector3 hero{170.5f, 65, 0.5f};
  Frame(hero, &kGuest);
  ASSERT_EQ(cs.creatures.size(), 9u);
  Frame(hero, nullptr);
  ASSERT_EQ(ActiveOf(1), 0u);
  const uint32_t deadGroup = cs.creatures[0].groupId;
  size_t dead = 0;
  for (Creature& c : cs.creatures)
    if (c.groupId == deadGroup) {
      c.removed = 1;
      c.body.position = Vector3{-500.0f, -500.0f, -500.0f};
      ++dead;
    }
  ASSERT_EQ(dead, 3u);
  const uint32_t idsBefore = cs.nextId;
  Frame(hero, &kGuest);
  EXPECT_EQ(ActiveOf(1), 6u);
  EXPECT_EQ(cs.nextId - idsBefore, 6u * 3u) << "six living members, each placing its group of three";
  for (const Creature& c : cs.creatures)
    if (c.groupId == deadGroup) {
      EXPECT_EQ(c.removed, 1);
      EXPECT_EQ(c.active, 0);
      EXPECT_EQ(c.body.position.y, -500.0f);
    }
}

TEST_F(RemoteSpawns, TenSleepersWakeOverTwoResamplesEightAtATime) {
  const Vector3 hero{170.5f, 65, 0.5f};
  Frame(hero, &kGuest);
  ASSERT_EQ(ActiveOf(1), 10u);
  for (Creature& c : cs.creatures) c.active = 0;  // as if they had wandered off to sleep
  Frame(hero, &kGuest, 2.9f);
  EXPECT_EQ(ActiveOf(1), 0u) << "no resample before 3 s";
  Frame(hero, &kGuest, 0.2f);
  EXPECT_EQ(ActiveOf(1), 8u);
  EXPECT_FLOAT_EQ(Area()->resampleTimer, 3.0f);
  Frame(hero, &kGuest, 3.0f);
  EXPECT_EQ(ActiveOf(1), 10u);
}

TEST_F(RemoteSpawns, AreasAreKeptPerSlotAndNeverForTheHostsKey) {
  cs.remoteSpawnPlayers = {RemoteSpawnPlayer{0, kGuest}, RemoteSpawnPlayer{3, kGuest}, RemoteSpawnPlayer{5, kGuest}};
  cs.UpdateSpawning(types, *world, Vector3{0.5f, 65, 0.5f}, 0.016f);
  ASSERT_EQ(cs.playerAreas.size(), 2u);
  EXPECT_EQ(cs.playerAreas[0].playerKey, 3);
  EXPECT_EQ(cs.playerAreas[1].playerKey, 5);
  cs.remoteSpawnPlayers = {RemoteSpawnPlayer{5, kGuest}};
  cs.UpdateSpawning(types, *world, Vector3{0.5f, 65, 0.5f}, 0.016f);
  ASSERT_EQ(cs.playerAreas.size(), 2u);  // never removed
  EXPECT_EQ(cs.playerAreas[0].present, 0);
  EXPECT_EQ(cs.playerAreas[1].present, 1);
}

}  // namespace
