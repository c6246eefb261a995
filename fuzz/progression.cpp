// Feeds one experience file to the progression loader. The file is taken
// whole or not at all, so after any message every value must still be the
// default; and whatever it takes, the curve must answer at least 1 for every
// level up to the cap.

#include <cstdlib>
#include <cstring>

#include "content/creature_defs/progression.h"
#include "loader_input.h"

namespace {

bool SameRules(const game::ProgressionRules& a, const game::ProgressionRules& b) {
  return a.maxLevel == b.maxLevel && a.base == b.base && a.exponent == b.exponent &&
         a.perLevelOfTarget == b.perLevelOfTarget &&
         std::memcmp(a.rankFactor, b.rankFactor, sizeof a.rankFactor) == 0 && a.levelDiffStep == b.levelDiffStep &&
         a.levelDiffMin == b.levelDiffMin && a.levelDiffMax == b.levelDiffMax && a.craftXp == b.craftXp &&
         a.mineXp == b.mineXp && a.biomeXp == b.biomeXp && a.structureXp == b.structureXp &&
         a.discoverRadius == b.discoverRadius && a.levelsPerPoint == b.levelsPerPoint &&
         a.trivialBelow == b.trivialBelow && a.easyBelow == b.easyBelow && a.hardFrom == b.hardFrom &&
         a.deadlyFrom == b.deadlyFrom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::wstring path = fuzz_input::WriteInput("progression/xp.json", bytes, size);
  game::ProgressionRules rules;
  data::ProblemList problems;
  game::LoadProgression(path, rules, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  if (!problems.empty() && !SameRules(rules, game::ProgressionRules{})) std::abort();
  if (rules.maxLevel < 1) std::abort();
  for (int level = 1; level <= rules.maxLevel && level <= 2000; ++level) {
    if (game::XpNeeded(rules, level) < 1) std::abort();
    (void)game::KillXp(rules, level, 4, 1);
    (void)game::ColorOfLevel(rules, level, 1);
    (void)game::SkillPointsForLevel(rules, level);
  }
  return 0;
}
