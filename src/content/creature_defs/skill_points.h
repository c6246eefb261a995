#pragma once

// Spending skill points: what the skills screen and the session do with a
// race's allocation. Raising and lowering keep every node with points
// supported and the total within the points earned.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/creature_defs/skill_tree.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

// Level / levelsPerPoint, rounded down; 0 for a level of 0 or below.
uint32_t SkillPointsEarned(int32_t level, uint32_t levelsPerPoint);
uint32_t SkillPointsSpent(const SkillAllocation& allocation);
uint32_t SkillPointsFree(const SkillAllocation& allocation, uint32_t pointsEarned);

// A click on a node: up to `times` points (5 with Shift held, else 1), stopping
// at the first refusal. Answers the points added; the caller recomputes the
// player's derived values when it is above 0.
uint32_t RaiseSkillNode(const SkillTree& tree, SkillAllocation& allocation, uint32_t node, uint32_t pointsEarned,
                        uint32_t times);
// A right click: a point is taken back only when every node that still holds
// points stays supported. Answers the points taken.
uint32_t LowerSkillNode(const SkillTree& tree, SkillAllocation& allocation, uint32_t node, uint32_t times);
// Answers whether any point was freed.
bool ResetSkillAllocation(SkillAllocation& allocation);

// A saved allocation names nodes by id.
struct SavedSkillPoints {
  std::string node;
  uint32_t points = 0;
};

// Builds the session's allocation of one race from the hero's saved pairs.
// Points of vanished nodes, and every point of an allocation that no longer
// fits, become free again with one message each.
SkillAllocation RestoreSkillAllocation(const SkillTree& tree, std::string_view race,
                                       const std::vector<SavedSkillPoints>& saved, uint32_t pointsEarned,
                                       data::ProblemList& messages);

}  // namespace game
