// The creature records: ids and lookups, levels and ranks from the danger
// of a place, taking a creature, reactions to hits, shots, queries, pushes
// and the debris of a death.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "creatures/creature_system.h"
#include "test_world.h"
#include "worldgen/danger.h"

namespace {

using namespace game;

// Checks the creature system on hand-built records. The fixture points a system at its own list of
// types and appends records; a test then sets the fields it needs, calls an operation and reads
// the records back. Sounds and debris are caught by functions set as the system's outlets. A
// system draws its random numbers from one state, so tests that care about a draw compare that
// state or replay it on a new system.
CreatureType Walker(const char* id, int32_t level = 1) {
  CreatureType t;
  t.id = id;
  t.width = 0.8f;
  t.height = 1.0f;
  t.stats.level = level;
  return t;
}

// A system holding one active record per position, all of type 0.
struct CreatureSystemFixture {
  std::vector<CreatureType> types;
  CreatureSystem cs;
  CreatureSystemFixture() {
    types.reserve(4);
    types.push_back(Walker("boar"));
    cs.types = &types;
    cs.creatures.reserve(512);  // the tests hold references across Add
  }
  Creature& Add(Vector3 p, uint32_t group = 0, uint32_t type = 0) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = type;
    c.groupId = group;
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = p;
    c.body.position = p;
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 30, 0, 5, 0);
    return c;
  }
};

TEST(CreatureSystem, RandomIsTheXorshiftOfTheSessionSeed) {
  CreatureSystem cs;
  uint32_t x = 0x2545f491u;
  for (int i = 0; i < 5; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The low 24 bits over 16777215, their largest value, so the range runs from 0 to 1 with both
    // ends possible. The exact comparison fails on any other order of shifts or another divisor.
    EXPECT_EQ(cs.Random(), static_cast<float>(x & 0xFFFFFF) / 16777215.0f);
  }
}

TEST(CreatureSystem, LevelsRanksAndScalesFromTheDanger) {
  auto world = creature_test::MakeWorld();
  struct Case {
    int32_t typeLevel, danger;
    bool legendary;
    uint8_t role;
    int32_t level;
    uint8_t rank;
    float scale;
  };
  // Levels fit type level + danger - 1, held to 1..500: 10 and 5 give 14, 0 and 1 give 0 and so 1,
  // 480 and 30 give 509 and so 500. The scale is 1 + 0.3 x (level - 1) / 499, which makes 1.3 at
  // level 500.
  const Case cases[] = {
      {0, 1, false, 0, 1, 0, 1.0f},
      {1, 1, false, 0, 1, 0, 1.0f},
      {10, 5, false, 0, 14, 0, 1.0f + 0.3f * 13 / 499},
      {480, 30, false, 0, 500, 0, 1.3f},  // never above 500
      {480, 30, true, 0, 500, 4, 1.5f},   // min(1.3 x 1.3, 1.5)
      {1, 1, true, 0, 1, 4, 1.3f},
      {480, 30, true, 6, 500, 0, 1.3f},  // villagers stay rank 0
  };
  for (const Case& c : cases) {
    CreatureSystem cs;
    DangerRules rules;
    // All the weight goes to one rank, 4 or 0, in both the near and the far table, so neither a
    // random draw nor the distance can change the expected rank.
    for (int k = 0; k < 5; ++k) rules.ranksNear[k] = rules.ranksFar[k] = (c.legendary ? k == 4 : k == 0) ? 1.0f : 0.0f;
    cs.terrain.dangerRules = &rules;
    const int32_t danger = c.danger;
    cs.terrain.danger = [danger](const Vector3&, bool) { return danger; };
    CreatureType t = Walker("x", c.typeLevel);
    t.factionRole = c.role;
    Creature cr;
    cs.ApplyDangerLevelAndRank(cr, t, *world);
    EXPECT_EQ(cr.stats.level, c.level) << c.typeLevel << " " << c.danger;
    EXPECT_EQ(cr.stats.rank, c.rank) << c.typeLevel << " " << c.danger;
    EXPECT_FLOAT_EQ(cr.scale, c.scale) << c.typeLevel << " " << c.danger;
    EXPECT_FLOAT_EQ(cr.body.height, t.height * c.scale);
  }
}

