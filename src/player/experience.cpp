/*
 * Scales a raw experience amount by the race and skill bonuses and feeds it into the hero's level
 * curve, then sets the timers and fires the hooks that go with it. GainExperience does the scaling
 * and the side effects, while AddToCurve alone moves level and xp and reports how many levels were
 * gained.
 */
#include "player/experience.h"

#include <cmath>

namespace game {

namespace {

// The level curve as the hero meets it.
uint32_t AddToCurve(HeroExperience& hero, const ProgressionRules& rules, uint64_t gained) {
  if (hero.level < 1) hero.level = 1;
  const int32_t maxLevel = rules.maxLevel;
  if (hero.level >= maxLevel) {
    hero.level = maxLevel;
    hero.xp = 0;
    return 0;
  }
  uint32_t levels = 0;
  const uint64_t firstNeed = XpNeeded(rules, hero.level);
  // Brings xp below this level's need, so need - hero.xp in the loop cannot wrap around in
  // unsigned arithmetic.
  if (hero.xp > firstNeed - 1) hero.xp = firstNeed - 1;
  while (gained > 0) {
    if (hero.level >= maxLevel) {
      hero.xp = 0;
      break;
    }
    const uint64_t need = XpNeeded(rules, hero.level);
    if (gained < need - hero.xp) {
      hero.xp += gained;
      break;
    }
    // With need 100, xp 90 and 25 gained, 15 is carried into the next level.
    gained = hero.xp + gained - need;
    ++hero.level;
    ++levels;
    hero.xp = 0;
  }
  return levels;
}

}  // namespace

uint32_t GainExperience(ExperienceContext& context, uint64_t amount) {
  if (amount == 0) return 0;
  HeroExperience& hero = *context.hero;
  const float raceFactor = 1.0f + context.raceXpBonus;
  const float skillFactor = 1.0f + context.skillXp;
  const double scaled =
      static_cast<double>(raceFactor) * static_cast<double>(amount) * static_cast<double>(skillFactor);
  const long long rounded = std::llround(scaled);
  const uint64_t gained = rounded > 0 ? static_cast<uint64_t>(rounded) : 0;
  const uint32_t levels = AddToCurve(hero, *context.rules, gained);
  if (context.counters != nullptr) RaiseLevelStatistic(*context.counters, hero.level);
  hero.totalEarned += gained;
  hero.lastGain += gained;
  hero.gainTimer = kExperienceGainSeconds;
  if (levels == 0) return 0;
  hero.bannerTimer = kLevelUpBannerSeconds;
  if (context.levelUpEffects) context.levelUpEffects();
  if (!context.heroDead && context.rebuildCombatStats) context.rebuildCombatStats(hero.level);
  if (context.playSound) context.playSound(kLevelUpSound, 1.0f);
  return levels;
}

}  // namespace game
