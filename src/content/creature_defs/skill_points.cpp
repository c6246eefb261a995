/*
 * Does the arithmetic of skill points and changes an allocation one point at a time, asking the
 * SkillTree whether each step is allowed. Raising relies on CanRaise, while lowering and restoring
 * test the resulting allocation with IsNodeSupported. An allocation is indexed like the tree's
 * nodes, so it is brought to the tree's size before it is written.
 */
#include "content/creature_defs/skill_points.h"
#include "core/translation.h"

#include <algorithm>

namespace game {

uint32_t SkillPointsEarned(int32_t level, uint32_t levelsPerPoint) {
  // The zero test also guards the division. Level 7 at 3 levels per point earns 2.
  if (level <= 0 || levelsPerPoint == 0) return 0;
  return static_cast<uint32_t>(level) / levelsPerPoint;
}

uint32_t SkillPointsSpent(const SkillAllocation& allocation) {
  uint32_t sum = 0;
  for (uint32_t points : allocation) sum += points;
  return sum;
}

uint32_t SkillPointsFree(const SkillAllocation& allocation, uint32_t pointsEarned) {
  const uint32_t spent = SkillPointsSpent(allocation);
  // Compared before subtracting, since an unsigned difference would wrap when more is spent than
  // earned.
  return spent >= pointsEarned ? 0 : pointsEarned - spent;
}

uint32_t RaiseSkillNode(const SkillTree& tree, SkillAllocation& allocation, uint32_t node, uint32_t pointsEarned,
                        uint32_t times) {
  uint32_t added = 0;
  for (; added < times; ++added) {
    // Sizing first keeps the increment below in bounds, as CanRaise accepts only indices inside
    // the tree.
    if (allocation.size() != tree.nodes.size()) allocation.resize(tree.nodes.size(), 0);
    if (tree.CanRaise(allocation, node, pointsEarned) != kSkillCanRaise) break;
    ++allocation[node];
  }
  return added;
}

uint32_t LowerSkillNode(const SkillTree& tree, SkillAllocation& allocation, uint32_t node, uint32_t times) {
  uint32_t taken = 0;
  for (; taken < times; ++taken) {
    if (node >= tree.nodes.size() || node >= allocation.size() || allocation[node] == 0) break;
    // The removal is tried on a copy, so a refusal leaves the allocation untouched. If A holds 3
    // points and B needs 3 from the rest of their branch, lowering A would leave B with 2, and the
    // point stays.
    SkillAllocation copy = allocation;
    copy.resize(tree.nodes.size(), 0);
    --copy[node];
    bool supported = true;
    for (uint32_t i = 0; i < copy.size() && supported; ++i) {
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
  for (uint32_t& points : allocation) {
    any = any || points > 0;
    points = 0;
  }
  return any;
}

SkillAllocation RestoreSkillAllocation(const SkillTree& tree, std::string_view race,
                                       const std::vector<SavedSkillPoints>& saved, uint32_t pointsEarned,
                                       data::ProblemList& messages) {
  SkillAllocation allocation(tree.nodes.size(), 0);
  for (const SavedSkillPoints& pair : saved) {
    const int32_t index = tree.FindNode(pair.node);
    if (index < 0) {
      messages.push_back(
          TrFormat("Habilidades de {0}: el nodo '{1}' ya no existe; se devuelven sus puntos", {race, pair.node}));
      continue;
    }
    // Ranks above the node's present maximum are cut down, and a node saved twice keeps its last
    // entry.
    allocation[static_cast<uint32_t>(index)] = std::min(pair.points, tree.nodes[static_cast<uint32_t>(index)].maxRank);
  }
  // Summed wide: a hand-edited save may hold points enough to wrap a uint32_t.
  uint64_t spent = 0;
  for (uint32_t points : allocation) spent += points;
  bool fits = spent <= pointsEarned;
  for (uint32_t i = 0; i < allocation.size() && fits; ++i) {
    if (allocation[i] > 0) fits = tree.IsNodeSupported(allocation, i);
  }
  // All or nothing: one unsupported node, or a total above the points earned, clears the whole
  // allocation.
  if (!fits) {
    messages.push_back(
        TrFormat("Habilidades de {0}: el reparto guardado ya no cuadra con el árbol; se devuelven los puntos", {race}));
    std::fill(allocation.begin(), allocation.end(), 0);
  }
  return allocation;
}

}  // namespace game
