// Feeds one recipe file to the recipe loader, with the shipped items to name.
// Every recipe it keeps must make and use items that exist.

#include <cstdlib>

#include "content/items/recipes.h"
#include "loader_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  const game::ItemRegistry& items = fuzz_input::ShippedItems();
  fuzz_input::WriteInput("recipes/fuzz.json", bytes, size);
  game::RecipeBook book;
  data::ProblemList problems;
  game::LoadRecipes(book, fuzz_input::ScratchWide("recipes"), items, problems);
  fuzz_input::CheckProblems(problems, 0, fuzz_input::AsText(bytes, size), fuzz_input::Root::ObjectOrList);
  for (const game::Recipe& recipe : book.recipes) {
    if (items.Get(recipe.result) == nullptr || recipe.count == 0) std::abort();
    if (recipe.ingredients.size() > game::kMaxIngredients) std::abort();
    for (const game::RecipeIngredient& in : recipe.ingredients)
      if (items.Get(in.item) == nullptr || in.count == 0 || in.count > game::kMaxIngredientCount) std::abort();
  }
  return 0;
}
