#pragma once

// The experience curve and its sources (progression/xp.json): how much a
// level needs, what kills, crafting, mining and discoveries give, levels per
// skill point and the colour of a creature's level against the hero's.

#include <string>

#include "core/problems.h"
#include <cstdint>

namespace game {

struct ProgressionRules {
  int32_t maxLevel = 500;
  double base = 100.0;
  double exponent = 1.4;
  double perLevelOfTarget = 12.0;
  float rankFactor[5] = {1.0f, 2.0f, 4.0f, 8.0f, 25.0f};
  float levelDiffStep = 0.05f;
  float levelDiffMin = 0.1f;
  float levelDiffMax = 2.0f;
  uint32_t craftXp = 2;
  uint32_t mineXp = 0;
  uint32_t biomeXp = 50;
  uint32_t structureXp = 30;
  float discoverRadius = 8.0f;
  uint32_t levelsPerPoint = 2;
  int32_t trivialBelow = -10;
  int32_t easyBelow = -3;
  int32_t hardFrom = 3;
  int32_t deadlyFrom = 20;
};

// A hero's level and its experience toward the next one.
struct LevelAndXp {
  int32_t level = 1;
  uint64_t xp = 0;
};

enum class LevelColor : uint8_t { Trivial, Easy, Normal, Hard, Deadly };

// Taken whole or not at all: one bad value keeps every default.
void LoadProgression(const std::wstring& path, ProgressionRules& rules, data::ProblemList& problems);
void ClampLevelAndXp(LevelAndXp& hero, const ProgressionRules& rules);

// Experience from level to level + 1; at least 1.
uint64_t XpNeeded(const ProgressionRules& rules, int32_t level);
uint64_t KillXp(const ProgressionRules& rules, int32_t creatureLevel, uint8_t rank, int32_t heroLevel);
LevelColor ColorOfLevel(const ProgressionRules& rules, int32_t creatureLevel, int32_t heroLevel);
// Skill points a hero of this level has to spend.
uint32_t SkillPointsForLevel(const ProgressionRules& rules, int32_t level);

}  // namespace game
