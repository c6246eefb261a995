// Feeds one fishing file to the fishing loader, with the shipped items to
// name. Every fish it keeps must lie in the ranges the catch draw and the
// reel-in game count on, the experience table must cover the six zones, and
// a draw from the treasure and junk lists must find an entry whenever the
// list weighs anything.

#include <cstdlib>

#include "content/creature_defs/fishing.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  fuzz_input::WriteInput("fishing/fishing.json", bytes, size);
  game::FishingData data;
  data::ProblemList problems;
  game::LoadFishing(data, fuzz_input::ScratchWide("fishing"), items, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  for (const game::FishDef& fish : data.fish) {
    if (fish.id.empty() || fish.zone < 1 || fish.zone > 6 || fish.minDepth < 1) std::abort();
    if (!(fish.weight > 0.0f && fish.weight <= 1000.0f)) std::abort();
    if (!(fish.strength >= 1.0f && fish.strength <= 100000.0f)) std::abort();
    if (!(fish.agility >= 0.0f && fish.agility <= 1.0f)) std::abort();
  }
  if (data.rules.xpPerZone.size() != 6) std::abort();
  for (const std::vector<game::CatchEntry>* list : {&data.treasure, &data.junk}) {
    double total = 0;
    for (const game::CatchEntry& e : *list) {
      if (items.Get(e.item) == nullptr || !(e.weight > 0.0f && e.weight <= 10000.0f)) std::abort();
      total += e.weight;
    }
    for (const float roll : {0.0f, 0.25f, 0.5f, 0.99999f, 1.0f, -1.0f}) {
      const game::CatchEntry* picked = game::PickWeighted(*list, roll);
      if ((picked == nullptr) != (total <= 0)) std::abort();
      if (picked != nullptr && (picked < list->data() || picked >= list->data() + list->size())) std::abort();
    }
  }
  return 0;
}
