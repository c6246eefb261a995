// Feeds one furniture file to the furniture loader and then, as the start-up
// step does, turns its pieces and materials into items and recipes over the
// shipped items. Every variant must point at a piece, a material and an item
// that exist.

#include <cstdlib>

#include "content/items/furniture.h"
#include "content/items/furniture_items.h"
#include "content/items/recipes.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  fuzz_input::WriteInput("furniture/furniture.json", bytes, size);
  game::FurnitureCatalog catalog;
  data::ProblemList problems;
  game::LoadFurniture(catalog, fuzz_input::ScratchWide("furniture"), problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size));
  game::ItemRegistry items = fuzz_input::ShippedItems();
  game::RecipeBook recipes;
  game::FurnitureRegistration reg;
  reg.catalog = &catalog;
  reg.items = &items;
  reg.problems = &problems;
  reg.recipes = &recipes;
  game::RegisterFurnitureItems(reg);
  for (const game::FurnitureVariant& v : catalog.variants) {
    if (v.pieceIndex >= catalog.pieces.size()) std::abort();
    if (v.materialIndex != 65535 && v.materialIndex >= catalog.materials.size()) std::abort();
    if (items.Get(v.itemId) == nullptr) std::abort();
  }
  for (const game::Recipe& recipe : recipes.recipes)
    if (items.Get(recipe.result) == nullptr) std::abort();
  for (const std::string& p : problems)
    if (p.empty()) std::abort();
  return 0;
}
