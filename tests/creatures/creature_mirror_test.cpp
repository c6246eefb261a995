// A LAN guest's mirror of the host's creatures and horde units: how the
// records of a snapshot create, move, rebuild, kill, revive and retire the
// guest's copies.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "creatures/creature_system.h"
#include "test_world.h"

namespace {

using namespace game;

// Feeds hand-built host records to a guest's CreatureSystem and checks the copies it keeps. Record
// and Unit build plain entries that a test then alters, while Mirror and HordeMirror own a
// guest-mode system with its type list and pass batches to ApplyCreatureSnapshot or
// ApplyHordeSnapshot. State carries over between Apply calls, so the order of snapshots in a test
// is part of the case: a first report places a copy, and later ones are judged against it.
// Creatures age by the dt given to Apply, whereas horde units age through netAge, which tests set
// by hand or let UpdateAI advance.
testing::AssertionResult Same(const Vector3& a, const Vector3& b) {
  if (a.x == b.x && a.y == b.y && a.z == b.z) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") != (" << b.x << ", " << b.y
                                     << ", " << b.z << ")";
}

CreatureType Kind(const char* id, uint8_t movement = 0) {
  CreatureType t;
  t.id = id;
  t.width = 0.8f;
  t.height = 1.0f;
  t.speed = 3.0f;
  t.movementType = movement;
  return t;  // base stats: health 30, armour 0, damage 5
}

// The defaults describe a healthy, idle creature: health 255 is full, animationRate 50 is a speed
// factor of 1, and the zeroed rest leaves no flags, rank 0 and no turn. Angles travel as radians
// times 5000.
CreatureSnapshotRecord Record(uint32_t id, Vector3 at, uint16_t type = 0) {
  CreatureSnapshotRecord r{};
  r.id = id;
  r.typeIndex = type;
  r.health = 255;
  r.x = at.x, r.y = at.y, r.z = at.z;
  r.animationRate = 50;
  r.level = 1;
  return r;
}

// The debris callback captures this, so a copied Mirror would go on counting into the original's
// bursts. Construct each one in place.
struct Mirror {
  // A record's typeIndex is a position in this list, so reordering it changes what the tests mean.
  std::vector<CreatureType> types{Kind("jabali"), Kind("murcielago", 1), Kind("pez", 2)};
  CreatureSystem cs;
  int bursts = 0;
  Mirror() {
    cs.guestMode = 1;
    cs.outlets.debris = [this](const Vector3&, uint8_t, int32_t, float) { ++bursts; };
  }
  void Apply(const std::vector<CreatureSnapshotRecord>& records, float dt = 1.0f / 60.0f) {
    cs.ApplyCreatureSnapshot(records.data(), static_cast<uint32_t>(records.size()), dt, types);
  }
  // Matches on id alone, so retired and dead creatures are found too; tests must check active or
  // removed themselves. Look the creature up again after an Apply that may add records.
  Creature* Find(int32_t id) {
    for (Creature& c : cs.creatures)
      if (c.id == id) return &c;
    return nullptr;
  }
};

TEST(CreatureMirror, NewCreaturesTakeEveryReportedFieldAndTheirTypesMovement) {
  Mirror m;
  CreatureSnapshotRecord r = Record(7, {1.0f, 64.0f, 2.0f}, 2);
  r.variant = 3;
  r.yaw = 5000;     // 1 radian
  r.pitch = -2500;  // -0.5
  r.flags = kCreatureActing;
  // 51 / 255 is 0.2, and 0.2 of the type's 30 health gives the 6 expected below.
  r.health = 51;  // a fifth
  r.animationRate = 25;
  m.Apply({r});
  Creature* c = m.Find(7);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->active, 1);
  EXPECT_EQ(c->typeIndex, 2u);
  EXPECT_EQ(c->variant, 3u);
  EXPECT_FLOAT_EQ(c->camera.yaw, 1.0f);
  EXPECT_FLOAT_EQ(c->camera.pitch, -0.5f);
  // The acting flag carries no time of its own; the guest starts a fixed 0.5 s timer from it.
  EXPECT_FLOAT_EQ(c->attackTimer, 0.5f);
  EXPECT_FLOAT_EQ(c->stats.speedFactor, 0.5f);
  EXPECT_EQ(c->airOrWater, 1);
  EXPECT_EQ(c->inWater, 1);
  EXPECT_FLOAT_EQ(c->stats.maxHealth, 30.0f);  // level 1, rank 0: the type's own
  EXPECT_FLOAT_EQ(c->stats.health, 6.0f);
  EXPECT_TRUE(Same(c->body.position, Vector3{1.0f, 64.0f, 2.0f}));
  // A type the guest does not know still shows where the host has it.
  m.Apply({Record(8, {5.0f, 64.0f, 5.0f}, 99)});
  // Index 99 is past the three types, and the creature falls back to walker movement instead of
  // being dropped. Horde entries differ: there an unknown type is skipped.
  ASSERT_NE(m.Find(8), nullptr);
  EXPECT_EQ(m.Find(8)->airOrWater, 0);
  EXPECT_EQ(m.Find(8)->active, 1);
}

