// Feeds one hero file to the hero reader, over the shipped items. A refused
// file says why and leaves the hero alone; a loaded hero has its values in
// their ranges, and saving and loading it again gives the same inventory.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "loader_input.h"
#include "player/hero.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  fuzz_input::WriteInput("characters/Ana.json", bytes, size);
  const std::wstring folder = fuzz_input::ScratchWide("characters");
  auto hero = std::make_unique<game::Hero>();
  hero->name = "antes";
  std::vector<std::string> problems;
  std::string error;
  const game::LoadResult r = game::LoadHero(folder, "Ana", items, *hero, problems, error);
  if (r == game::LoadResult::Refused) {
    if (error.empty() || hero->name != "antes" || !problems.empty()) std::abort();
    return 0;
  }
  if (r != game::LoadResult::Loaded) std::abort();
  for (const std::string& p : problems)
    if (p.rfind("Personaje: ", 0) != 0) std::abort();
  if (hero->level < 1 || hero->level > 100000 || hero->selectedSlot > 8) std::abort();
  for (const game::ItemStack& s : hero->inventory.slots) {
    if (s.IsEmpty()) continue;
    const game::ItemDef* def = items.Get(s.id);
    if (def == nullptr || s.count > def->maxStack || s.level > 20) std::abort();
  }
  hero->name = "Ana";
  if (!game::SaveHero(folder, *hero, items, error)) std::abort();
  auto back = std::make_unique<game::Hero>();
  problems.clear();
  if (game::LoadHero(folder, "Ana", items, *back, problems, error) != game::LoadResult::Loaded) std::abort();
  for (uint32_t i = 0; i < game::kInventorySlots; ++i) {
    const game::ItemStack &a = hero->inventory.slots[i], &b = back->inventory.slots[i];
    if (a.IsEmpty() != b.IsEmpty() || (!a.IsEmpty() && (a.count != b.count || !game::ItemStack::SameKind(a, b)))) {
      std::abort();
    }
  }
  return 0;
}
