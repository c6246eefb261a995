/*
 * Checks HitCreature, which takes one blow from refusal and crit through bonuses, armour, effects
 * and thorns to the kill, its record and its loot. Each test builds a Fight, adjusts the target,
 * the attacker's effects or the context, strikes with Fight::Hit and then reads what the fight
 * recorded. The random state is shared by the steps of a blow, so the tests count draws as well as
 * results: one draw more or less would change every later roll. A fight draws nothing until
 * UseRandom has been called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "hit_fixture.h"

namespace game {
namespace {

using hitfix::After;
using hitfix::Effect;
using hitfix::FindState;
using T = EffectTrigger;
using K = EffectKind;

constexpr uint32_t kUnitId = 0x80000001u;  // horde unit at index 1

// One call of the status callback. What a and b hold depends on the kind: a stun sends its seconds
// and 0, a slow sends its seconds and its factor.
struct Status {
  uint32_t target;
  StatusKind kind;
  float a, b;
};

// The arguments of one remoteHit call, without the position, which the recording lambda drops.
struct RemoteCall {
  uint32_t target;
  float amount;
  int32_t level;
  DamageKind kind;
  float pierce;
  bool zone;
};

// One fight: a world with two creature types, one creature (id 1) and one
// horde unit, and a context that records everything it is told.
struct Fight {
  hitfix::World world;
  std::vector<CreatureType> types;
  CombatRules rules;
  std::vector<HitEffect> effects;
  std::vector<DamageNumber> numbers;
  std::vector<KillRecord> kills;
  std::vector<uint32_t> marked;
  std::vector<Status> statuses;
  std::vector<std::string> calls;
  uint32_t state = 0;
  HitContext ctx;

  explicit Fight(float health = 100.0f) {
    CreatureType skeleton;
    skeleton.id = "skeleton";
    skeleton.tags = {"undead"};
    // A chance of 1 makes this drop certain even without a random state, so a killed skeleton
    // leaves a "drop" in calls unless a test replaces the callback or the table.
    skeleton.loot = {{11, 1, 1, 1.0f}};
    CreatureType wolf;
    wolf.id = "wolf";
    wolf.style = 1;
    types = {skeleton, wolf};
    world.creatures.push_back(hitfix::MakeCreature(1, health, 0));
    // A removed unit fills index 0. That puts the live unit at index 1, where the low bits of
    // kUnitId point, and gives the tests an empty slot to aim at.
    hitfix::Unit filler;
    filler.id = -5;
    filler.removed = true;
    world.units.push_back(filler);
    hitfix::Unit unit;
    unit.id = static_cast<int32_t>(kUnitId);
    unit.position = {0, 60, 0};
    unit.stats = hitfix::Stats(1, health);
    unit.type = 1;
    world.units.push_back(unit);

    // The context points at members of this same object and the lambdas hold its this pointer. A
    // copied or moved Fight would still report to the old one, so build it in place and leave it
    // there.
    ctx.creatures = &world;
    ctx.types = &types;
    ctx.rules = &rules;
    ctx.damageNumbers = &numbers;
    ctx.kills = &kills;
    ctx.markedTargets = &marked;
    ctx.status = [this](uint32_t t, StatusKind k, float a, float b) { statuses.push_back({t, k, a, b}); };
    ctx.damageDealt = [this](uint32_t, float, Vector3) { calls.push_back("dealt"); };
    ctx.drop = [this](Vector3, uint16_t, uint16_t) { calls.push_back("drop"); };
  }
  CombatStats& Target() { return world.creatures[0].stats; }
  void UseRandom(uint32_t seed) {
    state = seed;
    ctx.random = &state;
  }
  HitResult Hit(float amount, DamageKind kind = DamageKind::Physical, uint32_t target = 1, int32_t level = 1) {
    // The hit point is fixed. Knock-back directions and the height of the damage number are worked
    // out from it, so moving it changes the expected values in those tests.
    return HitCreature(ctx, target, amount, level, kind, Vector3{0, 64, 20});
  }
};

TEST(HitCreatureTest, RefusedHitsChangeNothingAndDrawNothing) {
  struct Case {
    const char* what;
    float amount;
    float health;
    uint32_t target;
    bool hasEffects;
  };
  // The last two rows carry the horde bit. 0x80000000 points at the removed filler in slot 0;
  // 0x80010001 has the low bits of the live unit at index 1 but a different full id, so matching
  // the index alone is not enough.
  const Case cases[] = {
      {"NaN", NAN, 100, 1, true},
      {"infinity", INFINITY, 100, 1, true},
      {"minus infinity", -INFINITY, 100, 1, true},
      {"zero", 0, 100, 1, true},
      {"negative", -5, 100, 1, true},
      {"dead target", 10, 0, 1, true},
      {"unknown creature", 10, 100, 99, true},
      {"removed horde slot", 10, 100, 0x80000000u, true},
      {"horde id from another unit", 10, 100, 0x80010001u, true},
  };
  for (const Case& c : cases) {
    Fight f;
    f.Target().health = c.health;
    f.Target().sinceDamage = 7;
    // This effect and the crit chance below would both draw on an accepted hit. Without them an
    // unchanged state would prove nothing.
    f.effects = {Effect(T::Hit, K::Knockback, 0.5f, 3)};
    f.ctx.attackerEffects = &f.effects;
    f.ctx.critChance = 0.5f;
    f.UseRandom(1234);
    const CombatStats before = f.Target();
    const HitResult r = f.Hit(c.amount, DamageKind::Physical, c.target);
    EXPECT_EQ(r.dealt, 0.0f) << c.what;
    EXPECT_FALSE(r.killed) << c.what;
    EXPECT_EQ(f.state, 1234u) << c.what;
    EXPECT_EQ(f.Target().health, before.health) << c.what;
    // The 7 set above would become 0 on a hit that counts, so it shows that a refused blow does
    // not restart the wait since the last damage.
    EXPECT_EQ(f.Target().sinceDamage, 7.0f) << c.what;
    EXPECT_TRUE(f.numbers.empty() && f.kills.empty() && f.calls.empty() && f.world.reactions.empty()) << c.what;
    EXPECT_EQ(f.ctx.lastTarget, kNoTarget) << c.what;
  }
}

TEST(HitCreatureTest, InvulnerableTargetTakesNothingButTheCritIsStillRolled) {
  Fight f;
  f.Target().invulnerable = 0.5f;
  f.Target().sinceDamage = 7;
  f.ctx.critChance = 0.5f;
  f.UseRandom(99);
  const HitResult r = f.Hit(10);
  EXPECT_EQ(r.dealt, 0.0f);
  EXPECT_EQ(f.Target().health, 100.0f);
  EXPECT_EQ(f.Target().sinceDamage, 7.0f);
  // The crit is rolled before invulnerability stops the blow. Turning the two steps round would
  // leave the state at 99 and shift the rolls that follow. critCount stays 0 whatever the draw
  // gave.
  EXPECT_EQ(f.state, After(99, 1));
  EXPECT_TRUE(f.numbers.empty() && f.calls.empty() && f.world.reactions.empty());
  EXPECT_EQ(f.ctx.critCount, 0);
}

TEST(HitCreatureTest, CritChanceIsCappedAndOneDrawIsAlwaysMade) {
  // The cap on the crit chance is 0.75. A draw from 0.75 up to 0.9 lies under the chance asked
  // for, 0.9, but over the cap, so it tells a capped chance from an uncapped one.
  const uint32_t under = FindState([](float r) { return r < 0.75f; });
  const uint32_t between = FindState([](float r) { return r >= 0.75f && r < 0.9f; });
  struct Case {
    const char* what;
    bool random;
    uint32_t seed;
    float chance, bonus;
    float wantDealt;
    int wantDraws;
  };
  // A crit multiplies by 1.5 plus the bonus: 10 x (1.5 + 0.25) = 17.5, and 15 when the bonus
  // counts as 0. The two odd chances differ in their draws: infinity uses one up without a crit,
  // NaN uses none.
  const Case cases[] = {
      {"draw under the cap crits", true, under, 0.9f, 0.25f, 17.5f, 1},
      {"draw above the cap does not", true, between, 0.9f, 0.25f, 10, 1},
      {"no random state never crits", false, under, 0.9f, 0, 10, 0},
      {"negative bonus counts as 0", true, under, 0.9f, -3, 15, 1},
      {"infinite bonus counts as 0", true, under, 0.9f, INFINITY, 15, 1},
      {"infinite chance draws, never crits", true, under, INFINITY, 0, 10, 1},
      {"NaN chance neither draws nor crits", true, under, NAN, 0, 10, 0},
      {"zero chance draws nothing", true, under, 0, 0, 10, 0},
  };
  for (const Case& c : cases) {
    Fight f;
    if (c.random) f.UseRandom(c.seed);
    f.ctx.critChance = c.chance;
    f.ctx.critBonus = c.bonus;
    const HitResult r = f.Hit(10);
    EXPECT_FLOAT_EQ(r.dealt, c.wantDealt) << c.what;
    if (c.random) {
      EXPECT_EQ(f.state, After(c.seed, c.wantDraws)) << c.what;
    }
    // A blow without a crit deals exactly 10 here, so more than 10 can only come from a crit.
    const bool crit = c.wantDealt > 10;
    EXPECT_EQ(f.ctx.critCount, crit ? 1 : 0) << c.what;
    ASSERT_EQ(f.numbers.size(), 1u);
    EXPECT_EQ(f.numbers[0].crit, crit ? 1 : 0) << c.what;
  }
}

TEST(HitCreatureTest, BonusesAgainstTagsAndArmourPierce) {
  struct Case {
    const char* what;
    std::vector<HitEffect> effects;
    uint32_t target;
    float armor;
    float extraPierce;
    float want;
  };
  const HitEffect undead = Effect(T::Hit, K::BonusVs, 1, 0.5f, 0, "undead");
  const HitEffect beast = Effect(T::Hit, K::BonusVs, 0.01f, 0.5f, 0, "beast");
  // Bonuses add up before they multiply: 10 x (1 + 0.5 + 0.5) = 20, not 22.5. Armour lets through
  // K / (K + armour), so 100 / 200 halves the 10. Pierce lowers the armour first: the capped 1
  // with an extra -0.5 leaves 0.5, thus armour 50 and 10 x 100 / 150, about 6.67. The wolf has no
  // tags in Fight, only style 1, and still counts as a beast. No random state is set, so an entry
  // with chance 0.01 can only count because its chance is not rolled.
  const Case cases[] = {
      {"undead bonus on a skeleton", {undead}, 1, 0, 0, 15},
      {"two of them", {undead, undead}, 1, 0, 0, 20},
      {"a wolf is a beast, whatever the chance", {beast}, kUnitId, 0, 0, 15},
      {"a skeleton is not a beast", {beast}, 1, 0, 0, 10},
      {"crit-triggered bonus does not count", {Effect(T::Crit, K::BonusVs, 1, 0.5f, 0, "undead")}, 1, 0, 0, 10},
      // armour 100 at attacker level 1: K = 100
      {"no pierce", {}, 1, 100, 0, 5},
      {"pierce 0.6 + 0.7 is capped at 1",
       {Effect(T::Hit, K::ArmorPierce, 1, 0.6f), Effect(T::Hit, K::ArmorPierce, 1, 0.7f)},
       1,
       100,
       0,
       10},
      {"extra pierce goes on top of the cap",
       {Effect(T::Hit, K::ArmorPierce, 1, 0.6f), Effect(T::Hit, K::ArmorPierce, 1, 0.7f)},
       1,
       100,
       -0.5f,
       10.0f * 100 / 150},
      {"extra pierce alone", {}, 1, 100, 0.5f, 10.0f * 100 / 150},
      {"pierce of a chance entry always counts", {Effect(T::Hit, K::ArmorPierce, 0.01f, 1)}, 1, 100, 0, 10},
  };
  for (const Case& c : cases) {
    Fight f;
    f.effects = c.effects;
    f.ctx.attackerEffects = &f.effects;
    f.ctx.extraPierce = c.extraPierce;
    f.world.creatures[0].stats.armor = c.armor;
    EXPECT_NEAR(f.Hit(10, DamageKind::Physical, c.target).dealt, c.want, 1e-4) << c.what;
  }
}

TEST(HitCreatureTest, TypeOutsideTheListGetsNoBonusThornsOrLoot) {
  Fight f;
  // The list holds two types, so index 7 has no entry. The blow still has to land and kill; only
  // what is read from the type falls away.
  f.world.creatures[0].type = 7;
  f.effects = {Effect(T::Hit, K::BonusVs, 1, 1, 0, "")};
  f.ctx.attackerEffects = &f.effects;
  const HitResult r = f.Hit(200);
  // Dealt damage stops at the health that was left: 200 on 100 health reports 100.
  EXPECT_FLOAT_EQ(r.dealt, 100);
  EXPECT_TRUE(r.killed);
  EXPECT_EQ(f.ctx.thornsGathered, 0.0f);
  EXPECT_EQ(std::count(f.calls.begin(), f.calls.end(), "drop"), 0);
  ASSERT_EQ(f.kills.size(), 1u);
  // The record keeps the raw index, even one outside the list, so whoever reads it has to check
  // the range before looking up the type.
  EXPECT_EQ(f.kills[0].typeIndex, 7u);
}

TEST(HitCreatureTest, TrueDamageShowsTheCallersKind) {
  Fight f;
  f.ctx.trueDamage = 1;
  // Armour 1000 would let only 100 / 1100 of the blow through at attacker level 1, and the fire
  // resistance would cut it further. Dealing the full 10 shows that both are skipped, while the
  // number keeps the Fire kind.
  f.Target().armor = 1000;
  f.Target().resist[kResistFire] = 0.8f;
  const HitResult r = f.Hit(10, DamageKind::Fire);
  EXPECT_FLOAT_EQ(r.dealt, 10);
  ASSERT_EQ(f.numbers.size(), 1u);
  EXPECT_EQ(f.numbers[0].kind, static_cast<uint8_t>(DamageKind::Fire));
  EXPECT_FLOAT_EQ(f.numbers[0].lifetime, 1.1f);
  EXPECT_FLOAT_EQ(f.numbers[0].position.y, 64.5f);
}

TEST(HitCreatureTest, ZoneHitsFlinchOnlyAfterHalfASecond) {
  struct Case {
    const char* what;
    float since;
    float amount;
    bool wantReaction;
    bool wantKilled;
    float wantSince;
  };
  // The limit includes 0.5 itself. Below it a zone hit still takes health but leaves sinceDamage
  // alone, so quick ticks neither replay the flinch nor restart the wait. A kill ignores the
  // limit: 500 on 100 health reacts after 0.2 seconds.
  const Case cases[] = {
      {"soon after: no flinch, regeneration wait kept", 0.2f, 10, false, false, 0.2f},
      {"half a second: flinch", 0.5f, 10, true, false, 0},
      {"a kill always dies", 0.2f, 500, true, true, 0},
  };
  for (const Case& c : cases) {
    Fight f;
    f.ctx.zone = 1;
    f.Target().sinceDamage = c.since;
    const HitResult r = f.Hit(c.amount);
    EXPECT_GT(r.dealt, 0.0f) << c.what;
    EXPECT_EQ(r.killed, c.wantKilled) << c.what;
    EXPECT_FLOAT_EQ(f.Target().sinceDamage, c.wantSince) << c.what;
    ASSERT_EQ(f.world.reactions.size(), c.wantReaction ? 1u : 0u) << c.what;
    if (c.wantReaction) {
      EXPECT_EQ(f.world.reactions[0].killed, c.wantKilled) << c.what;
      EXPECT_FALSE(f.world.reactions[0].push) << c.what;  // zones never shove
    }
  }
  // For contrast, a hit outside a zone reacts and pushes even 0.1 seconds after the last one, and
  // sets the wait back to 0.
  Fight plain;
  plain.Target().sinceDamage = 0.1f;
  plain.Hit(10);
  ASSERT_EQ(plain.world.reactions.size(), 1u);
  EXPECT_TRUE(plain.world.reactions[0].push);
  EXPECT_EQ(plain.Target().sinceDamage, 0.0f);
}

TEST(HitCreatureTest, RemoteHitsLeaveHealthToTheHost) {
  for (bool zone : {false, true}) {
    Fight f(30);
    std::vector<RemoteCall> sent;
    // Setting this callback is what turns the blow into a remote one; the rest of the context is
    // the same as for a local hit.
    f.ctx.remoteHit = [&](uint32_t t, float a, int32_t l, DamageKind k, float p, Vector3, bool z) {
      sent.push_back({t, a, l, k, p, z});
    };
    f.ctx.zone = zone ? 1 : 0;
    f.effects = {Effect(T::Hit, K::BonusVs, 1, 0.5f, 0, "undead"), Effect(T::Hit, K::Stun, 1, 0, 2),
                 Effect(T::Hit, K::ArmorPierce, 1, 0.25f)};
    f.ctx.attackerEffects = &f.effects;
    f.ctx.critChance = 0.7f;
    f.UseRandom(FindState([](float r) { return r < 0.7f; }));
    std::vector<LootOrigin> loot;
    f.ctx.loot = [&](Vector3, uint16_t, uint16_t, LootOrigin o) { loot.push_back(o); };

    // 20 x 1.5 (crit) x 1.5 (undead) = 45: lethal on the copy.
    const HitResult r = f.Hit(20, DamageKind::Ice, 1, 4);
    // The result is cut to the 30 health of the copy, while the host gets the full 45 below,
    // because its own health value may differ. killed stays false since only the host decides on
    // the death.
    EXPECT_FLOAT_EQ(r.dealt, 30);
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(f.Target().health, 30.0f);
    EXPECT_EQ(f.Target().sinceDamage, 1e9f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].amount, 45);
    EXPECT_EQ(sent[0].level, 4);
    EXPECT_EQ(sent[0].kind, DamageKind::Ice);
    EXPECT_FLOAT_EQ(sent[0].pierce, 0.25f);
    EXPECT_EQ(sent[0].zone, zone);
    // The guest's own copy still shows the effects and the killing number.
    EXPECT_EQ(f.Target().stunSeconds, 2.0f);
    ASSERT_EQ(f.numbers.size(), 1u);
    EXPECT_EQ(f.numbers[0].killed, 1);
    EXPECT_TRUE(f.statuses.empty());  // a kill sends no status
    EXPECT_TRUE(f.kills.empty());
    EXPECT_TRUE(loot.empty());
    // A zone hit plays no reaction here, although 1e9 seconds is far past the half-second limit. A
    // plain hit does flinch, but not as a death, even with the copy's health used up.
    if (zone) {
      EXPECT_TRUE(f.world.reactions.empty());
    } else {
      ASSERT_EQ(f.world.reactions.size(), 1u);
      EXPECT_FALSE(f.world.reactions[0].killed);
    }
  }
}

TEST(HitCreatureTest, StatusOnlyWhenAnEffectGrows) {
  struct Case {
    float stunBefore;
    float stun;
    float slowSecondsBefore;
    std::vector<StatusKind> want;
  };
  // Row one: 2 seconds of stun do not outlast the 3 still running, nor do 3 seconds of slow
  // outlast 5, so nothing is sent. Row two: only the stun grows, from 3 to 4. Row three: both
  // start from 0 seconds, and the factor 0.5 left on the target does not hold back the new slow.
  const Case cases[] = {
      {3, 2, 5, {}},
      {3, 4, 5, {StatusKind::Stun}},
      {0, 1, 0, {StatusKind::Stun, StatusKind::Slow}},
  };
  for (const Case& c : cases) {
    Fight f;
    f.Target().stunSeconds = c.stunBefore;
    f.Target().slowSeconds = c.slowSecondsBefore;
    f.Target().slowFactor = 0.5f;
    f.effects = {Effect(T::Hit, K::Stun, 1, 0, c.stun), Effect(T::Hit, K::Slow, 1, 0.7f, 3)};
    f.ctx.attackerEffects = &f.effects;
    f.Hit(10);
    ASSERT_EQ(f.statuses.size(), c.want.size());
    for (std::size_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(f.statuses[i].kind, c.want[i]);
    // The stun is reported before the slow, so index 0 is the stun wherever anything was sent.
    if (!c.want.empty()) {
      EXPECT_EQ(f.statuses[0].target, 1u);
      EXPECT_FLOAT_EQ(f.statuses[0].a, c.stun);
      EXPECT_FLOAT_EQ(f.statuses[0].b, 0);
    }
    if (c.want.size() == 2) {
      EXPECT_FLOAT_EQ(f.statuses[1].a, 3);
      EXPECT_FLOAT_EQ(f.statuses[1].b, 0.7f);
    }
  }
}

TEST(HitCreatureTest, KnockBackByBody) {
  struct Case {
    const char* what;
    uint32_t target;
    bool airOrWater;
    Vector3 wantVelocity;
    Vector3 wantPush;
  };
  // Hit point (0, 64, 20); the creature stands at (10, 64, 20), the unit at (0, 60, 0).
  const Case cases[] = {
      {"a walker is pushed", 1, false, {0, 0, 0}, {4, 0, 0}},
      {"a flyer is thrown and lifted", 1, true, {4, 1.2f, 0}, {0, 0, 0}},
      {"a horde unit slides", kUnitId, false, {0, 0, -4}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Fight f;
    f.world.creatures[0].airOrWater = c.airOrWater;
    f.effects = {Effect(T::Hit, K::Knockback, 1, 1.5f), Effect(T::Hit, K::Knockback, 1, 2.5f)};
    f.ctx.attackerEffects = &f.effects;
    f.Hit(10, DamageKind::Physical, c.target);
    const Vector3 v = c.target == 1 ? f.world.creatures[0].velocity : f.world.units[1].velocity;
    EXPECT_FLOAT_EQ(v.x, c.wantVelocity.x) << c.what;
    EXPECT_FLOAT_EQ(v.y, c.wantVelocity.y) << c.what;
    EXPECT_FLOAT_EQ(v.z, c.wantVelocity.z) << c.what;
    // Read from creature 1 in every row: in the horde row this shows that the creature, which was
    // not hit, stays where it is.
    const Vector3 p = f.world.creatures[0].push;
    EXPECT_FLOAT_EQ(p.x, c.wantPush.x) << c.what;
    EXPECT_FLOAT_EQ(p.z, c.wantPush.z) << c.what;
  }
  // Standing on the hit point: the direction is not normalised.
  Fight close;
  // Only 0.005 lies between the creature and the hit point. The raw offset is used, 0.005 x 2 =
  // 0.01, where a normalised one would give a full shove of 2.
  close.world.creatures[0].position = {0.005f, 64, 20};
  close.effects = {Effect(T::Hit, K::Knockback, 1, 2)};
  close.ctx.attackerEffects = &close.effects;
  close.Hit(10);
  EXPECT_FLOAT_EQ(close.world.creatures[0].push.x, 0.01f);
}

TEST(HitCreatureTest, KillingBlowKeepsLifeStealButNotKnockBack) {
  Fight f(30);
  f.effects = {Effect(T::Hit, K::Knockback, 1, 5), Effect(T::Hit, K::Lifesteal, 1, 0.5f),
               Effect(T::Hit, K::Bleed, 1, 1, 3)};
  f.ctx.attackerEffects = &f.effects;
  const HitResult r = f.Hit(50);
  EXPECT_TRUE(r.killed);
  // Life steal counts the health really taken: 0.5 x 30 = 15, not 0.5 x 50 = 25.
  EXPECT_FLOAT_EQ(f.ctx.lifeStealGathered, 15);
  EXPECT_EQ(f.world.creatures[0].push.x, 0.0f);
  EXPECT_TRUE(f.marked.empty());
  ASSERT_EQ(f.world.reactions.size(), 1u);
  EXPECT_TRUE(f.world.reactions[0].killed);
  // This flag belongs to the death reaction and is separate from the creature's push vector, which
  // the knock-back effect would have filled and which stays 0.
  EXPECT_TRUE(f.world.reactions[0].push);
  ASSERT_EQ(f.kills.size(), 1u);
  EXPECT_EQ(f.kills[0].target, 1u);
  EXPECT_EQ(f.kills[0].typeIndex, 0u);
  // The order matters too: the damage is reported before the loot falls.
  EXPECT_EQ((std::vector<std::string>{"dealt", "drop"}), f.calls);
}

TEST(HitCreatureTest, KillRecordKeepsTheLevelAndRankBeforeTheBlow) {
  Fight f(30);
  f.world.units[1].stats.level = 40;
  f.world.units[1].stats.rank = 4;
  f.world.units[1].position = {3, 60, 4};
  // The kill removes the unit from its slot, so the record needs its own copy of level, rank, type
  // and place. The centre lies 1 above the unit's position: 60 + 1 = 61.
  const HitResult r = f.Hit(1000, DamageKind::True, kUnitId);
  EXPECT_TRUE(r.killed);
  ASSERT_EQ(f.kills.size(), 1u);
  EXPECT_EQ(f.kills[0].level, 40);
  EXPECT_EQ(f.kills[0].rank, 4);
  EXPECT_EQ(f.kills[0].typeIndex, 1u);
  EXPECT_FLOAT_EQ(f.kills[0].centre.x, 3);
  EXPECT_FLOAT_EQ(f.kills[0].centre.y, 61);
  EXPECT_TRUE(f.world.units[1].removed);
}

TEST(HitCreatureTest, DamageOverTimeMarksTheTargetOnce) {
  Fight f;
  f.effects = {Effect(T::Hit, K::Poison, 1, 0.1f, 4)};
  f.ctx.attackerEffects = &f.effects;
  f.Hit(10);
  // The second poisoned hit finds the target already in markedTargets and must not add it again.
  f.Hit(10);
  EXPECT_EQ((std::vector<uint32_t>{1}), f.marked);
  EXPECT_EQ(f.Target().dotKind, DamageKind::Poison);
  EXPECT_EQ(f.ctx.lastTarget, 1u);
}

TEST(HitCreatureTest, ThornsOfTheTargetsType) {
  struct Case {
    const char* what;
    float chance;
    bool random;
    float want;
    int draws;
  };
  const uint32_t low = FindState([](float r) { return r < 0.5f; });
  // A sure effect makes no draw, unlike a loot entry, which draws even at chance 1. Without a
  // state a chance effect does nothing, where loot would give its minimum.
  const Case cases[] = {
      {"sure thorns, no draw", 1, true, 4, 0},
      {"sure thorns without a state", 1, false, 4, 0},
      {"chance thorns draw", 0.5f, true, 4, 1},
      {"chance thorns without a state do nothing", 0.5f, false, 0, 0},
  };
  for (const Case& c : cases) {
    Fight f;
    // Only the Hurt entry with Thorns may count. The Thorns entry under Hit is set to 100 so that
    // a mix-up of triggers would stand out against the expected 4, and the GuardRanged entry must
    // add nothing.
    f.types[0].effects = {Effect(T::Hurt, K::Thorns, c.chance, 4), Effect(T::Hit, K::Thorns, 1, 100),
                          Effect(T::Hurt, K::GuardRanged, 1, 0.5f)};
    if (c.random) f.UseRandom(low);
    f.Hit(10);
    EXPECT_FLOAT_EQ(f.ctx.thornsGathered, c.want) << c.what;
    if (c.random) {
      EXPECT_EQ(f.state, After(low, c.draws)) << c.what;
    }
  }
}

TEST(HitCreatureTest, DrawsComeInTheirOrder) {
  // crit (chance 0.5), the attacker's stun (0.5) and armour pierce (0.5,
  // sure in the bonus step but drawing here), the target's thorns (0.5),
  // then the loot: a 0.5 entry and its count.
  const uint32_t seed = FindState([](float r) { return r < 0.5f; },   // crit
                                  [](float r) { return r >= 0.5f; },  // no stun
                                  [](float) { return true; },         // pierce's draw
                                  [](float r) { return r < 0.5f; },   // thorns
                                  [](float r) { return r < 0.5f; },   // loot passes
                                  [](float r) { return r >= 0.75f; }  // count 4 of 1..4
  );
  ASSERT_NE(seed, 0u);
  Fight f(10);
  f.UseRandom(seed);
  f.ctx.critChance = 0.5f;
  f.effects = {Effect(T::Hit, K::Stun, 0.5f, 0, 3), Effect(T::Hit, K::ArmorPierce, 0.5f, 0.1f)};
  f.ctx.attackerEffects = &f.effects;
  f.types[0].effects = {Effect(T::Hurt, K::Thorns, 0.5f, 2)};
  // Replaces the certain drop from Fight. The count draw of at least 0.75 gives 1 + trunc(4 x
  // 0.75) = 4, the top of the range.
  f.types[0].loot = {{21, 1, 4, 0.5f}};
  std::vector<std::pair<uint16_t, uint16_t>> drops;
  f.ctx.drop = [&](Vector3, uint16_t item, uint16_t count) { drops.push_back({item, count}); };
  const HitResult r = f.Hit(8);
  EXPECT_TRUE(r.killed);  // 8 x 1.5 = 12 on 10 health
  EXPECT_EQ(f.ctx.critCount, 1);
  EXPECT_EQ(f.Target().stunSeconds, 0.0f);
  EXPECT_FLOAT_EQ(f.ctx.thornsGathered, 2);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], (std::pair<uint16_t, uint16_t>{21, 4}));
  // Six draws: crit, stun, pierce, thorns, loot chance and loot count. Failed rolls and the pierce
  // draw count as well, so adding or moving a roll in HitCreature breaks this test.
  EXPECT_EQ(f.state, After(seed, 6));
}

TEST(HitCreatureTest, ZeroStateStartsFromTheGoldenNumber) {
  Fight f;
  f.UseRandom(0);
  f.ctx.critChance = 0.5f;
  f.Hit(10);
  // The state after exactly one draw, the crit roll, from the start value that takes the place of
  // 0. It changes if the generator, that start value or the number of draws changes.
  EXPECT_EQ(f.state, 1359758873u);
}

}  // namespace
}  // namespace game
