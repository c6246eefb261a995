#include "content/creature_defs/skill_points.h"

#include <algorithm>

namespace game {

u32 SkillPointsEarned(i32 level, u32 levelsPerPoint) {
  if (level <= 0 || levelsPerPoint == 0) return 0;
  return static_cast<u32>(level) / levelsPerPoint;
}

u32 SkillPointsSpent(const SkillAllocation& allocation) {
  u32 sum = 0;
  for (u32 points : allocation) sum += points;
  return sum;
}

u32 SkillPointsFree(const SkillAllocation& allocation, u32 pointsEarned) {
  const u32 spent = SkillPointsSpent(allocation);
  return spent >= pointsEarned ? 0 : pointsEarned - spent;
}

u32 RaiseSkillNode(const SkillTree& tree, SkillAllocation& allocation, u32 node, u32 pointsEarned, u32 times) {
  u32 added = 0;
  for (; added < times; ++added) {
    if (allocation.size() != tree.nodes.size()) allocation.resize(tree.nodes.size(), 0);
    if (tree.CanRaise(allocation, node, pointsEarned) != kSkillCanRaise) break;
    ++allocation[node];
  }
  return added;
}

u32 LowerSkillNode(const SkillTree& tree, SkillAllocation& allocation, u32 node, u32 times) {
  u32 taken = 0;
  for (; taken < times; ++taken) {
    if (node >= tree.nodes.size() || node >= allocation.size() || allocation[node] == 0) break;
    SkillAllocation copy = allocation;
    copy.resize(tree.nodes.size(), 0);
    --copy[node];
    bool supported = true;
    for (u32 i = 0; i < copy.size() && supported; ++i) {
      if (copy[i] > 0) supported = tree.IsNodeSupported(copy, i);
    }
    if (!supported) break;
    allocation.resize(tree.nodes.size(), 0);
    --allocation[node];
  }
  return taken;
}

bool ResetSkillAllocation(SkillAllocation& allocation) {
  bool any = false;
  for (u32& points : allocation) {
    any = any || points > 0;
    points = 0;
  }
  return any;
}

SkillAllocation RestoreSkillAllocation(const SkillTree& tree, std::string_view race,
                                       const std::vector<SavedSkillPoints>& saved, u32 pointsEarned,
                                       data::ProblemList& messages) {
  SkillAllocation allocation(tree.nodes.size(), 0);
  const std::string head = "Habilidades de " + std::string(race) + ": ";
  for (const SavedSkillPoints& pair : saved) {
    const i32 index = tree.FindNode(pair.node);
    if (index < 0) {
      messages.push_back(head + "el nodo '" + pair.node + "' ya no existe; se devuelven sus puntos");
      continue;
    }
    allocation[static_cast<u32>(index)] = std::min(pair.points, tree.nodes[static_cast<u32>(index)].maxRank);
  }
  // Summed wide: a hand-edited save may hold points enough to wrap a u32.
  u64 spent = 0;
  for (u32 points : allocation) spent += points;
  bool fits = spent <= pointsEarned;
  for (u32 i = 0; i < allocation.size() && fits; ++i) {
    if (allocation[i] > 0) fits = tree.IsNodeSupported(allocation, i);
  }
  if (!fits) {
    messages.push_back(head + "el reparto guardado ya no cuadra con el árbol; se devuelven los puntos");
    std::fill(allocation.begin(), allocation.end(), 0);
  }
  return allocation;
}

}  // namespace game
