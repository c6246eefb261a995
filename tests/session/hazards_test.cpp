// What the session does with a frame's trap events: damage grown by the
// dungeon's level, poison that never weakens a stronger one, shoves, one
// message at most every four seconds, and a floor that always announces
// itself.
#include <gtest/gtest.h>

#include "content/creature_defs/combat_rules.h"
#include "content/creature_defs/combat_stats.h"
#include "creatures/motion_body.h"
#include "session/world/hazards.h"

namespace {

using namespace game;

// A thousand health outlasts every blow dealt here, so each test can read the damage as the plain
// difference from 1000.
CombatStats HazardHero(int32_t level) {
  CombatStats c;
  c.level = level;
  c.maxHealth = c.health = 1000.0f;
  return c;
}

// Darts in these tests leave `poison` false and still poison through `poisonSeconds`; only the gas
// event sets the flag.
TrapEvent Event(TrapEventKind kind, float damage, float poisonSeconds = 0.0f, bool poison = false) {
  TrapEvent e;
  e.kind = kind;
  e.damage = damage;
  e.poisonSeconds = poisonSeconds;
  e.poison = poison ? 1 : 0;
  e.position = Vector3{2.0f, 65.0f, 3.0f};
  return e;
}

TEST(TrapConsequences, ThreeSpikesInOneFrameHurtThriceButSpeakOnce) {
  CombatRules rules;
  CombatStats hero = HazardHero(1);
  MotionBody body;
  float cooldown = 0.0f;
  TrapFeedback f;
  TrapEvent spike = Event(TrapEventKind::Spikes, 60.0f);
  spike.push = Vector3{0.0f, 4.0f, 0.0f};
  ApplyTrapEvents({spike, spike, spike}, 1, rules, hero, body, cooldown, f);
  // At level 1 nothing is added to the listed damage: 3 x 60 = 180.
  EXPECT_FLOAT_EQ(hero.health, 1000.0f - 180.0f);
  ASSERT_EQ(f.messages.size(), 1u);
  EXPECT_EQ(f.messages[0], "¡Pinchos!");
  EXPECT_FLOAT_EQ(cooldown, 4.0f);
  EXPECT_EQ(f.hurtSounds, 3u);
  EXPECT_FLOAT_EQ(f.flash, 0.5f);
  EXPECT_TRUE(f.shake);
  // The upward shove sets the speed and does not add up: three spikes of 4 leave 4, not 12.
  EXPECT_FLOAT_EQ(body.velocity.y, 4.0f);

  // 3.9 s later a blade still speaks nothing; the floor always does.
  cooldown -= 3.9f;
  // Fresh feedback for each call, so counts and messages belong to that frame alone; health, body
  // and cooldown carry over.
  TrapFeedback g;
  ApplyTrapEvents({Event(TrapEventKind::Blade, 35.0f), Event(TrapEventKind::FloorCollapse, 0.0f)}, 1, rules, hero, body,
                  cooldown, g);
  ASSERT_EQ(g.messages.size(), 1u);
  EXPECT_EQ(g.messages[0], "¡El suelo se hunde!");
  ASSERT_EQ(g.collapses.size(), 1u);
  // The blade is silent with 0.1 s of cooldown left, yet its 35 still lands.
  EXPECT_FLOAT_EQ(hero.health, 1000.0f - 180.0f - 35.0f);
  // The floor's message must not restart the cooldown: 0.1 - 0.2 falls below zero, so the gas may
  // speak. A restart at 4 would leave 3.8 and keep it quiet.
  cooldown -= 0.2f;
  TrapFeedback h;
  ApplyTrapEvents({Event(TrapEventKind::Gas, 4.0f, 3.0f, true)}, 1, rules, hero, body, cooldown, h);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], "Gas venenoso: sal de la nube");
  EXPECT_FLOAT_EQ(h.flash, 0.25f);
  EXPECT_FALSE(h.shake);
}

