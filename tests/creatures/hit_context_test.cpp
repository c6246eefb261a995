// The fresh context a blow on creatures is made with: what it points at,
// what only the hero's own attacks get, the Crimson Moon's doubled loot and
// a guest's reports, then one kill through it from the swing to the drop.
#include <gtest/gtest.h>

#include "creatures/creature_system.h"
#include "creatures/hit_context.h"

namespace {

using namespace game;

// Builds a one-creature-type session by hand and checks the hit contexts MakeHitContext makes from
// it. The fixture's HitSources points at its own lists and callbacks, so whatever a blow leaves
// behind can be read back from the fixture afterwards. Those pointers and the lambdas' captured
// this tie the sources to one object, so a fixture must not be copied or moved once built. A test
// changes the sources first and makes the context second, then either inspects it or passes it to
// HitCreature with an id from Add.
struct HitContextFixture {
  std::vector<CreatureType> types;
  CombatRules rules;
  CreatureSystem cs;
  uint32_t random = 12345;
  std::vector<KillRecord> kills;
  std::vector<DamageNumber> numbers;
  std::vector<uint32_t> marked;
  std::vector<HitEffect> weaponEffects{HitEffect{}};
  HitSources sources;
  std::vector<uint16_t> dropped;

  HitContextFixture() {
    CreatureType boar;
    boar.id = "boar";
    boar.width = 0.8f;
    boar.height = 1.0f;
    boar.loot.push_back({7, 2, 2, 1.0f});
    types.push_back(boar);
    cs.types = &types;
    cs.rules = &rules;
    cs.creatures.reserve(8);
    sources.creatures = &cs;
    sources.types = &types;
    sources.rules = &rules;
    sources.random = &random;
    sources.kills = &kills;
    sources.damageNumbers = &numbers;
    sources.markedTargets = &marked;
    sources.hero = [this] {
      HeroHitValues v;
      v.critChance = 0.25f;
      v.critBonus = 0.5f;
      v.position = Vector3{10.0f, 64.0f, -3.0f};
      v.height = 1.8f;
      v.weaponEffects = &weaponEffects;
      return v;
    };
    sources.dropItem = [this](Vector3, uint16_t item, uint16_t count) {
      for (uint16_t i = 0; i < count; ++i) dropped.push_back(item);
    };
  }
  int32_t Add(Vector3 p, float health) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = 0;
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    c.body.position = p;
    c.body.position = p;
    c.stats = ScaleCreatureStats(1, 0, rules, health, 0, 5, 0);
    return c.id;
  }
};

TEST(HitContext, AFreshContextPointsAtTheSessionAndStartsEmpty) {
  HitContextFixture f;
  // The same sources serve both kinds of striker; only the three fields compared through the hero
  // flag may differ.
  for (const bool hero : {true, false}) {
    const HitContext c = MakeHitContext(f.sources, hero);
    EXPECT_EQ(c.creatures, &f.cs);
    EXPECT_EQ(c.types, &f.types);
    EXPECT_EQ(c.rules, &f.rules);
    EXPECT_EQ(c.random, &f.random);
    EXPECT_EQ(c.kills, &f.kills);
    EXPECT_TRUE(static_cast<bool>(c.drop));
    EXPECT_EQ(c.lastTarget, kNoTarget);
    EXPECT_EQ(c.critCount, 0);
    EXPECT_EQ(c.lifeStealGathered, 0.0f);
    EXPECT_EQ(c.thornsGathered, 0.0f);
    EXPECT_EQ(c.extraPierce, 0.0f);
    EXPECT_EQ(c.zone, 0);
    EXPECT_FLOAT_EQ(c.critChance, 0.25f);
    EXPECT_FLOAT_EQ(c.critBonus, 0.5f);
    EXPECT_EQ(c.useSourcePoint, 1);
    EXPECT_FLOAT_EQ(c.sourcePoint.x, 10.0f);
    // Half the hero's height above the feet: 64 + 0.5 * 1.8 = 64.9.
    EXPECT_FLOAT_EQ(c.sourcePoint.y, 64.9f);
    EXPECT_FLOAT_EQ(c.sourcePoint.z, -3.0f);
    // Only the hero's own blows float numbers and carry the weapon's effects.
    EXPECT_EQ(c.damageNumbers, hero ? &f.numbers : nullptr);
    EXPECT_EQ(c.attackerEffects, hero ? &f.weaponEffects : nullptr);
    EXPECT_EQ(c.markedTargets, hero ? &f.marked : nullptr);
    // The fixture sets no moon, guest or report callbacks, so these three optional hooks must stay
    // empty.
    EXPECT_FALSE(static_cast<bool>(c.lootChanceFactor));
    EXPECT_FALSE(static_cast<bool>(c.remoteHit));
    EXPECT_FALSE(static_cast<bool>(c.status));
  }
}

