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
#include "core/types.h"

namespace game {

// Level / levelsPerPoint, rounded down; 0 for a level of 0 or below.
u32 SkillPointsEarned(i32 level, u32 levelsPerPoint);
u32 SkillPointsSpent(const SkillAllocation& allocation);
u32 SkillPointsFree(const SkillAllocation& allocation, u32 pointsEarned);

// A click on a node: up to `times` points (5 with Shift held, else 1), stopping
// at the first refusal. Answers the points added; the caller recomputes the
// player's derived values when it is above 0.
u32 RaiseSkillNode(const SkillTree& tree, SkillAllocation& allocation, u32 node, u32 pointsEarned, u32 times);
// A right click: a point is taken back only when every node that still holds
// points stays supported. Answers the points taken.
u32 LowerSkillNode(const SkillTree& tree, SkillAllocation& allocation, u32 node, u32 times);
// Answers whether any point was freed.
bool ResetSkillAllocation(SkillAllocation& allocation);

// A saved allocation names nodes by id.
struct SavedSkillPoints {
  std::string node;
  u32 points = 0;
};

// Builds the session's allocation of one race from the hero's saved pairs.
// Points of vanished nodes, and every point of an allocation that no longer
// fits, become free again with one message each.
SkillAllocation RestoreSkillAllocation(const SkillTree& tree, std::string_view race,
                                       const std::vector<SavedSkillPoints>& saved, u32 pointsEarned,
                                       data::ProblemList& messages);

}  // namespace game
