#pragma once

// The one network object of a play session. A host owns eight player slots
// (slot 0 its own player, 1 to 7 guests); a guest keeps one link to its
// host. Plain data and free functions: no threads, no callbacks. The
// session loop starts it as host or guest, ticks it once a frame, reads
// its inboxes, player list and status line, and empties the inboxes.
//
// Every datagram is outside input: each is checked (magic, type, length,
// counts, sender) before it is copied into a record, and every inbox has a
// cap past which further records are dropped until it is drained.

#include <array>
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "net/messages.h"
#include "net/net_log.h"
#include "net/reliable_channel.h"
#include "net/udp_socket.h"
#include "player/containers.h"  // LanRole

namespace game {

enum class GuestState : uint8_t { Stopped = 0, Searching = 1, Joining = 2, Connected = 3 };

struct LanPeerSlot {
  uint8_t inUse = 0;
  LanAddress address;
  float silence = 0.0f;  // seconds since the guest's last datagram
  Vector3 position;
  float yaw = 0.0f;
  float pitch = 0.0f;
  uint8_t actionFlags = 0;
  uint8_t raceIndex = 0;
  uint16_t heldItem = lan::kNoItemId;
  char name[32] = {};
  uint8_t needsWorld = 0;  // the session loop builds the world blob for it
  std::vector<uint8_t> worldBlob;
  uint32_t ackedOffset = 0;
  uint32_t sendOffset = 0;
  float rewindTimer = 0.0f;
  uint32_t duplicateAcks = 0;
  uint8_t rewound = 0;
  ReliableChannel channel;
  // Guards on what the guest sends: whether a pose arrived since its
  // admission (edits are checked against it), and how many explosions it
  // may still set off now (ten a second).
  // A guest that stopped sending poses and asks to join again restarts
  // its join: its slot is taken over afresh (the link's sequence numbers
  // start again on both sides).
  uint8_t hasPose = 0;
  float poseAge = 0.0f;  // seconds since its last pose
  float explosionAllowance = 10.0f;
  uint32_t hitReportsQueued = 0;  // in the inbox, until the session drains it
};

struct LanPlayerEntry {
  uint8_t inUse = 0;
  uint8_t slot = 0;
  Vector3 position;
  float yaw = 0.0f;
  float pitch = 0.0f;
  uint8_t actionFlags = 0;
  uint8_t raceIndex = 0;
  uint16_t heldItem = lan::kNoItemId;
};

// A nonce the host gave one address to prove the password on.
struct PasswordNonce {
  LanAddress address;
  uint8_t nonce[8] = {};
  float age = -1.0f;  // below 0: unused
};

// The messages received since the session loop last emptied them.
struct LanInboxes {
  std::vector<lan::EditRecord> edits;
  std::vector<lan::RefusedEdit> refusedEdits;  // host: answer each with the host's block
  std::vector<lan::ContainerRecord> containers;
  std::vector<lan::StallListingRecord> stallListings;
  std::vector<lan::StallTrade> stallTrades;
  std::vector<lan::PlayerAppearance> appearances;
  std::vector<lan::PetState> petStates;
  std::vector<lan::EntityState> entityStates;
  std::vector<lan::SharedObject> sharedObjects;
  std::vector<lan::UniqueDefeated> uniqueDefeats;
  std::vector<lan::PlayerEffect> playerEffects;
  std::vector<lan::BlockUse> blockUses;
  std::vector<lan::HordeSnapshotEntry> hordeUnits;
  std::vector<lan::AltarOffering> altarOfferings;
  std::vector<lan::ExplosionEffect> explosions;
  std::vector<lan::SculptureRecord> sculptures;
  std::vector<lan::ChatLine> chatLines;
  std::vector<lan::HitReport> hitReports;              // host
  std::vector<lan::StatusEffectReport> statusReports;  // host
  std::vector<lan::GuestHit> guestEvents;              // guest: the hits on this player
};

namespace lan {
// Reads at most this many datagrams a tick from the game port (the rest
// wait in the socket), sends poses 30 times a second, and gives a link up
// after 8 s of silence.
inline constexpr uint32_t kGameReadsPerTick = 256;
inline constexpr float kPoseSeconds = 1.0f / 30.0f;
inline constexpr float kSilenceLimit = 8.0f;

// The most records each inbox keeps until it is drained.
inline constexpr size_t kEditsKept = 16384;
inline constexpr size_t kRefusedEditsKept = 1024;
inline constexpr size_t kContainersKept = 256;
inline constexpr size_t kStallListingsKept = 64;
inline constexpr size_t kStallTradesKept = 64;
inline constexpr size_t kAppearancesKept = 64;
inline constexpr size_t kPetStatesKept = 256;
inline constexpr size_t kEntityStatesKept = 512;
inline constexpr size_t kSharedObjectsKept = 512;
inline constexpr size_t kUniqueDefeatsKept = 64;
inline constexpr size_t kPlayerEffectsKept = 256;
inline constexpr size_t kBlockUsesKept = 256;  // 4845 bytes
inline constexpr size_t kHordeUnitsKept = 8192;
inline constexpr size_t kAltarOfferingsKept = 64;  // 1575 bytes
inline constexpr size_t kExplosionsKept = 64;      // 1575 bytes
inline constexpr size_t kSculpturesKept = 32;      // 8153 bytes
inline constexpr size_t kChatLinesKept = 64;       // 9891 bytes
inline constexpr size_t kHitReportsKept = 512;
inline constexpr uint32_t kHitReportsPerGuestKept = 128;  // so that one guest cannot crowd out the others
inline constexpr size_t kStatusReportsKept = 512;         // 9198 bytes
inline constexpr size_t kGuestEventsKept = 64;
inline constexpr size_t kChallengesKept = 16;

template <typename T>
bool PushCapped(std::vector<T>& queue, T record, size_t cap) {
  if (queue.size() >= cap) return false;
  queue.push_back(std::move(record));
  return true;
}
}  // namespace lan

// Datagrams thrown away unread (too long, without the magic, of a type the
// game does not know or shorter than their type) since the session layer
// last reported them, and the last one's sender.
struct DroppedDatagrams {
  uint32_t count = 0;
  LanAddress lastFrom;
  float logWait = 0.0f;  // seconds until the next line may be written
};
// "Red: <count> <what> descartado(s), el último de <address>" when a line is
// due after `dt` more seconds (see TakeNetLogCount).
void LogDroppedDatagrams(DroppedDatagrams& dropped, float dt, const char* what);

struct LanSession;
// Reads one datagram of the game port into `buffer` (kMaxDatagram bytes):
// its length; 0 when it was malformed, which is counted as dropped and
// thrown away; below 0 when none is waiting.
int32_t ReceiveGameDatagram(LanSession& session, uint8_t* buffer, LanAddress& from);

struct LanSession {
  ReliableChannel hostChannel;  // guest: the link to the host
  LanRole role = LanRole::None;
  GuestState guestState = GuestState::Stopped;
  UdpSocket gameSocket;       // host: the game port; guest: a port of the system's
  UdpSocket discoverySocket;  // guest: the discovery port, shared
  // The ports a host binds and announces, and where it broadcasts; tests
  // move them off the fixed ones.
  uint16_t gamePort = lan::kGamePort;
  uint16_t discoveryPort = lan::kDiscoveryPort;
  uint32_t worldSeed = 0;
  uint8_t seedDiffers = 0;
  char status[160] = "Sin conexion";
  uint64_t modsHash = 0;
  uint64_t modelsHash = 0;
  uint8_t modCount = 0;
  lan::ModListEntry modList[40] = {};
  uint8_t difficulty = 0;
  uint8_t hostDifficulty = 0;
  uint8_t modelsDiffer = 0;
  uint8_t joinRefused = 0;
  uint8_t passwordRefused = 0;
  char playerName[32] = "Jugador";
  char password[16] = {};  // guest: never sent; it signs the host's nonce
  uint32_t maxGuests = 7;
  char requiredPassword[16] = {};
  uint8_t dedicated = 0;
  char gameName[32] = {};
  float timeOfDay = 12.0f;
  uint32_t dayCount = 0;
  uint32_t receivedDayCount = 0;
  uint8_t weatherByte = 0;
  uint8_t timeReceived = 0;
  float receivedTimeOfDay = 0.0f;
  uint8_t receivedWeather = 0;
  uint8_t creatureSnapshotReceived = 0;
  std::vector<lan::CreatureSnapshotRecord> creatureSnapshot;
  std::array<LanPeerSlot, lan::kSlots> slots;
  float infoTimer = 0.0f;
  float poseTimer = 0.0f;
  uint32_t poseSequence = 0;
  // Guest: the host the player chose (the only one ever joined, also after
  // a loss), and where it is known to answer.
  LanAddress chosenHost;
  LanAddress hostAddress;
  uint8_t hostFound = 0;
  uint8_t mySlot = 0;
  float joinTimer = 0.0f;
  float probeTimer = 0.0f;  // guest searching: the chosen host is asked every second
  float guestPoseTimer = 0.0f;
  float hostSilence = 0.0f;
  uint32_t guestPoseSequence = 0;
  uint8_t hostNonce[8] = {};  // guest: the host's nonce to prove the password on
  uint8_t haveNonce = 0;
  std::array<PasswordNonce, lan::kChallengesKept> challenges;  // host
  std::array<LanPlayerEntry, lan::kSlots> players;
  uint8_t myRaceIndex = 0;
  uint16_t myHeldItem = lan::kNoItemId;
  LanInboxes inbox;
  DroppedDatagrams dropped;
  DroppedDatagrams wrongPasswords;  // host: join requests with a wrong proof
  uint32_t streamTotal = 0;
  std::vector<uint8_t> streamBuffer;
  uint8_t streamComplete = 0;
  uint32_t editsSent = 0;
  uint32_t editsReceived = 0;

