// Feeds one race file to the race loader. Besides never crashing, every race
// it keeps must have an id and values inside the ranges the player's rules
// count on.

#include <cstdlib>
#include <vector>

#include "content/creature_defs/races.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  fuzz_input::WriteInput("races/fuzz.json", bytes, size);
  std::vector<game::RaceDef> races;
  data::ProblemList problems;
  game::LoadRaces(races, fuzz_input::ScratchWide("races"), problems);
  // A broken race file is the body loader's to report, once.
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size), fuzz_input::Root::Quiet);
  for (const game::RaceDef& race : races) {
    if (race.id.empty()) std::abort();
    for (float m : race.modifiers)
      if (!(m >= 0.1f && m <= 5.0f)) std::abort();
    for (unsigned i = 0; i < game::kRaceTraitCount; ++i) {
      const float max = game::kRaceTraitTable[i].max == 0.0f ? 1.0f : game::kRaceTraitTable[i].max;
      if (!(race.traits[i] >= 0.0f && race.traits[i] <= max)) std::abort();
    }
  }
  return 0;
}
