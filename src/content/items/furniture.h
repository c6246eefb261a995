#pragma once

// Furniture pieces and materials of the furniture folder.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include "core/types.h"

namespace game {

enum class FurnitureUse : u8 { None = 0, Seat = 1, Storage = 2, Bed = 3, Bounty = 4, Altar = 5, Tomb = 6, Merchant = 7 };

struct FurnitureIngredient {
  std::string item;
  u16 count = 1;
};

struct FurniturePiece {
  std::string id;
  std::string name;
  std::string model;
  u8 size[3] = {1, 1, 1};  // width, depth, height
  u8 use = 0;
  f32 seat = 0.5f;
  u8 slots = 0;
  bool light = false;
  bool fromMaterials = false;
  u16 cost = 1;
  u8 station = 1;
  std::vector<FurnitureIngredient> ingredients;
  u16 count = 1;
  u16 maxStack = 16;
  bool held = false;
  f32 grip[3] = {2.0f, 2.0f, 0.5f};
};

struct MaterialColor {
  u8 paletteIndex = 0;
  u8 red = 0;
  u8 green = 0;
  u8 blue = 0;
  u8 alpha = 255;
};

struct FurnitureMaterial {
  std::string id;
  std::string name;
  std::string item;
  u8 station = 1;
  std::vector<MaterialColor> colors;
};

struct FurnitureVariant {
  u16 pieceIndex = 0;
  u16 materialIndex = 65535;
  u16 itemId = 65535;
};

struct ColorSlotRow {
  std::string_view name;
  u8 paletteIndex;
};
inline constexpr ColorSlotRow kColorSlotTable[] = {
    {"light", 1}, {"main", 2}, {"dark", 3}, {"trim", 4}, {"trim_dark", 5}, {"cloth", 6}, {"cloth_dark", 7}, {"glass", 8},
};

struct FurnitureCatalog {
  std::vector<FurniturePiece> pieces;
  std::vector<FurnitureMaterial> materials;
  std::vector<FurnitureVariant> variants;
  std::unordered_map<u16, u32> variantByItem;
};

void LoadFurniture(FurnitureCatalog& catalog, const std::wstring& folder, data::ProblemList& problems);

struct FurnitureFile {
  const data::JsonValue* root = nullptr;
  std::string name;
};
void ParseFurniturePieces(const FurnitureFile& file, data::ProblemList& problems, FurnitureCatalog& catalog,
                          std::string_view key, bool fromMaterials);
bool ParseIngredients(const data::JsonValue& value, std::vector<FurnitureIngredient>& out, std::string& fault);

}  // namespace game
