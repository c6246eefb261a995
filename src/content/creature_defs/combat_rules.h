#pragma once

// How fights are tuned (combat/rules.json), the hero's base statistics
// (player/stats.json), and the small readers the creature and experience
// files share with them.

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

// Rank codes: normal 0, veteran 1, elite 2, champion 3, legendary 4; 5 means
// no such rank.
inline constexpr uint8_t kRankCount = 5;
inline constexpr uint8_t kNoRank = 5;
inline constexpr std::string_view kRankNames[kRankCount] = {"normal", "veteran", "elite", "champion", "legendary"};

struct RankMultipliers {
  float health = 1.0f;  // also scales regeneration
  float damage = 1.0f;
  float armor = 1.0f;
};

struct CombatRules {
  float armorConstant = 100.0f;
  float armorScaling = 1.0f;
  float levelStep = 0.03f;
  float levelMin = 0.2f;
  float levelMax = 3.0f;
  float levelGrowth = 0.08f;
  RankMultipliers ranks[kRankCount] = {
      {1.0f, 1.0f, 1.0f}, {1.6f, 1.2f, 1.2f}, {2.5f, 1.5f, 1.5f}, {4.0f, 1.8f, 2.0f}, {8.0f, 2.5f, 3.0f}};
  float safeFallSpeed = 13.0f;
  float fallDamagePerSpeed = 0.05f;
  float regenDelay = 5.0f;
  float respawnGrace = 3.0f;
  float chillSlow = 0.6f;
  float chillSeconds = 3.0f;
  int32_t chillsToFreeze = 3;  // 0 never freezes
  float freezeSeconds = 2.0f;
  float poisonSeconds = 4.0f;
  float lifesteal = 0.3f;
  float bloomHeal = 0.05f;
  float timeStopSeconds = 4.0f;
  float critMultiplier = 1.5f;
  float critChanceMax = 0.75f;
  float dodgeMax = 0.6f;
  float resistMax = 0.8f;
};

// Statistics before level, rank, race and equipment. The hero starts from
// these defaults; creature files bring their own.
struct BaseStats {
  float health = 30.0f;
  float armor = 0.0f;
  float damage = 5.0f;
  float regen = 0.0f;
  int32_t level = 1;
};

uint8_t ParseRank(std::string_view name);

// Reads health, armor, damage, regen and level of a `stats` object.
void ParseStats(const data::JsonValue& value, BaseStats& out, std::string_view prefix, data::ProblemList& problems);

// `path` is the mods folder joined with \combat\rules.json; a missing file
// keeps the defaults silently, a broken one keeps them with one message.
void LoadCombatRules(const std::wstring& path, CombatRules& rules, data::ProblemList& problems);
// `path` is the mods folder joined with \player\stats.json; `stats` keeps
// what the caller put there for every value the file does not set.
void LoadPlayerStats(const std::wstring& path, BaseStats& stats, data::ProblemList& problems);

}  // namespace game
