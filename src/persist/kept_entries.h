#pragma once

#include <cstdint>
#include <vector>

#include "core/json.h"

namespace game {

// What the world's files held that this game cannot place, because the mod
// that defined it is gone: kept exactly as read and written back by every
// save, so that putting the mod back brings it all back.
struct KeptContainerItems {
  uint64_t cell = 0;                     // the container's cell key
  std::vector<data::JsonValue> entries;  // slot entries of unknown items
};
struct KeptWorldEntries {
  std::vector<data::JsonValue> furniture;  // "furniture" elements of unknown pieces
  std::vector<KeptContainerItems> containerItems;
  std::vector<data::JsonValue> crops;  // "crops" elements of unknown crops
  // A chest stack lost a rarity or affix that no longer exists, which a
  // stack cannot carry: the first save copies furniture.json aside first.
  bool copyFurnitureBeforeSave = false;
  // The same for boats.json, whose cargo goes into the world's containers:
  // a boat's cargo of unknown items, or with lost rarities.
  bool copyBoatsBeforeSave = false;
};

}  // namespace game