TEST(CreatureMirror, FarCreaturesJumpNearOnesGlideAQuarterInASixtiethOfASecond) {
  Mirror m;
  m.Apply({Record(1, {0, 64, 0}), Record(2, {10, 64, 0})});
  m.Apply({Record(1, {20, 64, 0}), Record(2, {12, 64, 0})});
  const Creature& far = *m.Find(1);
  EXPECT_TRUE(Same(far.body.position, Vector3{20, 64, 0}));
  // Twenty blocks in one frame would read as 1200 blocks a second, so a jump leaves the velocity
  // at zero.
  EXPECT_TRUE(Same(far.velocity, Vector3{}));
  const Creature& near = *m.Find(2);
  // The gap is 12 - 10 = 2 and a quarter of it is 0.5, so the body stands at 10.5. The velocity
  // comes from the whole gap, 2 x 60 = 120, not from the part glided.
  EXPECT_FLOAT_EQ(near.body.position.x, 10.5f);  // k = 0.25
  EXPECT_NEAR(near.velocity.x, 120.0f, 1e-3f);   // delta x 60
  EXPECT_TRUE(Same(near.previousPosition, near.body.position));
  // A slow frame (k above 1) places it.
  m.Apply({Record(2, {13, 64, 0})}, 0.1f);
  EXPECT_FLOAT_EQ(m.Find(2)->body.position.x, 13.0f);
}

TEST(CreatureMirror, LevelsAndRanksOutOfRangeBuildTheNearestValidStats) {
  struct Case {
    uint16_t level;
    uint8_t rank;
    uint16_t sameAsLevel;
    uint8_t sameAsRank;
  };
  // Levels are held to 1..500, so 0 acts as 1 and 900 as 500. Ranks are not clamped the same way:
  // 4 is the highest valid one, and 5 or 7 falls back to 0, not to 4.
  const Case cases[] = {{0, 0, 1, 0}, {900, 0, 500, 0}, {40, 7, 40, 0}, {40, 5, 40, 0}, {500, 4, 500, 4}};
  for (const Case& c : cases) {
    // Fresh mirrors for each case keep stats built for an earlier level from hiding a difference.
    Mirror odd, plain;
    CreatureSnapshotRecord r = Record(1, {0, 64, 0});
    r.level = c.level;
    r.rank = c.rank;
    odd.Apply({r});
    r.level = c.sameAsLevel;
    r.rank = c.sameAsRank;
    plain.Apply({r});
    EXPECT_EQ(odd.Find(1)->stats.level, plain.Find(1)->stats.level) << c.level;
    EXPECT_EQ(odd.Find(1)->stats.rank, plain.Find(1)->stats.rank) << c.level;
    EXPECT_EQ(odd.Find(1)->stats.maxHealth, plain.Find(1)->stats.maxHealth) << c.level;
  }
  // A known creature whose level changes gets the new level's stats.
  Mirror m;
  m.Apply({Record(1, {0, 64, 0})});
  CreatureSnapshotRecord r = Record(1, {0, 64, 0});
  r.level = 30;
  m.Apply({r});
  EXPECT_EQ(m.Find(1)->stats.level, 30);
  // 30 is the type's health at level 1, so anything above it shows the stats were rebuilt, not
  // just the level number stored.
  EXPECT_GT(m.Find(1)->stats.maxHealth, 30.0f);
}

