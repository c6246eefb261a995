// The recipe folder loader and the station vocabulary.

#include "content/items/recipes.h"

#include <algorithm>

#include "content/items/data_files.h"
#include "core/files.h"

namespace game {

bool IsStationBlock(uint8_t block) {
  // The hand row also holds block 0, so without this test block 0 would count as a station.
  if (block == 0) return false;
  for (const StationRow& row : kStationTable) {
    if (row.block == block) return true;
  }
  return false;
}

// The row position is cast straight to the enum, so kStationTable must keep the order of
// CraftingStation: "forge" is row 2 and becomes Forge. On an unknown word `station` is left unset.
bool ParseStation(std::string_view word, CraftingStation& station) {
  for (uint32_t i = 0; i < kStationCount; ++i) {
    if (kStationTable[i].word == word) {
      station = static_cast<CraftingStation>(i);
      return true;
    }
  }
  return false;
}

void RecipeBook::Add(Recipe&& recipe) {
  // This must run before the move, which may empty recipe.id. The size before the push is the
  // position the recipe is about to take. For a repeated id, emplace keeps the older entry.
  index.emplace(recipe.id, static_cast<uint32_t>(recipes.size()));
  recipes.push_back(std::move(recipe));
}

namespace {

// Testing only the first affix is enough for rolled stacks, because RollRarityAndAffixes fills the
// slots from 0 upward.
bool IsPlainOf(const ItemStack& s, uint16_t item) { return s.id == item && s.rarity == 0 && s.affix[0] == 0; }

}  // namespace

uint32_t CountPlainItems(const Inventory& inventory, uint16_t item) {
  // 65535 is the unset item value in Recipe and RecipeIngredient, so it never counts as a
  // material.
  if (item == 65535) return 0;
  uint32_t total = 0;
  for (const ItemStack& s : inventory.slots) {
    if (IsPlainOf(s, item)) total += s.count;
  }
  return total;
}

uint64_t TakePlainItems(Inventory& inventory, uint16_t item, uint64_t count) {
  // The decrement inside the condition visits the last slot down to slot 0 without the unsigned
  // index wrapping. To take 5 when the last slot holds 3 and an earlier one 4, the last is
  // emptied, the earlier keeps 2 and the result is 0. An unset item returns the full count.
  for (uint32_t i = kInventorySlots; i-- > 0 && count > 0 && item != 65535;) {
    ItemStack& s = inventory.slots[i];
    if (!IsPlainOf(s, item) || s.count == 0) continue;
    const uint64_t take = std::min<uint64_t>(count, s.count);
    s.count = static_cast<uint16_t>(s.count - take);
    count -= take;
    if (s.count == 0) s.Clear();
  }
  return count;
}

namespace {

// Every station word in table order: "hand, workbench, ... oven o barrel".
std::string StationWords() {
  std::string words;
  for (uint32_t i = 0; i < kStationCount; ++i) {
    // The final word is joined with " o " and the ones between with a comma, so the error message
    // follows the table when a station is added.
    if (i > 0) words += i + 1 == kStationCount ? " o " : ", ";
    words += kStationTable[i].word;
  }
  return words;
}

// Checks one recipe; on failure `m` holds the whole message after the file
// name.
bool ParseRecipe(const data::JsonValue& o, const ItemRegistry& items, const RecipeBook& book, Recipe& r,
                 std::string& m) {
  // The comma operator stores the message and then returns false; the later checks use the same
  // form.
  if (!o.IsObject()) return m = "cada receta debe ser un {...}", false;
  const std::string_view id = o.GetString("id", "");
  if (!IsValidDataId(id)) return m = "'id' ausente o inválido (sólo a-z, 0-9 y _, máx. 48)", false;
  r.id = id;
  const std::string prefix = "'" + r.id + "': ";
  const uint32_t result = items.FindById(o.GetString("result", ""));
  // This must come before items.Get is dereferenced. It also guarantees that the id fits in 16
  // bits and cannot equal the unset value 65535.
  if (result >= 65535u) return m = prefix + "'result' no es un objeto conocido", false;
  const ItemDef& def = *items.Get(result);
  r.result = static_cast<uint16_t>(result);
  const double count = o.GetNumber("count", 1);
  // Writing the range test negated makes NaN fail too. A fractional count passes and is truncated
  // below, so 2.7 becomes 2.
  if (!(count >= 1 && count <= def.maxStack)) {
    return m = prefix + "'count' debe estar entre 1 y el apilado máximo del resultado", false;
  }
  r.count = static_cast<uint16_t>(count);
  r.name = o.GetString("name", "");
  if (r.name.empty()) r.name = def.name;
  CraftingStation station;
  if (!ParseStation(o.GetString("station", "hand"), station)) {
    return m = prefix + "'station' debe ser " + StationWords(), false;
  }
  r.station = static_cast<uint8_t>(station);
  const data::JsonValue* list = o.Find("ingredients");
  if (list == nullptr || !list->IsArray() || list->items.empty()) {
    return m = prefix + "'ingredients' debe ser una lista con al menos un material", false;
  }
  if (list->items.size() > kMaxIngredients) return m = prefix + "demasiados materiales (máx. 9)", false;
  for (const data::JsonValue& e : list->items) {
    if (!e.IsObject()) return m = prefix + "cada material debe ser { \"item\": ..., \"count\": ... }", false;
    const std::string_view name = e.GetString("item", "");
    const uint32_t item = items.FindById(name);
    if (item >= 65535u) return m = prefix + "material desconocido '" + std::string(name) + "'", false;
    const double n = e.GetNumber("count", 1);
    if (!(n >= 1 && n <= kMaxIngredientCount)) {
      return m = prefix + "la cantidad de un material debe estar entre 1 y 999", false;
    }
    // A linear scan is enough, as the list is capped at nine entries. Repeats are refused rather
    // than summed.
    for (const RecipeIngredient& earlier : r.ingredients) {
      if (earlier.item == item) return m = prefix + "el material '" + std::string(name) + "' aparece dos veces", false;
    }
    r.ingredients.push_back({static_cast<uint16_t>(item), static_cast<uint16_t>(n)});
  }
  // Derived from the block the result item places, not read from the file.
  r.buildsStation = IsStationBlock(def.placesBlock);
  r.hiddenUntilFirstIngredient = false;
  // Checked last, so a malformed duplicate reports its own error first. Since Add is not reached,
  // the earlier definition stands.
  if (book.Has(r.id)) return m = "'" + r.id + "' ya estaba definida; se ignora", false;
  return true;
}

}  // namespace

void LoadRecipes(RecipeBook& book, const std::wstring& folder, const ItemRegistry& items, data::ProblemList& problems) {
  ForEachDefinition(folder, problems, [&](const std::string& file, const data::JsonValue& object) {
    // A fresh recipe for each object means that a half-filled one from a failed parse is simply
    // dropped, and the callback returns true in both cases.
    Recipe recipe;
    std::string message;
    if (!ParseRecipe(object, items, book, recipe, message)) {
      problems.push_back(MakeFileMessage(file, message));
      return true;
    }
    book.Add(std::move(recipe));
    return true;
  });
}

}  // namespace game
