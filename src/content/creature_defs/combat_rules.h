#pragma once

// How fights are tuned (combat/rules.json), the hero's base statistics
// (player/stats.json), and the small readers the creature and experience
// files share with them.

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/problems.h"
#include "core/types.h"

namespace game {

// Rank codes: normal 0, veteran 1, elite 2, champion 3, legendary 4; 5 means
// no such rank.
inline constexpr u8 kRankCount = 5;
inline constexpr u8 kNoRank = 5;
inline constexpr std::string_view kRankNames[kRankCount] = {"normal", "veteran", "elite", "champion", "legendary"};

struct RankMultipliers {
  f32 health = 1.0f;  // also scales regeneration
  f32 damage = 1.0f;
  f32 armor = 1.0f;
};

struct CombatRules {
  f32 armorConstant = 100.0f;
  f32 armorScaling = 1.0f;
  f32 levelStep = 0.03f;
  f32 levelMin = 0.2f;
  f32 levelMax = 3.0f;
  f32 levelGrowth = 0.08f;
  RankMultipliers ranks[kRankCount] = {
      {1.0f, 1.0f, 1.0f}, {1.6f, 1.2f, 1.2f}, {2.5f, 1.5f, 1.5f}, {4.0f, 1.8f, 2.0f}, {8.0f, 2.5f, 3.0f}};
  f32 safeFallSpeed = 13.0f;
  f32 fallDamagePerSpeed = 0.05f;
  f32 regenDelay = 5.0f;
  f32 respawnGrace = 3.0f;
  f32 chillSlow = 0.6f;
  f32 chillSeconds = 3.0f;
  i32 chillsToFreeze = 3;  // 0 never freezes
  f32 freezeSeconds = 2.0f;
  f32 poisonSeconds = 4.0f;
  f32 lifesteal = 0.3f;
  f32 bloomHeal = 0.05f;
  f32 timeStopSeconds = 4.0f;
  f32 critMultiplier = 1.5f;
  f32 critChanceMax = 0.75f;
  f32 dodgeMax = 0.6f;
  f32 resistMax = 0.8f;
};

// Statistics before level, rank, race and equipment. The hero starts from
// these defaults; creature files bring their own.
struct BaseStats {
  f32 health = 30.0f;
  f32 armor = 0.0f;
  f32 damage = 5.0f;
  f32 regen = 0.0f;
  i32 level = 1;
};

u8 ParseRank(std::string_view name);

// Reads health, armor, damage, regen and level of a `stats` object.
void ParseStats(const data::JsonValue& value, BaseStats& out, std::string_view prefix, data::ProblemList& problems);

// `path` is the mods folder joined with \combat\rules.json; a missing file
// keeps the defaults silently, a broken one keeps them with one message.
void LoadCombatRules(const std::wstring& path, CombatRules& rules, data::ProblemList& problems);
// `path` is the mods folder joined with \player\stats.json; `stats` keeps
// what the caller put there for every value the file does not set.
void LoadPlayerStats(const std::wstring& path, BaseStats& stats, data::ProblemList& problems);

}  // namespace game
