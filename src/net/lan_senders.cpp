/*
 * Turns what happens on this machine into messages for the other side of the LAN game. Edits
 * become an EditRecord, which SendEdit encodes and sends reliably, as chat lines are; the other
 * records are stamped with their header and go through SendToOthers. The session's role picks the
 * receivers: every guest for a host, the host for a guest, nobody without a role.
 * SendBlockCorrection alone addresses a single guest.
 */
#include "net/lan_senders.h"

#include <cstring>

#include "net/inbox_records.h"

namespace game::lan {

namespace {

// A reliable message to the other side: the host to every guest, a
// connected guest to its host while its queue has room.
void SendReliablyToOthers(LanSession& s, const uint8_t* payload, size_t n) {
  if (s.role == LanRole::Host) {
    BroadcastReliable(s, payload, n, -1);
  } else if (s.role == LanRole::Guest && s.guestState == GuestState::Connected) {
    // A guest that is not connected yet drops the message; it is not kept for later.
    SendGuarded(s, s.hostChannel, s.hostAddress, payload, n);
  }
}

void SendEdit(LanSession& s, const EditRecord& edit, uint8_t type) {
  if (!CanSend(s)) return;
  uint8_t out[24];
  const size_t n = EncodeEdit(edit, type, out);
  SendReliablyToOthers(s, out, n);
  ++s.editsSent;
}

// A prepared record: the host to every guest, a connected guest to its host.
template <typename T>
void SendToOthers(LanSession& s, const T& record) {
  if (s.role == LanRole::Host) {
    SendToPeers(s, BytesOf(record), sizeof record, -1);
  } else {
    SendToHost(s, BytesOf(record), sizeof record);
  }
}

// Callers only fill in the body: magic and type are written here, the type taken from T, so a
// record cannot leave under another message's type.
template <typename T>
void Stamp(T& record) {
  std::memcpy(record.header.magic, kMagic, 4);
  record.header.type = T::kType;
}

}  // namespace

void SendBlockChange(LanSession& s, int32_t x, int32_t y, int32_t z, uint8_t block) {
  EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.block = block;
  SendEdit(s, e, kBlockChange);
}

void SendBlockRemoval(LanSession& s, int32_t x, int32_t y, int32_t z, uint8_t radiusTenths) {
  EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.radiusTenths = radiusTenths;
  SendEdit(s, e, kBlockChange);
}

void SendBlockChangeFacing(LanSession& s, int32_t x, int32_t y, int32_t z, uint16_t item, uint8_t facing) {
  EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.objectItem = item;
  e.facingOrStage = facing & 3;
  SendEdit(s, e, kBlockChangeFacing);
}

void SendCropPlanted(LanSession& s, int32_t x, int32_t y, int32_t z, uint16_t crop) {
  EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.crop = crop;
  SendEdit(s, e, kCropPlanted);
}

void SendCropHarvested(LanSession& s, int32_t x, int32_t y, int32_t z, uint16_t crop, uint8_t stage) {
  EditRecord e;
  e.x = x, e.y = y, e.z = z;
  e.crop = crop;
  e.facingOrStage = stage;
  e.harvested = 1;
  SendEdit(s, e, kCropHarvested);
}

void SendBlockCorrection(LanSession& s, uint8_t index, int32_t x, int32_t y, int32_t z, uint8_t block) {
  // Only a host holds channels to guests, and slot 0 is the host itself, so neither a guest nor
  // index 0 gets past this line.
  if (s.role != LanRole::Host || index == 0 || index >= kSlots || !s.slots[index].inUse) return;
  BlockChange m = Make<BlockChange>();
  m.x = x, m.y = y, m.z = z;
  m.block = block;
  SendGuarded(s, s.slots[index].channel, s.slots[index].address, BytesOf(m), sizeof m);
}

void SendEntityState(LanSession& s, EntityState r) {
  if (s.role == LanRole::None) return;
  Stamp(r);
  // Without this bit the caller's slot goes out as it is, though a host overwrites it in whatever
  // a guest sends.
  if (r.flags & 2) r.slot = s.mySlot;
  SendToOthers(s, r);
}

void SendSharedItem(LanSession& s, SharedObject r) {
  if (s.role == LanRole::None) return;
  // Action 2 is the host's alone: HandleHostPacket would ignore it from a guest. When the host
  // sends it, the slot the caller filled in is kept.
  if (s.role == LanRole::Guest && r.action == 2) return;
  Stamp(r);
  if (r.action != 2) r.slot = s.mySlot;
  SendToOthers(s, r);
}

void SendAltarOffering(LanSession& s, AltarOffering r) {
  if (s.role == LanRole::None) return;
  Stamp(r);
  // A host keeps the slot already in the record, so it can name a player other than itself;
  // SendBlockUse does the same.
  if (s.role == LanRole::Guest) r.slot = s.mySlot;
  SendToOthers(s, r);
}

void SendBlockUse(LanSession& s, BlockUse r) {
  if (s.role == LanRole::None) return;
  Stamp(r);
  if (s.role == LanRole::Guest) r.slot = s.mySlot;
  SendToOthers(s, r);
}

void SendPlayerEffect(LanSession& s, PlayerEffect r) {
  if (s.role == LanRole::None) return;
  Stamp(r);
  r.slot = s.mySlot;
  SendToOthers(s, r);
}

void SendPlayerEffectAt(LanSession& s, uint8_t kind, uint8_t effect, const Vector3& position, const Vector3& second,
                        const Vector3& third, float valueA, float valueB) {
  PlayerEffect r = Make<PlayerEffect>();
  r.kind = kind;
  r.effect = effect;
  r.x = position.x, r.y = position.y, r.z = position.z;
  r.secondX = second.x, r.secondY = second.y, r.secondZ = second.z;
  r.thirdX = third.x, r.thirdY = third.y, r.thirdZ = third.z;
  r.valueA = valueA;
  r.valueB = valueB;
  SendPlayerEffect(s, r);
}

void SendChatLine(LanSession& s, const ChatLine& line) {
  ChatLine r = line;
  Stamp(r);
  // The host's own lines reach the guests without passing through HandleChat, so the text is ended
  // here as well.
  r.text[sizeof r.text - 1] = 0;
  SendReliablyToOthers(s, BytesOf(r), sizeof r);
}

}  // namespace game::lan