TEST(CreatureSystem, IdsOfTheDeadAndOfAbsentUnitsAreNotFound) {
  CreatureSystemFixture f;
  Creature& a = f.Add({1, 65, 1});
  const int32_t id = a.id;
  Vector3 centre;
  ASSERT_TRUE(f.cs.CenterOf(id, centre));
  EXPECT_FLOAT_EQ(centre.y, 65.5f);
  // The flag alone has to hide the record: it is still in the vector, yet the four lookups below
  // must answer as if it were gone.
  a.removed = 1;
  EXPECT_EQ(f.cs.CombatStatsOf(id), nullptr);
  EXPECT_FALSE(f.cs.CenterOf(id, centre));
  EXPECT_EQ(f.cs.TypeIndexOf(id), kNoCreatureType);
  EXPECT_EQ(f.cs.IsSpecial(id), 0);
  EXPECT_EQ(f.cs.CombatStatsOf(-1), nullptr);
  EXPECT_EQ(f.cs.CombatStatsOf(-65536), nullptr);
  EXPECT_EQ(f.cs.CombatStatsOf(12345), nullptr);
}

// The id map must answer as the scan from the front would, through erasures
// from the middle of the vector and records that die and come back.
TEST(CreatureSystem, IdLookupsAgreeWithTheLinearScan) {
  CreatureSystemFixture f;
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) f.Add({float(i), 65, 0});
  for (int round = 0; round < 200; ++round) {
    const int op = static_cast<int>(rng() % 4);
    if (op == 0 && !f.cs.creatures.empty()) {
      const size_t at = rng() % f.cs.creatures.size();
      const uint32_t serial = f.cs.creatures[at].serial;
      f.cs.EraseCreatures([serial](const Creature& c) { return c.serial == serial; });
    } else if (op == 1 && !f.cs.creatures.empty()) {
      // Flipping the flag also brings records back, so the map may not forget an id when its
      // record is marked removed.
      f.cs.creatures[rng() % f.cs.creatures.size()].removed ^= 1;
    } else if (op == 2) {
      f.Add({0, 65, 0});
    }
    for (int q = 0; q < 20; ++q) {
      // Reaches three past the last id handed out, so the queries can meet live, dead, erased and
      // never issued ids.
      const int32_t id = static_cast<int32_t>(rng() % (f.cs.nextId + 3));
      const Creature* scan = nullptr;
      for (const Creature& c : f.cs.creatures)
        if (!c.removed && c.id == id) {
          scan = &c;
          break;
        }
      const CombatStats* stats = f.cs.CombatStatsOf(id);
      EXPECT_EQ(stats, scan != nullptr ? &scan->stats : nullptr) << id;
    }
  }
}

TEST(CreatureSystem, TrailLinksSurviveErasuresFromTheMiddle) {
  CreatureSystemFixture f;
  f.Add({0, 65, 0}, 9);
  Creature& lead = f.Add({1, 65, 0}, 1);
  const uint32_t leadSerial = lead.serial;
  Creature& follower = f.Add({2, 65, 0}, 1);
  // A link is an index plus the serial of the record it means. Erasing the group 9 record in front
  // moves the lead from 1 to 0, and the index has to follow.
  follower.followIndex = 1;
  follower.followSerial = leadSerial;
  f.cs.EraseCreatures([](const Creature& c) { return c.groupId == 9; });
  ASSERT_EQ(f.cs.creatures.size(), 2u);
  EXPECT_EQ(f.cs.creatures[1].followIndex, 0);
}

