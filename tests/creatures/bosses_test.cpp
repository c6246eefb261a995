// Bosses: minions below 60 % and 25 % of health, the leap with its wind-up,
// arc and landing, and the fights the tracker follows through their phases.
#include <gtest/gtest.h>

#include <cmath>

#include "creatures/bosses.h"
#include "creatures/creature_system.h"
#include "test_world.h"
#include "core/sim_step.h"

namespace {

using namespace game;

// Checks boss abilities and the boss tracker by placing a boss at a chosen share of its health and
// advancing the simulation by hand. Fixture holds the world, three creature types and the creature
// system, and its Step runs one update of the boss's abilities against a target. RunLeap repeats
// Step to carry a leap through to its landing. TrackerFixture adds a tracker and its events, so
// the fight tests change health or distance between updates and read what came of it.
CreatureType Type(const char* id, bool boss) {
  CreatureType t;
  t.id = id;
  t.name = id;
  t.width = 1.0f;
  t.height = 2.0f;
  t.isBoss = boss ? 1 : 0;
  return t;
}

// Types sit at fixed indices, 0 the boss, 1 the imp and 2 the ghoul, and the tests compare minion
// kinds with those numbers. The creature system points at the types member, so a fixture has to
// stay where it was built.
struct Fixture {
  std::unique_ptr<World> world = creature_test::MakeWorld();
  std::vector<CreatureType> types;
  CreatureSystem cs;
  int32_t bossIndex = -1;

