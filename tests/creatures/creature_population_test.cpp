// Populations, group placement, single spawns and the fixed step over small
// hand-built worlds: group sizes, hours, the distance kept from every
// player, juveniles, record reuse, the placement budget, the alert radii, a
// repeatable trace and bodies that never end inside solid blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "creatures/creature_system.h"
#include "session/shipped_creatures.h"
#include "test_world.h"
#include "world/blocks.h"

namespace {

using namespace game;

CreatureType Animal(const char* id, int32_t count, int32_t group) {
  CreatureType t;
  t.id = id;
  t.spawnCount = count;
  t.spawnGroup = group;
  t.width = 0.8f;
  t.height = 0.9f;
  t.speed = 3.0f;
  return t;
}

TEST(CreaturePopulation, SpawnHoursAcrossMidnight) {
  struct Case {
    float from, to, hour;
    bool in;
  };
  const Case cases[] = {{20, 6, 23, true},     {20, 6, 3, true},  {20, 6, 12, false}, {20, 6, 5.99f, true},
                        {20, 6, 6, false},     {20, 6, 20, true}, {6, 20, 20, false}, {6, 20, 6, true},
                        {6, 20, 19.99f, true}, {8, 8, 8, false},  {0, 24, 0, true},   {0, 24, 23.99f, true}};
  for (const Case& c : cases)
    EXPECT_EQ(InSpawnHours(c.hour, c.from, c.to), c.in) << c.from << " " << c.to << " " << c.hour;
}

TEST(CreaturePopulation, CountsSplitIntoGroupsWithTheirOwnIdsAndVariants) {
  auto world = creature_test::MakeWorld();
  std::vector<CreatureType> types = {Animal("none", 0, 2), Animal("deer", 5, 2)};
  types[1].variantModels.resize(3);
  types[1].behavior = static_cast<uint8_t>(CreatureBehavior::Trail);
  types[1].spawnHourFrom = 0;
  types[1].spawnHourTo = 0;  // never placed: the records stay dormant
  CreatureSystem cs;
  cs.CreatePopulation(types, *world, {0, 65, 0}, 0);
  ASSERT_EQ(cs.creatures.size(), 5u);
  const uint32_t groups[5] = {0, 0, 1, 1, 2};
  const uint8_t leaders[5] = {1, 0, 1, 0, 1};
  const int32_t follow[5] = {-1, 0, -1, 2, -1};
  for (size_t i = 0; i < 5; ++i) {
    const Creature& c = cs.creatures[i];
    EXPECT_EQ(c.typeIndex, 1u);
    EXPECT_EQ(c.groupId, groups[i]);
    EXPECT_EQ(c.leader, leaders[i]);
    EXPECT_EQ(c.followIndex, follow[i]);
    EXPECT_EQ(c.id, static_cast<int32_t>(i + 1));
    EXPECT_FALSE(c.active);
    EXPECT_LT(c.variant, 3u);
    if (i % 2 == 1) {
      EXPECT_EQ(c.variant, cs.creatures[i - 1].variant);
    }
  }
  EXPECT_EQ(cs.nextGroupId, 3u);
}

// Placed groups stand together, on land, never within 36 blocks of any
// player (the local one and every other), and only members that are not
// leaders of a peaceful type may be young.
TEST(CreaturePopulation, PlacedGroupsKeepAwayFromEveryPlayer) {
  // Ocean for x < -40: a land creature must never stand there.
  auto world = creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t) -> uint8_t {
        if (x < -40 && y > 40 && y <= 64) return y == 64 ? block::kWater : block::kWater;
        return 255;
      },
      4);
  std::vector<CreatureType> types = {Animal("deer", 64, 4), Animal("hunter", 12, 3)};
  types[1].temper = static_cast<uint8_t>(CreatureTemper::Hostile);
  CreatureSystem cs;
  cs.terrain.sample = [&](int32_t x, int32_t z) {
    TerrainColumnInfo info;
    info.height = world->SurfaceHeight(x, z);
    info.baseBiome = x < -40 ? 0 : 2;
    return info;
  };
  cs.juvenileChance = 0.5f;
  const Vector3 local{0, 65, 0}, remote{-20, 65, 40};
  cs.targetPosition = local;
  cs.remotePlayers.push_back(remote);
  cs.CreatePopulation(types, *world, local, 0);
  int placed = 0, young = 0;
  for (const Creature& c : cs.creatures) {
    if (!c.active) continue;
    ++placed;
    for (const Vector3& p : {local, remote}) {
      const float dx = c.body.position.x - p.x, dz = c.body.position.z - p.z;
      EXPECT_GE(dx * dx + dz * dz, 34.8f * 34.8f) << "a group stands too close to a player";
    }
    EXPECT_GE(c.body.position.x, -40.6f);
    EXPECT_FLOAT_EQ(c.body.position.y, 65.0f);
    if (c.juvenile) {
      ++young;
      EXPECT_FALSE(c.leader);
      EXPECT_EQ(c.typeIndex, 0u);
      EXPECT_FLOAT_EQ(c.scale, 0.55f);
    }
    for (const Creature& m : cs.creatures)
      if (m.groupId == c.groupId && m.active) {
        EXPECT_LE(std::fabs(m.body.position.x - c.body.position.x), 1.2f);
        EXPECT_LE(std::fabs(m.body.position.z - c.body.position.z), 1.2f);
      }
  }
  EXPECT_GT(placed, 20);
  EXPECT_GT(young, 0);
}

