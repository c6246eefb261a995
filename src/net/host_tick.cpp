// The host's side of the LAN game: once a frame it reads its game port,
// keeps its guests' links, announces the game, sends every player's pose
// and streams the world to newcomers; each datagram that reaches the game
// port is checked against the slot it came from and sorted into the inboxes,
// and what one guest does goes on to the others with the sender's slot
// written in by the host, so that no guest can pose as another.

#include <cmath>
#include <cstring>

#include "net/admission.h"
#include "net/guest_checks.h"
#include "net/inbox_records.h"
#include "net/lan_session.h"
#include "net/world_stream.h"

namespace game::lan {

namespace {

constexpr float kInfoSeconds = 1.0f;

// The slot 1..7 in use whose address is `from`; 0 when none.
uint32_t SlotOf(const LanSession& s, const LanAddress& from) {
  // The search starts at 1 because slot 0 is the host's own, filled in by HostTick; that leaves 0
  // free to mean that the address belongs to no guest.
  for (uint32_t i = 1; i < kSlots; ++i) {
    if (s.slots[i].inUse && s.slots[i].address == from) return i;
  }
  return 0;
}

// The angles travel as 16-bit integers at 5000 steps a unit, the scale HandleGuestPose divides by
// on the way in: a pitch sent as 2500 is 0.5 again. The two scales have to change together.
PoseRecord PoseOf(uint32_t index, const LanPeerSlot& slot) {
  PoseRecord r{};
  r.slot = static_cast<uint8_t>(index);
  r.actionFlags = slot.actionFlags;
  r.pitch = QuantiseI16(slot.pitch, 5000.0f);
  r.yaw = QuantiseI16(slot.yaw, 5000.0f);
  r.x = slot.position.x;
  r.y = slot.position.y;
  r.z = slot.position.z;
  r.raceIndex = slot.raceIndex;
  r.heldItem = slot.heldItem;
  return r;
}

// The negated test also catches a NaN, which fails every comparison, so the cast at the end sees
// only values above 0 and below 2400. 13.5 hours give 1350; 24 hours or more give 2400.
uint16_t TimeOfDayHundredths(float hours) {
  const float v = hours * 100.0f;
  if (!(v > 0.0f)) return 0;
  if (v >= 2400.0f) return 2400;
  return static_cast<uint16_t>(v);
}

// The records are laid down behind a gap the size of the head, and the head is copied in last,
// when the loop has counted the slots in use. One datagram has to hold the head and up to kSlots
// records, which limits how far either can grow.
void SendPlayerPoses(LanSession& s) {
  uint8_t out[kMaxDatagram];
  PlayerPoses head = Make<PlayerPoses>();
  head.sequence = s.poseSequence;
  head.timeOfDay = TimeOfDayHundredths(s.timeOfDay);
  head.dayCount = s.dayCount;
  head.weather = s.weatherByte;
  uint8_t n = 0;
  // A dedicated host leaves slot 0 out of the list, although HostTick marks that slot in use on
  // every kind of host.
  for (uint32_t i = s.dedicated ? 1 : 0; i < kSlots; ++i) {
    if (!s.slots[i].inUse) continue;
    const PoseRecord r = PoseOf(i, s.slots[i]);
    std::memcpy(out + sizeof head + n * sizeof r, &r, sizeof r);
    ++n;
  }
  head.count = n;
  std::memcpy(out, &head, sizeof head);
  SendToPeers(s, out, sizeof head + n * sizeof(PoseRecord), -1);
}

// Entry 0 stays blank, so the host does not list itself. Slots not in use are copied as well: that
// is how the entry of a guest who has gone loses its inUse mark.
void FillPlayerList(LanSession& s) {
  s.players[0] = LanPlayerEntry{};
  for (uint32_t i = 1; i < kSlots; ++i) {
    const LanPeerSlot& slot = s.slots[i];
    LanPlayerEntry& e = s.players[i];
    e.inUse = slot.inUse;
    e.slot = static_cast<uint8_t>(i);
    e.position = slot.position;
    e.yaw = slot.yaw;
    e.pitch = slot.pitch;
    e.actionFlags = slot.actionFlags;
    e.raceIndex = slot.raceIndex;
    e.heldItem = slot.heldItem;
  }
}

void ReadHostPort(LanSession& s) {
  uint8_t buffer[kMaxDatagram];
  // The cap keeps a busy port from holding up the frame; what is left waits for the next tick. A
  // negative result ends the reading, while a zero only skips to the next read and still counts
  // toward the cap.
  for (uint32_t i = 0; i < kGameReadsPerTick; ++i) {
    LanAddress from;
    const int32_t n = ReceiveGameDatagram(s, buffer, from);
    if (n < 0) break;
    if (n == 0) continue;
    HandleHostPacket(s, buffer, static_cast<size_t>(n), from);
  }
}

void KeepGuests(LanSession& s, float dt) {
  for (uint32_t i = 1; i < kSlots; ++i) {
    LanPeerSlot& slot = s.slots[i];
    if (!slot.inUse) continue;
    // HostTick reads the port before this runs, so a datagram that was already waiting clears the
    // silence before this frame's time is added to it.
    ServiceLink(s, slot.channel, slot.address, dt);
    slot.silence += dt;
    slot.poseAge += dt;
    // The allowance refills steadily and holds at most one second's worth: from empty, a quarter
    // of a second gives back a quarter of kExplosionsPerSecond, and a long quiet spell saves up no
    // more than the full amount.
    slot.explosionAllowance = std::fmin(kExplosionsPerSecond, slot.explosionAllowance + kExplosionsPerSecond * dt);
    if (slot.silence > kSilenceLimit) ResetSlot(slot);
  }
}

void Announce(LanSession& s, float dt) {
  s.infoTimer += dt;
  if (s.infoTimer < kInfoSeconds) return;
  // The timer goes back to zero instead of keeping the remainder, so a frame of 3.2 seconds is
  // followed by one announcement, not three.
  s.infoTimer = 0.0f;
  if (s.discoveryPort == 0) return;
  const ServerInfo info = BuildInfo(s);
  // It leaves through the game socket, so a listener sees the game port as the sender's address.
  SendDatagram(s.gameSocket.descriptor, BytesOf(info), sizeof info, LanAddress{BroadcastIp(), s.discoveryPort});
}

void HandleGuestPose(LanSession& s, LanPeerSlot& slot, const uint8_t* d, size_t n) {
  GuestPose pose;
  if (!ReadRecord(d, n, pose)) return;
  // Silence is cleared before the position is judged: a guest whose position is refused stays
  // connected, but keeps the whole of its last accepted pose, and poseAge goes on growing.
  slot.silence = 0.0f;
  const Vector3 p{pose.x, pose.y, pose.z};
  if (!PoseInsideWorld(p)) return;
  slot.position = p;
  slot.pitch = pose.pitch / 5000.0f;
  slot.yaw = pose.yaw / 5000.0f;
  slot.actionFlags = pose.actionFlags;
  slot.raceIndex = pose.raceIndex;
  slot.heldItem = pose.heldItem;
  slot.hasPose = 1;
  slot.poseAge = 0.0f;
  (void)s;
}

// An edit a guest sent: relayed and queued when the host allows it,
// otherwise answered with the host's own block there.
void HandleGuestEdit(LanSession& s, uint32_t index, const uint8_t* d, size_t n) {
  EditRecord edit;
  size_t size = 0;
  if (!DecodeEdit(d, n, edit, size)) return;
  LanPeerSlot& slot = s.slots[index];
  slot.silence = 0.0f;
  edit.fromSlot = static_cast<uint8_t>(index);
  // A full queue refuses too. Relaying an edit the host had no room to queue would give the other
  // guests a block the host's own world lacks.
  if (!AllowGuestEdit(slot, edit) || s.inbox.edits.size() >= kEditsKept) {
    // Only heights from 0 to kHighestBlockY are noted for an answer; an edit outside them is
    // dropped without one.
    if (edit.y >= 0 && edit.y <= kHighestBlockY) {
      PushCapped(s.inbox.refusedEdits, RefusedEdit{static_cast<uint8_t>(index), edit.x, edit.y, edit.z},
                 kRefusedEditsKept);
    }
    return;
  }
  s.inbox.edits.push_back(edit);
  ++s.editsReceived;
  BroadcastReliable(s, d, size, static_cast<int32_t>(index));
}

// A guest's container contents are only queued: the session takes them
// from the container's holder alone, and relays what it took.
void HandleContainer(LanSession& s, uint32_t index, const uint8_t* d, size_t n) {
  ContainerRecord record;
  size_t size = 0;
  if (!DecodeContainer(d, n, record, size)) return;
  s.slots[index].silence = 0.0f;
  record.fromSlot = static_cast<uint8_t>(index);
  PushCapped(s.inbox.containers, std::move(record), kContainersKept);
}

void HandleStallListing(LanSession& s, uint32_t index, const uint8_t* d, size_t n) {
  StallListingRecord record;
  size_t size = 0;
  if (!DecodeStallListing(d, n, record, size)) return;
  s.slots[index].silence = 0.0f;
  record.slot = static_cast<uint8_t>(index);
  uint8_t out[kMaxDatagram];
  std::memcpy(out, d, size);
  // Byte 4 of a message is its type and byte 5 the slot in this one. The datagram is const, so the
  // slot is written into a copy, which has room because HandleHostPacket turns away anything
  // longer than kMaxDatagram and `size` is never more than the length received.
  out[5] = static_cast<uint8_t>(index);
  if (PushCapped(s.inbox.stallListings, std::move(record), kStallListingsKept)) {
    SendToPeers(s, out, size, static_cast<int32_t>(index));
  }
}

void HandleSculpture(LanSession& s, uint32_t index, const uint8_t* d, size_t n) {
  SculptureRecord record;
  size_t size = 0;
  if (!DecodeSculpture(d, n, record, size)) return;
  s.slots[index].silence = 0.0f;
  record.slot = static_cast<uint8_t>(index);
  uint8_t out[kMaxDatagram];
  std::memcpy(out, d, size);
  out[5] = static_cast<uint8_t>(index);
  // The decoder may have cut the list, so the count byte is rewritten to match: a message that
  // claims 70 entries goes on as 64, with `size` covering just those. This has to come before the
  // record is moved into the inbox, which takes its entries away.
  out[6] = static_cast<uint8_t>(record.entries.size());
  if (PushCapped(s.inbox.sculptures, std::move(record), kSculpturesKept)) {
    SendToPeers(s, out, size, static_cast<int32_t>(index));
  }
}

// A fixed-size message whose first body byte names the sender: written in,
// queued, relayed unreliably.
template <typename T>
void QueueAndRelay(LanSession& s, uint32_t index, const uint8_t* d, size_t n, std::vector<T>& queue, size_t cap) {
  // T is a message struct with a `slot` field. The relay sends the struct and not the datagram, so
  // bytes beyond its size stay behind, and a record the full queue turned away is not relayed
  // either.
  T record;
  if (!ReadRecord(d, n, record)) return;
  s.slots[index].silence = 0.0f;
  record.slot = static_cast<uint8_t>(index);
  if (PushCapped(queue, record, cap)) SendToPeers(s, BytesOf(record), sizeof record, static_cast<int32_t>(index));
}

void HandleChat(LanSession& s, uint32_t index, const uint8_t* d, size_t n) {
  ChatLine line;
  if (!ReadRecord(d, n, line)) return;
  s.slots[index].silence = 0.0f;
  line.slot = static_cast<uint8_t>(index);
  // The name comes from the sender's slot, whatever the message says, and the last text byte is
  // forced to zero so that the text ends inside its field at every receiver.
  CopyTextField(line.name, sizeof line.name, s.slots[index].name);
  line.text[sizeof line.text - 1] = 0;
  if (PushCapped(s.inbox.chatLines, line, kChatLinesKept)) {
    BroadcastReliable(s, BytesOf(line), sizeof line, static_cast<int32_t>(index));
  }
}

void HandleReliableFromGuest(LanSession& s, uint32_t index, const uint8_t* d, size_t n, const LanAddress& from) {
  if (n < sizeof(ReliableWrapper)) return;
  s.slots[index].silence = 0.0f;
  // Each payload handed over goes back through HandleHostPacket with the same address, so it meets
  // the same checks and slot lookup as a datagram that came alone. The length is tested first
  // because the type is read from byte 4.
  HandleReliable(s.slots[index].channel, d, n, [&s, &from](const uint8_t* payload, size_t size) {
    if (size >= kHeaderBytes && IsReliableType(payload[4])) HandleHostPacket(s, payload, size, from);
  });
}

}  // namespace

// The order matters: the host's own pose goes into slot 0 and the port is read before the poses
// are sent, so the list carries the newest positions of all. The player list and the status line
// come last and show the slots as this tick left them.
void HostTick(LanSession& s, const Vector3& position, uint8_t actionFlags, float dt, float yaw, float pitch) {
  LanPeerSlot& own = s.slots[0];
  own.inUse = 1;
  own.position = position;
  own.yaw = yaw;
  own.pitch = pitch;
  own.actionFlags = actionFlags;
  own.raceIndex = s.myRaceIndex;
  own.heldItem = s.myHeldItem;
  ReadHostPort(s);
  KeepGuests(s, dt);
  AgeChallenges(s, dt);
  Announce(s, dt);
  s.poseTimer += dt;
  if (s.poseTimer >= kPoseSeconds) {
    // At most one list goes out a tick, however long the frame was, and each gets a new sequence
    // number.
    s.poseTimer = 0.0f;
    ++s.poseSequence;
    SendPlayerPoses(s);
  }
  for (uint32_t i = 1; i < kSlots; ++i) {
    if (s.slots[i].inUse) StreamWorldToSlot(s, s.slots[i], dt);
  }
  FillPlayerList(s);
  FormatStatus(s, "HOST | %u jugador(es) | vox env %u rec %u", GuestsInUse(s), s.editsSent, s.editsReceived);
}

// A result of 0 travels from buyer to seller, any other from seller to buyer, and the sender's own
// side is overwritten with its real slot. If guest 2 sends result 0 naming seller 5, the record
// goes to guest 5 with buyer 2; the reply from 5 finds its way back by that buyer. Addressee 0 is
// the host, which queues it for itself.
void QueueStallRequest(LanSession& s, StallTrade record, uint8_t senderSlot) {
  uint8_t addressee = 0;
  if (record.result == 0) {
    record.buyer = senderSlot;
    addressee = record.seller;
  } else {
    record.seller = senderSlot;
    addressee = record.buyer;
  }
  if (addressee == senderSlot) return;
  if (addressee == 0) {
    PushCapped(s.inbox.stallTrades, record, kStallTradesKept);
    return;
  }
  // The addressee comes out of the message, so its range is checked before it indexes the slots. A
  // trade for an empty slot is dropped and the sender hears nothing.
  if (addressee < kSlots && s.slots[addressee].inUse) {
    LanPeerSlot& to = s.slots[addressee];
    SendReliable(s, to.channel, to.address, BytesOf(record), sizeof record);
  }
}

void HandleHostPacket(LanSession& s, const uint8_t* d, size_t n, const LanAddress& from) {
  // The handlers copy into buffers of kMaxDatagram bytes and rely on this length check.
  if (!HasMagic(d, n) || n > kMaxDatagram || TypeOf(d) > kHighestType) return;
  const uint8_t type = TypeOf(d);
  // Join requests and probes are handled before the slot lookup because their senders may have no
  // slot yet; everything after it needs a known address.
  if (type == kJoinRequest) {
    HandleJoinRequest(s, d, n, from);
    return;
  }
  if (type == kDiscoveryProbe) {
    // Only a probe as long as the answer is answered.
    if (n >= sizeof(ServerInfo)) {
      const ServerInfo info = BuildInfo(s);
      SendDatagram(s.gameSocket.descriptor, BytesOf(info), sizeof info, from);
    }
    return;
  }
  const uint32_t index = SlotOf(s, from);
  if (index == 0) return;
  LanPeerSlot& slot = s.slots[index];
  switch (type) {
    case kGuestPose:
      HandleGuestPose(s, slot, d, n);
      break;
    case kHitReport: {
      HitReport report;
      if (!ReadRecord(d, n, report)) return;
      slot.silence = 0.0f;
      report.slot = static_cast<uint8_t>(index);
      // The limit for each guest keeps one of them from filling the queue all share. The count
      // rises only when the report was really queued, and whoever empties the queue has to bring
      // it down too, or the guest's later reports are turned away.
      if (slot.hitReportsQueued >= kHitReportsPerGuestKept) return;
      if (PushCapped(s.inbox.hitReports, report, kHitReportsKept)) ++slot.hitReportsQueued;
      break;
    }
    case kStatusEffectReport: {
      StatusEffectReport report;
      if (!ReadRecord(d, n, report)) return;
      slot.silence = 0.0f;
      PushCapped(s.inbox.statusReports, report, kStatusReportsKept);
      break;
    }
    case kBlockChange:
    case kBlockChangeFacing:
    case kCropPlanted:
    case kCropHarvested:
      HandleGuestEdit(s, index, d, n);
      break;
    case kWorldChunkAck:
      HandleChunkAck(s, slot, d, n);
      break;
    case kContainerContents:
      HandleContainer(s, index, d, n);
      break;
    case kStallListing:
      HandleStallListing(s, index, d, n);
      break;
    case kStallTrade: {
      StallTrade trade;
      if (!ReadRecord(d, n, trade)) return;
      slot.silence = 0.0f;
      QueueStallRequest(s, trade, static_cast<uint8_t>(index));
      break;
    }
    case kPlayerAppearance: {
      PlayerAppearance a;
      if (!ReadRecord(d, n, a)) return;
      slot.silence = 0.0f;
      a.slot = static_cast<uint8_t>(index);
      a.end = 0;
      if (PushCapped(s.inbox.appearances, a, kAppearancesKept)) {
        SendToPeers(s, BytesOf(a), sizeof a, static_cast<int32_t>(index));
      }
      break;
    }
    case kPetState:
      QueueAndRelay(s, index, d, n, s.inbox.petStates, kPetStatesKept);
      break;
    case kEntityState: {
      EntityState e;
      if (!ReadRecord(d, n, e)) return;
      slot.silence = 0.0f;
      // The game checks who may place, move or take away a vehicle, and
      // passes on what it accepted: the sender goes with the record.
      e.slot = static_cast<uint8_t>(index);
      PushCapped(s.inbox.entityStates, e, kEntityStatesKept);
      break;
    }
    case kSharedObject: {
      SharedObject o;
      if (!ReadRecord(d, n, o)) return;
      slot.silence = 0.0f;
      o.slot = static_cast<uint8_t>(index);
      if (o.action == 0) {
        // The top byte of a new object's id must be the sender's slot plus one, so guest 2 can
        // only create ids from 0x03000000 to 0x03FFFFFF and no two guests can pick the same id.
        if ((o.id >> 24) != index + 1) return;
        if (PushCapped(s.inbox.sharedObjects, o, kSharedObjectsKept)) {
          SendToPeers(s, BytesOf(o), sizeof o, static_cast<int32_t>(index));
        }
      } else if (o.action == 1) {
        // Action 1 is queued for the host but not relayed, unlike action 0; other actions from a
        // guest are ignored.
        PushCapped(s.inbox.sharedObjects, o, kSharedObjectsKept);
      }
      break;
    }
    case kPlayerEffect:
      QueueAndRelay(s, index, d, n, s.inbox.playerEffects, kPlayerEffectsKept);
      break;
    case kReliableWrapper:
      HandleReliableFromGuest(s, index, d, n, from);
      break;
    case kLeave:
      ResetSlot(slot);
      break;
    case kKeepAlive:
      slot.silence = 0.0f;
      break;
    case kReliableAck: {
      ReliableAck ack;
      if (!ReadRecord(d, n, ack)) return;
      slot.silence = 0.0f;
      PruneAcked(slot.channel, ack.delivered);
      break;
    }
    case kBlockUse: {
      BlockUse use;
      if (!ReadRecord(d, n, use)) return;
      slot.silence = 0.0f;
      if (use.action != 0 && use.action != 3 && use.action != 4) return;  // ask, release, ask for a grave
      use.slot = static_cast<uint8_t>(index);
      PushCapped(s.inbox.blockUses, use, kBlockUsesKept);
      break;
    }
    case kAltarOffering: {
      AltarOffering offering;
      if (!ReadRecord(d, n, offering)) return;
      slot.silence = 0.0f;
      // Only phase 0 is taken from a guest. Silence is already cleared here, so a refused offering
      // still counts as a sign of life.
      if (offering.phase != 0) return;
      offering.slot = static_cast<uint8_t>(index);
      PushCapped(s.inbox.altarOfferings, offering, kAltarOfferingsKept);
      break;
    }
    case kPlayerSculpture:
      HandleSculpture(s, index, d, n);
      break;
    case kChatLine:
      HandleChat(s, index, d, n);
      break;
    // Types that are not accepted from guests, such as a pose list, end here and do not clear the
    // silence.
    default:
      break;
  }
}

}  // namespace game::lan
