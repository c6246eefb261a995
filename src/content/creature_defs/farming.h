#pragma once

// Crops: what can be planted, how it grows, what a harvest gives and where it
// grows wild, with the rules of tilled soil and growth. Read once at start-up
// from the mods' farming folder, after the items.

#include <string>
#include <string_view>
#include <vector>

#include "content/items/item_registry.h"
#include "core/json.h"
#include "core/problems.h"
#include <cstdint>

namespace game {

struct FarmingRules {
  int32_t hydrateRadius = 4;  // 0 to 16
  uint8_t minLight = 9;       // 0 to 15
  bool rainHydrates = true;
  float dryRate = 0.0f;                    // 0 to 1
  float darkRate = 0.0f;                   // 0 to 1
  std::vector<uint8_t> tillable = {2, 1};  // dirt, grass
  float updateSeconds = 1.0f;              // 0.1 to 60
};

struct CropDef {
  std::string id;
  std::string name;
  uint16_t seed = 65535;
  uint16_t produce = 65535;
  uint8_t phases = 4;  // the last phase, phases - 1, is the ripe one
  float minutes = 8.0f;
  uint16_t yieldMin = 1;
  uint16_t yieldMax = 1;
  uint16_t seedsMin = 0;
  uint16_t seedsMax = 1;
  int8_t regrow = -1;  // the phase a harvested crop returns to; -1 none
  std::vector<uint8_t> soil;
  bool water = true;
  bool light = true;
  std::vector<std::string> wildBiomes;
  std::vector<uint8_t> wildBlocks;
  float wildChance = 0.0f;
  std::string model;  // "crops/<id>" unless the file names one
};

// Planted crops keep their crop as a 16-bit index, so the list stops short
// of the values that mean "none".
inline constexpr std::size_t kMaxCrops = 65530;

struct FarmingData {
  std::vector<CropDef> crops;  // never reordered after loading
  FarmingRules rules;
};

void LoadFarming(FarmingData& data, const std::wstring& folder, const ItemRegistry& items, data::ProblemList& problems);

// 1 to 40 characters of a-z, 0-9 and _.
bool IsValidShortId(std::string_view text);

// Null: true and nothing appended. Otherwise an array of block names (air
// refused); the first bad element ends the call with false, leaving what was
// appended before it.
bool ParseBlockNameList(const data::JsonValue* value, std::vector<uint8_t>& out);

// A whole number n in [0, limit] gives {n, n}; a pair [a, b] of whole numbers
// with 0 <= a <= b <= limit gives {a, b}; null changes nothing. Anything else
// answers false and changes nothing.
bool ReadU16Range(const data::JsonValue* value, uint16_t& min, uint16_t& max, double limit);

// Index of the first crop with exactly this id, -1 when none.
int32_t FindCrop(const FarmingData& data, std::string_view id);

// What the farming and fishing folders share: read and parse one file whose
// root must be an object and whose `format` this game knows. False, after
// one message, when the file is to be skipped.
bool ReadCatalogFile(const std::wstring& path, const std::string& file, data::JsonValue& root,
                     data::ProblemList& problems);

}  // namespace game
