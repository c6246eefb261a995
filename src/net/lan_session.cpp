/*
 * Starts, ends and feeds one LAN game link, either as the host of up to seven guests or as a guest
 * of one host. Both start functions go through Leave first, so a new role always begins from
 * closed sockets and reset slots, and they set the role only once the sockets are open. Tick then
 * hands each frame to the side that matches the role. The send helpers at the end share the game
 * socket: plain datagrams go out once, while reliable ones pass through a per-link channel that
 * ServiceLink keeps serving.
 */
#include "net/lan_session.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"

namespace game {

LanSession::LanSession() = default;

// A session destroyed in mid-game still sends its leave notice, because Leave runs while the
// sockets are open.
LanSession::~LanSession() { lan::Leave(*this); }

void CopyTextField(char* field, size_t size, const char* text) {
  if (field == nullptr || size == 0) return;
  std::memset(field, 0, size);
  if (text == nullptr) return;
  // Stops one byte short of the field, so the zero written by memset stays as terminator: with
  // size 32, indices 0 to 30 are filled at most, and with size 1 nothing is copied.
  for (size_t i = 0; i + 1 < size && text[i] != 0; ++i) field[i] = text[i];
}

void CopyNameField(char* field, const char* text) { CopyTextField(field, 32, text); }

// No argument may point into the status line itself, since vsnprintf must not read from the buffer
// it writes.
void FormatStatus(LanSession& session, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(session.status, sizeof session.status, format, args);
  va_end(args);
}

void StartLanHost(LanSession& s, uint32_t worldSeed, const char* gameName) {
  // Comes before Open, as a session already hosting would otherwise find the port held by its own
  // socket. It also rewrites the status line, so any error text has to be set after it.
  lan::Leave(s);
  if (!s.gameSocket.Open(s.gamePort, false)) {
    FormatStatus(s, "Error: puerto %u ocupado", static_cast<unsigned>(s.gamePort));
    return;
  }
  s.role = LanRole::Host;
  s.worldSeed = worldSeed;
  s.seedDiffers = 0;
  s.infoTimer = s.poseTimer = 0.0f;
  s.poseSequence = 0;
  for (LanPeerSlot& slot : s.slots) lan::ResetSlot(slot);
  lan::ResetPlayerList(s);
  for (PasswordNonce& c : s.challenges) c = PasswordNonce{};
  CopyNameField(s.gameName, gameName != nullptr && gameName[0] != 0 ? gameName : "Partida Glimmerholt");
  FormatStatus(s, "HOST en puerto %u | 0 jugadores", static_cast<unsigned>(s.gameSocket.port));
}

void StartLanJoin(LanSession& s, const LanAddress& host, uint32_t worldSeed, const char* hostText) {
  lan::Leave(s);
  if (!s.gameSocket.Open(0, false)) {
    FormatStatus(s, "Error: no se pudo abrir socket de cliente");
    return;
  }
  if (!s.discoverySocket.Open(s.discoveryPort, true)) {
    FormatStatus(s, "Error: puerto de descubrimiento %u ocupado", static_cast<unsigned>(s.discoveryPort));
    // The role is still None here, so the socket opened above is given back at once instead of
    // staying bound until the next Leave.
    s.gameSocket.Close();
    return;
  }
  s.worldSeed = worldSeed;
  s.role = LanRole::Guest;
  s.guestState = GuestState::Searching;
  s.hostFound = s.mySlot = 0;
  s.modelsDiffer = s.joinRefused = s.passwordRefused = 0;
  s.seedDiffers = s.hostDifficulty = 0;
  s.joinTimer = s.guestPoseTimer = s.hostSilence = s.probeTimer = 0.0f;
  s.guestPoseSequence = 0;
  s.haveNonce = 0;
  lan::ResetPlayerList(s);
  FormatStatus(s, "Buscando partidas en la LAN...");
  // The chosen host is taken at once: the first request leaves on the next
  // tick.
  s.chosenHost = host;
  s.hostAddress = host;
  s.hostFound = 1;
  s.guestState = GuestState::Joining;
  s.joinTimer = 1.0f;
  // Must precede the status line below, which prints the stored name, already cut to 31 bytes, and
  // not hostText, which may be null.
  CopyNameField(s.gameName, hostText);
  FormatStatus(s, "Conectando a %s...", s.gameName);
}

void LogDroppedDatagrams(DroppedDatagrams& dropped, float dt, const char* what) {
  if (const uint32_t n = TakeNetLogCount(dropped.count, dropped.logWait, dt))
    Log("Red: %u %s descartado(s), el último de %s", n, what, AddressText(dropped.lastFrom).c_str());
}

int32_t ReceiveGameDatagram(LanSession& s, uint8_t* buffer, LanAddress& from) {
  const int32_t n = ReceiveDatagram(s.gameSocket.descriptor, buffer, from, &s.dropped.count);
  if (n < 1) return -1;
  // Only the outer form is checked here: magic, known type and shortest length. Counts inside a
  // list message and the sender are still to be checked by whoever handles it.
  if (lan::WellFormed(buffer, static_cast<size_t>(n))) return n;
  ++s.dropped.count;
  s.dropped.lastFrom = from;
  // 0 and not -1, so that a reading loop can tell a bad datagram from an empty socket and go on to
  // the next one.
  return 0;
}

namespace lan {

void Tick(LanSession& s, const Vector3& position, uint8_t actionFlags, float dt, float yaw, float pitch) {
  if (s.role == LanRole::Host) {
    HostTick(s, position, actionFlags, dt, yaw, pitch);
  } else if (s.role == LanRole::Guest) {
    ClientTick(s, position, actionFlags, dt, yaw, pitch);
  }
}

// The notice has to leave before Disconnect, which closes the socket and clears the slots that
// hold the guests' addresses. It is a plain datagram and may be lost; a guest still joining sends
// none.
void Leave(LanSession& s) {
  if (s.role != LanRole::None) {
    const LeaveNotice leave = Make<LeaveNotice>();
    if (s.role == LanRole::Guest && s.guestState == GuestState::Connected) {
      SendDatagram(s.gameSocket.descriptor, BytesOf(leave), sizeof leave, s.hostAddress);
    } else if (s.role == LanRole::Host) {
      SendToPeers(s, BytesOf(leave), sizeof leave, -1);
    }
  }
  Disconnect(s);
}

void Disconnect(LanSession& s) {
  s.gameSocket.Close();
  s.discoverySocket.Close();
  s.hostFound = 0;
  s.role = LanRole::None;
  s.guestState = GuestState::Stopped;
  // The creature snapshot, the hit reports and the hits on this player stay
  // for the session loop to read.
  std::vector<lan::HitReport> hits = std::move(s.inbox.hitReports);
  std::vector<lan::GuestHit> events = std::move(s.inbox.guestEvents);
  s.inbox = LanInboxes{};
  s.inbox.hitReports = std::move(hits);
  s.inbox.guestEvents = std::move(events);
  s.streamTotal = 0;
  // Assigning a new vector lets go of the received world's memory, where clear() would keep its
  // capacity.
  s.streamBuffer = std::vector<uint8_t>();
  s.streamComplete = 0;
  for (LanPeerSlot& slot : s.slots) ResetSlot(slot);
  ResetPlayerList(s);
  s.hostChannel = ReliableChannel{};
  s.haveNonce = 0;
  for (PasswordNonce& c : s.challenges) c = PasswordNonce{};
  FormatStatus(s, "Sin conexion");
}

// Slot numbers are lost in the result: with guests in slots 1 and 3, out[1] is the guest of slot
// 3.
void PeerPositions(const LanSession& s, std::vector<Vector3>& out) {
  out.clear();
  for (uint32_t i = 1; i < kSlots; ++i) {
    if (s.slots[i].inUse) out.push_back(s.slots[i].position);
  }
}

void ResetSlot(LanPeerSlot& slot) { slot = LanPeerSlot{}; }

void ResetPlayerList(LanSession& s) {
  for (LanPlayerEntry& e : s.players) e = LanPlayerEntry{};
}

uint32_t GuestsInUse(const LanSession& s) {
  uint32_t n = 0;
  for (uint32_t i = 1; i < kSlots; ++i) n += s.slots[i].inUse ? 1u : 0u;
  return n;
}

void SendToPeers(LanSession& s, const uint8_t* bytes, size_t length, int32_t exceptSlot) {
  if (!s.gameSocket.IsOpen()) return;
  for (uint32_t i = 1; i < kSlots; ++i) {
    if (s.slots[i].inUse && static_cast<int32_t>(i) != exceptSlot) {
      SendDatagram(s.gameSocket.descriptor, bytes, length, s.slots[i].address);
    }
  }
}

void SendToHost(LanSession& s, const uint8_t* bytes, size_t length) {
  if (s.role != LanRole::Guest || s.guestState != GuestState::Connected) return;
  SendDatagram(s.gameSocket.descriptor, bytes, length, s.hostAddress);
}

// Accepts 1 to 1189 bytes, what a datagram holds after the 11-byte wrapper, and silently ignores
// other lengths. It doesn't ask whether the queue has room; SendGuarded does.
void SendReliable(LanSession& s, ReliableChannel& channel, const LanAddress& to, const uint8_t* payload, size_t n) {
  if (n < 1 || n > kMaxReliablePayload) return;
  const std::vector<uint8_t>& datagram = QueueReliable(channel, payload, n);
  SendDatagram(s.gameSocket.descriptor, datagram.data(), datagram.size(), to);
}

void SendGuarded(LanSession& s, ReliableChannel& channel, const LanAddress& to, const uint8_t* payload, size_t n) {
  if (HasRoom(channel)) SendReliable(s, channel, to, payload, n);
}

void BroadcastReliable(LanSession& s, const uint8_t* payload, size_t n, int32_t exceptSlot) {
  if (n < 1 || n > kMaxReliablePayload) return;
  for (uint32_t i = 1; i < kSlots; ++i) {
    LanPeerSlot& slot = s.slots[i];
    // Each guest has its own channel, so one with a full queue misses this message without holding
    // up the others.
    if (slot.inUse && static_cast<int32_t>(i) != exceptSlot && HasRoom(slot.channel)) {
      SendReliable(s, slot.channel, slot.address, payload, n);
    }
  }
}

void ServiceLink(LanSession& s, ReliableChannel& channel, const LanAddress& to, float dt) {
  const int64_t descriptor = s.gameSocket.descriptor;
  // The callback borrows `to` by reference, so it is valid only during this call and must not be
  // stored by the channel.
  ServicePeer(channel, dt,
              [descriptor, &to](const uint8_t* bytes, size_t length) { SendDatagram(descriptor, bytes, length, to); });
}

// True for a host even with no guests, but false for a guest that is still searching or joining.
bool CanSend(const LanSession& s) {
  return s.role == LanRole::Host || (s.role == LanRole::Guest && s.guestState == GuestState::Connected);
}

}  // namespace lan
}  // namespace game
