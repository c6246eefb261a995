#include "content/items/furniture_items.h"

#include "core/translation.h"

namespace game {

namespace {

constexpr const char* kNameKey = "@mueble:{0} de {1}";

// Messages of one registration before it gives up on the rest.
constexpr std::size_t kMaxRegistrationProblems = 1000;

// The interface language's wording of "<piece> de <material>".
std::string TranslateName(const std::string& key, const std::vector<std::string>& args) {
  const std::string_view views[2] = {args[0], args[1]};
  return TranslateKey(key, views, 2);
}

void Fail(const FurnitureRegistration& reg, const std::string& text) { reg.problems->push_back("furniture: " + text); }

}  // namespace

void RegisterFurnitureVariant(const FurnitureRegistration& reg, uint16_t pieceIndex, uint16_t materialIndex) {
  const FurniturePiece& piece = reg.catalog->pieces[pieceIndex];
  const FurnitureMaterial* material = materialIndex != 65535 ? &reg.catalog->materials[materialIndex] : nullptr;
  ItemDef def;
  Recipe recipe;
  if (material != nullptr) {
    def.id = material->id + "_" + piece.id;
    const std::vector<std::string> args = {piece.name, material->name};
    def.name = reg.translate ? reg.translate(kNameKey, args) : TranslateName(kNameKey, args);
  } else {
    def.id = piece.id;
    def.name = piece.name;
  }
  def.category = static_cast<uint8_t>(ItemCategory::Block);
  def.color = piece.light ? 186 : 185;
  def.maxStack = piece.maxStack;
  if (material == nullptr && piece.held) {
    def.model = piece.model;
    for (int i = 0; i < 3; ++i) def.grip[i] = piece.grip[i];
  }
  const std::string q = "'" + def.id;

  // Ingredients, merged by item; the sums are kept in 32 bits so a list that
  // names one item over and over cannot wrap round to a cheap recipe.
  std::vector<uint32_t> sums;
  auto addIngredient = [&](const std::string& name, uint32_t count) {
    const uint32_t found = reg.items->FindById(name);
    if (found >= 65535u) {
      Fail(reg, q + "': el ingrediente '" + name + "' no existe");
      return false;
    }
    for (std::size_t i = 0; i < recipe.ingredients.size(); ++i) {
      if (recipe.ingredients[i].item == found) {
        sums[i] += count;
        return true;
      }
    }
    recipe.ingredients.push_back({static_cast<uint16_t>(found), 0});
    sums.push_back(count);
    return true;
  };
  if (material != nullptr && !addIngredient(material->item, piece.cost)) return;
  for (const FurnitureIngredient& ing : piece.ingredients) {
    if (!addIngredient(ing.item, ing.count)) return;
  }

  if (reg.items->Count() >= kMaxItems) {
    Fail(reg, "demasiados objetos registrados");
    return;
  }
  if (reg.items->FindById(def.id) != kNoItemIndex) {
    Fail(reg, q + "' ya estaba definido");
    return;
  }
  const uint16_t maxStack = def.maxStack;
  const std::string itemName = def.name;
  const uint16_t itemId = reg.items->Add(std::move(def));

  recipe.id = reg.items->Get(itemId)->id;
  recipe.name = itemName.empty() ? recipe.id : itemName;
  recipe.result = itemId;
  recipe.count = piece.count;
  recipe.station = material != nullptr ? material->station : piece.station;
  recipe.buildsStation = false;
  recipe.hiddenUntilFirstIngredient = material != nullptr;
  bool sumsOk = true;
  for (uint32_t s : sums) sumsOk = sumsOk && s >= 1 && s <= kMaxIngredientCount;
  if (!IsValidDataId(recipe.id)) {
    Fail(reg, q + "': id inválido");
  } else if (reg.recipes->Has(recipe.id)) {
    Fail(reg, q + "' ya estaba definida");
  } else if (recipe.count == 0 || recipe.ingredients.empty() || recipe.ingredients.size() > kMaxIngredients) {
    Fail(reg, q + "': sin resultado o con 0 o más de 9 ingredientes");
  } else if (recipe.count > maxStack) {
    Fail(reg, q + "': 'count' supera el apilado máximo del objeto");
  } else if (!sumsOk) {
    Fail(reg, q + "': un ingrediente suma más de 999");
  } else {
    for (std::size_t i = 0; i < sums.size(); ++i) recipe.ingredients[i].count = static_cast<uint16_t>(sums[i]);
    reg.recipes->Add(std::move(recipe));
  }
  reg.catalog->variantByItem[itemId] = static_cast<uint32_t>(reg.catalog->variants.size());
  reg.catalog->variants.push_back({pieceIndex, materialIndex, itemId});
}

void RegisterFurnitureItems(const FurnitureRegistration& reg) {
  reg.catalog->variants.clear();
  reg.catalog->variantByItem.clear();
  // Pieces times materials can run to millions for a file of a few hundred
  // of each. Once the registry is full every further variant would fail the
  // same way, so that is said once and the rest is not tried; and a file
  // whose variants fail by the thousand (a material made of an item that
  // does not exist, times every piece) stops there too, before its messages
  // fill the memory.
  const std::size_t firstProblem = reg.problems->size();
  const auto full = [&reg, firstProblem] {
    if (reg.problems->size() - firstProblem >= kMaxRegistrationProblems) {
      Fail(reg, "demasiados problemas; el resto de muebles no se registra");
      return true;
    }
    if (reg.items->Count() < kMaxItems) return false;
    Fail(reg, "demasiados objetos registrados");
    return true;
  };
  for (std::size_t m = 0; m < reg.catalog->materials.size(); ++m) {
    for (std::size_t p = 0; p < reg.catalog->pieces.size(); ++p) {
      if (reg.catalog->pieces[p].fromMaterials) {
        if (full()) return;
        RegisterFurnitureVariant(reg, static_cast<uint16_t>(p), static_cast<uint16_t>(m));
      }
    }
  }
  for (std::size_t p = 0; p < reg.catalog->pieces.size(); ++p) {
    if (reg.catalog->pieces[p].fromMaterials) continue;
    if (full()) return;
    RegisterFurnitureVariant(reg, static_cast<uint16_t>(p), 65535);
  }
}

}  // namespace game