TEST(CreatureSpawns, SingleSpawnsScaleLevelsAndReuseRecords) {
  auto world = creature_test::MakeWorld();
  std::vector<CreatureType> types = {Animal("ambusher", 0, 1)};
  CreatureSystem cs;
  const int32_t a = cs.SpawnOne(types, *world, 0, {4, 65, 4}, 0, 0.5f, 0.0f);
  ASSERT_GT(a, 0);
  const Creature& first = cs.creatures[0];
  EXPECT_FLOAT_EQ(first.scale, 1.0f);
  EXPECT_EQ(first.stats.level, 1);
  EXPECT_EQ(first.stats.rank, 4);
  EXPECT_TRUE(first.special && first.active && first.leader);
  EXPECT_FLOAT_EQ(first.body.position.y, 65.0f);
  EXPECT_FLOAT_EQ(first.body.position.x, 4.0f);  // the first attempt stands on the point
  cs.creatures[0].removed = 1;
  const int32_t b = cs.SpawnOne(types, *world, 0, {4, 65, 4}, 900, 0.5f, 2.0f);
  ASSERT_EQ(cs.creatures.size(), 1u);
  EXPECT_GT(b, a);
  EXPECT_EQ(cs.creatures[0].stats.level, 500);
  EXPECT_FLOAT_EQ(cs.creatures[0].scale, 2.0f);
  EXPECT_EQ(cs.SpawnOne(types, *world, 7, {4, 65, 4}, 1, 0, 1), 0);
  cs.guestMode = 1;
  EXPECT_EQ(cs.SpawnOne(types, *world, 0, {4, 65, 4}, 1, 0, 1), 0);
}

TEST(CreatureUpdate, AtMostTwoPlacementsInAResampleStep) {
  auto world = creature_test::MakeWorld({}, 4);
  std::vector<CreatureType> types = {Animal("deer", 3, 1)};
  types[0].spawnHourFrom = 6;
  types[0].spawnHourTo = 20;
  CreatureSystem cs;
  cs.hourOfDay = 2.0f;
  cs.CreatePopulation(types, *world, {0, 65, 0}, 0);
  ASSERT_EQ(cs.creatures.size(), 3u);
  cs.UpdateAI(*world, types, {0, 65, 0}, 12.0f);  // the first step resamples
  EXPECT_TRUE(cs.creatures[0].active);
  EXPECT_TRUE(cs.creatures[1].active);
  EXPECT_FALSE(cs.creatures[2].active);
  for (int i = 0; i < 179; ++i) cs.UpdateAI(*world, types, {0, 65, 0}, 12.0f);
  EXPECT_FALSE(cs.creatures[2].active);  // no placement between resample steps
  // The third waits for a later resample step (a step may also find no spot).
  for (int i = 0; i < 1800 && !cs.creatures[2].active; ++i) cs.UpdateAI(*world, types, {0, 65, 0}, 12.0f);
  EXPECT_TRUE(cs.creatures[2].active);
  // Out of its hours the group sleeps.
  cs.UpdateAI(*world, types, {0, 65, 0}, 20.0f);
  EXPECT_FALSE(cs.creatures[0].active);
}

