// Shots of ranged weapons: what they hit first, how long they stay stuck,
// where their impacts lie, the cap, and the checks on shots that come from
// other machines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/creature_defs/hit_resolution.h"
#include "creatures/creature_system.h"
#include "creatures/test_world.h"
#include "effects/shots.h"
#include "world/blocks.h"

namespace {

using namespace game;

// One creature type one block wide and tall; a wall of stone at x = 5 for
// y 65..70.
struct Range {
  // The wall depends on x and y alone, so it stands at any z. The value 255 keeps the block the
  // test world has there.
  std::unique_ptr<World> world = creature_test::MakeWorld(
      [](int32_t x, int32_t y, int32_t) -> uint8_t { return x == 5 && y >= 65 && y <= 70 ? block::kStone : 255; });
  std::vector<CreatureType> types;
  // The system and the hit context point at the members of this same struct, so a Range must stay
  // where it was built; a copy would still point into the first one.
  CreatureSystem cs;
  HitContext context;
  Range() {
    CreatureType t;
    t.id = "boar";
    t.width = 1.0f;
    t.height = 1.0f;
    types.push_back(t);
    cs.types = &types;
    // Add returns a reference into this list, and tests hold it while they step. The reserved room
    // keeps such references valid for up to eight creatures; a ninth could move the list.
    cs.creatures.reserve(8);
    context.creatures = &cs;
    context.types = &types;
  }
  Creature& Add(Vector3 at) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = at;
    c.body.position = at;
    c.stats = ScaleCreatureStats(1, 0, cs.Rules(), 100, 0, 5, 0);
    return c;
  }
  // One call of UpdateShots is a step of 1/60 s. Impacts are those of the latest step alone, so
  // after several steps the earlier ones are gone.
  void Step(ShotList& list, int n = 1) {
    for (int i = 0; i < n; ++i) UpdateShots(list, *world, context, &cs);
  }
};

TEST(Shots, AShotHitsTheCreatureBeforeAWallAndSticksWhenTheyAreEquallyFar) {
  struct Case {
    float creatureX;  // the box's near face lies half a block before it
    bool hitsCreature;
  };
  // Half a block before 4.0 the near face is at 3.5, well ahead of the wall at 5. At 5.5 the face
  // is at 5.0, level with the wall, and the tie must go to the wall.
  const Case cases[] = {{4.0f, true}, {5.5f, false}};
  for (const Case& c : cases) {
    Range r;
    Creature& boar = r.Add({c.creatureX, 65, 0.5f});
    const float health = boar.stats.health;
    ShotList list;
    // The speed of 60 moves the shot one block a step, so from x = 2.5 three steps carry it past
    // both the creature and the wall. After the speed come the damage, the gravity and the value
    // handed on with the impact.
    AddShot(list, {2.5f, 65.5f, 0.5f}, {1, 0, 0}, 3, 7, 60.0f, 12.0f, 0.0f, 0.4f);
    r.Step(list, 3);
    if (c.hitsCreature) {
      EXPECT_TRUE(list.shots.empty()) << c.creatureX;
      EXPECT_LT(boar.stats.health, health);
    } else {
      ASSERT_EQ(list.shots.size(), 1u);
      EXPECT_EQ(list.shots[0].stuck, 1);
      // A stuck shot comes to rest 0.15 inside the block, past the face at x = 5.
      EXPECT_FLOAT_EQ(list.shots[0].position.x, 5.15f);
      EXPECT_EQ(boar.stats.health, health);
    }
  }
}

