// Feeds one mining rules file to its loader, then asks how many hits every
// block takes with every shipped tool and with bare hands.

#include <cstdlib>

#include "content/items/mining.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  const std::wstring path = fuzz_input::WriteInput("world/mining.json", bytes, size);
  game::MiningRules rules;
  data::ProblemList problems;
  game::LoadMiningRules(path, rules, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  for (unsigned block = 0; block < 256; ++block) {
    (void)game::HitsToBreak(rules, nullptr, static_cast<uint8_t>(block));
    for (const game::ItemDef& def : items.items)
      if (def.IsTool()) (void)game::HitsToBreak(rules, &def, static_cast<uint8_t>(block));
  }
  return 0;
}