TEST(CreatureMirror, UnnamedCreaturesFadeAfterTwoSecondsAndComeBackWhenNamedAgain) {
  Mirror m;
  m.Apply({Record(1, {0, 64, 0}), Record(2, {3, 64, 0})});
  // Snapshots without creature 2, and empty ones, age it; 2 s is not yet past.
  for (int i = 0; i < 60; ++i) m.Apply({Record(1, {0, 64, 0})});
  for (int i = 0; i < 60; ++i) m.Apply({});
  EXPECT_EQ(m.Find(2)->active, 1);
  EXPECT_EQ(m.Find(1)->active, 1);  // aged by the empty ones only: 1 s
  // Creature 2 has gone unnamed for 120 frames of 1/60 s, about 2 s in all; 0.02 s more carries it
  // past the limit.
  m.Apply({}, 0.02f);
  EXPECT_EQ(m.Find(2)->active, 0);
  // Named again: its record is found and shows again.
  m.Apply({Record(2, {4, 64, 0})});
  ASSERT_NE(m.Find(2), nullptr);
  EXPECT_EQ(m.Find(2)->active, 1);
  EXPECT_FLOAT_EQ(m.Find(2)->sinceReported, 0.0f);
  // Counts the records with this id, since Find stops at the first and would not notice a
  // duplicate.
  size_t twos = 0;
  for (const Creature& c : m.cs.creatures) twos += c.id == 2 ? 1 : 0;
  EXPECT_EQ(twos, 1u);
}

TEST(CreatureMirror, NewCreaturesTakeInactiveRecordsBeforeTheListGrows) {
  Mirror m;
  m.Apply({Record(1, {0, 64, 0}), Record(2, {3, 64, 0})});
  // One long frame is enough: creature 2 ages 2.5 s at once, while creature 1 is named and stays
  // fresh.
  m.Apply({Record(1, {0, 64, 0})}, 2.5f);
  ASSERT_EQ(m.Find(2)->active, 0);
  m.Apply({Record(1, {0, 64, 0}), Record(3, {9, 64, 0})});
  EXPECT_EQ(m.cs.creatures.size(), 2u);
  // Creature 3 took over the record, id included, so the old id no longer matches anything.
  EXPECT_EQ(m.Find(2), nullptr);
  EXPECT_EQ(m.Find(3)->active, 1);
}

TEST(CreatureMirror, AHostKillPlaysTheDeathOnceAndAReportedRevivalLives) {
  Mirror m;
  m.Apply({Record(1, {0, 64, 0})});
  CreatureSnapshotRecord dead = Record(1, {0, 64, 0});
  dead.flags = kCreatureDead;
  dead.health = 0;
  m.Apply({dead});
  // The host keeps reporting a dead creature, so the repeat must not play the death again; a
  // second one would bring bursts to 6.
  m.Apply({dead});
  const Creature& c = *m.Find(1);
  EXPECT_EQ(c.removed, 1);
  EXPECT_EQ(c.killed, 1);
  EXPECT_EQ(c.shatterPending, 1);
  EXPECT_EQ(m.bursts, 3);  // one burst: three puffs up the body
  EXPECT_FLOAT_EQ(c.stats.health, 0.0f);
  // The same id without the dead flag and with full health undoes the removal.
  m.Apply({Record(1, {0, 64, 0})});
  EXPECT_EQ(m.Find(1)->removed, 0);
  EXPECT_FLOAT_EQ(m.Find(1)->stats.health, 30.0f);
}

TEST(CreatureMirror, AStandingWalkerGetsItsStrideAndNothingRunsOnAHost) {
  Mirror m;
  m.Apply({Record(1, {0, 64, 0})});
  CreatureSnapshotRecord walking = Record(1, {0, 64, 0});
  walking.flags = kCreatureWalking;
  walking.yaw = 7854;  // pi / 2 x 5000: facing +x
  // The position has not changed, so the gap alone would give no velocity. The walking flag
  // supplies the type's speed of 3 along the yaw: sin(pi / 2) x 3 on x and nearly 0 on z.
  m.Apply({walking});
  EXPECT_NEAR(m.Find(1)->velocity.x, 3.0f, 1e-3f);
  EXPECT_NEAR(m.Find(1)->velocity.z, 0.0f, 1e-3f);
  EXPECT_EQ(m.Find(1)->wantsToMove, 1);

  Mirror host;
  host.cs.guestMode = 0;
  host.Apply({Record(1, {0, 64, 0})});
  EXPECT_TRUE(host.cs.creatures.empty());
}

// Units use other scalings than creatures: scale 50 means 1.0, and yaw is a byte with 256 steps to
// the full turn.
HordeSnapshotEntry Unit(int32_t id, Vector3 at, uint16_t type = 0) {
  HordeSnapshotEntry e{};
  e.id = id;
  e.typeIndex = type;
  e.level = 1;
  e.health = 255;
  e.scale = 50;
  e.x = at.x, e.y = at.y, e.z = at.z;
  return e;
}