// A LAN guest's creatures are the host's: however long it runs, a guest's
// step never places a group, wakes a dormant record or adds one.
TEST(CreatureUpdate, AGuestNeverPlaces) {
  auto world = creature_test::MakeWorld({}, 4);
  std::vector<CreatureType> types = {Animal("deer", 3, 1), Animal("wolf", 2, 2)};
  CreatureSystem cs;
  cs.CreatePopulation(types, *world, {0, 65, 0}, 0);
  ASSERT_EQ(cs.creatures.size(), 5u);
  for (Creature& c : cs.creatures) c.active = 0;  // dormant records a host would place
  cs.guestMode = 1;
  for (int i = 0; i < 1200; ++i) cs.UpdateAI(*world, types, {static_cast<float>(i % 40), 65, 0}, 12.0f);
  EXPECT_EQ(cs.creatures.size(), 5u);
  for (const Creature& c : cs.creatures) EXPECT_FALSE(c.active);
}

TEST(CreatureUpdate, GarrisonsNoticeFartherThanWildHunters) {
  auto world = creature_test::MakeWorld();
  std::vector<CreatureType> types = {Animal("raider", 0, 1)};
  types[0].temper = static_cast<uint8_t>(CreatureTemper::Hostile);
  for (const bool site : {false, true}) {
    CreatureSystem cs;
    cs.types = &types;
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = 1;
    c.active = 1;
    c.siteBound = site;
    c.body.position = c.anchor = {19, 57.1f, 0};
    c.previousPosition = c.body.position;
    cs.resampleTimer = 100;
    cs.UpdateAI(*world, types, {0, 65, 0}, 12.0f);
    EXPECT_EQ(cs.creatures[0].aggroTimer > 0.0f, site) << site;
  }
}

TEST(CreatureUpdate, AMeleeBlowBecomesAHitRequestAfterItsWindUp) {
  auto world = creature_test::MakeWorld();
  std::vector<CreatureType> types = {Animal("raider", 0, 1)};
  types[0].temper = static_cast<uint8_t>(CreatureTemper::Hostile);
  CreatureSystem cs;
  cs.resampleTimer = 100;
  cs.types = &types;
  Creature& c = cs.creatures[cs.AppendCreature()];
  c.id = 1;
  c.active = 1;
  c.stats = ScaleCreatureStats(3, 0, cs.Rules(), 30, 0, 7, 0);
  c.body.position = c.previousPosition = {1.0f, 65, 0};
  int steps = 0;
  while (cs.hitRequests.empty() && steps < 120) {
    cs.UpdateAI(*world, types, {0, 65, 0}, 12.0f);
    ++steps;
  }
  ASSERT_EQ(cs.hitRequests.size(), 1u);
  EXPECT_EQ(cs.hitRequests[0].attackerId, 1);
  EXPECT_FLOAT_EQ(cs.hitRequests[0].damage, cs.creatures[0].stats.damage);
  EXPECT_EQ(cs.hitRequests[0].ranged, 0);
  EXPECT_NEAR(steps, 28, 1);  // the 0.45 s wind-up after the alert
}

// A roused raider between the hero and his pet goes for whichever stands
// nearer: the pet's blow is marked as the pet's; a ranged raider, a boss
// and a raider with no pet about keep to the player.
TEST(CreatureUpdate, ARousedMeleeCreatureTurnsOnANearerPet) {
  auto world = creature_test::MakeWorld();
  struct Case {
    const char* what;
    uint8_t pet;
    float petX;
    float ranged;
    bool boss;
    uint8_t onPet;
  };
  const Case cases[] = {
      {"pet nearer", 1, 2.0f, 0.0f, false, 1}, {"hero nearer", 1, 10.0f, 0.0f, false, 0},
      {"no pet", 0, 2.0f, 0.0f, false, 0},     {"ranged", 1, 2.0f, 12.0f, false, 0},
      {"boss", 1, 2.0f, 0.0f, true, 0},
  };
  for (const Case& k : cases) {
    std::vector<CreatureType> types = {Animal("raider", 0, 1)};
    types[0].temper = static_cast<uint8_t>(CreatureTemper::Hostile);
    types[0].rangedRange = k.ranged;
    types[0].isBoss = k.boss;
    CreatureSystem cs;
    cs.resampleTimer = 100;
    cs.types = &types;
    cs.petPresent = k.pet;
    cs.petPosition = Vector3{k.petX, 65, 0};
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.id = 1;
    c.active = 1;
    c.stats = ScaleCreatureStats(3, 0, cs.Rules(), 30, 0, 7, 0);
    c.body.position = c.previousPosition = {4.0f, 65, 0};
    c.aggroTimer = 12.0f;  // roused by the hero at x = -1
    cs.UpdateAI(*world, types, {-1, 65, 0}, 12.0f);
    EXPECT_EQ(cs.creatures[0].onPet, k.onPet) << k.what;
    if (k.onPet == 0 || k.ranged > 0.0f || k.boss) continue;
    for (int steps = 0; cs.hitRequests.empty() && steps < 240; ++steps) cs.UpdateAI(*world, types, {-1, 65, 0}, 12.0f);
    ASSERT_EQ(cs.hitRequests.size(), 1u) << k.what;
    EXPECT_EQ(cs.hitRequests[0].onPet, 1) << k.what;
    EXPECT_GT(cs.creatures[0].body.position.x, 1.0f) << "it stayed by the pet, away from the hero";
  }
}