TEST(TrapConsequences, DamageGrowsWithTheDungeonsLevel) {
  struct Case {
    int32_t level;
    float growth, dealt;
  };
  // Damage is listed x (1 + growth x (level - 1)): level 11 gives 60 x 2 = 120, level 6 at 0.08
  // gives 60 x 1.4 = 84. Level 0 counts as 1, else it would deal 54.
  const Case kCases[] = {{1, 0.1f, 60.0f}, {11, 0.1f, 120.0f}, {0, 0.1f, 60.0f}, {6, 0.08f, 84.0f}};
  for (const Case& c : kCases) {
    CombatRules rules;
    rules.levelGrowth = c.growth;
    CombatStats hero = HazardHero(std::max(1, c.level));  // a hero of the trap's level takes it as listed
    MotionBody body;
    float cooldown = 0.0f;
    TrapFeedback f;
    ApplyTrapEvents({Event(TrapEventKind::Spikes, 60.0f)}, c.level, rules, hero, body, cooldown, f);
    EXPECT_NEAR(1000.0f - hero.health, c.dealt, 1e-3f) << c.level;
  }
}

TEST(TrapConsequences, AWeakerPoisonLengthensButNeverLowersAStrongerOne) {
  CombatRules rules;
  rules.levelGrowth = 0.1f;
  CombatStats hero = HazardHero(1);
  hero.dotKind = DamageKind::Fire;
  hero.dotDps = 10.0f;
  hero.dotSeconds = 1.0f;
  MotionBody body;
  float cooldown = 0.0f;
  TrapFeedback f;
  TrapEvent dart = Event(TrapEventKind::Dart, 10.0f, 5.0f);
  dart.push = Vector3{0.0f, 0.0f, 1.6f};
  ApplyTrapEvents({dart}, 1, rules, hero, body, cooldown, f);
  // The dart's 3 a second loses to the fire's 10, so rate and kind stay; only the time rises, from
  // 1 s to the longer 5 s.
  EXPECT_FLOAT_EQ(hero.dotDps, 10.0f);
  EXPECT_EQ(hero.dotKind, DamageKind::Fire);
  EXPECT_FLOAT_EQ(hero.dotSeconds, 5.0f);
  EXPECT_FLOAT_EQ(body.push.z, 1.6f);
  EXPECT_EQ(f.messages[0], "¡Un dardo envenenado!");

  // At level 11 the poison runs at 3 x 2 a second and takes the slot.
  CombatStats weak = HazardHero(11);
  // Between the dart's 3 at level 1 and its 6 at level 11, so only the grown poison can win.
  weak.dotDps = 5.0f;
  weak.dotSeconds = 8.0f;
  TrapFeedback g;
  ApplyTrapEvents({dart}, 11, rules, weak, body, cooldown, g);
  EXPECT_FLOAT_EQ(weak.dotDps, 6.0f);
  EXPECT_EQ(weak.dotKind, DamageKind::Poison);
  EXPECT_EQ(weak.dotLevel, 11);
  // Taking the slot keeps the longer time: 8 s left beats the dart's 5.
  EXPECT_FLOAT_EQ(weak.dotSeconds, 8.0f);
}

TEST(TrapConsequences, ADeadHeroIsNeitherHurtNorPoisonedAndNothingFlashes) {
  CombatRules rules;
  CombatStats hero = HazardHero(1);
  hero.health = 0.0f;
  MotionBody body;
  float cooldown = 0.0f;
  TrapFeedback f;
  ApplyTrapEvents({Event(TrapEventKind::Dart, 10.0f, 5.0f)}, 1, rules, hero, body, cooldown, f);
  EXPECT_FLOAT_EQ(hero.dotSeconds, 0.0f);
  EXPECT_EQ(f.hurtSounds, 0u);
  EXPECT_FLOAT_EQ(f.flash, 0.0f);
  EXPECT_FALSE(f.shake);
}

}  // namespace
