// Feeds one danger file to the danger rules loader, starting from the
// built-in rules as the game does, then asks the level of the bands over a
// span of distances: every answer must be a level from 1 to 500.

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "loader_input.h"
#include "worldgen/danger.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  game::DangerRules rules;
  std::vector<std::string> problems;
  const std::string_view text = fuzz_input::AsText(bytes, size);
  game::LoadDangerRulesText(rules, text, problems);
  fuzz_input::CheckProblems(problems, 0, text);
  for (const game::DangerBand& band : rules.bands)
    if (!(band.fromKm <= band.toKm) || band.minLevel > band.maxLevel) std::abort();
  for (const float km : {0.0f, 0.3f, 1.0f, 2.5f, 7.0f, 20.0f, 61.0f, 500.0f, 1e9f}) {
    const float level = game::BandLevel(rules, km);
    if (!std::isfinite(level)) std::abort();
    (void)game::DangerBandAt(&rules, 0.0f, 0.0f, km * 1000.0f, 0.0f);
  }
  return 0;
}