// The set top bit makes the id negative, which marks it as a horde unit's. The low part is the
// index into hordes.units, and the bits between tell apart spawns that use the same index.
int32_t UnitId(uint32_t index) { return static_cast<int32_t>(0x80010000u | index); }

struct HordeMirror {
  std::vector<CreatureType> types{Kind("zombi")};
  CreatureSystem cs;
  HordeMirror() {
    cs.guestMode = 1;
    // Three variants let the tests see variantSeed reduced by their number.
    types[0].variantModels.resize(3);
  }
  void Apply(const std::vector<HordeSnapshotEntry>& entries) {
    cs.ApplyHordeSnapshot(entries.data(), static_cast<uint32_t>(entries.size()), types);
  }
  HordeUnit& At(uint32_t index) { return cs.hordes.units.at(index); }
};

TEST(HordeMirror, AFirstReportPlacesTheUnitLaterOnesSetItsTargetAndSpeed) {
  HordeMirror m;
  HordeSnapshotEntry e = Unit(UnitId(2), {10, 64, 10});
  e.scale = 60;
  e.variantSeed = 7;
  e.yaw = 64;  // a quarter turn
  m.Apply({e});
  ASSERT_EQ(m.cs.hordes.units.size(), 3u);
  EXPECT_EQ(m.At(0).removed, 1);  // the gap before it stays free
  // The reference is kept across the Apply calls below, which is sound because they name index 2
  // again and the list need not grow.
  HordeUnit& u = m.At(2);
  EXPECT_EQ(u.removed, 0);
  EXPECT_EQ(m.cs.hordes.liveUnits, 1u);
  EXPECT_TRUE(Same(u.position, Vector3{10, 64, 10}));
  EXPECT_FLOAT_EQ(u.scale, 1.2f);
  EXPECT_FLOAT_EQ(u.width, 0.96f);
  EXPECT_EQ(u.variant, 1u);  // 7 mod 3
  EXPECT_NEAR(u.yaw, 1.5707964f, 1e-6f);
  // 0.01 s later: no speed from so short a time.
  u.netAge = 0.01f;
  e.flags = kUnitMoving;
  e.x = 11;
  m.Apply({e});
  EXPECT_TRUE(Same(u.velocity, Vector3{}));
  EXPECT_TRUE(Same(u.netTarget, Vector3{11, 64, 10}));
  EXPECT_TRUE(Same(u.position, Vector3{10, 64, 10}));  // the horde pass moves it
  u.netAge = 0.1f;
  e.x = 12;
  m.Apply({e});
  // Speed is measured from the previous target, not from the body: (12 - 11) / 0.1 = 10, where the
  // body's 10 would have given 20.
  EXPECT_NEAR(u.velocity.x, 10.0f, 1e-4f);
  // Reports far apart at the ends of the float range give no endless speed.
  u.netAge = 0.1f;
  e.x = -3e38f;
  m.Apply({e});
  u.netAge = 0.1f;
  e.x = 3e38f;
  // The gap of 6e38 does not fit in a float and becomes infinite, so the velocity is set to zero
  // instead.
  m.Apply({e});
  EXPECT_TRUE(Same(u.velocity, Vector3{}));
  u.netAge = 0.1f;
  e.flags = kUnitWindingUp | kUnitAttacking;
  m.Apply({e});
  EXPECT_TRUE(Same(u.velocity, Vector3{}));
  EXPECT_FLOAT_EQ(u.windUp, 0.15f);
  EXPECT_FLOAT_EQ(u.attackTimer, 0.15f);
}

TEST(HordeMirror, BadEntriesAreSkippedOneByOne) {
  HordeMirror m;
  HordeSnapshotEntry positive = Unit(5, {0, 64, 0});
  HordeSnapshotEntry unknownType = Unit(UnitId(1), {0, 64, 0}, 4);
  HordeSnapshotEntry pastMax = Unit(UnitId(4000), {0, 64, 0});
  HordeSnapshotEntry lastIndex = Unit(UnitId(3999), {0, 64, 0});
  HordeSnapshotEntry nan = Unit(UnitId(2), {NAN, 64, 0});
  HordeSnapshotEntry inf = Unit(UnitId(3), {0, INFINITY, 0});
  // The good entry comes last, so it is reached only if each bad one is skipped without ending the
  // batch.
  m.Apply({positive, unknownType, pastMax, nan, inf, lastIndex});
  EXPECT_EQ(m.cs.hordes.liveUnits, 1u);
  // Index 3999 is the highest accepted, and the list grows to hold it; the slots below stay free,
  // hence one live unit among 4000.
  EXPECT_EQ(m.cs.hordes.units.size(), 4000u);
  EXPECT_EQ(m.At(3999).removed, 0);
}