// A shipped creature type by its id, with its index in the shipped list.
const CreatureType& ShippedType(const char* id, uint32_t& index) {
  const std::vector<CreatureType>& list = test::ShippedCreatureDefs().creatureTypes;
  for (uint32_t i = 0; i < list.size(); ++i) {
    if (list[i].id == id) {
      index = i;
      return list[i];
    }
  }
  ADD_FAILURE() << "no shipped creature " << id;
  index = 0;
  return list.at(0);
}

// One awake wild creature of a shipped type standing at `at`, with the
// statistics of its type.
Creature& WildCreature(CreatureSystem& cs, const World& world, uint32_t typeIndex, const Vector3& at) {
  const CreatureType& type = test::ShippedCreatureDefs().creatureTypes[typeIndex];
  cs.types = &test::ShippedCreatureDefs().creatureTypes;
  cs.resampleTimer = 100;  // no group placement in these few seconds
  Creature& c = cs.creatures[cs.AppendCreature()];
  c.typeIndex = typeIndex;
  c.id = static_cast<int32_t>(cs.nextId++);
  c.active = 1;
  c.stats = ScaleCreatureStats(type.stats.level, 0, cs.Rules(), type.stats.health, type.stats.armor, type.stats.damage,
                               type.stats.regen);
  cs.InitFromType(c, type, world, at);
  return c;
}

// A zombie strikes a hero within its reach across the ground, but not one
// who stands far above or below it: on a pillar of four blocks (or at its
// foot with the zombie on top) the blows wind up and fall short; three
// blocks, or a jump that lifts the hero 3.25 above its feet, are within the
// zombie's height and a half and are hit.
TEST(CreatureUpdate, AZombieDoesNotStrikeAHeroFarAboveOrBelowIt) {
  uint32_t zombie = 0;
  const CreatureType& type = ShippedType("zombie", zombie);
  ASSERT_FLOAT_EQ(type.height + 1.5f, 3.3f);
  ASSERT_FLOAT_EQ(0.5f * type.width + 1.1f, 1.4f);  // its reach, wider than the gap to the pillar's middle
  struct Case {
    const char* what;
    int pillar;        // stone blocks on the column (0, 0) above the grass
    bool zombieOnTop;  // else the hero is on top
    float lift;        // the hero's feet above the pillar's top (a jump)
    bool hit;
  };
  const Case cases[] = {
      {"hero on four blocks", 4, false, 0.0f, false}, {"zombie on four blocks", 4, true, 0.0f, false},
      {"hero on three blocks", 3, false, 0.0f, true}, {"zombie on three blocks", 3, true, 0.0f, true},
      {"hero jumps 3.25", 3, false, 0.25f, true},     {"hero jumps 3.4", 3, false, 0.4f, false},
      {"level ground", 0, false, 0.0f, true},
  };
  for (const Case& k : cases) {
    auto world = creature_test::MakeWorld([&k](int32_t x, int32_t y, int32_t z) -> uint8_t {
      return x == 0 && z == 0 && y > 64 && y <= 64 + k.pillar ? block::kStone : uint8_t{255};
    });
    const float top = 65.0f + static_cast<float>(k.pillar);
    const Vector3 onPillar{0.5f, top, 0.5f}, beside{1.4f, 65.0f, 0.5f};
    const Vector3 hero = k.zombieOnTop ? beside : Vector3{onPillar.x, onPillar.y + k.lift, onPillar.z};
    CreatureSystem cs;
    const Creature& c = WildCreature(cs, *world, zombie, k.zombieOnTop ? onPillar : beside);
    const int32_t id = c.id;
    int windUps = 0;
    for (int step = 0; step < 180; ++step) {  // three seconds of night
      cs.UpdateAI(*world, test::ShippedCreatureDefs().creatureTypes, hero, 22.0f);
      windUps += cs.creatures[0].attackStarted;
      cs.creatures[0].attackStarted = 0;
    }
    EXPECT_GE(windUps, 2) << k.what << ": the hero was within reach across the ground";
    if (!k.hit) {
      EXPECT_TRUE(cs.hitRequests.empty()) << k.what;
      continue;
    }
    ASSERT_FALSE(cs.hitRequests.empty()) << k.what;
    EXPECT_EQ(cs.hitRequests[0].attackerId, id) << k.what;
    EXPECT_FLOAT_EQ(cs.hitRequests[0].damage, cs.creatures[0].stats.damage) << k.what;
    EXPECT_EQ(cs.hitRequests[0].ranged, 0) << k.what;
  }
}

