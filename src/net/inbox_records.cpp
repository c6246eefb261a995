/*
 * Turns datagrams into inbox records, and edit records back into messages for the senders. A list
 * decoder reads the fixed head, bounds its count, works out the full size from it and reads the
 * entries only if the datagram is that long. The host's handlers then put the sender's real slot
 * into the record. After a false answer the output arguments may be partly written and must not be
 * used.
 */
#include "net/inbox_records.h"

#include <cstring>

namespace game::lan {

bool DecodeEdit(const uint8_t* d, size_t n, EditRecord& out, size_t& size) {
  if (!HasMagic(d, n)) return false;
  // Clearing the record first leaves the fields a message does not carry at their defaults;
  // fromSlot is left to the caller.
  out = EditRecord{};
  switch (TypeOf(d)) {
    case kBlockChange: {
      BlockChange m;
      if (!ReadRecord(d, n, m)) return false;
      out.x = m.x, out.y = m.y, out.z = m.z;
      out.block = m.block;
      out.radiusTenths = m.radiusTenths;
      size = sizeof m;
      return true;
    }
    case kBlockChangeFacing: {
      BlockChangeFacing m;
      if (!ReadRecord(d, n, m)) return false;
      out.x = m.x, out.y = m.y, out.z = m.z;
      out.objectItem = m.item;
      // Only the two low bits count, so the facing is 0 to 3: a 5 becomes 1.
      out.facingOrStage = m.facing & 3;
      size = sizeof m;
      return true;
    }
    case kCropPlanted:
    case kCropHarvested: {
      CropChange m;
      if (!ReadRecord(d, n, m)) return false;
      out.x = m.x, out.y = m.y, out.z = m.z;
      out.crop = m.crop;
      out.facingOrStage = m.stage;
      // Both crop messages share one layout, so the type byte alone tells planting from
      // harvesting.
      out.harvested = TypeOf(d) == kCropHarvested ? 1 : 0;
      size = sizeof m;
      return true;
    }
    default:
      return false;
  }
}

// `type` alone picks the message; the record's `harvested` is not consulted. Anything but the two
// block types and kCropHarvested is written as a planted crop, so callers must pass one of the
// four edit types.
size_t EncodeEdit(const EditRecord& e, uint8_t type, uint8_t* out) {
  if (type == kBlockChange) {
    BlockChange m = Make<BlockChange>();
    m.x = e.x, m.y = e.y, m.z = e.z;
    m.block = e.block;
    m.radiusTenths = e.radiusTenths;
    std::memcpy(out, &m, sizeof m);
    return sizeof m;
  }
  if (type == kBlockChangeFacing) {
    BlockChangeFacing m = Make<BlockChangeFacing>();
    m.x = e.x, m.y = e.y, m.z = e.z;
    m.item = e.objectItem;
    m.facing = e.facingOrStage;
    std::memcpy(out, &m, sizeof m);
    return sizeof m;
  }
  CropChange m = type == kCropHarvested ? CropChange(Make<CropHarvested>()) : CropChange(Make<CropPlanted>());
  m.x = e.x, m.y = e.y, m.z = e.z;
  m.crop = e.crop;
  m.stage = e.facingOrStage;
  std::memcpy(out, &m, sizeof m);
  return sizeof m;
}

bool DecodeContainer(const uint8_t* d, size_t n, ContainerRecord& out, size_t& size) {
  ContainerContents head;
  // The count is bounded before it sizes the vector.
  if (!ReadRecord(d, n, head) || head.count > kContainerSlotsSent) return false;
  size = sizeof head + head.count * sizeof(PackedItemStack);
  if (n < size) return false;
  out.x = head.x, out.y = head.y, out.z = head.z;
  out.slots.resize(head.count);
  for (uint32_t i = 0; i < head.count; ++i) {
    out.slots[i] = ReadEntry<PackedItemStack>(d, sizeof head + i * sizeof(PackedItemStack));
  }
  return true;
}

bool DecodeStallListing(const uint8_t* d, size_t n, StallListingRecord& out, size_t& size) {
  StallListing head;
  if (!ReadRecord(d, n, head) || head.count > kStallEntriesSent) return false;
  size = sizeof head + head.count * sizeof(StallEntry);
  if (n < size) return false;
  out.slot = head.slot;
  out.entries.resize(head.count);
  for (uint32_t i = 0; i < head.count; ++i) {
    out.entries[i] = ReadEntry<StallEntry>(d, sizeof head + i * sizeof(StallEntry));
  }
  return true;
}

bool DecodeSculpture(const uint8_t* d, size_t n, SculptureRecord& out, size_t& size) {
  PlayerSculpture head;
  if (!ReadRecord(d, n, head)) return false;
  // Too high a count is cut here, not refused as in the other lists, and the length only has to
  // cover the entries kept.
  const uint32_t count = head.count < kSculptureEntries ? head.count : kSculptureEntries;
  size = sizeof head + count * sizeof(uint32_t);
  if (n < size) return false;
  out.slot = head.slot;
  out.entries.resize(count);
  for (uint32_t i = 0; i < count; ++i) out.entries[i] = ReadEntry<uint32_t>(d, sizeof head + i * sizeof(uint32_t));
  return true;
}

// `records` needs room for kSlots entries.
bool DecodePlayerPoses(const uint8_t* d, size_t n, PlayerPoses& head, PoseRecord* records) {
  if (!ReadRecord(d, n, head) || head.count > kSlots) return false;
  if (n < sizeof head + head.count * sizeof(PoseRecord)) return false;
  for (uint32_t i = 0; i < head.count; ++i) records[i] = ReadEntry<PoseRecord>(d, sizeof head + i * sizeof(PoseRecord));
  return true;
}

}  // namespace game::lan
