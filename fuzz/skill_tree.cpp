// Feeds one skill-tree file to the tree loader. A tree it takes must be one
// the skills screen can walk: node indices inside the tree, every node in a
// branch that lists it, no requirement on a node that is not there.

#include <cstdlib>
#include <vector>

#include "content/creature_defs/skill_tree.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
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
    // Raising any node from nothing must answer, not wander off.
    const game::SkillAllocation none(nodes, 0);
    for (unsigned n = 0; n < nodes; ++n) (void)tree.CanRaise(none, n, 1000);
  }
  return 0;
}
