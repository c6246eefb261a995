#pragma once

// The experience curve and its sources (progression/xp.json): how much a
// level needs, what kills, crafting, mining and discoveries give, levels per
// skill point and the colour of a creature's level against the hero's.

#include <string>

#include "core/problems.h"
#include "core/types.h"

namespace game {

struct ProgressionRules {
  i32 maxLevel = 500;
  f64 base = 100.0;
  f64 exponent = 1.4;
  f64 perLevelOfTarget = 12.0;
  f32 rankFactor[5] = {1.0f, 2.0f, 4.0f, 8.0f, 25.0f};
  f32 levelDiffStep = 0.05f;
  f32 levelDiffMin = 0.1f;
  f32 levelDiffMax = 2.0f;
  u32 craftXp = 2;
  u32 mineXp = 0;
  u32 biomeXp = 50;
  u32 structureXp = 30;
  f32 discoverRadius = 8.0f;
  u32 levelsPerPoint = 2;
  i32 trivialBelow = -10;
  i32 easyBelow = -3;
  i32 hardFrom = 3;
  i32 deadlyFrom = 20;
};

// A hero's level and its experience toward the next one.
struct LevelAndXp {
  i32 level = 1;
  u64 xp = 0;
};

enum class LevelColor : u8 { Trivial, Easy, Normal, Hard, Deadly };

// Taken whole or not at all: one bad value keeps every default.
void LoadProgression(const std::wstring& path, ProgressionRules& rules, data::ProblemList& problems);
void ClampLevelAndXp(LevelAndXp& hero, const ProgressionRules& rules);

// Experience from level to level + 1; at least 1.
u64 XpNeeded(const ProgressionRules& rules, i32 level);
u64 KillXp(const ProgressionRules& rules, i32 creatureLevel, u8 rank, i32 heroLevel);
LevelColor ColorOfLevel(const ProgressionRules& rules, i32 creatureLevel, i32 heroLevel);
// Skill points a hero of this level has to spend.
u32 SkillPointsForLevel(const ProgressionRules& rules, i32 level);

}  // namespace game
