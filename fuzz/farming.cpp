// Feeds one crops file to the farming loader, with the shipped items to name.
// Every crop it keeps must be one the growth rules can run: a ripe phase, a
// regrow phase before it, yields and seed counts in order.

#include <cstdlib>

#include "content/creature_defs/farming.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  fuzz_input::WriteInput("farming/crops.json", bytes, size);
  game::FarmingData data;
  data::ProblemList problems;
  game::LoadFarming(data, fuzz_input::ScratchWide("farming"), items, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  for (const game::CropDef& crop : data.crops) {
    if (crop.id.empty() || crop.phases < 1) std::abort();
    if (crop.regrow >= static_cast<int>(crop.phases) || crop.regrow < -1) std::abort();
    if (crop.yieldMin > crop.yieldMax || crop.seedsMin > crop.seedsMax) std::abort();
    if (!(crop.minutes > 0.0f) || !(crop.wildChance >= 0.0f && crop.wildChance <= 1.0f)) std::abort();
  }
  const game::FarmingRules& r = data.rules;
  if (r.hydrateRadius < 0 || r.hydrateRadius > 16 || r.minLight > 15) std::abort();
  if (!(r.updateSeconds >= 0.1f && r.updateSeconds <= 60.0f)) std::abort();
  return 0;
}
