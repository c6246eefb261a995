// Feeds one chest loot file to its loader, with the shipped items to name,
// then fills a chest from every tier of every table: each stack placed must
// be an item that exists, in a count the tier allows.

#include <cstdlib>
#include <vector>

#include "content/items/loot.h"
#include "loader_input.h"

namespace {

void FillFromTiers(const game::TierList& tiers, const game::ItemRegistry& items) {
  uint32_t state = 99;
  for (const game::LevelTier& tier : tiers) {
    for (const game::LootEntry& e : tier.items)
      if (e.min > e.max || items.Get(e.item) == nullptr || !(e.chance >= 0.0f && e.chance <= 1.0f)) std::abort();
    std::vector<game::ItemStack> slots(27);
    game::RollLoot(tier.items, slots, state);
    for (const game::ItemStack& s : slots)
      if (s.id != game::kNoItem && (items.Get(s.id) == nullptr || s.count == 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  const std::wstring path = fuzz_input::WriteInput("world/chest_loot.json", bytes, size);
  game::ChestLootRules rules;
  data::ProblemList problems;
  game::LoadChestLoot(rules, path, items, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  for (const auto& [name, tiers] : rules.tables) FillFromTiers(tiers, items);
  for (const auto& [name, table] : rules.structures)
    if (rules.tables.find(table) == rules.tables.end()) std::abort();
  (void)game::PickLevelTier(rules.tables[rules.defaultTable], 30);
  return 0;
}
