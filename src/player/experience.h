#pragma once

// Experience: raw amounts scaled by race and skills, accumulated against the
// level curve, several levels in one gain when it is large enough.

#include <cstdint>
#include <functional>

#include "content/creature_defs/progression.h"
#include "player/counters.h"

namespace game {

// The hero's level, experience and what the HUD shows of recent gains.
struct HeroExperience {
  int32_t level = 1;
  uint64_t xp = 0;           // toward the next level
  uint64_t totalEarned = 0;  // over the session
  uint64_t lastGain = 0;     // "+N EXP" beside the bar, summed while it shows
  float gainTimer = 0.0f;    // seconds the gain and the bar stay highlighted
  float bannerTimer = 0.0f;  // seconds of the level-up banner
};

inline constexpr float kExperienceGainSeconds = 2.5f;
inline constexpr float kLevelUpBannerSeconds = 3.0f;
inline constexpr int32_t kLevelUpSound = 27;

// What a gain changes besides the hero's numbers. The session builds it
// once; hooks of systems that are not there yet may stay empty.
struct ExperienceContext {
  HeroExperience* hero = nullptr;
  const ProgressionRules* rules = nullptr;
  PlayerCounters* counters = nullptr;
  float raceXpBonus = 0.0f;  // the race's first trait
  float skillXp = 0.0f;      // the skills' experience total
  bool heroDead = false;
  // A level gained: ring burst and the LAN level-up message.
  std::function<void()> levelUpEffects;
  // A level gained while alive: combat statistics for the new level, full.
  std::function<void(int32_t level)> rebuildCombatStats;
  std::function<void(int32_t effect, float volume)> playSound;
};

// Adds raw experience; returns the number of levels gained.
uint32_t GainExperience(ExperienceContext& context, uint64_t amount);

}  // namespace game
