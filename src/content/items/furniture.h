/*
 * Holds the furniture data in two stages. LoadFurniture first fills a catalog with pieces and
 * materials read from a folder of JSON files; registration then turns them into items and records
 * each as a variant. A variant refers to its piece and material by index, so those two vectors
 * must not be reordered or shortened while variants exist.
 */
#pragma once

// Furniture pieces and materials of the furniture folder.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

enum class FurnitureUse : uint8_t {
  None = 0,
  Seat = 1,
  Storage = 2,
  Bed = 3,
  Bounty = 4,
  Altar = 5,
  Tomb = 6,
  Merchant = 7
};

struct FurnitureIngredient {
  std::string item;
  uint16_t count = 1;
};

struct FurniturePiece {
  std::string id;
  std::string name;
  std::string model;
  uint8_t size[3] = {1, 1, 1};  // width, depth, height
  uint8_t use = 0;
  float seat = 0.5f;
  uint8_t slots = 0;
  bool light = false;
  bool fromMaterials = false;
  uint16_t cost = 1;
  uint8_t station = 1;
  std::vector<FurnitureIngredient> ingredients;
  uint16_t count = 1;
  uint16_t maxStack = 16;
  bool held = false;
  float grip[3] = {2.0f, 2.0f, 0.5f};
};

struct MaterialColor {
  uint8_t paletteIndex = 0;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
};

struct FurnitureMaterial {
  std::string id;
  std::string name;
  std::string item;
  uint8_t station = 1;
  std::vector<MaterialColor> colors;
};

struct FurnitureVariant {
  uint16_t pieceIndex = 0;
  // 65535 marks a collection piece, which has no material.
  uint16_t materialIndex = 65535;
  uint16_t itemId = 65535;
};

struct ColorSlotRow {
  std::string_view name;
  uint8_t paletteIndex;
};
inline constexpr ColorSlotRow kColorSlotTable[] = {
    {"light", 1},     {"main", 2},  {"dark", 3},       {"trim", 4},
    {"trim_dark", 5}, {"cloth", 6}, {"cloth_dark", 7}, {"glass", 8},
};

struct FurnitureCatalog {
  std::vector<FurniturePiece> pieces;
  std::vector<FurnitureMaterial> materials;
  std::vector<FurnitureVariant> variants;
  // Maps an item id to an index into `variants`, so both must be cleared and filled together.
  std::unordered_map<uint16_t, uint32_t> variantByItem;
};

void LoadFurniture(FurnitureCatalog& catalog, const std::wstring& folder, data::ProblemList& problems);

struct FurnitureFile {
  // Borrowed, not owned: the parsed document must outlive this struct, and ParseFurniturePieces
  // uses the pointer without a null check.
  const data::JsonValue* root = nullptr;
  std::string name;
};
void ParseFurniturePieces(const FurnitureFile& file, data::ProblemList& problems, FurnitureCatalog& catalog,
                          std::string_view key, bool fromMaterials);
bool ParseIngredients(const data::JsonValue& value, std::vector<FurnitureIngredient>& out, std::string& fault);

}  // namespace game
