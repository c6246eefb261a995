// Feeds one item file to the item loader. Every item it keeps must be found
// again by its id, and the drop of every block must be an item that exists.

#include <cstdlib>

#include "content/items/item_registry.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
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
  return 0;
}