TEST(HordeMirror, LevelRankAndHealthBytes) {
  HordeMirror zero, one;
  HordeSnapshotEntry e = Unit(UnitId(0), {0, 64, 0});
  e.level = 0;
  e.rank = 7;
  zero.Apply({e});
  e.level = 1;
  e.rank = 0;
  one.Apply({e});
  EXPECT_EQ(zero.At(0).stats.level, one.At(0).stats.level);
  EXPECT_EQ(zero.At(0).stats.rank, 0);
  EXPECT_EQ(zero.At(0).stats.maxHealth, one.At(0).stats.maxHealth);
  e.health = 0;
  one.Apply({e});
  EXPECT_FLOAT_EQ(one.At(0).stats.health, 0.0f);
  // Zero health alone does not kill a unit, so a later report can fill it up again.
  EXPECT_EQ(one.At(0).removed, 0);
  e.health = 255;
  one.Apply({e});
  EXPECT_FLOAT_EQ(one.At(0).stats.health, one.At(0).stats.maxHealth);
}

TEST(HordeMirror, AUnitThatLeftTheViewGoesQuietlyAndAnotherIdTakesItsPlace) {
  HordeMirror m;
  int puffs = 0;
  m.cs.outlets.debris = [&puffs](const Vector3&, uint8_t, int32_t, float) { ++puffs; };
  m.Apply({Unit(UnitId(4), {0, 64, 0})});
  HordeSnapshotEntry leaving = Unit(UnitId(4), {0, 64, 0});
  leaving.flags = kUnitLeaving;
  HordeSnapshotEntry stale = Unit(UnitId(9), {0, 64, 0});
  stale.flags = kUnitLeaving;  // never shown: nothing happens
  m.Apply({leaving, stale});
  EXPECT_EQ(m.At(4).removed, 1);
  EXPECT_EQ(m.cs.hordes.liveUnits, 0u);
  // Still 5, for indexes 0 to 4: a leaving entry for index 9 must not grow the list.
  EXPECT_EQ(m.cs.hordes.units.size(), 5u);
  EXPECT_EQ(puffs, 0);
  // The host reused index 4 for another spawn's unit.
  m.Apply({Unit(static_cast<int32_t>(0x80020004u), {3, 64, 0})});
  EXPECT_EQ(m.At(4).removed, 0);
  EXPECT_EQ(m.At(4).id, static_cast<int32_t>(0x80020004u));
  EXPECT_EQ(m.cs.hordes.liveUnits, 1u);
}

TEST(HordeMirror, AUnitMissingOneTurnLivesOnAndOneSilentForASecondDies) {
  auto world = creature_test::MakeWorld();
  HordeMirror m;
  int puffs = 0;
  m.cs.outlets.debris = [&puffs](const Vector3&, uint8_t, int32_t, float) { ++puffs; };
  const Vector3 player{0, 65, 0};
  m.Apply({Unit(UnitId(0), {2, 65, 2})});
  // Named every 0.4 s, once skipped: 0.8 s without it.
  for (int step = 1; step <= 24 * 4; ++step) {
    m.cs.UpdateAI(*world, m.types, player, 12.0f);
    // Reports land at steps 24, 72 and 96; leaving out 48 makes a gap of 48 steps, or 0.8 s, still
    // under the one-second limit.
    if (step % 24 == 0 && step != 48) m.Apply({Unit(UnitId(0), {2, 65, 2})});
  }
  EXPECT_EQ(m.At(0).removed, 0);
  EXPECT_EQ(puffs, 0);
  // A second and a step without it: it dies where the player sees it.
  for (int step = 0; step < 61; ++step) m.cs.UpdateAI(*world, m.types, player, 12.0f);
  EXPECT_EQ(m.At(0).removed, 1);
  EXPECT_EQ(m.cs.hordes.liveUnits, 0u);
  // A silent unit dies with puffs, unlike one flagged as leaving, which goes without any.
  EXPECT_GT(puffs, 0);
}

}  // namespace
