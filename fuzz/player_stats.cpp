// Feeds one hero statistics file to its loader; what it keeps must be finite
// and the level at least 1.

#include <cmath>
#include <cstdlib>

#include "content/creature_defs/combat_rules.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const std::wstring path = fuzz_input::WriteInput("player/stats.json", bytes, size);
  game::BaseStats stats;
  data::ProblemList problems;
  game::LoadPlayerStats(path, stats, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  if (!std::isfinite(stats.health) || !std::isfinite(stats.armor) || !std::isfinite(stats.damage) ||
      !std::isfinite(stats.regen) || stats.level < 1)
    std::abort();
  return 0;
}