TEST(CreatureSystem, TakingACreature) {
  CreatureSystemFixture f;
  CreatureType bird = Walker("crow");
  bird.movementType = static_cast<uint8_t>(MovementType::Air);
  f.types.push_back(bird);
  Creature& dormant = f.Add({1, 65, 1});
  dormant.active = 0;
  Creature& walker = f.Add({2, 65, 2});
  walker.body.position = {2.5f, 65, 2};
  walker.camera.yaw = 0.7f;
  Creature& flyer = f.Add({3, 70, 3}, 0, 1);
  flyer.airOrWater = 1;
  // The flyer's yaw comes back from its animation, the walker's from its camera; the different
  // values show which one was read.
  flyer.anim.bodyYaw = 1.1f;
  TakenCreature out;
  const int32_t ids[3] = {dormant.id, walker.id, flyer.id};
  EXPECT_FALSE(f.cs.TakeCreature(ids[0], out));
  EXPECT_FALSE(f.cs.creatures[0].removed);
  ASSERT_TRUE(f.cs.TakeCreature(ids[1], out));
  EXPECT_FLOAT_EQ(out.position.x, 2.5f);
  EXPECT_FLOAT_EQ(out.yaw, 0.7f);
  EXPECT_TRUE(f.cs.creatures[1].removed);
  EXPECT_FALSE(f.cs.creatures[1].active);
  ASSERT_TRUE(f.cs.TakeCreature(ids[2], out));
  EXPECT_FLOAT_EQ(out.position.y, 70.0f);
  EXPECT_FLOAT_EQ(out.yaw, 1.1f);
  EXPECT_FALSE(f.cs.TakeCreature(-3, out));
}

struct SoundLog {
  std::vector<audio::SoundId> ids;
  std::vector<float> pitches;
  // The outlet holds this log's address, so the log must outlive the last sound the system plays.
  void Attach(CreatureSystem& cs) {
    cs.outlets.sound = [this](audio::SoundId id, const Vector3&, float, float pitch, float, float) {
      ids.push_back(id);
      pitches.push_back(pitch);
    };
  }
};

TEST(CreatureSystem, APassiveGroupFleesAndAHostileOneTurnsOnTheBlow) {
  for (uint8_t temper : {uint8_t{0}, uint8_t{2}}) {
    CreatureSystemFixture f;
    f.types[0].temper = temper;
    for (int i = 0; i < 3; ++i) f.Add({float(i), 65, 0}, 4);
    f.Add({9, 65, 0}, 5);
    // The two flags are killed and direct. One blow reaches all of group 4 through the group id,
    // while the record in group 5 stays calm.
    f.cs.ReactToHit(f.cs.creatures[0].id, {-3, 65, 0}, false, false);
    for (int i = 0; i < 3; ++i) {
      const Creature& c = f.cs.creatures[static_cast<size_t>(i)];
      EXPECT_FLOAT_EQ(c.fleeTimer, temper == 0 ? 5.0f : 0.0f);
      EXPECT_FLOAT_EQ(c.aggroTimer, temper == 0 ? 0.0f : 12.0f);
      EXPECT_FLOAT_EQ(c.fleeFrom.x, -3.0f);
    }
    EXPECT_FLOAT_EQ(f.cs.creatures[3].fleeTimer + f.cs.creatures[3].aggroTimer, 0.0f);
    // Not a direct hit: no shove.
    EXPECT_FLOAT_EQ(f.cs.creatures[0].knockback.x, 0.0f);
  }
}