  LanSession();
  LanSession(const LanSession&) = delete;
  LanSession& operator=(const LanSession&) = delete;
  ~LanSession();
};

// Fills a 32-byte field with zeros, then copies at most 31 bytes of `text`;
// the field always ends in a zero byte. A missing field does nothing, a
// missing text leaves it zero.
void CopyNameField(char* field, const char* text);
// The same for a field of `size` bytes (at most size - 1 copied).
void CopyTextField(char* field, size_t size, const char* text);

// printf into the 160-byte status line, cut at 159 characters.
void FormatStatus(LanSession& session, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Leaves any current role, opens the game port and hosts. A port in use
// leaves the session without a role and says so in the status line.
void StartLanHost(LanSession& session, uint32_t worldSeed, const char* gameName);
// Leaves any current role, opens the guest's sockets and joins the chosen
// host at once (its address and the game port it announced).
void StartLanJoin(LanSession& session, const LanAddress& host, uint32_t worldSeed, const char* hostText);

namespace lan {

// Once a frame: the host's or the guest's tick, nothing without a role.
void Tick(LanSession& session, const Vector3& position, uint8_t actionFlags, float dt, float yaw, float pitch);
void HostTick(LanSession& session, const Vector3& position, uint8_t actionFlags, float dt, float yaw, float pitch);
void ClientTick(LanSession& session, const Vector3& position, uint8_t actionFlags, float dt, float yaw, float pitch);

// One datagram that reached the host's game port, and one from the host.
void HandleHostPacket(LanSession& session, const uint8_t* datagram, size_t length, const LanAddress& from);
void HandleClientPacket(LanSession& session, const uint8_t* datagram, size_t length, const LanAddress& from);

// Tells the other side this player leaves, then disconnects.
void Leave(LanSession& session);
// Closes everything and returns to no role; harmless twice.
void Disconnect(LanSession& session);

// The positions of the guest slots in use, slot 1 first.
void PeerPositions(const LanSession& session, std::vector<Vector3>& out);

// A slot back to its first state (releases its blob and its channel).
void ResetSlot(LanPeerSlot& slot);
void ResetPlayerList(LanSession& session);
// The number of guest slots in use.
uint32_t GuestsInUse(const LanSession& session);

// Sending. SendToPeers: one datagram to every guest slot in use but
// `exceptSlot` (-1: nobody left out). SendToHost: a connected guest's
// datagram to its host.
void SendToPeers(LanSession& session, const uint8_t* bytes, size_t length, int32_t exceptSlot);
void SendToHost(LanSession& session, const uint8_t* bytes, size_t length);
// Reliable sends: on one link; on one link unless its queue is full; the
// host to every guest slot whose queue has room but `exceptSlot`.
void SendReliable(LanSession& session, ReliableChannel& channel, const LanAddress& to, const uint8_t* payload,
                  size_t n);
void SendGuarded(LanSession& session, ReliableChannel& channel, const LanAddress& to, const uint8_t* payload, size_t n);
void BroadcastReliable(LanSession& session, const uint8_t* payload, size_t n, int32_t exceptSlot);
// The link's acknowledgement and resends, through the game socket.
void ServiceLink(LanSession& session, ReliableChannel& channel, const LanAddress& to, float dt);

// Host: a stall trade from `senderSlot` (0 the host itself) to its
// addressee: the host's own queue, or that guest alone on its reliable
// link. The sender's slot is written in as the buyer of a request and the
// seller of an answer.
void QueueStallRequest(LanSession& session, StallTrade record, uint8_t senderSlot);

// Whether this side is a host, or a guest connected to its host.
bool CanSend(const LanSession& session);

}  // namespace lan
}  // namespace game