TEST(Shots, ImpactsLieOnTheCreatureOrJustBeforeTheBlockFace) {
  Range r;
  r.Add({1.0f, 65, 10.5f});  // near face at x = 0.5
  ShotList list;
  // At speed 30 a step covers half a block: this shot goes from 0.25 to 0.75 across the face at
  // 0.5, the next from 4.75 to 5.25 across the wall at 5. Both therefore report in the same step,
  // in list order.
  AddShot(list, {0.25f, 65.5f, 10.5f}, {1, 0, 0}, 1, 7, 30.0f, 5.0f, 0.0f, 0.8f);  // hits in its first step
  AddShot(list, {4.75f, 66.5f, 0.5f}, {1, 0, 0}, 1, 9, 30.0f, 5.0f, 0.0f, -1.0f);  // the wall at x = 5
  r.Step(list);
  ASSERT_EQ(list.impacts.size(), 2u);
  EXPECT_FLOAT_EQ(list.impacts[0].point.x, 0.5f);
  EXPECT_EQ(list.impacts[0].kind, 7);
  EXPECT_FLOAT_EQ(list.impacts[0].value, 0.8f);
  // On a block the impact lies 0.3 before the face, unlike the stuck shot itself, which sits
  // inside the block. On a creature it lies on the face.
  EXPECT_FLOAT_EQ(list.impacts[1].point.x, 4.7f);
  EXPECT_FLOAT_EQ(list.impacts[1].point.y, 66.5f);
  EXPECT_FLOAT_EQ(list.impacts[1].direction.x, 1.0f);
  EXPECT_EQ(list.impacts[1].kind, 9);
  r.Step(list);
  EXPECT_TRUE(list.impacts.empty());  // each step reports its own
}

TEST(Shots, AStuckShotStaysEightSecondsWhateverItsFlightLeft) {
  // The second value is just longer than one step of 1/60 s, so the shot is still in flight when
  // it reaches the wall. Sticking must replace the remaining time, not add to it or keep it.
  for (const float flightLeft : {6.0f, 0.02f}) {
    Range r;
    ShotList list;
    AddShot(list, {4.75f, 66.5f, 0.5f}, {1, 0, 0}, 1, 0, 30.0f, 5.0f, 0.0f, 0.0f);
    list.shots[0].life = flightLeft;
    r.Step(list);
    ASSERT_EQ(list.shots.size(), 1u);
    ASSERT_EQ(list.shots[0].stuck, 1);
    EXPECT_EQ(list.shots[0].life, 8.0f);
    // 8 s is 480 steps; the float count of 1/60 decides the last one.
    r.Step(list, 478);
    EXPECT_EQ(list.shots.size(), 1u);
    // This makes 481 steps since the shot stuck, one past the nominal 480, so rounding can no
    // longer keep it alive.
    r.Step(list, 3);
    EXPECT_TRUE(list.shots.empty());
  }
}

TEST(Shots, AShotWithoutSpeedOrGravityStaysPutAndExpiresAfterSixSeconds) {
  Range r;
  // The shot hangs inside this creature's box. A step of zero length must hit nothing, so the
  // creature keeps its full health.
  r.Add({2.5f, 80, 0.5f});
  ShotList list;
  AddShot(list, {2.5f, 80.5f, 0.5f}, {0, 0, 0}, 1, 3, 50.0f, 5.0f, 0.0f, 0.0f);
  // Six seconds are 360 steps. The checks at 355 and 365 stand five steps to either side, so float
  // rounding cannot decide the result.
  r.Step(list, 355);
  ASSERT_EQ(list.shots.size(), 1u);
  EXPECT_EQ(list.shots[0].position.y, 80.5f);
  EXPECT_EQ(r.cs.creatures[0].stats.health, r.cs.creatures[0].stats.maxHealth);
  r.Step(list, 10);
  EXPECT_TRUE(list.shots.empty());
}

TEST(Shots, GravityBendsTheFlightAndAFallBelowTheWorldEndsIt) {
  Range r;
  ShotList list;
  AddShot(list, {100.5f, 200.0f, 0.5f}, {0, 1, 0}, 1, 0, 10.0f, 5.0f, 20.0f, 0.0f);
  r.Step(list);
  // Gravity is taken off the speed in the same step: 10 - 20/60, about 9.67.
  EXPECT_FLOAT_EQ(list.shots[0].velocity.y, 10.0f - 20.0f / 60.0f);
  // Outside the loaded columns nothing stops it.
  list.shots[0].position.y = -9.9f;
  // This step carries the shot from -9.9 to about -10.4. Nearly six seconds of life remain, so its
  // depth is what ends it.
  list.shots[0].velocity.y = -30.0f;
  r.Step(list);
  EXPECT_TRUE(list.shots.empty());
}

