// Feeds one dungeon loot file to its loader, with the shipped items to name,
// then picks a tier for a span of levels and fills a chest from it.

#include <cstdlib>
#include <vector>

#include "content/items/loot.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  const std::wstring path = fuzz_input::WriteInput("world/dungeon_loot.json", bytes, size);
  game::TierList tiers;
  data::ProblemList problems;
  game::LoadDungeonLoot(tiers, path, items, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  uint32_t state = 7;
  for (const int level : {-5, 1, 10, 100, 1000}) {
    const game::LevelTier* tier = game::PickLevelTier(tiers, level);
    if ((tier == nullptr) != tiers.empty()) std::abort();
    if (tier == nullptr) continue;
    std::vector<game::ItemStack> slots(27);
    game::RollLoot(tier->items, slots, state);
    for (const game::ItemStack& s : slots)
      if (s.id != game::kNoItem && (items.Get(s.id) == nullptr || s.count == 0)) std::abort();
  }
  return 0;
}
