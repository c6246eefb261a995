/*
 * Checks what a landed hit does beyond its damage, together with creature tags and the limits on
 * reported hits. ApplyHitEffects walks a list of effects, changes the target's stats in place and
 * returns knockback, healing and whether anything fired. Scripted draws show exactly which entries
 * ask for a random number. The remaining tests are tables of a starting state and the state wanted
 * afterwards, where each row names one rule or one edge.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hit_fixture.h"

namespace game {
namespace {

using hitfix::Effect;
using hitfix::Stats;
using T = EffectTrigger;
using K = EffectKind;

// Hands out scripted draws and counts them.
struct Script {
  // Reading with at() throws once the script runs out, so an unexpected draw fails the test
  // instead of reading past the end. Source captures this, so the Script must stay alive and in
  // place while the source is used.
  std::vector<float> values;
  int used = 0;
  RandomSource Source() {
    return [this]() { return values.at(static_cast<std::size_t>(used++)); };
  }
};

TEST(HitEffectsTest, DrawsComeOnlyFromEntriesThatTestTheirChance) {
  struct Case {
    const char* what;
    std::vector<HitEffect> effects;
    bool crit;
    bool killed;
    std::vector<float> draws;
    int expectDraws;
    float expectKnock;
    float expectHeal;
  };
  // A chance of 1 or more takes no draw. Below that, the draw must be strictly under the chance:
  // 0.5 against 0.5 fails and 0.49 passes. An entry whose trigger does not apply is skipped before
  // drawing, but one that has nothing to do here still draws, which keeps later draws in step.
  // Life steal heals its value times the damage dealt: 0.5 x 10 = 5.
  const Case cases[] = {
      {"sure entries draw nothing",
       {Effect(T::Hit, K::Knockback, 1, 2), Effect(T::Hit, K::Lifesteal, 1.5f, 0.5f)},
       false,
       false,
       {},
       0,
       2,
       5},
      {"hurt entries are skipped before their chance",
       {Effect(T::Hurt, K::Thorns, 0.5f, 3), Effect(T::Hit, K::Knockback, 0.5f, 2)},
       false,
       false,
       {0.1f},
       1,
       2,
       0},
      {"crit entries wait for a crit", {Effect(T::Crit, K::Knockback, 0.5f, 2)}, false, false, {}, 0, 0, 0},
      {"crit entries on a crit", {Effect(T::Crit, K::Knockback, 0.5f, 2)}, true, false, {0.2f}, 1, 2, 0},
      {"a failed chance still uses its draw",
       {Effect(T::Hit, K::Knockback, 0.5f, 2), Effect(T::Hit, K::Knockback, 0.5f, 3)},
       false,
       false,
       {0.5f, 0.49f},
       2,
       3,
       0},
      {"kinds that do nothing here use their draw",
       {Effect(T::Hit, K::BonusVs, 0.5f, 1, 0, "undead"), Effect(T::Hit, K::ArmorPierce, 0.5f, 1),
        Effect(T::Hit, K::GuardRanged, 0.5f, 1), Effect(T::Hit, K::Knockback, 0.5f, 4)},
       false,
       false,
       {0.1f, 0.1f, 0.1f, 0.1f},
       4,
       4,
       0},
      {"on a kill only life steal acts, draws unchanged",
       {Effect(T::Hit, K::Knockback, 0.5f, 2), Effect(T::Hit, K::Lifesteal, 0.5f, 0.2f),
        Effect(T::Hit, K::Bleed, 1, 1, 3)},
       false,
       true,
       {0.1f, 0.1f},
       2,
       0,
       2},
  };
  for (const Case& c : cases) {
    CombatStats s = Stats(1, 100);
    Script script{c.draws};
    // The damage dealt is 10 in each row, and the heals are worked out from it.
    const HitEffectsOutcome out = ApplyHitEffects(s, c.effects, c.killed, c.crit, 7, script.Source(), 10.0f);
    EXPECT_EQ(script.used, c.expectDraws) << c.what;
    EXPECT_FLOAT_EQ(out.knock, c.expectKnock) << c.what;
    EXPECT_FLOAT_EQ(out.heal, c.expectHeal) << c.what;
    // On a kill the sure bleed leaves no mark on the target, and fired stays false even though
    // life steal healed.
    if (c.killed) {
      EXPECT_FALSE(out.fired) << c.what;
      EXPECT_EQ(s.dotSeconds, 0.0f) << c.what;
    }
  }
}

TEST(HitEffectsTest, WithoutARandomSourceOnlySureEntriesAct) {
  CombatStats s = Stats(1, 100);
  // With no source an entry of chance 0.99 cannot be tested and counts as failed, so the knockback
  // is 2 and not 5.
  const std::vector<HitEffect> fx = {Effect(T::Hit, K::Knockback, 0.99f, 5), Effect(T::Hit, K::Knockback, 1, 2)};
  EXPECT_FLOAT_EQ(ApplyHitEffects(s, fx, false, false, 1, RandomSource{}, 10).knock, 2.0f);
}

TEST(HitEffectsTest, DamageOverTimeTakesTheStrongerAndTheLonger) {
  struct Case {
    const char* what;
    float slotDps, slotSeconds;
    DamageKind slotKind;
    HitEffect effect;
    float dealt;
    float health;
    bool fired;
    float dps, seconds;
    DamageKind kind;
    int32_t level;
  };
  // A target has a single slot for damage over time. The new rate is value times damage dealt, 0.5
  // x 10 = 5. If it at least equals the running rate, it brings its own kind and level; the longer
  // time is kept either way. Against a running 8 for 2 seconds, a bleed of 5 for 6 seconds leaves
  // 8 for 6 seconds, still fire at level 3. Fired is true in each row, even where nothing starts.
  const Case cases[] = {
      {"idle slot takes a bleed", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Bleed, 1, 0.5f, 4), 10, 50, true, 5, 4,
       DamageKind::Physical, 9},
      {"burn fills as fire", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Burn, 1, 0.5f, 4), 10, 50, true, 5, 4,
       DamageKind::Fire, 9},
      {"poison fills as poison", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Poison, 1, 0.5f, 4), 10, 50, true, 5, 4,
       DamageKind::Poison, 9},
      {"weaker keeps the slot but lengthens it", 8, 2, DamageKind::Fire, Effect(T::Hit, K::Bleed, 1, 0.5f, 6), 10, 50,
       true, 8, 6, DamageKind::Fire, 3},
      {"a tie goes to the newcomer", 5, 9, DamageKind::Fire, Effect(T::Hit, K::Poison, 1, 0.5f, 2), 10, 50, true, 5, 9,
       DamageKind::Poison, 9},
      {"stronger takes the slot", 1, 2, DamageKind::Fire, Effect(T::Hit, K::Bleed, 1, 0.5f, 1), 10, 50, true, 5, 2,
       DamageKind::Physical, 9},
      {"no seconds, no start", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Bleed, 1, 0.5f, 0), 10, 50, true, 0, 0,
       DamageKind::Physical, 3},
      {"NaN seconds, no start", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Bleed, 1, 0.5f, NAN), 10, 50, true, 0, 0,
       DamageKind::Physical, 3},
      {"infinite dps, no start", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Bleed, 1, INFINITY, 3), 10, 50, true, 0,
       0, DamageKind::Physical, 3},
      {"a dead target still counts as caught", 0, 0, DamageKind::Physical, Effect(T::Hit, K::Bleed, 1, 0.5f, 3), 10, 0,
       true, 0, 0, DamageKind::Physical, 3},
  };
  for (const Case& c : cases) {
    CombatStats s = Stats(1, 100);
    s.health = c.health;
    s.dotDps = c.slotDps;
    s.dotSeconds = c.slotSeconds;
    s.dotKind = c.slotKind;
    // Level 3 marks the old slot and the 9 passed below marks the newcomer, so the level tells
    // which of them won.
    s.dotLevel = 3;
    const HitEffectsOutcome out = ApplyHitEffects(s, {c.effect}, false, false, 9, RandomSource{}, c.dealt);
    EXPECT_EQ(out.fired, c.fired) << c.what;
    EXPECT_FLOAT_EQ(s.dotDps, c.dps) << c.what;
    EXPECT_FLOAT_EQ(s.dotSeconds, c.seconds) << c.what;
    EXPECT_EQ(s.dotKind, c.kind) << c.what;
    EXPECT_EQ(s.dotLevel, c.level) << c.what;
  }
}

TEST(HitEffectsTest, StunAndSlowKeepTheStrongerEffect) {
  CombatStats s = Stats(1, 100);
  // The two timers start on either side of the effect's 2 seconds. Each takes the larger value by
  // itself, so 3 stays and 1 rises to 2.
  s.stunSeconds = 3;
  s.frozenSeconds = 1;
  ApplyHitEffects(s, {Effect(T::Hit, K::Stun, 1, 0, 2)}, false, false, 1, RandomSource{}, 5);
  EXPECT_EQ(s.stunSeconds, 3.0f);
  EXPECT_EQ(s.frozenSeconds, 2.0f);

  struct Case {
    float factor, seconds, value, effectSeconds, wantFactor, wantSeconds;
  };
  // A lower factor is a stronger slow. Factor and time are replaced together or not at all, unlike
  // damage over time, where the longer time is kept on its own. A slow with no time left loses
  // whatever its factor.
  const Case cases[] = {
      {1.0f, 0, 0.5f, 2, 0.5f, 2},  // not slowed: takes it
      {0.3f, 4, 0.5f, 2, 0.3f, 4},  // a stronger slow running stays
      {0.8f, 1, 0.5f, 2, 0.5f, 2},  // a weaker one gives way
      {0.3f, 0, 0.5f, 2, 0.5f, 2},  // a spent one gives way too
  };
  for (const Case& c : cases) {
    CombatStats t = Stats(1, 100);
    t.slowFactor = c.factor;
    t.slowSeconds = c.seconds;
    ApplyHitEffects(t, {Effect(T::Hit, K::Slow, 1, c.value, c.effectSeconds)}, false, false, 1, RandomSource{}, 5);
    EXPECT_FLOAT_EQ(t.slowFactor, c.wantFactor);
    EXPECT_FLOAT_EQ(t.slowSeconds, c.wantSeconds);
  }
}

TEST(CreatureTagTest, BeastsAndTags) {
  CreatureType wolf;
  // Style 1 alone makes a beast; this type lists no tags.
  wolf.style = 1;
  CreatureType skeleton;
  // The listed empty tag shows that an empty name is matched like any other: this type has it and
  // the wolf does not. Tags must match whole and in the same case.
  skeleton.tags = {"undead", ""};
  EXPECT_TRUE(CreatureTypeHasTag(wolf, "beast"));
  EXPECT_FALSE(CreatureTypeHasTag(wolf, "Beast"));
  EXPECT_FALSE(CreatureTypeHasTag(skeleton, "beast"));
  EXPECT_TRUE(CreatureTypeHasTag(skeleton, "undead"));
  EXPECT_FALSE(CreatureTypeHasTag(skeleton, "undea"));
  EXPECT_TRUE(CreatureTypeHasTag(skeleton, ""));
  EXPECT_FALSE(CreatureTypeHasTag(wolf, ""));
}

TEST(RemoteHitCheckTest, GuestReportsAreBoundedByTheirGear) {
  struct Case {
    float amount;
    int32_t level;
    float weaponMax;
    uint8_t kind;
    bool accepted;
    float wantAmount;
    int32_t wantLevel;
    DamageKind wantKind;
  };
  // The amount must be a finite number above 0 and no more than the weapon's most, or the hit is
  // refused. What passes is then brought into range: the level to 1 through 500, the amount to at
  // most 1000000, and a kind above 6 to Physical. So 3000000 from a weapon that can deal 10000000
  // is accepted but counts as 1000000.
  const Case cases[] = {
      {12, 10, 40, 1, true, 12, 10, DamageKind::Fire},
      {40, 10, 40, 3, true, 40, 10, DamageKind::Ice},         // the weapon's most is allowed
      {40.5f, 10, 40, 0, false, 0, 0, DamageKind::Physical},  // more than the weapon can deal
      {NAN, 10, 40, 0, false, 0, 0, DamageKind::Physical},
      {INFINITY, 10, INFINITY, 0, false, 0, 0, DamageKind::Physical},
      {-3, 10, 40, 0, false, 0, 0, DamageKind::Physical},
      {0, 10, 40, 0, false, 0, 0, DamageKind::Physical},
      {5, 10, NAN, 0, false, 0, 0, DamageKind::Physical},  // nothing to measure against
      {5, 0, 40, 0, true, 5, 1, DamageKind::Physical},
      {5, -7, 40, 0, true, 5, 1, DamageKind::Physical},
      {5, 501, 40, 0, true, 5, 500, DamageKind::Physical},
      {5, 500, 40, 6, true, 5, 500, DamageKind::Shadow},
      {5, 500, 40, 7, true, 5, 500, DamageKind::Physical},  // past the kinds the game knows
      {5, 1, 40, 8, true, 5, 1, DamageKind::Physical},
      {5, 1, 40, 255, true, 5, 1, DamageKind::Physical},
      {3e6f, 1, 1e7f, 2, true, 1000000, 1, DamageKind::True},
  };
  for (const Case& c : cases) {
    const std::optional<CheckedRemoteHit> hit = CheckRemoteHit(c.amount, c.level, c.weaponMax, c.kind);
    ASSERT_EQ(hit.has_value(), c.accepted) << c.amount << " " << c.level << " " << c.weaponMax;
    // A refused hit holds nothing to compare, so the wanted values in those rows are only filler.
    if (!hit) continue;
    EXPECT_EQ(hit->amount, c.wantAmount);
    EXPECT_EQ(hit->attackerLevel, c.wantLevel);
    EXPECT_EQ(hit->kind, c.wantKind);
  }
}

}  // namespace
}  // namespace game
