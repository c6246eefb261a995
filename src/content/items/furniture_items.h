#pragma once

// Furniture pieces and materials become items, recipes and variant records.

#include <functional>
#include <string>
#include <vector>

#include "content/items/furniture.h"
#include "content/items/item_registry.h"
#include "content/items/recipes.h"
#include "core/problems.h"

namespace game {

// Translates a key with arguments; when empty, the game's translation table
// does it (without a translation, "@mueble:{0} de {1}" gives
// "<piece> de <material>").
using TranslateFn = std::function<std::string(const std::string& key, const std::vector<std::string>& args)>;

struct FurnitureRegistration {
  FurnitureCatalog* catalog = nullptr;
  ItemRegistry* items = nullptr;
  data::ProblemList* problems = nullptr;
  RecipeBook* recipes = nullptr;
  TranslateFn translate;
};

void RegisterFurnitureVariant(const FurnitureRegistration& reg, uint16_t pieceIndex, uint16_t materialIndex);

// Every material with every material piece, then every collection piece.
void RegisterFurnitureItems(const FurnitureRegistration& reg);

}  // namespace game
