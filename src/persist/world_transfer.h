#pragma once

// The world blob a LAN host sends a joining guest: what the host's world
// holds beyond the generated terrain (edited blocks, furniture with the
// container contents and looted chests, crops) and the clock. Little-endian:
//   "GLWT", u16 version 1, u16 0, f32 time of day, u32 day, u32 region count,
//   per region i32 rx, i32 rz, u32 L and a whole region file of L bytes,
//   u32 n and the furniture.json text, u32 m and the crops.json text,
//   and last the FNV-1a 32-bit of every byte before it.

#include <cstdint>
#include <string>
#include <vector>

#include "content/creature_defs/farming.h"
#include "content/items/furniture.h"
#include "content/items/item_registry.h"
#include "persist/furniture_file.h"
#include "world/edits.h"

namespace game {

// What a guest takes from a blob.
struct ReceivedWorld {
  float timeOfDay = 12.0f;
  uint32_t day = 0;
  EditLog editLog;
  ObjectIndex objects;
  CropMap crops;
};

// The blob of the host's world as it is now. Never fails.
std::vector<uint8_t> BuildWorldTransfer(uint32_t day, const EditLog& editLog, const ObjectIndex& objects,
                                        const ItemRegistry& items, const CropMap& crops,
                                        const std::vector<CropDef>& cropDefs, float timeOfDay);

// Checks the whole blob and reads it; on failure `out` is untouched and
// `error` holds one Spanish message. Warnings (blocks or furniture this
// version does not know) never make it fail.
bool ApplyReceivedWorld(const std::vector<uint8_t>& blob, const ItemRegistry& items, const FurnitureCatalog& furniture,
                        const std::vector<CropDef>& cropDefs, ReceivedWorld& out, std::vector<std::string>& warnings,
                        std::string& error);

}  // namespace game