  explicit Fixture(std::vector<std::string> minions = {}) {
    types.push_back(Type("titan", true));
    types[0].bossMinions = std::move(minions);
    types[0].bossRadius = 20.0f;
    types.push_back(Type("imp", false));
    types.push_back(Type("ghoul", false));
    cs.types = &types;
  }
  Creature& Boss() { return cs.creatures[static_cast<size_t>(bossIndex)]; }
  Creature& AddBoss(Vector3 at, float healthShare) {
    bossIndex = static_cast<int32_t>(cs.AppendCreature());
    Creature& c = Boss();
    c.typeIndex = 0;
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = c.previousPosition = at;
    c.stats = ScaleCreatureStats(20, 0, cs.Rules(), 100, 4, 10, 0);
    c.stats.health = healthShare * c.stats.maxHealth;
    return c;
  }
  bool Step(const Vector3& target) {
    // The update takes the boss by reference while it may append minions to the same vector. Room
    // is reserved first, so those appends cannot move the boss out from under that reference.
    cs.creatures.reserve(cs.creatures.size() + kBossMinionCalls);
    return cs.UpdateBossAbilities(Boss(), types[0], *world, types, target);
  }
  std::vector<uint32_t> Minions() const {
    std::vector<uint32_t> kinds;
    for (const Creature& c : cs.creatures)
      if (c.special) kinds.push_back(c.typeIndex);
    return kinds;
  }
};

TEST(BossAbilities, MinionsComeAtEachStageAndEveryTwentyFiveSeconds) {
  Fixture f({"imp", "ghoul"});
  f.AddBoss({0, 65, 0}, 0.61f);
  const Vector3 far{40, 65, 0};  // out of leaping reach
  EXPECT_FALSE(f.Step(far));
  EXPECT_TRUE(f.Minions().empty()) << "above 60 % a boss does nothing special";

  f.Boss().stats.health = 0.59f * f.Boss().stats.maxHealth;
  f.Step(far);
  // Three calls walk round a list of two ids: imp, ghoul, imp, which are type indices 1, 2, 1.
  EXPECT_EQ(f.Minions(), (std::vector<uint32_t>{1, 2, 1}));
  EXPECT_EQ(f.Boss().bossStage, 1u);
  EXPECT_FLOAT_EQ(f.Boss().leapCooldown, 2.0f - kSimStep) << "capped at 2 s, then one step ran down";
  for (const Creature& m : f.cs.creatures) {
    if (!m.special) continue;
    EXPECT_EQ(m.stats.level, 12) << "eight levels below the boss";
    const float d = std::hypot(m.body.position.x, m.body.position.z);
    EXPECT_NEAR(d, 4.0f, 0.01f);
  }

  // Starts at 1 because the step that called the first wave already counts towards the interval.
  // 25 s at 60 steps a second is 1500, and the bound of 2000 ends the loop if no second wave
  // comes.
  int steps = 1;
  while (f.Minions().size() == 3 && steps < 2000) {
    f.Step(far);
    ++steps;
  }
  EXPECT_NEAR(steps, 25 * 60, 2);
  EXPECT_EQ(f.Minions().size(), 6u);

  f.Boss().stats.health = 0.24f * f.Boss().stats.maxHealth;
  f.Step(far);
  EXPECT_EQ(f.Minions().size(), 9u);
  EXPECT_EQ(f.Boss().bossStage, 2u);
}

TEST(BossAbilities, MinionIdsWithoutATypeOnlyUseUpTheirTry) {
  Fixture f({"imp", "nobody"});
  f.AddBoss({0, 65, 0}, 0.5f);
  f.Step({40, 65, 0});
  // Of the three tries imp, nobody, imp only the first and third add a creature; no substitute is
  // called for the second.
  EXPECT_EQ(f.Minions(), (std::vector<uint32_t>{1, 1}));
}

TEST(BossAbilities, LeapReachAndTheStompInPlace) {
  struct Case {
    Vector3 target;
    bool leaps;
    bool inPlace;
  };
  // The cases sit just beside the limits as seen from the boss at (0, 65, 0): 3.9 and 4.1 around
  // the 4 blocks within which it stomps in place, 17.9 and 18.1 around the reach of 18, and
  // heights 5.9 or 6.1 away around a limit of 6.
  const Case kCases[] = {
      {{3.9f, 65, 0}, true, true},    {{4.1f, 65, 0}, true, false},   {{17.9f, 65, 0}, true, false},
      {{18.1f, 65, 0}, false, false}, {{10, 71.1f, 0}, false, false}, {{10, 58.9f, 0}, false, false},
      {{10, 70.9f, 0}, true, false},
  };
  for (const Case& c : kCases) {
    Fixture f;
    f.AddBoss({0, 65, 0}, 0.5f);
    // With the stage already at 1, the step under test does not also enter it, and the zero
    // cooldown leaves only the target's place to decide.
    f.Boss().bossStage = 1;
    f.Boss().leapCooldown = 0.0f;
    EXPECT_EQ(f.Step(c.target), c.leaps) << c.target.x << " " << c.target.y;
    if (!c.leaps) continue;
    EXPECT_EQ(f.Boss().leapState, 1u);
    EXPECT_FLOAT_EQ(f.Boss().windUp, 1.2f);
    const Vector3 expected = c.inPlace ? Vector3{0, 65, 0} : c.target;
    EXPECT_FLOAT_EQ(f.Boss().leapTarget.x, expected.x);
    EXPECT_FLOAT_EQ(f.Boss().leapTarget.y, expected.y);
  }
}

TEST(BossAbilities, AboveSixtyPercentOrWithoutLeapTheBossWalks) {
  Fixture f;
  f.AddBoss({0, 65, 0}, 0.65f);
  f.Boss().leapCooldown = 0.0f;
  EXPECT_FALSE(f.Step({10, 65, 0}));
  f.types[0].bossLeap = 0;
  f.Boss().stats.health = 0.3f * f.Boss().stats.maxHealth;
  EXPECT_FALSE(f.Step({10, 65, 0}));
  EXPECT_EQ(f.Boss().leapState, 0u);
}

struct Landing {
  int windUpSteps = 0;
  int flightSteps = 0;
  float top = 0.0f;
};

// Follows leapState through 1, the wind-up, and 2, the flight, counting the steps of each. The
// step that starts the leap is not counted. Each loop gives up after 200 steps, so a leap that
// never ends fails the caller's checks instead of hanging the run.
Landing RunLeap(Fixture& f, const Vector3& target) {
  Landing l;
  f.Boss().bossStage = 1;
  f.Boss().leapCooldown = 0.0f;
  f.Step(target);
  while (f.Boss().leapState == 1 && l.windUpSteps < 200) {
    EXPECT_TRUE(f.Step(target));
    ++l.windUpSteps;
  }
  l.top = f.Boss().body.position.y;
  while (f.Boss().leapState == 2 && l.flightSteps < 200) {
    EXPECT_TRUE(f.Step(target));
    ++l.flightSteps;
    l.top = std::max(l.top, f.Boss().body.position.y);
  }
  return l;
}

TEST(BossAbilities, ALeapWindsUpFliesAnArcAndLands) {
  Fixture f;
  f.AddBoss({0, 65, 0}, 0.5f);
  f.cs.playerPosition = {30, 65, 30};
  const Landing l = RunLeap(f, {10, 65, 0});
  EXPECT_NEAR(l.windUpSteps, 72, 1) << "1.2 s of wind-up";
  EXPECT_NEAR(l.flightSteps, 54, 1) << "0.9 s in the air";
  // The top is the starting height plus 0.15 of the 10 blocks covered plus 2: 65 + 1.5 + 2 = 68.5.
  EXPECT_NEAR(l.top, 65.0f + 10.0f * 0.15f + 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(f.Boss().body.position.x, 10.0f);
  EXPECT_FLOAT_EQ(f.Boss().body.position.y, 65.0f);
  EXPECT_FLOAT_EQ(f.Boss().body.position.x, 10.0f);
  EXPECT_GE(f.Boss().leapCooldown, 7.0f);
  EXPECT_LE(f.Boss().leapCooldown, 11.0f);
  EXPECT_TRUE(f.cs.hitRequests.empty()) << "nobody stood there";
}

TEST(BossAbilities, TheLandingCrushesEveryPlayerInReach) {
  Fixture f;
  f.AddBoss({0, 65, 0}, 0.2f);
  int dust = 0, smashes = 0;
  f.cs.outlets.debris = [&dust](const Vector3& p, uint8_t block, int32_t count, float) {
    EXPECT_EQ(block, block::kGrass);
    EXPECT_EQ(count, 3);
    EXPECT_NEAR(std::hypot(p.x - 10.0f, p.z), 2.5f, 1e-4f);
    ++dust;
  };
  f.cs.outlets.sound = [&smashes](audio::SoundId id, const Vector3&, float, float pitch, float, float) {
    if (id == SoundNamed("ogre_smash") && pitch == 0.6f) ++smashes;
  };
  // Height matters as well as distance: players 0.7 above and 2.6 below the landing go unhurt
  // right at its centre, while those 3 and 5.9 blocks away on the level are crushed.
  f.cs.playerPosition = {10, 65, 5.9f};                               // crushed
  f.cs.remotePlayers = {{10, 65.7f, 0}, {7, 65, 0}, {10, 62.4f, 0}};  // above; crushed; far below
  RunLeap(f, {10, 65, 0});
  ASSERT_EQ(f.cs.hitRequests.size(), 2u);
  for (const PlayerHitRequest& h : f.cs.hitRequests) {
    EXPECT_EQ(h.attackerId, f.Boss().id);
    EXPECT_FLOAT_EQ(h.damage, 1.8f * f.Boss().stats.damage);
    EXPECT_EQ(h.level, f.Boss().stats.level);
    EXPECT_EQ(h.ranged, 0);
  }
  // Each blow comes from the landing's side of its own player, nearest him.
  EXPECT_NEAR(f.cs.hitRequests[0].point.z, 5.65f, 1e-4f);
  EXPECT_FLOAT_EQ(f.cs.hitRequests[0].point.x, 10.0f);
  // The blow sits 0.25 from the player towards the landing: 7 + 0.25 for the one at x = 7, and 5.9
  // - 0.25 for the local player, whose request comes first.
  EXPECT_NEAR(f.cs.hitRequests[1].point.x, 7.25f, 1e-4f);
  EXPECT_EQ(dust, 16);
  EXPECT_EQ(smashes, 1);
  ASSERT_EQ(f.cs.demolitions.size(), 1u);
  EXPECT_FLOAT_EQ(f.cs.demolitions[0].y, 66.0f);
  EXPECT_FLOAT_EQ(f.cs.demolitions[0].radius, 2.6f);
  EXPECT_GE(f.Boss().leapCooldown, 0.7f * 7.0f) << "quicker below a quarter of health";
  EXPECT_LE(f.Boss().leapCooldown, 0.7f * 11.0f);
}

struct TrackerFixture : Fixture {
  BossTracker tracker;
  std::vector<BossEvent> events;
  TrackerFixture() {
    // Each phase gives the share of health below which it begins, then its factors for damage,
    // armour and speed.
    types[0].bossPhases = {BossPhase{0.75f, 1.5f, 2.0f, 1.3f, "", {}}, BossPhase{0.4f, 2.0f, 3.0f, 1.6f, "", {}}};
  }
  void Update(const Vector3& player) {
    events.clear();
    tracker.Update(cs, types, player, events);
  }
};

TEST(BossTracker, TwoThresholdsInOneStepGiveTheDeeperPhaseOnce) {
  TrackerFixture f;
  f.AddBoss({0, 65, 0}, 0.8f);
  const Vector3 player{5, 66, 0};
  f.Update(player);
  ASSERT_EQ(f.events.size(), 1u);
  EXPECT_EQ(f.events[0].kind, static_cast<uint8_t>(BossEventKind::Started));
  EXPECT_EQ(f.events[0].creatureId, f.Boss().id);
  f.Update(player);
  EXPECT_TRUE(f.events.empty());

  f.Boss().stats.health = 0.3f * f.Boss().stats.maxHealth;
  f.Update(player);
  ASSERT_EQ(f.events.size(), 1u);
  EXPECT_EQ(f.events[0].kind, static_cast<uint8_t>(BossEventKind::Phase));
  EXPECT_EQ(f.events[0].phase, 2u);
  // The deeper phase's factors alone apply to the numbers kept from the fight's start: damage is
  // 2.0 times the base, not 1.5 x 2.0 for both thresholds passed.
  EXPECT_FLOAT_EQ(f.Boss().stats.damage, 2.0f * f.tracker.fights[0].baseDamage);
  EXPECT_FLOAT_EQ(f.Boss().stats.armor, 3.0f * f.tracker.fights[0].baseArmor);
  EXPECT_FLOAT_EQ(f.Boss().stats.speedFactor, 1.6f);

  f.Boss().stats.health = f.Boss().stats.maxHealth;  // healing never turns a phase back
  f.Update(player);
  EXPECT_TRUE(f.events.empty());
  EXPECT_EQ(f.tracker.fights[0].phase, 2u);
}

TEST(BossTracker, TheFightLastsToTwiceTheRadiusAndGivesBackTheBossesNumbers) {
  TrackerFixture f;
  Creature& boss = f.AddBoss({0, 65, 0}, 0.5f);
  const float damage = boss.stats.damage, armor = boss.stats.armor;
  Vector3 centre;
  ASSERT_TRUE(f.cs.CenterOf(boss.id, centre));
  const Vector3 near{centre.x + 5.0f, centre.y, centre.z};
  f.Update(near);
  ASSERT_EQ(f.events.size(), 1u);
  // The start of the fight takes an update of its own; the phase already due at half health comes
  // with the next.
  f.Update(near);
  ASSERT_EQ(f.events.size(), 1u) << "the first phase at half health";
  EXPECT_FLOAT_EQ(f.Boss().stats.damage, 1.5f * damage);

  const Vector3 away{centre.x + 38.0f, centre.y, centre.z};  // 1.9 x the radius
  // 38 blocks lies beyond half the radius (10) but inside twice the radius (40), so the fight
  // lasts while the time spent far away adds up: 595 updates are 9.9 s, and ten more pass 10 s.
  for (int i = 0; i < 595; ++i) f.Update(away);
  ASSERT_EQ(f.tracker.fights.size(), 1u);
  EXPECT_EQ(f.tracker.fights[0].far, 0);
  for (int i = 0; i < 10; ++i) f.Update(away);
  EXPECT_EQ(f.tracker.fights[0].far, 1) << "more than 10 s beyond half the radius";
  EXPECT_FLOAT_EQ(f.tracker.fights[0].distance, 38.0f);

  f.Update({centre.x + 42.0f, centre.y, centre.z});  // 2.1 x the radius
  EXPECT_TRUE(f.tracker.fights.empty());
  EXPECT_FLOAT_EQ(f.Boss().stats.damage, damage);
  EXPECT_FLOAT_EQ(f.Boss().stats.armor, armor);
  EXPECT_FLOAT_EQ(f.Boss().stats.speedFactor, 1.0f);

  // Met again, the boss's phases start from its own numbers, not the last
  // fight's.
  for (int round = 0; round < 3; ++round) {
    f.Update(near);
    f.Update(near);
    ASSERT_EQ(f.tracker.fights.size(), 1u);
    EXPECT_FLOAT_EQ(f.tracker.fights[0].baseDamage, damage);
    EXPECT_FLOAT_EQ(f.Boss().stats.damage, 1.5f * damage);
    f.Update({centre.x + 45.0f, centre.y, centre.z});
    EXPECT_FLOAT_EQ(f.Boss().stats.damage, damage);
  }
}

TEST(BossTracker, DeadBossesEndTheirFightsAndPlainCreaturesStartNone) {
  TrackerFixture f;
  f.types[0].bossPhases.clear();  // a boss without phases only tracks distance
  f.AddBoss({0, 65, 0}, 0.1f);
  Creature& imp = f.cs.creatures[f.cs.AppendCreature()];
  imp.typeIndex = 1;
  imp.active = 1;
  imp.id = static_cast<int32_t>(f.cs.nextId++);
  imp.body.position = {2, 65, 0};
  imp.stats = ScaleCreatureStats(1, 0, f.cs.Rules(), 10, 0, 1, 0);
  f.Update({3, 66, 0});
  ASSERT_EQ(f.events.size(), 1u);
  EXPECT_EQ(f.tracker.fights[0].phase, 0u);
  // The boss stays active here; zero health alone ends the fight, and it ends without an event.
  f.Boss().stats.health = 0.0f;
  f.Update({3, 66, 0});
  EXPECT_TRUE(f.tracker.fights.empty());
  EXPECT_TRUE(f.events.empty());
}

}  // namespace
