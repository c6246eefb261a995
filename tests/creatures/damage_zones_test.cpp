// Blasts and lingering spell areas on creatures: the fall-off of a blast,
// poison that the strongest cloud sets, a bloom that heals the hero, a
// vortex that drains, chilling area hits, and the numbers that a burst of
// small hits sums into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"
#include "creatures/damage_zones.h"
#include "creatures/hit_context.h"

namespace {

using namespace game;

// Checks area damage on boars placed by their body centre. The fixture owns the types, rules,
// random state and lists that the hit sources and each zone pass point to. A test builds a hit
// context from the sources, runs blasts, zones or poison ticks against the system, then reads the
// health lost, the pending numbers or the healing returned. Zones act one step of 1/60 s at a
// time, and poison is set by a zone first and dealt afterwards by its own tick.
constexpr uint8_t kThornRing = 14;
constexpr uint8_t kBloom = 8;
constexpr uint8_t kShadowVortex = 10;
constexpr uint8_t kFireball = 1;

// The few spells these tests use, written out apart from the effects' table.
DamageKind KindOf(uint8_t spell) {
  switch (spell) {
    case kThornRing:
    case kBloom:
      return DamageKind::Poison;
    case kShadowVortex:
      return DamageKind::Shadow;
    default:
      return DamageKind::Fire;
  }
}

struct DamageZonesFixture {
  std::vector<CreatureType> types;
  CombatRules rules;
  CreatureSystem cs;
  uint32_t random = 12345;
  std::vector<KillRecord> kills;
  HitSources sources;
  std::array<float, 32> spellDamage{};
  std::vector<uint32_t> poisoned;
  std::vector<PendingDamageNumber> pending;