TEST(Shots, TheRemoteListShowsHitsButDealsNoDamage) {
  Range r;
  Creature& boar = r.Add({4.0f, 65, 0.5f});
  ShotList remote;
  // The same flight as the one that hurts the creature in the first test, but a received shot is
  // given no damage, attacker level 1 and impact kind 0, whatever the sender's own shot had.
  ASSERT_TRUE(AddReceivedShot(remote, {2.5f, 65.5f, 0.5f}, {1, 0, 0}, 60.0f, 0.0f));
  EXPECT_EQ(remote.shots[0].damage, 0.0f);
  EXPECT_EQ(remote.shots[0].attackerLevel, 1);
  EXPECT_EQ(remote.shots[0].impactKind, 0);
  r.Step(remote, 3);
  // The shot still ends at the creature, so the hit is seen, while the health stays at its
  // maximum.
  EXPECT_TRUE(remote.shots.empty());
  EXPECT_EQ(boar.stats.health, boar.stats.maxHealth);
}

TEST(Shots, ReceivedShotsAreCheckedBeforeTheyFly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    Vector3 from, direction;
    float speed, gravity;
    bool accepted;
    float keptSpeed, keptGravity;
  };
  // Finite numbers out of range are brought into it, speed to 0..300 and gravity to 0..100, and
  // the shot flies. Values that are not finite refuse the shot instead; an infinite speed must not
  // be turned into 300.
  const Case cases[] = {
      {{0, 70, 0}, {1, 0, 0}, 40.0f, 9.8f, true, 40.0f, 9.8f},
      {{0, 70, 0}, {1, 0, 0}, 5000.0f, 500.0f, true, 300.0f, 100.0f},
      {{0, 70, 0}, {1, 0, 0}, -3.0f, -1.0f, true, 0.0f, 0.0f},
      {{0, 70, 0}, {1, 0, 0}, 300.0f, 100.0f, true, 300.0f, 100.0f},
      {{0, 70, 0}, {1, 0, 0}, nan, 9.8f, false, 0, 0},
      {{0, 70, 0}, {1, 0, 0}, 40.0f, nan, false, 0, 0},
      {{0, 70, 0}, {1, 0, 0}, inf, 9.8f, false, 0, 0},
      {{0, 70, 0}, {1, 0, 0}, 40.0f, -inf, false, 0, 0},
      {{nan, 70, 0}, {1, 0, 0}, 40.0f, 9.8f, false, 0, 0},
      {{0, 70, inf}, {1, 0, 0}, 40.0f, 9.8f, false, 0, 0},
      {{0, 70, 0}, {1, nan, 0}, 40.0f, 9.8f, false, 0, 0},
  };
  for (const Case& c : cases) {
    ShotList remote;
    EXPECT_EQ(AddReceivedShot(remote, c.from, c.direction, c.speed, c.gravity), c.accepted);
    ASSERT_EQ(remote.shots.size(), c.accepted ? 1u : 0u);
    // A refused shot leaves the list empty, so there is no first element to look at.
    if (!c.accepted) continue;
    EXPECT_EQ(remote.shots[0].velocity.x, c.keptSpeed);
    EXPECT_EQ(remote.shots[0].gravity, c.keptGravity);
  }
}

TEST(Shots, The257thShotPushesOutTheOldestAndKeepsTheOrder) {
  ShotList list;
  // The x of each shot is its index. After 257 additions index 0 is gone and 1 to 256 remain in
  // order, so slot i must hold i + 1.
  for (int i = 0; i < 257; ++i) AddShot(list, {static_cast<float>(i), 70, 0}, {0, 0, 1}, 1, 0, 1, 1, 0, 0);
  ASSERT_EQ(list.shots.size(), 256u);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(list.shots[i].position.x, static_cast<float>(i + 1));
  EXPECT_EQ(list.shots[0].life, 6.0f);
  EXPECT_EQ(list.shots[0].stuck, 0);
}

}  // namespace