TEST(CreatureSystem, AKillMarksTheBodyAndPlaysTheFamilysDeathSound) {
  CreatureSystemFixture f;
  f.types[0].id = "ogre_brute";
  f.types[0].temper = 2;
  SoundLog log;
  log.Attach(f.cs);
  f.Add({0, 65, 0}, 1);
  f.Add({2, 65, 0}, 1);
  const uint32_t before = f.cs.random;
  f.cs.ReactToHit(f.cs.creatures[0].id, {-1, 65, 0}, true, true);
  const Creature& dead = f.cs.creatures[0];
  EXPECT_TRUE(dead.removed && dead.killed && !dead.active && dead.shatterPending);
  EXPECT_FLOAT_EQ(dead.lastHitFrom.x, -1.0f);
  ASSERT_EQ(log.ids.size(), 1u);
  EXPECT_EQ(log.ids[0], SoundNamed("ogre_smash"));
  EXPECT_EQ(f.cs.random, before);  // a fixed pitch draws nothing
  EXPECT_FLOAT_EQ(f.cs.creatures[1].aggroTimer, 12.0f);
  EXPECT_FLOAT_EQ(f.cs.creatures[1].leashTimer, 8.0f);
}

TEST(CreatureSystem, ADirectHitShovesAndTheHurtPitchJitters) {
  CreatureSystemFixture f;
  f.types[0].id = "wolf";
  SoundLog log;
  log.Attach(f.cs);
  f.Add({0, 65, 0});
  f.cs.ReactToHit(f.cs.creatures[0].id, {-2, 65, 0}, false, true);
  EXPECT_FLOAT_EQ(f.cs.creatures[0].knockback.x, 3.0f);
  ASSERT_EQ(log.ids.size(), 1u);
  EXPECT_EQ(log.ids[0], SoundNamed("dog_bark"));
  CreatureSystem fresh;
  // A new system starts from the same state, so its first number is the one the hurt sound drew.
  // With r in 0..1 the pitch runs from 1.12 to 1.28. A draw added before the sound would break
  // this.
  const float r = fresh.Random();
  EXPECT_FLOAT_EQ(log.pitches[0], 1.2f + r * 0.16f - 0.08f);
}

TEST(CreatureSystem, ShotsAreRefusedWhenTheListIsFullOrTheTargetTooClose) {
  CreatureSystem cs;
  cs.targetPosition = {0, 64, 20};
  ASSERT_TRUE(SpawnCreatureProjectile(cs, 1, 7, 5, 3, 0.8f, 1.0f, 4.0f, 0, 64, 0, 0));
  const CreatureProjectile& p = cs.projectiles[0];
  const float speed =
      std::sqrt(p.velocity.x * p.velocity.x + p.velocity.y * p.velocity.y + p.velocity.z * p.velocity.z);
  EXPECT_NEAR(speed, 30.0f, 1e-3f);
  EXPECT_FLOAT_EQ(p.gravity, 12.0f);
  EXPECT_FLOAT_EQ(p.radius, 0.15f);
  EXPECT_FLOAT_EQ(p.position.z, 0.7f);
  EXPECT_FLOAT_EQ(p.lifetime, 5.0f);
  cs.projectiles.resize(128);
  const uint32_t state = cs.random;
  EXPECT_FALSE(SpawnCreatureProjectile(cs, 1, 7, 5, 3, 0.8f, 1.0f, 4.0f, 0, 64, 0, 0));
  // Makes room again, so that only the distance can refuse the next shot: the target is put 0.4
  // beyond the muzzle's z of 0.7.
  cs.projectiles.resize(1);
  cs.targetPosition = {0, 63.65f - 1.1f + 0.75f, 0.7f + 0.4f};
  EXPECT_FALSE(SpawnCreatureProjectile(cs, 1, 7, 5, 3, 0.8f, 1.0f, 4.0f, 0, 63.9f, 0, 0));
  // Neither refusal may draw a random number, or later draws would depend on shots that never
  // happened.
  EXPECT_EQ(cs.random, state);
}