  DamageZonesFixture() {
    CreatureType boar;
    boar.id = "boar";
    boar.width = 0.8f;
    boar.height = 1.0f;
    types.push_back(boar);
    cs.types = &types;
    cs.rules = &rules;
    cs.creatures.reserve(8);
    // The sources hold addresses of members, so a fixture must stay where it was built; a test can
    // still set its rules before it makes a context.
    sources.creatures = &cs;
    sources.types = &types;
    sources.rules = &rules;
    sources.random = &random;
    sources.kills = &kills;
  }
  // A boar whose body centre is at `centre`.
  int32_t Add(Vector3 centre, float health = 1000.0f) {
    Creature& c = cs.creatures[cs.AppendCreature()];
    c.typeIndex = 0;
    c.active = 1;
    c.id = static_cast<int32_t>(cs.nextId++);
    // The position is at the feet; half the height of 1 puts the centre where it was asked for.
    c.body.position = Vector3{centre.x, centre.y - 0.5f, centre.z};
    c.stats = ScaleCreatureStats(1, 0, rules, health, 0, 5, 0);
    return c.id;
  }
  float Lost(int32_t id) {
    CombatStats* s = cs.CombatStatsOf(id);
    return s->maxHealth - s->health;
  }
  // The default hero stands far from the zones near the origin, so no bloom heals by accident.
  ZonePass Pass(Vector3 heroCentre = Vector3{100, 100, 100}) {
    ZonePass p;
    p.spellDamage = &spellDamage;
    p.damageKindOf = &KindOf;
    p.level = 1;
    p.heroCentre = heroCentre;
    p.heroMaxHealth = 200.0f;
    p.poisoned = &poisoned;
    p.numbers = &pending;
    return p;
  }
};

TEST(DamageZones, ABlastHurtsMostAtItsMiddleAndHalfWhereOnlyABodyReachesIn) {
  DamageZonesFixture f;
  const Vector3 p{0.0f, 70.0f, 0.0f};
  const int32_t middle = f.Add(p);
  const int32_t two = f.Add(Vector3{2.0f, 70.0f, 0.0f});
  const int32_t edge = f.Add(Vector3{0.0f, 70.0f, 4.3f});  // its side reaches to 3.9
  const int32_t out = f.Add(Vector3{0.0f, 70.0f, 5.0f});
  HitContext c = MakeHitContext(f.sources, false);
  DamageInSphere(c, f.cs, p, 1, 4.0f, 20.0f);
  EXPECT_FLOAT_EQ(f.Lost(middle), 20.0f);
  // The damage falls from full at the centre to half at the radius: at distance 2 of 4, 20 x (1 -
  // 0.5 x 2 / 4) = 15. The third boar's centre lies outside at 4.3 but its box reaches in, so it
  // gets the half, 10. The fourth's side is at 4.6 and is missed.
  EXPECT_FLOAT_EQ(f.Lost(two), 15.0f);
  EXPECT_FLOAT_EQ(f.Lost(edge), 10.0f);
  EXPECT_FLOAT_EQ(f.Lost(out), 0.0f);
  // Radius 0 or damage 0: nobody.
  DamageInSphere(c, f.cs, p, 1, 0.0f, 20.0f);
  DamageCreaturesInRadius(c, f.cs, p, 1, DamageKind::Fire, 4.0f, 0.0f);
  EXPECT_FLOAT_EQ(f.Lost(middle), 20.0f);
}

TEST(DamageZones, PendingNumbersSumABurstAndShowAKillAtTheNextStep) {
  std::vector<PendingDamageNumber> list;
  std::vector<DamageNumber> shown;
  const Vector3 at{1, 2, 3};
  for (int i = 0; i < 10; ++i) AccumulateDamageNumber(list, 7, DamageKind::Fire, at, HitResult{3.0f, false});
  AccumulateDamageNumber(list, 7, DamageKind::Ice, at, HitResult{4.0f, false});
  AccumulateDamageNumber(list, 7, DamageKind::Ice, at, HitResult{0.0f, false});  // nothing dealt
  // One entry for each target and kind: ten fire hits sum to 30, and ice stays at 4, as a hit of 0
  // adds nothing.
  ASSERT_EQ(list.size(), 2u);
  // 17 steps make 0.283 s; the 18th reaches 0.3.
  for (int i = 0; i < 17; ++i) AgeDamageNumbers(list, shown, 1.0f / 60.0f);
  EXPECT_TRUE(shown.empty());
  AccumulateDamageNumber(list, 9, DamageKind::Fire, at, HitResult{5.0f, false});
  // A kill does not wait for the 0.3 s: the entry shows at the very next step, with both hits
  // summed, 5 + 6 = 11, at the place of the last one.
  AccumulateDamageNumber(list, 9, DamageKind::Fire, Vector3{4, 5, 6}, HitResult{6.0f, true});
  AgeDamageNumbers(list, shown, 1.0f / 60.0f);
  ASSERT_EQ(shown.size(), 3u);
  float fire = 0, ice = 0, kill = 0;
  for (const DamageNumber& n : shown) {
    if (n.killed) {
      kill = n.amount;
      EXPECT_EQ(n.position.x, 4.0f);
    } else if (n.kind == static_cast<uint8_t>(DamageKind::Ice)) {
      ice = n.amount;
    } else {
      fire = n.amount;
    }
  }
  EXPECT_FLOAT_EQ(fire, 30.0f);
  EXPECT_FLOAT_EQ(ice, 4.0f);
  EXPECT_FLOAT_EQ(kill, 11.0f);
  EXPECT_TRUE(list.empty());
}

TEST(DamageZones, TheStrongestThornRingSetsThePoisonAndAWeakerOneOnlyRestartsIt) {
  DamageZonesFixture f;
  const int32_t boar = f.Add(Vector3{1.0f, 70.5f, 0.0f});
  f.spellDamage[kThornRing] = 10.0f;
  HitContext c = MakeHitContext(f.sources, false);
  DamageZone ring{kThornRing, Vector3{0.0f, 70.0f, 0.0f}, 3.0f, 2.0f, 0, 0.5f, 0};
  EXPECT_EQ(UpdateDamageZones(c, f.cs, {ring}, f.Pass()), 0.0f);
  CombatStats* s = f.cs.CombatStatsOf(boar);
  EXPECT_FLOAT_EQ(s->poisonDps, 5.0f);
  EXPECT_FLOAT_EQ(s->poisonLeft, f.rules.poisonSeconds);
  EXPECT_EQ(f.Lost(boar), 0.0f);  // the cloud itself deals nothing
  ASSERT_EQ(f.poisoned.size(), 1u);
  for (int i = 0; i < 30; ++i) TickPoison(c, f.cs, f.poisoned, &f.pending);
  // 30 steps are half a second, so 10 spell damage x strength 0.5 = 5 per second deals 2.5.
  EXPECT_NEAR(f.Lost(boar), 2.5f, 0.01f);
  ring.strength = 0.2f;  // 2 per second: weaker
  UpdateDamageZones(c, f.cs, {ring}, f.Pass());
  // The rate stays at the stronger cloud's while the time starts afresh. A creature already in the
  // list is not added twice, or it would be ticked twice in a step.
  EXPECT_FLOAT_EQ(s->poisonDps, 5.0f);
  EXPECT_FLOAT_EQ(s->poisonLeft, f.rules.poisonSeconds);
  EXPECT_EQ(f.poisoned.size(), 1u);
  // It runs out after its seconds and leaves the list.
  for (int i = 0; i < 60 * 5; ++i) TickPoison(c, f.cs, f.poisoned, &f.pending);
  EXPECT_TRUE(f.poisoned.empty());
  EXPECT_EQ(s->poisonDps, 0.0f);
  EXPECT_NEAR(f.Lost(boar), 2.5f + 5.0f * f.rules.poisonSeconds, 0.02f);
}

TEST(DamageZones, ABloomHealsTheHeroStandingInItEvenWithoutSpellDamage) {
  DamageZonesFixture f;
  HitContext c = MakeHitContext(f.sources, false);
  const DamageZone bloom{kBloom, Vector3{0.0f, 70.0f, 0.0f}, 3.0f, 2.0f, 0, 0.5f, 0};
  const float heal = UpdateDamageZones(c, f.cs, {bloom}, f.Pass(Vector3{1.0f, 70.9f, 1.0f}));
  // One step's share of the hero's full health, times the rule and the strength. The spell damage
  // is left at 0 here, so a bloom without damage may not be skipped before its healing.
  EXPECT_FLOAT_EQ(heal, 200.0f * f.rules.bloomHeal * 0.5f / 60.0f);
  EXPECT_EQ(UpdateDamageZones(c, f.cs, {bloom}, f.Pass(Vector3{1.0f, 68.5f, 1.0f})), 0.0f);  // 1.5 below
  EXPECT_EQ(UpdateDamageZones(c, f.cs, {bloom}, f.Pass(Vector3{3.5f, 70.9f, 0.0f})), 0.0f);  // outside
}

TEST(DamageZones, AShadowVortexDrainsLifeForTheHero) {
  DamageZonesFixture f;
  f.rules.lifesteal = 0.25f;
  const int32_t boar = f.Add(Vector3{0.5f, 70.5f, 0.0f});
  f.spellDamage[kShadowVortex] = 720.0f;  // 12 a step at strength 1
  HitContext c = MakeHitContext(f.sources, false);
  const DamageZone vortex{kShadowVortex, Vector3{0.0f, 70.0f, 0.0f}, 3.0f, 4.0f, 0, 1.0f, 0};
  // 720 / 60 = 12 dealt in the step, and a lifesteal of 0.25 returns 3.
  EXPECT_FLOAT_EQ(UpdateDamageZones(c, f.cs, {vortex}, f.Pass()), 3.0f);
  EXPECT_FLOAT_EQ(f.Lost(boar), 12.0f);
  ASSERT_EQ(f.pending.size(), 1u);
  EXPECT_FLOAT_EQ(f.pending[0].amount, 12.0f);
  EXPECT_EQ(f.pending[0].kind, static_cast<uint8_t>(DamageKind::Shadow));
  EXPECT_FLOAT_EQ(f.pending[0].position.y, 70.5f);  // the body's centre
}

TEST(DamageZones, AZoneWithATargetHitsItWhereverItStands) {
  DamageZonesFixture f;
  const int32_t near = f.Add(Vector3{0.5f, 70.5f, 0.0f});
  const int32_t far = f.Add(Vector3{40.0f, 70.5f, 0.0f});
  f.spellDamage[kFireball] = 60.0f;
  HitContext c = MakeHitContext(f.sources, false);
  // The last field names the target. It is hit at x = 40 though the radius is 2, and the boar
  // inside the circle is left alone; 60 / 60 = 1 per step.
  const DamageZone aimed{kFireball, Vector3{0.0f, 70.0f, 0.0f}, 2.0f, 3.0f, 0, 1.0f, static_cast<uint32_t>(far)};
  UpdateDamageZones(c, f.cs, {aimed}, f.Pass());
  EXPECT_FLOAT_EQ(f.Lost(far), 1.0f);
  EXPECT_FLOAT_EQ(f.Lost(near), 0.0f);
  // Kinds of 32 and above deal nothing.
  const DamageZone odd{40, Vector3{0.0f, 70.0f, 0.0f}, 2.0f, 3.0f, 0, 1.0f, 0};
  UpdateDamageZones(c, f.cs, {odd}, f.Pass());
  EXPECT_FLOAT_EQ(f.Lost(near), 0.0f);
}

TEST(DamageZones, TheThirdChillingAreaHitFreezesAndTheKilledAreNotChilled) {
  DamageZonesFixture f;
  f.rules.chillsToFreeze = 3;
  const int32_t sturdy = f.Add(Vector3{0.0f, 70.5f, 0.0f});
  const int32_t frail = f.Add(Vector3{1.0f, 70.5f, 0.0f}, 1.0f);
  std::vector<uint32_t> reported;
  HitContext c = MakeHitContext(f.sources, false);
  c.status = [&](uint32_t id, StatusKind kind, float, float) {
    EXPECT_EQ(static_cast<int>(kind), 1);
    reported.push_back(id);
  };
  for (int i = 0; i < 3; ++i)
    HitCreaturesInArea(c, f.cs, Vector3{0.0f, 70.5f, 0.0f}, 1, DamageKind::Ice, true, 3.0f, 2.0f);
  const CombatStats* s = f.cs.CombatStatsOf(sturdy);
  // Freezing spends the chills, so the count is back at 0 after the third hit.
  EXPECT_EQ(s->chillCount, 0);
  EXPECT_FLOAT_EQ(s->frozenSeconds, f.rules.freezeSeconds);
  const CombatStats* dead = f.cs.CombatStatsOf(frail);
  if (dead != nullptr) {
    EXPECT_EQ(dead->chillCount, 0);
  }
  // The survivor is reported on every hit; the killed one is never chilled.
  EXPECT_EQ(std::count(reported.begin(), reported.end(), static_cast<uint32_t>(sturdy)), 3);
}

}  // namespace
