// The guest's side of the LAN game: once a frame it listens for the chosen
// host's announcement, reads what the host sends (from the host's address
// and port only), keeps the join going, sends this player's pose 30 times
// a second, notices a silent host and writes the status line; each message
// from the host is checked and sorted into the inboxes.

#include <cstring>

#include "net/admission.h"
#include "net/inbox_records.h"
#include "net/lan_session.h"
#include "net/world_stream.h"

namespace game::lan {

namespace {

// Bounds the reads of one frame, so a busy port cannot hold it up.
constexpr uint32_t kDiscoveryReadsPerTick = 64;
// The pauses between join requests and between probes. Both are repeated because a datagram may
// get lost.
constexpr float kJoinSeconds = 0.5f;
constexpr float kProbeSeconds = 1.0f;

void ReadDiscoveryPort(LanSession& s) {
  uint8_t buffer[kMaxDatagram];
  for (uint32_t i = 0; i < kDiscoveryReadsPerTick && s.discoverySocket.IsOpen(); ++i) {
    LanAddress from;
    const int32_t n = ReceiveDatagram(s.discoverySocket.descriptor, buffer, from);
    if (n < 1) break;
    // The discovery port is shared with every game on the machine and hears
    // probes too: only what comes from the chosen host is its business.
    TakeServerInfo(s, buffer, static_cast<size_t>(n), from);
  }
}

void ReadGuestPort(LanSession& s) {
  uint8_t buffer[kMaxDatagram];
  for (uint32_t i = 0; i < kGameReadsPerTick; ++i) {
    LanAddress from;
    const int32_t n = ReceiveGameDatagram(s, buffer, from);
    if (n < 0) break;
    // Zero skips this one read, while a negative result ends the loop; stopping at both could
    // leave datagrams waiting for the next frame.
    if (n == 0) continue;
    // Looked at anew for each datagram: once an announcement is taken, what follows it from the
    // host in the same frame already goes to HandleClientPacket.
    if (!s.hostFound) {
      // While searching, the chosen host answers the probes on this port.
      TakeServerInfo(s, buffer, static_cast<size_t>(n), from);
      continue;
    }
    if (from == s.hostAddress) HandleClientPacket(s, buffer, static_cast<size_t>(n), from);
  }
}

void SendPose(LanSession& s, const Vector3& position, uint8_t actionFlags, float yaw, float pitch) {
  GuestPose pose = Make<GuestPose>();
  pose.sequence = ++s.guestPoseSequence;
  pose.x = position.x;
  pose.y = position.y;
  pose.z = position.z;
  // Angles travel as 16-bit integers in steps of 1/5000, the scale TakePoses divides by. A yaw of
  // 1.5 goes out as 7500, and the type has room for about 6.55 either way.
  pose.pitch = QuantiseI16(pitch, 5000.0f);
  pose.yaw = QuantiseI16(yaw, 5000.0f);
  pose.actionFlags = actionFlags;
  pose.raceIndex = s.myRaceIndex;
  pose.heldItem = s.myHeldItem;
  SendDatagram(s.gameSocket.descriptor, BytesOf(pose), sizeof pose, s.hostAddress);
}

uint32_t PlayersInList(const LanSession& s) {
  uint32_t n = 0;
  for (const LanPlayerEntry& e : s.players) n += e.inUse ? 1u : 0u;
  return n;
}

void ProbeChosenHost(LanSession& s, float dt) {
  s.probeTimer += dt;
  if (s.probeTimer < kProbeSeconds) return;
  // Starting from zero again sends at most one probe per call, however long the frame was.
  s.probeTimer = 0.0f;
  const DiscoveryProbe probe = Make<DiscoveryProbe>();
  SendDatagram(s.gameSocket.descriptor, BytesOf(probe), sizeof probe, s.chosenHost);
}

void TakePoses(LanSession& s, const uint8_t* d, size_t n) {
  PlayerPoses head;
  PoseRecord records[kSlots];
  // The whole datagram is checked before anything is taken from it: one
  // that is refused leaves the list, the clock and the silence as the last
  // good poses left them.
  if (!DecodePlayerPoses(d, n, head, records)) return;
  s.hostSilence = 0.0f;
  // The time of day travels in hundredths: 1250 becomes 12.5.
  s.receivedTimeOfDay = head.timeOfDay / 100.0f;
  s.receivedDayCount = head.dayCount;
  s.receivedWeather = head.weather;
  s.timeReceived = 1;
  // Each datagram replaces the list of who is present. A player it does not name is marked absent,
  // though the rest of that entry keeps its old values.
  for (LanPlayerEntry& e : s.players) e.inUse = 0;
  for (uint32_t i = 0; i < head.count; ++i) {
    const PoseRecord& r = records[i];
    // The slot is used as an index, so it is checked first. Our own record is passed over because
    // the list is for the others.
    if (r.slot >= kSlots || r.slot == s.mySlot) continue;
    const Vector3 p{r.x, r.y, r.z};
    LanPlayerEntry& e = s.players[r.slot];
    e.inUse = 1;
    e.slot = r.slot;
    e.position = p;
    e.yaw = r.yaw / 5000.0f;
    e.pitch = r.pitch / 5000.0f;
    e.actionFlags = r.actionFlags;
    e.raceIndex = r.raceIndex;
    e.heldItem = r.heldItem;
  }
}

void TakeCreatures(LanSession& s, const uint8_t* d, size_t n) {
  CreatureSnapshot head;
  if (!ReadRecord(d, n, head)) return;
  // The count is capped before the length is checked, so a snapshot that claims too many is still
  // used if it holds the capped number of records. TakeHordeUnits refuses such a claim instead.
  const uint32_t count = head.count < kCreaturesPerSnapshot ? head.count : kCreaturesPerSnapshot;
  if (n < sizeof head + count * sizeof(CreatureSnapshotRecord)) return;
  s.hostSilence = 0.0f;
  // A snapshot replaces the previous one, and a count of 0 empties the list and is still reported
  // as received.
  s.creatureSnapshot.resize(count);
  for (uint32_t i = 0; i < count; ++i) {
    s.creatureSnapshot[i] = ReadEntry<CreatureSnapshotRecord>(d, sizeof head + i * sizeof(CreatureSnapshotRecord));
  }
  s.creatureSnapshotReceived = 1;
}

void TakeHordeUnits(LanSession& s, const uint8_t* d, size_t n) {
  HordeSnapshot head;
  if (!ReadRecord(d, n, head) || head.count > kHordeUnitsPerSnapshot) return;
  if (n < sizeof head + head.count * sizeof(HordeSnapshotEntry)) return;
  s.hostSilence = 0.0f;
  // Units add up in the inbox, and a snapshot goes in whole or not at all: with room for 10 more,
  // one of 12 adds none. The silence is already reset, since the host has been heard.
  if (s.inbox.hordeUnits.size() + head.count > kHordeUnitsKept) return;
  for (uint32_t i = 0; i < head.count; ++i) {
    s.inbox.hordeUnits.push_back(ReadEntry<HordeSnapshotEntry>(d, sizeof head + i * sizeof(HordeSnapshotEntry)));
  }
}

// A fixed-size message queued as it came: `keep` decides on the record.
template <typename T, typename Keep>
void Queue(LanSession& s, const uint8_t* d, size_t n, std::vector<T>& queue, size_t cap, Keep&& keep) {
  T record;
  if (!ReadRecord(d, n, record)) return;
  // A record that reads well shows the host is there even when keep turns it down, so the silence
  // is reset before asking.
  s.hostSilence = 0.0f;
  if (keep(record)) PushCapped(queue, record, cap);
}

}  // namespace

void ClientTick(LanSession& s, const Vector3& position, uint8_t actionFlags, float dt, float yaw, float pitch) {
  // Why the guest went back to searching stays on the status line for the
  // frame it happened in.
  const GuestState before = s.guestState;
  // Both ports are read before the state is acted on, so an acceptance, refusal or leave notice
  // from this frame already decides which case runs below.
  ReadDiscoveryPort(s);
  ReadGuestPort(s);
  switch (s.guestState) {
    case GuestState::Joining: {
      if (!s.hostFound) break;
      // The request is repeated until an answer changes the state. It is built anew each time, so
      // a nonce that came in meanwhile goes into the next one as a proof.
      s.joinTimer += dt;
      if (s.joinTimer >= kJoinSeconds) {
        s.joinTimer = 0.0f;
        const JoinRequest request = BuildJoinRequest(s);
        SendDatagram(s.gameSocket.descriptor, BytesOf(request), sizeof request, s.hostAddress);
      }
      FormatStatus(s, "Conectando a %s...", AddressText(s.hostAddress).c_str());
      break;
    }
    case GuestState::Connected: {
      // Messages handled in the reads above set this back to zero, so it holds roughly the time
      // since the host was last heard.
      s.hostSilence += dt;
      if (s.hostSilence > kSilenceLimit) {
        // Should the host still hear us, it frees our slot, so the join
        // that follows starts afresh.
        const LeaveNotice leave = Make<LeaveNotice>();
        SendDatagram(s.gameSocket.descriptor, BytesOf(leave), sizeof leave, s.hostAddress);
        FormatStatus(s, "Conexion perdida con el host");
        s.guestState = GuestState::Searching;
        s.hostFound = 0;
        // A full timer lets the first probe leave on the next frame instead of a second later.
        s.probeTimer = kProbeSeconds;
        ResetPlayerList(s);
        break;
      }
      ServiceLink(s, s.hostChannel, s.hostAddress, dt);
      s.guestPoseTimer += dt;
      if (s.guestPoseTimer >= kPoseSeconds) {
        // The excess is dropped, so a long frame sends one pose and does not catch up with
        // several.
        s.guestPoseTimer = 0.0f;
        SendPose(s, position, actionFlags, yaw, pitch);
      }
      FormatStatus(s, "CLIENTE id %u | %u jugador(es) | vox env %u rec %u%s%s", s.mySlot, PlayersInList(s), s.editsSent,
                   s.editsReceived, s.seedDiffers ? " | SEMILLA DISTINTA" : "",
                   s.modelsDiffer ? " | MODELOS DISTINTOS" : "");
      break;
    }
    case GuestState::Searching:
      ProbeChosenHost(s, dt);
      if (before == GuestState::Searching) FormatStatus(s, "Buscando partidas en la LAN...");
      break;
    case GuestState::Stopped:
      break;
  }
}

// Sorts one message by its type, whether it came bare or was unwrapped by the reliable channel,
// which calls back into this function. Cases that fill an inbox decode first and queue under a
// cap; where a message names a slot, that decides whether it concerns this guest. A message that
// does not decode changes nothing.
void HandleClientPacket(LanSession& s, const uint8_t* d, size_t n, const LanAddress& /*from*/) {
  if (!HasMagic(d, n) || n > kMaxDatagram) return;
  const uint8_t type = TypeOf(d);
  if (type < kJoinAccepted || type > kHighestType) return;
  const uint8_t me = s.mySlot;
  auto always = [](const auto&) { return true; };
  switch (type) {
    case kJoinAccepted:
      HandleJoinAccepted(s, d, n);
      break;
    case kJoinRefused:
      HandleJoinRefused(s, d, n);
      break;
    case kPlayerPoses:
      TakePoses(s, d, n);
      break;
    case kCreatureSnapshot:
      TakeCreatures(s, d, n);
      break;
    case kGuestHit: {
      GuestHit hit;
      // A hit matters only to the guest it names.
      if (ReadRecord(d, n, hit) && hit.slot == me) PushCapped(s.inbox.guestEvents, hit, kGuestEventsKept);
      break;
    }
    case kBlockChange:
    case kBlockChangeFacing:
    case kCropPlanted:
    case kCropHarvested: {
      EditRecord edit;
      size_t size = 0;
      if (!DecodeEdit(d, n, edit, size)) return;
      s.hostSilence = 0.0f;
      // Only edits the inbox accepted are counted, and the status line shows that count.
      if (PushCapped(s.inbox.edits, edit, kEditsKept)) ++s.editsReceived;
      break;
    }
    case kWorldChunk:
      HandleWorldChunk(s, d, n);
      break;
    case kContainerContents: {
      ContainerRecord record;
      size_t size = 0;
      if (!DecodeContainer(d, n, record, size)) return;
      s.hostSilence = 0.0f;
      PushCapped(s.inbox.containers, std::move(record), kContainersKept);
      break;
    }
    case kStallListing: {
      StallListingRecord record;
      size_t size = 0;
      if (!DecodeStallListing(d, n, record, size)) return;
      s.hostSilence = 0.0f;
      if (record.slot != me) PushCapped(s.inbox.stallListings, std::move(record), kStallListingsKept);
      break;
    }
    case kStallTrade:
      // The result tells whom the trade concerns: the buyer when it is not 0, the seller when it
      // is. It is queued only if that slot is ours.
      Queue(s, d, n, s.inbox.stallTrades, kStallTradesKept,
            [me](const StallTrade& t) { return (t.result != 0 ? t.buyer : t.seller) == me; });
      break;
    case kPlayerAppearance: {
      PlayerAppearance a;
      if (!ReadRecord(d, n, a)) return;
      s.hostSilence = 0.0f;
      // Player slots run from 0 to 7. Our own appearance is not queued, but it has already reset
      // the silence.
      if (a.slot == me || a.slot > 7) return;
      a.end = 0;
      PushCapped(s.inbox.appearances, a, kAppearancesKept);
      break;
    }
    case kPetState:
      Queue(s, d, n, s.inbox.petStates, kPetStatesKept,
            [me](const PetState& p) { return p.slot != me && p.slot <= 7; });
      break;
    case kEntityState:
      // Dropped only when the flag of value 2 is set and the slot is ours. With our slot, flags 3
      // is dropped and flags 1 is kept.
      Queue(s, d, n, s.inbox.entityStates, kEntityStatesKept,
            [me](const EntityState& e) { return !((e.flags & 2) && e.slot == me); });
      break;
    case kSharedObject:
      // Filtered by action and not by slot: action 1 is left out, whoever it names.
      Queue(s, d, n, s.inbox.sharedObjects, kSharedObjectsKept, [](const SharedObject& o) { return o.action != 1; });
      break;
    case kUniqueDefeated:
      Queue(s, d, n, s.inbox.uniqueDefeats, kUniqueDefeatsKept, always);
      break;
    case kPlayerEffect:
      Queue(s, d, n, s.inbox.playerEffects, kPlayerEffectsKept, [me](const PlayerEffect& e) { return e.slot != me; });
      break;
    case kReliableWrapper:
      // The size is checked here because the wrapper goes on as raw bytes, without a ReadRecord to
      // refuse a short one.
      if (n < sizeof(ReliableWrapper)) return;
      s.hostSilence = 0.0f;
      HandleReliable(s.hostChannel, d, n, [&s](const uint8_t* payload, size_t size) {
        // The payload is a message with its own header and its type in byte 4, so its length is
        // checked before that byte is read. Only types meant for the reliable channel are passed
        // on.
        if (size >= kHeaderBytes && IsReliableType(payload[4])) HandleClientPacket(s, payload, size, s.hostAddress);
      });
      break;
    case kLeave:
      FormatStatus(s, "El host cerro la partida");
      ResetPlayerList(s);
      s.guestState = GuestState::Searching;
      s.hostFound = 0;
      // Unlike after a silence, the timer starts empty, so about a second passes before a host
      // that has just closed is probed.
      s.probeTimer = 0.0f;
      break;
    case kReliableAck: {
      s.hostSilence = 0.0f;
      ReliableAck ack;
      if (ReadRecord(d, n, ack)) PruneAcked(s.hostChannel, ack.delivered);
      break;
    }
    case kBlockUse:
      // The reverse of the player effects above: a block use is for the guest it names, while an
      // effect is for everyone else.
      Queue(s, d, n, s.inbox.blockUses, kBlockUsesKept, [me](const BlockUse& u) { return u.slot == me; });
      break;
    case kHordeSnapshot:
      TakeHordeUnits(s, d, n);
      break;
    case kAltarOffering:
      // Both conditions must hold; another phase or another guest's offering only resets the
      // silence.
      Queue(s, d, n, s.inbox.altarOfferings, kAltarOfferingsKept,
            [me](const AltarOffering& a) { return a.phase == 1 && a.slot == me; });
      break;
    case kExplosionEffect:
      Queue(s, d, n, s.inbox.explosions, kExplosionsKept, always);
      break;
    case kPlayerSculpture: {
      SculptureRecord record;
      size_t size = 0;
      if (!DecodeSculpture(d, n, record, size)) return;
      s.hostSilence = 0.0f;
      if (record.slot != me && record.slot <= 7) PushCapped(s.inbox.sculptures, std::move(record), kSculpturesKept);
      break;
    }
    case kChatLine: {
      ChatLine line;
      if (!ReadRecord(d, n, line)) return;
      s.hostSilence = 0.0f;
      if (line.slot == me) return;
      // The strings may arrive without a terminator. Forcing the last byte of each to zero keeps
      // later reads inside the record, at the cost of that one character.
      line.name[sizeof line.name - 1] = 0;
      line.text[sizeof line.text - 1] = 0;
      PushCapped(s.inbox.chatLines, line, kChatLinesKept);
      break;
    }
    // A type within the range but without a case is ignored, and does not reset the silence
    // either.
    default:
      break;
  }
}

}  // namespace game::lan
