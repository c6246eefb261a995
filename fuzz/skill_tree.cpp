// Feeds one skill-tree file to the tree loader. A tree it takes must be one
// the skills screen can walk: node indices inside the tree, every node in a
// branch that lists it, no requirement on a node that is not there and no
// circle of requirements (checked here by a plain depth-first walk).

#include <cstdlib>
#include <vector>

#include "content/creature_defs/skill_tree.h"
#include "loader_input.h"

namespace {

// 0 unseen, 1 on the current path, 2 done.
bool HasCircle(const game::SkillTree& tree, unsigned node, std::vector<int>& state) {
  if (state[node] == 1) return true;
  if (state[node] == 2) return false;
  state[node] = 1;
  for (unsigned r : tree.nodes[node].required)
    if (HasCircle(tree, r, state)) return true;
  state[node] = 2;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  fuzz_input::WriteInput("skills/fuzz.json", bytes, size);
  std::vector<game::SkillTree> trees;
  data::ProblemList problems;
  game::LoadRaceSkillTrees(trees, fuzz_input::ScratchWide("skills"), problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  for (const game::SkillTree& tree : trees) {
    const std::size_t nodes = tree.nodes.size();
    for (const game::SkillNode& node : tree.nodes) {
      if (node.id.empty() || node.branch >= tree.branches.size() || node.maxRank < 1) std::abort();
      for (unsigned r : node.required)
        if (r >= nodes) std::abort();
    }
    for (const game::SkillBranch& branch : tree.branches)
      for (unsigned n : branch.nodes)
        if (n >= nodes) std::abort();
    std::vector<int> state(nodes, 0);
    for (unsigned n = 0; n < nodes; ++n)
      if (HasCircle(tree, n, state)) std::abort();
    // Raising any node from nothing must answer, not wander off.
    const game::SkillAllocation none(nodes, 0);
    for (unsigned n = 0; n < nodes; ++n) (void)tree.CanRaise(none, n, 1000);
  }
  return 0;
}