TEST(HitContext, TheCrimsonMoonDoublesOnlyItsListedLoot) {
  struct Case {
    bool moonUp;
    std::vector<uint16_t> list;
    bool installed;
  };
  // The factor needs both conditions: the moon up and a list with something in it. The last case
  // has the moon up over an empty list and must install nothing.
  const Case cases[] = {{true, {7, 9}, true}, {false, {7, 9}, false}, {true, {}, false}};
  for (const Case& k : cases) {
    HitContextFixture f;
    f.sources.crimsonMoonUp = [&k] { return k.moonUp; };
    f.sources.crimsonDoubleLoot = k.list;
    const HitContext c = MakeHitContext(f.sources, false);
    ASSERT_EQ(static_cast<bool>(c.lootChanceFactor), k.installed);
    // Calling an empty std::function throws, so the factors are read only where one was installed.
    if (!k.installed) continue;
    EXPECT_EQ(c.lootChanceFactor(7), 2.0f);
    EXPECT_EQ(c.lootChanceFactor(9), 2.0f);
    EXPECT_EQ(c.lootChanceFactor(8), 1.0f);
  }
}

TEST(HitContext, AGuestReportsItsHitsInsteadOfDealingThem) {
  HitContextFixture f;
  bool guest = false;
  int reported = 0;
  // Captured by reference, so flipping the local variable changes what the next context sees
  // without touching the sources.
  f.sources.lanGuest = [&guest] { return guest; };
  f.sources.reportHit = [&reported](uint32_t, float, int32_t, DamageKind, float, Vector3, bool) { ++reported; };
  f.sources.reportStatus = [](uint32_t, StatusKind, float, float) {};
  const int32_t id = f.Add(Vector3{0, 64, 0}, 30.0f);
  {
    // Both report callbacks are already set here, yet the context must leave its hooks empty while
    // lanGuest answers false.
    HitContext host = MakeHitContext(f.sources, true);
    EXPECT_FALSE(static_cast<bool>(host.remoteHit));
    EXPECT_FALSE(static_cast<bool>(host.status));
  }
  guest = true;
  HitContext c = MakeHitContext(f.sources, true);
  ASSERT_TRUE(static_cast<bool>(c.remoteHit));
  ASSERT_TRUE(static_cast<bool>(c.status));
  c.critChance = 0.0f;
  HitCreature(c, static_cast<uint32_t>(id), 10.0f, 1, DamageKind::Physical, Vector3{});
  EXPECT_EQ(reported, 1);
  // The blow of 10 would have left 20 of the 30 health had it been dealt here.
  EXPECT_FLOAT_EQ(f.cs.CombatStatsOf(id)->health, 30.0f);  // the host owns the health
}

TEST(HitContext, AKillThroughAFreshContextLeavesItsRecordNumberAndLoot) {
  HitContextFixture f;
  const int32_t id = f.Add(Vector3{2, 64, 5}, 8.0f);
  HitContext c = MakeHitContext(f.sources, true);
  // The hero's crit chance of 0.25 would leave the outcome to the random state, so it is switched
  // off.
  c.critChance = 0.0f;
  const HitResult r = HitCreature(c, static_cast<uint32_t>(id), 50.0f, 1, DamageKind::Physical, Vector3{});
  EXPECT_TRUE(r.killed);
  EXPECT_EQ(c.lastTarget, static_cast<uint32_t>(id));
  ASSERT_EQ(f.kills.size(), 1u);
  EXPECT_EQ(f.kills[0].target, static_cast<uint32_t>(id));
  EXPECT_EQ(f.kills[0].typeIndex, 0u);
  // The middle of the boar's body: feet at 64 plus half its height of 1.
  EXPECT_FLOAT_EQ(f.kills[0].centre.y, 64.5f);
  ASSERT_EQ(f.numbers.size(), 1u);
  EXPECT_EQ(f.numbers[0].killed, 1);
  EXPECT_FLOAT_EQ(f.numbers[0].lifetime, 1.1f);
  // dropItem records an item once per piece, so the boar's fixed stack of two shows up as two
  // sevens.
  EXPECT_EQ(f.dropped, (std::vector<uint16_t>{7, 7}));
  // A second context for another striker starts over.
  const HitContext next = MakeHitContext(f.sources, false);
  EXPECT_EQ(next.lastTarget, kNoTarget);
  EXPECT_EQ(next.critCount, 0);
}

}  // namespace
