#pragma once

// What the LAN game does to the shared world each frame: the block changes
// other players made, the host's own block for an edit it refused, the
// world blob of a guest that just joined, and, on a guest, the host's
// world once it has arrived.

#include <cstdint>
#include <string>
#include <vector>

#include "content/creature_defs/farming.h"
#include "content/items/furniture.h"
#include "content/items/item_registry.h"
#include "net/lan_session.h"

namespace game {

struct World;
class IMeshDevice;

// Phase 13, the plain block changes: each received change of a known block
// kind is made as the player who sent it made it. Answers how many were
// made; explosions, furniture and crops wait for their own handlers.
uint32_t ApplyReceivedBlockChanges(const std::vector<lan::EditRecord>& edits, World& world, IMeshDevice& device);

// Host: every refused edit is answered with the block the host has there.
void AnswerRefusedEdits(LanSession& lan, const World& world);

// Host: the world blob for every guest slot that asks for one, lowest slot
// first; answers how many were handed over.
uint32_t GiveWorldToNewGuests(LanSession& lan, const World& world, const ItemRegistry& items,
                              const std::vector<CropDef>& cropDefs, float timeOfDay, uint32_t day);

// Guest: the host's world, once the whole blob is in, read into the world
// while none of its columns is built yet. False while it has not arrived;
// `problems` gets the message when it could not be used.
struct HostClock {
  bool taken = false;
  float timeOfDay = 12.0f;
  uint32_t day = 0;
};
bool InstallHostWorld(LanSession& lan, World& world, const ItemRegistry& items, const FurnitureCatalog& furniture,
                      const std::vector<CropDef>& cropDefs, HostClock& clock, std::vector<std::string>& problems);

}  // namespace game
