/*
 * Checks how a creature's combat stats respond to hits, healing and chills. A test builds a living
 * target, adjusts fields such as resistance or invulnerability, and calls a method that changes
 * the stats in place; a hit also returns the damage dealt and whether it killed. The combat rules
 * are passed into hits and chills, so a test can alter a single limit without touching the target.
 * Tables hold the damage arithmetic, and separate tests cover input that must leave the target as
 * it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/creature_defs/combat_stats.h"

namespace game {
namespace {

// Starts at full health. Tests that need a dead creature zero health afterwards, which keeps
// maxHealth intact.
CombatStats Target(int32_t level, float health, float armor) {
  CombatStats s;
  s.level = level;
  s.maxHealth = health;
  s.health = health;
  s.armor = armor;
  return s;
}

TEST(CombatStatsTest, WorkedExamples) {
  const CombatRules rules;
  struct Case {
    const char* what;
    int32_t attacker;
    int32_t level;
    float health;
    float armor;
    DamageKind kind;
    float pierce;
    float amount;
    float resistPoison;
    float resistFire;
    double expected;
  };
  // Armour leaves k / (k + armour) of a hit. With both sides at level 10, k is 172, so 50 armour
  // lets about 77.48 of 100 through; with both at level 1, k is 100.
  const double k172 = 100.0 * 172.0 / 222.0;
  // The limits these rows pin down: resistance 1 still lets 2 of 10 through, so it is capped at
  // 0.8; weakness stops at doubling, so -2 gives 20; the level factor stays within 0.2 and 3.
  // Pierce takes its share of the armour first: 0.5 turns 100 into 50, and 10 x 100 / 150 is about
  // 6.67.
  const Case cases[] = {
      {"level 10 against 50 armour", 10, 10, 1000, 50, DamageKind::Physical, 0, 100, 0, 0, k172},
      {"bare level 1", 1, 1, 100, 0, DamageKind::Physical, 0, 10, 0, 0, 10},
      {"true damage ignores all", 100, 1, 100, 500, DamageKind::True, 0, 10, 0, 0, 10},
      {"true damage capped by health", 1, 1, 4, 0, DamageKind::True, 0, 10, 0, 0, 4},
      {"poison skips armour, resist capped", 1, 1, 100, 500, DamageKind::Poison, 0, 10, 1, 0, 2},
      {"weakness -2 doubles", 1, 1, 100, 0, DamageKind::Fire, 0, 10, 0, -2, 20},
      {"weakness -0.5", 1, 1, 100, 0, DamageKind::Fire, 0, 10, 0, -0.5f, 15},
      {"level factor clamped to 3", 100, 1, 1000, 0, DamageKind::Physical, 0, 10, 0, 0, 30},
      {"level factor clamped to 0.2", 1, 100, 1000, 0, DamageKind::Physical, 0, 10, 0, 0, 2},
      {"pierce 1 removes armour", 1, 1, 100, 100, DamageKind::Physical, 1, 10, 0, 0, 10},
      {"pierce above 1 too", 1, 1, 100, 100, DamageKind::Physical, 3, 10, 0, 0, 10},
      {"pierce 0.5 halves armour", 1, 1, 100, 100, DamageKind::Physical, 0.5f, 10, 0, 0, 10.0 * 100 / 150},
      {"NaN pierce counts as 0", 1, 1, 100, 100, DamageKind::Physical, NAN, 10, 0, 0, 5},
      {"kind 7 armour, no resistance", 1, 1, 100, 0, static_cast<DamageKind>(7), 0, 10, 0, 0, 10},
  };
  for (const Case& c : cases) {
    CombatStats s = Target(c.level, c.health, c.armor);
    s.resist[kResistPoison] = c.resistPoison;
    s.resist[kResistFire] = c.resistFire;
    const HitResult r = s.TakeDamage({c.amount, c.attacker, c.kind, c.pierce}, rules);
    EXPECT_NEAR(r.dealt, c.expected, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(s.health, c.health - r.dealt) << c.what;
    EXPECT_EQ(s.sinceDamage, 0.0f) << c.what;
  }
}

TEST(CombatStatsTest, KillsAndNearKills) {
  const CombatRules rules;
  CombatStats s = Target(1, 30, 0);
  HitResult r = s.TakeDamage({50, 1, DamageKind::Physical, 0}, rules);
  // The damage reported is the health actually lost, 30, not the 50 of the hit.
  EXPECT_FLOAT_EQ(r.dealt, 30);
  EXPECT_TRUE(r.killed);
  EXPECT_EQ(s.health, 0.0f);

  CombatStats t = Target(1, 10, 0);
  // This would leave 0.0005 health, which counts as dead, and health is set to exactly 0.
  r = t.TakeDamage({9.9995f, 1, DamageKind::True, 0}, rules);
  EXPECT_TRUE(r.killed);
  EXPECT_EQ(t.health, 0.0f);
}

TEST(CombatStatsTest, HitsThatChangeNothing) {
  const CombatRules rules;
  const float amounts[] = {0.0f, -5.0f, NAN, INFINITY, -INFINITY};
  for (float amount : amounts) {
    CombatStats s = Target(1, 30, 0);
    // A value other than 0 tells an untouched timer from one that a hit has reset.
    s.sinceDamage = 7;
    const HitResult r = s.TakeDamage({amount, 1, DamageKind::Physical, 0}, rules);
    EXPECT_EQ(r.dealt, 0.0f) << amount;
    EXPECT_FALSE(r.killed);
    EXPECT_EQ(s.health, 30.0f);
    EXPECT_EQ(s.sinceDamage, 7.0f);
  }
  CombatStats dead = Target(1, 30, 0);
  dead.health = 0;
  dead.sinceDamage = 7;
  // True damage ignores armour, resistance and level, so the zero can come only from the target
  // being dead. The shielded case below relies on the same.
  EXPECT_EQ(dead.TakeDamage({10, 1, DamageKind::True, 0}, rules).dealt, 0.0f);
  EXPECT_EQ(dead.sinceDamage, 7.0f);

  CombatStats shielded = Target(1, 30, 0);
  shielded.invulnerable = 0.5f;
  shielded.sinceDamage = 7;
  EXPECT_EQ(shielded.TakeDamage({10, 1, DamageKind::True, 0}, rules).dealt, 0.0f);
  EXPECT_EQ(shielded.health, 30.0f);
  EXPECT_EQ(shielded.sinceDamage, 7.0f);

  // Full resistance capped below 1 still lets some through, but a factor of
  // zero from the rules leaves nothing and changes nothing.
  CombatRules zero;
  // Level 1 against 500 would be held at the lower limit of the level factor; with that limit at 0
  // the whole hit vanishes.
  zero.levelMin = 0;
  CombatStats far = Target(500, 30, 0);
  far.sinceDamage = 7;
  EXPECT_EQ(far.TakeDamage({10, 1, DamageKind::Physical, 0}, zero).dealt, 0.0f);
  EXPECT_EQ(far.sinceDamage, 7.0f);
}

TEST(CombatStatsTest, NonFiniteResistanceIsIgnored) {
  const CombatRules rules;
  CombatStats s = Target(1, 100, 0);
  // Counts as no resistance, so the full 10 arrives. If NaN entered the product, it would spread
  // into health.
  s.resist[kResistFire] = NAN;
  EXPECT_FLOAT_EQ(s.TakeDamage({10, 1, DamageKind::Fire, 0}, rules).dealt, 10);
}

// 25 + 10 stops at the maximum of 30, NaN and negative amounts do nothing, and healing does not
// bring back the dead.
TEST(CombatStatsTest, HealCapsAndSkipsTheDead) {
  CombatStats s = Target(1, 30, 0);
  s.health = 25;
  s.Heal(10);
  EXPECT_EQ(s.health, 30);
  s.health = 25;
  s.Heal(NAN);
  s.Heal(-3);
  EXPECT_EQ(s.health, 25);
  s.health = 0;
  s.Heal(10);
  EXPECT_EQ(s.health, 0);
}

TEST(CombatStatsTest, ThreeChillsFreeze) {
  const CombatRules rules;
  CombatStats s = Target(1, 30, 0);
  // Each chill renews the slow instead of stacking it: the factor stays 0.6 and the time returns
  // to 3 seconds. The third also freezes for 2 seconds and starts the count again from 0.
  for (int i = 0; i < 3; ++i) {
    s.ApplyChill(rules);
    EXPECT_FLOAT_EQ(s.slowFactor, 0.6f);
    EXPECT_FLOAT_EQ(s.slowSeconds, 3.0f);
  }
  EXPECT_FLOAT_EQ(s.frozenSeconds, 2.0f);
  EXPECT_EQ(s.chillCount, 0);

  CombatStats slowed = Target(1, 30, 0);
  // A smaller factor is a stronger slow, so 0.3 survives a chill of 0.6, but the time left still
  // rises from 1 to 3 seconds.
  slowed.slowFactor = 0.3f;
  slowed.slowSeconds = 1;
  slowed.ApplyChill(rules);
  EXPECT_FLOAT_EQ(slowed.slowFactor, 0.3f);  // the stronger slow stays
  EXPECT_FLOAT_EQ(slowed.slowSeconds, 3.0f);

  CombatStats dead = Target(1, 30, 0);
  dead.health = 0;
  dead.ApplyChill(rules);
  EXPECT_EQ(dead.chillCount, 0);
  EXPECT_EQ(dead.slowSeconds, 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(CombatStatsTest, HolyResistanceAndFarLevels) {
  const CombatRules rules;
  struct Case {
    const char* what;
    int32_t attacker;
    int32_t level;
    DamageKind kind;
    double expected;
  };
  // The level gaps here are 4294967295 either way, which does not fit int32_t; wrapped, they would
  // look like a gap of 1 and miss the limits of 3 and 0.2. The lowest level is written as
  // -2147483647 - 1 because 2147483648 is no int literal.
  const Case cases[] = {
      {"no kind reaches the holy slot", 1, 1, static_cast<DamageKind>(7), 10},
      {"nor any kind above it", 1, 1, static_cast<DamageKind>(200), 10},
      {"levels far apart do not wrap", 2147483647, -2147483647 - 1, DamageKind::Physical, 30},
      {"and the other way round", -2147483647 - 1, 2147483647, DamageKind::Physical, 2},
  };
  for (const Case& c : cases) {
    CombatStats s;
    s.level = c.level;
    s.maxHealth = 1000;
    s.health = 1000;
    // Full holy resistance would cut a hit if any of the out-of-range kinds were used to index
    // this slot.
    s.resist[kResistHoly] = 1;
    EXPECT_NEAR(s.TakeDamage({10, c.attacker, c.kind, 0}, rules).dealt, c.expected, 1e-4) << c.what;
  }
}

}  // namespace
}  // namespace game
