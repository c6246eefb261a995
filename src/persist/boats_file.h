#pragma once

// boats.json: the boats lying in the world, with their cargo. The session
// gathers them at each save (vehicles it drives itself left out) and puts
// them back into the world when it opens it.

#include <string>
#include <vector>

#include "content/items/item_registry.h"
#include "core/item_stack.h"
#include "core/save_json.h"
#include "persist/kept_entries.h"

namespace game {

inline constexpr int32_t kBoatsFormatVersion = 2;

struct BoatRecord {
  std::string type;  // the vehicle definition's id
  float x = 0, y = 0, z = 0;
  float yaw = 0;                 // in [0, 2π)
  std::vector<ItemStack> cargo;  // index = slot
  // The hero who sat in it when the world was saved, and his seat (0 the
  // driver's): he comes back seated. Empty when nobody rode it.
  std::string rider;
  uint32_t riderSeat = 0;
};

std::string WriteBoatsJson(const std::vector<BoatRecord>& boats, const ItemRegistry& items);

// Clears `boats`; NoFile when there is no boats.json, Refused when it could
// not be used (with a message, or none when "boats" is missing), Loaded when
// the boats were read (bad ones left out with a message each). A boat's
// cargo of items that no longer exist, or with lost rarities, sets
// `kept->copyBoatsBeforeSave`.
LoadResult LoadBoatsJson(const std::wstring& worldFolder, const ItemRegistry& items, std::vector<BoatRecord>& boats,
                         std::vector<std::string>& problems, KeptWorldEntries* kept = nullptr);

}  // namespace game
