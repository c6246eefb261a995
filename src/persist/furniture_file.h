#pragma once

// furniture.json (placed furniture, container contents, chests whose loot
// was handed out) and crops.json (planted crops and their growth). Their
// readers take text and a name for messages, since a LAN host sends the
// same texts to a joining guest. Readers build the new index or map aside
// and replace the caller's only when the whole text was read.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/creature_defs/farming.h"
#include "content/items/furniture.h"
#include "content/items/item_registry.h"
#include "core/json.h"
#include "core/save_json.h"
#include "persist/kept_entries.h"
#include "world/edits.h"

namespace game {

inline constexpr int32_t kFurnitureFormatVersion = 2;
inline constexpr int32_t kCropsFormatVersion = 1;

// Whether an item id is a furniture piece, with its size (width, depth,
// height).
using IsFurnitureFn = std::function<bool(uint16_t item, uint8_t size[3])>;
// The one the session and the LAN guest pass: the furniture catalogue's
// pieces by item id.
IsFurnitureFn FindFurnitureById(const FurnitureCatalog& catalog);

std::string SaveFurnitureJson(const ObjectIndex& index, const ItemRegistry& items,
                              const KeptWorldEntries* kept = nullptr);

// Loaded with `index` replaced and the warnings appended, or Refused with
// the message in `error` and `index` untouched. `name` begins the messages
// (the file's path, or "muebles del anfitrión").
LoadResult ReadFurniture(std::string_view text, const std::string& name, const ItemRegistry& items,
                         const IsFurnitureFn& isFurniture, ObjectIndex& index, std::vector<std::string>& warnings,
                         std::string& error, KeptWorldEntries* kept = nullptr);

using CropNameFn = std::function<std::string(uint16_t kind)>;
using CropIndexFn = std::function<int32_t(std::string_view name)>;
// The crop definitions' names by index (empty when out of range), and the
// index of the first definition with a name (-1 when none).
CropNameFn CropNameByIndex(const std::vector<CropDef>& crops);
CropIndexFn CropIndexByName(const std::vector<CropDef>& crops);

using CropMap = std::unordered_map<uint64_t, CropRecord>;

std::string SaveCropsJson(const CropMap& crops, const CropNameFn& cropName, const KeptWorldEntries* kept = nullptr);

// As ReadFurniture; the LAN guest passes "cultivos del anfitrión".
LoadResult ReadCrops(std::string_view text, const std::string& name, const CropIndexFn& cropIndex, CropMap& crops,
                     std::vector<std::string>& warnings, std::string& error, KeptWorldEntries* kept = nullptr);

}  // namespace game
