// Feeds one item file to the item loader. Every item it keeps must be found
// again by its id, the drop of every block must be an item that exists, and
// its tooltip (food, equipment at levels 0 and 15, effects) must be written
// whatever numbers the file gave.

#include <cstdlib>

#include "content/items/item_registry.h"
#include "content/items/rarity.h"
#include "content/items/tooltips.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  fuzz_input::WriteInput("items/fuzz.json", bytes, size);
  game::ItemRegistry registry;
  data::ProblemList problems;
  game::LoadItems(registry, fuzz_input::ScratchWide("items"), problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size), fuzz_input::Root::ObjectOrList);
  if (registry.Count() > game::kMaxItems) std::abort();
  for (const auto& [id, index] : registry.index)
    if (index >= registry.Count() || registry.items[index].id != id) std::abort();
  for (unsigned drop : registry.blockDrops)
    if (drop != 65535 && registry.Get(drop) == nullptr) std::abort();
  const game::RarityRules rarity;
  const std::vector<game::EquipmentSet> sets;
  for (const game::ItemDef& def : registry.items) {
    if (def.id.empty() || def.maxStack < 1) std::abort();
    (void)game::DescribeFood(def);
    for (const uint8_t level : {0, 15}) (void)game::DescribeEquipment(def, level, sets, rarity, game::ItemStack{});
    for (const game::HitEffect& e : def.effects) (void)game::DescribeEffect(e);
    for (const game::HitEffect& e : def.foodEffects) (void)game::DescribeEffect(e);
    (void)game::StatModifierLines(def.permanentStats);
  }
  return 0;
}