TEST(CreatureSystem, RaysHitTheFirstBoxAndTheLaterOfTwoEqualOnes) {
  CreatureSystemFixture f;
  f.Add({5, 64, 0});
  f.Add({5, 64, 0});
  f.Add({9, 64, 0});
  int32_t id = 0;
  float d = 0;
  ASSERT_TRUE(f.cs.Raycast({0, 64.5f, 0}, {1, 0, 0}, id, d, 20));
  EXPECT_EQ(id, f.cs.creatures[1].id);
  // The box is 0.8 wide about x = 5, so its near side is at 4.6.
  EXPECT_FLOAT_EQ(d, 4.6f);
  // Starts inside the third box, which counts as a hit at distance 0.
  ASSERT_TRUE(f.cs.Raycast({9, 64.5f, 0}, {1, 0, 0}, id, d, 20));
  EXPECT_EQ(id, f.cs.creatures[2].id);
  EXPECT_FLOAT_EQ(d, 0.0f);
  EXPECT_FALSE(f.cs.Raycast({0, 70, 0}, {1, 0, 0}, id, d, 20));
}

TEST(CreatureSystem, ABoxTouchingTheRadiusIsCollected) {
  CreatureSystemFixture f;
  f.Add({5.4f, 64, 0});  // box from x = 5.0
  std::vector<int32_t> ids;
  f.cs.CollectInRadius({0, 64.5f, 0}, ids, 5.0f);
  EXPECT_EQ(ids.size(), 1u);
  // The call appends and does not clear: this miss adds nothing, so the id from the first call is
  // still there and the size stays 1.
  f.cs.CollectInRadius({0, 64.5f, 0}, ids, 4.99f);
  EXPECT_EQ(ids.size(), 1u);
}

TEST(CreatureSystem, PushesGoAlongXAtTheCentreAndAreCapped) {
  CreatureSystemFixture f;
  f.Add({0, 64, 0});
  // Pushed from the body's own x and z there is no direction to go by, so +x is taken. Strengths
  // of 100 end at 14 along x and 12 upward.
  f.cs.PushAway({0, 64, 0}, 4, 100, 0, 100);
  const Creature& c = f.cs.creatures[0];
  EXPECT_FLOAT_EQ(c.knockback.x, 14.0f);
  EXPECT_FLOAT_EQ(c.knockback.z, 0.0f);
  EXPECT_FLOAT_EQ(c.body.velocity.y, 12.0f);
  EXPECT_FALSE(c.body.onGround);
}

TEST(CreatureSystem, DeathDebrisInTheTypesColourOrBlockTwo) {
  CreatureSystemFixture f;
  f.types[0].width = 5;
  f.types[0].height = 5;
  struct Burst {
    uint8_t block;
    int32_t count;
  };
  std::vector<Burst> bursts;
  f.cs.outlets.debris = [&](const Vector3&, uint8_t block, int32_t count, float) { bursts.push_back({block, count}); };
  f.Add({0, 64, 0});
  f.cs.EmitDeathBurst(f.cs.creatures[0]);
  ASSERT_EQ(bursts.size(), 3u);
  EXPECT_EQ(bursts[0].block, 2);
  EXPECT_EQ(bursts[0].count, 16);
  EXPECT_TRUE(f.cs.creatures[0].shatterPending);
}

TEST(CreatureSystem, AChillThatRunsOutGivesTheSpeedBackInTheSameTick) {
  CombatStats s;
  s.maxHealth = 10;
  s.health = 5;
  s.regen = 6;
  s.slowFactor = 0.5f;
  // Half a step of 1/60 s, so the chill ends within this one tick, and the slow factor and the
  // count are both reset.
  s.slowSeconds = 1.0f / 120.0f;
  s.chillCount = 2;
  // One step takes this to about 5.007, past the delay of 5 passed below, so healing starts in
  // this tick: 6 x 1/60 = 0.1, from 5 to 5.1.
  s.sinceDamage = 4.99f;
  TickCombatStats(s, 5.0f);
  EXPECT_FLOAT_EQ(s.slowFactor, 1.0f);
  EXPECT_EQ(s.chillCount, 0);
  EXPECT_FLOAT_EQ(s.health, 5.1f);
}

}  // namespace
