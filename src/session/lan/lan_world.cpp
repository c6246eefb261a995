/*
 * Passes the built world and its block changes between a host and its guests. On the host,
 * GiveWorldToNewGuests packs the edits, objects, crops and clock for each guest still waiting, and
 * AnswerRefusedEdits sends back the true block where a guest's edit was turned down. On a guest,
 * InstallHostWorld unpacks that transfer before any column is built. Single block edits from
 * either side go through ApplyReceivedBlockChanges.
 */
#include "session/lan/lan_world.h"

#include "core/log.h"
#include "net/lan_senders.h"
#include "net/world_stream.h"
#include "persist/world_transfer.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// True for a record that changes one block and nothing else: no radius, no object, no crop, and a
// block id no higher than the last one accepted. Other records are skipped and not counted.
bool IsPlainChange(const lan::EditRecord& e) {
  return e.radiusTenths == 0 && e.objectItem == lan::kNoItemId && e.crop == lan::kNoItemId &&
         e.block <= block::kAdamantineSlab;
}

}  // namespace

uint32_t ApplyReceivedBlockChanges(const std::vector<lan::EditRecord>& edits, World& world, IMeshDevice& device) {
  uint32_t made = 0;
  for (const lan::EditRecord& e : edits) {
    if (!IsPlainChange(e)) continue;
    world.EditBlock(e.x, e.y, e.z, e.block, device);
    ++made;
  }
  return made;
}

void AnswerRefusedEdits(LanSession& lan, const World& world) {
  for (const lan::RefusedEdit& r : lan.inbox.refusedEdits) {
    // The block is read at the moment of answering, so the guest gets what stands there now.
    lan::SendBlockCorrection(lan, r.slot, r.x, r.y, r.z, world.GetBlock(r.x, r.y, r.z));
  }
  lan.inbox.refusedEdits.clear();
}

uint32_t GiveWorldToNewGuests(LanSession& lan, const World& world, const ItemRegistry& items,
                              const std::vector<CropDef>& cropDefs, float timeOfDay, uint32_t day) {
  uint32_t given = 0;
  // Slot 0 is the host itself.
  for (uint32_t i = 1; i < lan::kSlots; ++i) {
    LanPeerSlot& slot = lan.slots[i];
    if (!slot.inUse || !slot.needsWorld) continue;
    slot.needsWorld = 0;
    // Packed anew for each guest, so it holds the edits made up to this moment.
    std::vector<uint8_t> blob =
        BuildWorldTransfer(day, world.edits.log, world.placed.objects, items, world.placed.crops, cropDefs, timeOfDay);
    // Read before the move, which leaves the blob without its contents for the log line.
    const size_t size = blob.size();
    if (lan::GiveWorldBlob(lan, i, std::move(blob))) {
      Log("LAN: el mundo va a «%s» (%zu bytes)", slot.name, size);
      ++given;
    }
  }
  return given;
}

bool InstallHostWorld(LanSession& lan, World& world, const ItemRegistry& items, const FurnitureCatalog& furniture,
                      const std::vector<CropDef>& cropDefs, HostClock& clock, std::vector<std::string>& problems) {
  const std::vector<uint8_t> blob = lan::TakeReceivedWorld(lan);
  // False means that no world was there to take; clock.taken stays as it was.
  if (blob.empty()) return false;
  ReceivedWorld received;
  std::string error;
  if (!ApplyReceivedWorld(blob, items, furniture, cropDefs, received, problems, error)) {
    problems.push_back("Red: " + error + "; se entra sin lo construido");
    Log("LAN: el mundo del anfitrión no vale: %s", error.c_str());
    // True although nothing was installed: a world did arrive. Callers tell the two apart by
    // clock.taken, which is set only further down.
    return true;
  }
  Log("LAN: mundo del anfitrión recibido (%zu bytes, %zu columnas editadas)", blob.size(),
      received.editLog.columns.size());
  // Only a world none of whose columns is built yet takes them over:
  // built columns would not show them.
  if (world.store.columns.empty()) {
    world.edits.log = std::move(received.editLog);
    world.placed.objects = std::move(received.objects);
    world.placed.crops = std::move(received.crops);
  }
  // The host's clock is taken even when columns were already built and the edits were left out.
  clock.taken = true;
  clock.timeOfDay = received.timeOfDay;
  clock.day = received.day;
  return true;
}

}  // namespace game
