/*
 * Checks how a gain of experience turns into levels, leftover experience and side effects. Fixture
 * links a hero, a level curve and counters to one context and counts the calls to its callbacks.
 * GainExperience scales the amount, adds it to the stored experience and pays for levels until the
 * rest is below the next need. The expected results come from fixed numbers or from a simple loop
 * that uses Need.
 */
#include "player/experience.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::ExperienceContext;
using game::HeroExperience;

game::ProgressionRules Curve(int32_t maxLevel, double base, double exponent) {
  game::ProgressionRules rules;
  rules.maxLevel = maxLevel;
  rules.base = base;
  rules.exponent = exponent;
  return rules;
}

struct Fixture {
  game::ProgressionRules rules = Curve(500, 100.0, 1.5);
  HeroExperience hero;
  game::PlayerCounters counters;
  ExperienceContext context;
  int rebuilds = 0;
  int effects = 0;
  std::vector<int32_t> sounds;

  Fixture() {
    context.hero = &hero;
    context.rules = &rules;
    context.counters = &counters;
    // The callbacks only count calls or note sound ids, so a test can tell one refresh per gain
    // from one per level.
    context.rebuildCombatStats = [this](int32_t) { ++rebuilds; };
    context.levelUpEffects = [this] { ++effects; };
    context.playSound = [this](int32_t id, float) { sounds.push_back(id); };
  }
};

// The needs of the curve by brute force, for an oracle that walks one level
// at a time.
uint64_t Need(const game::ProgressionRules& r, int32_t level) {
  // The lower limit of 1 keeps the stepping loop finite if a need rounds to 0. With the default
  // curve level 1 needs 100 and level 2 needs 100 × 2^1.5, rounded to 283.
  return std::max<uint64_t>(1, static_cast<uint64_t>(std::llround(r.base * std::pow(level, r.exponent))));
}

TEST(Experience, ExactlyOneLevel) {
  Fixture f;
  EXPECT_EQ(game::GainExperience(f.context, 100), 1u);
  EXPECT_EQ(f.hero.level, 2);
  EXPECT_EQ(f.hero.xp, 0u);
  EXPECT_EQ(f.rebuilds, 1);
  EXPECT_EQ(f.effects, 1);
  EXPECT_EQ(f.sounds, (std::vector<int32_t>{27}));
  EXPECT_FLOAT_EQ(f.hero.bannerTimer, 3.0f);
  EXPECT_EQ(f.counters.values["level:player"], 2u);
}

TEST(Experience, OneShortStays) {
  Fixture f;
  EXPECT_EQ(game::GainExperience(f.context, 99), 0u);
  EXPECT_EQ(f.hero.level, 1);
  EXPECT_EQ(f.hero.xp, 99u);
  EXPECT_EQ(f.rebuilds, 0);
  EXPECT_TRUE(f.sounds.empty());
  EXPECT_FLOAT_EQ(f.hero.gainTimer, 2.5f);
  EXPECT_EQ(f.hero.lastGain, 99u);
  // A gain of 0 changes nothing, so the total stays at 99.
  EXPECT_EQ(game::GainExperience(f.context, 0), 0u);
  EXPECT_EQ(f.hero.totalEarned, 99u);
}

TEST(Experience, SeveralLevelsInOneGainAgreeWithAStepByStepOracle) {
  for (uint64_t amount : {283ull, 1000ull, 54321ull, 1234567ull}) {
    Fixture f;
    // Starting above 0 makes sure stored experience counts towards the levels. For a gain of 1000
    // the steps are 1040 - 100 - 283 - 520 = 137, which is level 4 after 3 gains.
    f.hero.xp = 40;
    // The oracle: walk level by level.
    int32_t level = 1;
    uint64_t xp = 40 + amount;
    uint32_t gained = 0;
    while (xp >= Need(f.rules, level)) {
      xp -= Need(f.rules, level);
      ++level;
      ++gained;
    }
    EXPECT_EQ(game::GainExperience(f.context, amount), gained) << amount;
    EXPECT_EQ(f.hero.level, level) << amount;
    EXPECT_EQ(f.hero.xp, xp) << amount;
    EXPECT_EQ(f.rebuilds, 1) << "one refresh for the whole gain";
  }
}

TEST(Experience, RaceAndSkillsScaleTheGain) {
  Fixture f;
  f.context.raceXpBonus = 0.25f;
  f.context.skillXp = 0.1f;
  game::GainExperience(f.context, 40);  // 1.25 × 40 × 1.1 = 55
  // The two bonuses multiply. Adding them to 1.35 would give 54 instead of 55.
  EXPECT_EQ(f.hero.xp, 55u);
  EXPECT_EQ(f.hero.totalEarned, 55u);
}

TEST(Experience, TheTopOfTheCurve) {
  Fixture f;
  // The context points at f.rules, so this assignment changes the curve in use. Levels 1 and 2
  // need 10 and 20, and the remaining 970 are dropped at level 3.
  f.rules = Curve(3, 10.0, 1.0);
  EXPECT_EQ(game::GainExperience(f.context, 1000), 2u);
  EXPECT_EQ(f.hero.level, 3);
  EXPECT_EQ(f.hero.xp, 0u);
  // At the maximum: nothing more, but the total and the counter go on.
  EXPECT_EQ(game::GainExperience(f.context, 5), 0u);
  EXPECT_EQ(f.hero.xp, 0u);
  EXPECT_EQ(f.hero.totalEarned, 1005u);
  // A stored level above the maximum comes down to it.
  f.hero.level = 9;
  f.hero.xp = 4;
  game::GainExperience(f.context, 1);
  EXPECT_EQ(f.hero.level, 3);
  EXPECT_EQ(f.hero.xp, 0u);
}

TEST(Experience, StoredExperienceIsClampedBelowTheNeed) {
  Fixture f;
  // The stored value is first cut to 99, one below the need, and the gain of 1 then reaches
  // exactly 100. Without the cut, 5001 would pay for several levels.
  f.hero.xp = 5000;  // more than level 1 needs
  game::GainExperience(f.context, 1);
  EXPECT_EQ(f.hero.level, 2);
  EXPECT_EQ(f.hero.xp, 0u);
}

TEST(Experience, ADeadHeroLevelsWithoutARefresh) {
  Fixture f;
  f.context.heroDead = true;
  game::GainExperience(f.context, 100);
  EXPECT_EQ(f.hero.level, 2);
  EXPECT_EQ(f.rebuilds, 0);
  // Death holds back only the stats refresh; the level-up sound is still played.
  EXPECT_EQ(f.sounds, (std::vector<int32_t>{27}));
}

TEST(Experience, TheLevelCounterOnlyRises) {
  Fixture f;
  // The hero only reaches level 2, so the stored 7 stays, and the unchanged revision shows that
  // the counters were not touched.
  f.counters.values["level:player"] = 7;
  const uint32_t revision = f.counters.revision;
  game::GainExperience(f.context, 100);
  EXPECT_EQ(f.counters.values["level:player"], 7u);
  EXPECT_EQ(f.counters.revision, revision);
}

}  // namespace