// A passive creature the hero strikes runs from him: it turns its back on
// the blow, and every step after the turn takes it farther away, on the
// ground as in the air.
TEST(CreatureUpdate, AStruckCreatureRunsAwayFromTheBlow) {
  auto world = creature_test::MakeWorld({}, 2);
  const char* const kinds[] = {"sheep", "deer", "crow"};
  const Vector3 hero{2.0f, 65.0f, 1.0f};
  for (const char* kind : kinds) {
    uint32_t index = 0;
    const CreatureType& type = ShippedType(kind, index);
    ASSERT_EQ(type.temper, static_cast<uint8_t>(CreatureTemper::Passive)) << kind;
    CreatureSystem cs;
    Creature& c = WildCreature(cs, *world, index, Vector3{4.0f, 65.0f, 4.0f});
    c.camera.yaw = std::atan2(hero.x - 4.0f, hero.z - 4.0f);  // it faced the hero
    cs.ReactToHit(c.id, hero, false, true);                   // a blow of his sword
    ASSERT_GT(cs.creatures[0].fleeTimer, 0.0f) << kind;
    auto fromHero = [&] {
      const Vector3& p = cs.creatures[0].body.position;
      return std::hypot(p.x - hero.x, p.z - hero.z);
    };
    const float start = fromHero();
    float last = start;
    int nearer = 0;
    for (int step = 0; step < 120; ++step) {  // two seconds of the five it flees
      cs.UpdateAI(*world, test::ShippedCreatureDefs().creatureTypes, hero, 12.0f);
      const float now = fromHero();
      if (step >= 30 && now < last - 1e-4f) ++nearer;
      last = now;
    }
    EXPECT_EQ(nearer, 0) << kind << " came back toward the hero";
    EXPECT_GT(last - start, 0.5f * type.speed) << kind << " ran " << last - start;
    // It has turned its back on the hero.
    const Creature& after = cs.creatures[0];
    const float away = std::atan2(after.body.position.x - hero.x, after.body.position.z - hero.z);
    EXPECT_GT(std::cos(after.camera.yaw - away), 0.9f) << kind;
  }
}

// A walled field with pillars, a pond and a cliff: many creatures of every
// movement, run for ten seconds, twice from the same seed.
struct Field {
  std::unique_ptr<World> world;
  std::vector<CreatureType> types;
  Field() {
    world = creature_test::MakeWorld(
        [](int32_t x, int32_t y, int32_t z) -> uint8_t {
          const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u;
          if (x > 30 && x < 60 && z > -20 && z < 20 && y > 58 && y <= 64) return block::kWater;
          if (h % 13 == 0 && y > 64 && y <= 66 + static_cast<int32_t>(h % 3)) return block::kStone;
          if (x < -50 && y > 64 && y <= 70) return block::kStone;
          return 255;
        },
        3);
    types = {Animal("deer", 24, 4), Animal("raider", 12, 3), Animal("crow", 10, 2), Animal("trout", 10, 2)};
    types[1].temper = static_cast<uint8_t>(CreatureTemper::Hostile);
    types[2].movementType = static_cast<uint8_t>(MovementType::Air);
    types[3].movementType = static_cast<uint8_t>(MovementType::Water);
    types[3].depthMin = 1;
    types[3].depthMax = 3;
    types[3].height = 0.4f;
  }
};

uint64_t RunTrace(Field& f, CreatureSystem& cs, std::vector<Vector3> path) {
  cs.CreatePopulation(f.types, *f.world, path[0], 0);
  uint64_t hash = 1469598103934665603ull;
  auto mix = [&](float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    hash = (hash ^ bits) * 1099511628211ull;
  };
  for (int step = 0; step < 600; ++step) {
    const Vector3& p = path[static_cast<size_t>(step) % path.size()];
    cs.UpdateAI(*f.world, f.types, p, 12.0f);
    for (const Creature& c : cs.creatures) {
      mix(c.body.position.x);
      mix(c.body.position.y);
      mix(c.body.position.z);
    }
    cs.hitRequests.clear();
  }
  hash ^= cs.random;
  return hash;
}

