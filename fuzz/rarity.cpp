// Feeds one rarity file to the rarity loader, then rolls rarities and
// affixes for every shipped piece of equipment with it: whatever the file
// says, a roll must name a rarity and affixes that exist, and the tooltip
// must describe them.

#include <cstdlib>

#include "content/items/rarity.h"
#include "content/items/rarity_rolls.h"
#include "content/items/tooltips.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  const std::wstring path = fuzz_input::WriteInput("equipment/rarity.json", bytes, size);
  game::RarityRules rules;
  data::ProblemList problems;
  game::LoadRarityRules(path, rules, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  if (rules.rarities.size() > game::kMaxRarities) std::abort();
  uint32_t state = 12345;
  const game::RandomSource random = [&state] { return game::RandomUnitFloat(state); };
  for (const int level : {1, 60, 500}) {
    const game::LootOrigin origin{level, 4, 1, 1};
    const uint8_t floor = game::DropRarityFloor(rules, origin);
    const float luck = game::RarityLuck(rules, game::LuckLevel{level, 4});
    for (const game::ItemDef& def : items.items) {
      if (!game::CanHaveRarity(def)) continue;
      game::ItemStack stack;
      game::RollRarityIfEquipment(rules, def, stack, level, floor, random, luck);
      if (!rules.rarities.empty() && stack.rarity >= rules.rarities.size()) std::abort();
      for (uint8_t a : stack.affix)
        if (a > rules.affixes.size()) std::abort();
      (void)game::DescribeAffixes(rules, def, stack);
    }
  }
  return 0;
}