TEST(CreatureUpdate, AFixedSeedTraceRepeatsAndNoBodyEndsInARock) {
  Field f;
  std::vector<Vector3> path;
  for (int i = 0; i < 60; ++i) path.push_back({static_cast<float>(i) * 0.5f, 65, 10});
  CreatureSystem a, b;
  const uint64_t ha = RunTrace(f, a, path);
  const uint64_t hb = RunTrace(f, b, path);
  EXPECT_EQ(ha, hb);
  int awake = 0;
  for (const Creature& c : a.creatures) {
    if (!c.active || c.removed) continue;
    ++awake;
    const CreatureType& t = f.types[c.typeIndex];
    if (t.movementType == 0) {
      EXPECT_FALSE(BoxCollidesWithBlocks(*f.world, c.body.width, c.body.height, c.body.position.x, c.body.position.y,
                                         c.body.position.z))
          << t.id << " at " << c.body.position.x << " " << c.body.position.y << " " << c.body.position.z;
    } else {
      EXPECT_TRUE(IsPassable(f.world->GetBlock(static_cast<int32_t>(std::floor(c.body.position.x)),
                                               static_cast<int32_t>(std::floor(c.body.position.y)),
                                               static_cast<int32_t>(std::floor(c.body.position.z)))))
          << t.id;
    }
    if (t.movementType == 2) {
      EXPECT_LE(c.body.position.y, c.waterTop - t.height - 0.15f + 1e-4f);
    }
  }
  EXPECT_GT(awake, 20);
}

TEST(CreatureProjectiles, FastShotsNeverCrossAOneBlockWall) {
  auto world = creature_test::MakeWorld([](int32_t x, int32_t y, int32_t) -> uint8_t {
    return x == 6 && y > 64 && y < 80 ? block::kStone : uint8_t{255};
  });
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (int trial = 0; trial < 200; ++trial) {
    CreatureSystem cs;
    CreatureProjectile p;
    p.position = {2.0f + 3.0f * u(rng), 66.0f + 4.0f * u(rng), -3.0f + 6.0f * u(rng)};
    const float a = -0.6f + 1.2f * u(rng);
    p.velocity = {34.0f * std::cos(a), 2.0f * u(rng), 34.0f * std::sin(a)};
    p.gravity = 5.0f;
    p.radius = 0.12f;
    cs.projectiles.push_back(p);
    cs.targetPosition = {-100, 65, -100};
    float maxX = 0;
    for (int s = 0; s < 60 && !cs.projectiles.empty(); ++s) {
      cs.MoveProjectiles(*world);
      if (!cs.projectiles.empty()) maxX = std::max(maxX, cs.projectiles[0].position.x);
    }
    EXPECT_TRUE(cs.projectiles.empty());
    EXPECT_LT(maxX, 6.0f);
  }
}

TEST(CreatureProjectiles, AShotStopsAtThePlayerWithTheElementOfItsKind) {
  auto world = creature_test::MakeWorld();
  CreatureSystem cs;
  CreatureProjectile p;
  p.position = {0, 66, 0};
  p.velocity = {16, 0, 0};
  p.kind = 7;
  p.damage = 9;
  p.shooterId = 4;
  cs.projectiles.push_back(p);
  cs.targetPosition = {40, 65, 0};  // a remote player is nearer the line
  cs.remotePlayers.push_back({3, 65, 0});
  int impacts = 0;
  cs.outlets.impact = [&](const Vector3&, uint8_t colour, int32_t count, float) {
    EXPECT_EQ(colour, 241);
    EXPECT_EQ(count, 8);
    ++impacts;
  };
  for (int s = 0; s < 30; ++s) cs.MoveProjectiles(*world);
  ASSERT_EQ(cs.hitRequests.size(), 1u);
  EXPECT_EQ(cs.hitRequests[0].element, 1);
  EXPECT_EQ(cs.hitRequests[0].ranged, 1);
  EXPECT_NEAR(cs.hitRequests[0].point.x, 3 - 0.35f - 0.4f - 1.0f, 0.3f);
  EXPECT_EQ(impacts, 1);
}

}  // namespace
