#pragma once

// The messages of the LAN game, one packed record each, and the records the
// inboxes keep. Offsets count from the start of the datagram; H is the
// host, G a guest.

#include <cstdint>
#include <vector>

#include "creatures/snapshot_records.h"
#include "net/wire.h"

namespace game::lan {

#pragma pack(push, 1)

// The 16-byte wire form of an item stack: the first sixteen bytes of an
// item stack, without the sculpt text.
struct PackedItemStack {
  uint16_t id;
  uint16_t count;
  uint8_t level;
  uint8_t rarity;
  uint8_t affix[5];
  uint8_t roll[5];
};
static_assert(sizeof(PackedItemStack) == 16);

struct ModListEntry {
  char name[16];
  uint32_t hash;
};
static_assert(sizeof(ModListEntry) == 20);

// 1, H to the LAN and to a prober: the game on offer.
struct ServerInfo {
  static constexpr uint8_t kType = kServerInfo;
  Header header;
  uint16_t version;
  uint16_t gamePort;
  uint32_t seed;
  uint8_t players;     // guests in use; the host's player is not counted
  uint8_t maxPlayers;  // counts the host's player unless dedicated
  char gameName[32];
  uint64_t modsHash;
  uint64_t modelsHash;
  uint8_t difficulty;
  uint8_t modCount;
  ModListEntry mods[40];
};
static_assert(sizeof(ServerInfo) == 865);

// 2, G to H. `password` carries the proof of the password: the first 16
// bytes of HMAC-SHA-256(password, nonce then name), zero without one.
struct JoinRequest {
  static constexpr uint8_t kType = kJoinRequest;
  Header header;
  uint16_t version;
  char playerName[32];
  uint64_t modsHash;
  uint64_t modelsHash;
  uint8_t password[16];
};
static_assert(sizeof(JoinRequest) == 71);

// 3, H to G.
struct JoinAccepted {
  static constexpr uint8_t kType = kJoinAccepted;
  Header header;
  uint16_t version;
  uint32_t seed;
  uint8_t slot;
  uint8_t difficulty;
  uint8_t modelsDiffer;
};
static_assert(sizeof(JoinAccepted) == 14);

// 4, H to G. Reason 6 asks for the proof of the password and carries the
// nonce to prove it on; every other reason is 6 bytes long.
struct JoinRefused {
  static constexpr uint8_t kType = kJoinRefused;
  Header header;
  uint8_t reason;
};
static_assert(sizeof(JoinRefused) == 6);

struct PasswordChallenge {
  static constexpr uint8_t kType = kJoinRefused;
  Header header;
  uint8_t reason;  // 6
  uint8_t nonce[8];
};
static_assert(sizeof(PasswordChallenge) == 14);

// 5, a joining player to H. Only a probe as long as the answer is answered,
// so no one can make a host send more than it was sent.
struct DiscoveryProbe {
  static constexpr uint8_t kType = kDiscoveryProbe;
  Header header;
  uint8_t padding[sizeof(ServerInfo) - sizeof(Header)];
};
static_assert(sizeof(DiscoveryProbe) == sizeof(ServerInfo));

// 16, G to H, 30 a second.
struct GuestPose {
  static constexpr uint8_t kType = kGuestPose;
  Header header;
  uint32_t sequence;
  float x, y, z;
  int16_t pitch;  // x 5000
  int16_t yaw;    // x 5000
  uint8_t actionFlags;
  uint8_t raceIndex;
  uint16_t heldItem;
};
static_assert(sizeof(GuestPose) == 29);

// 17, H to every G, 30 a second: the header, then n pose records.
struct PlayerPoses {
  static constexpr uint8_t kType = kPlayerPoses;
  Header header;
  uint32_t sequence;
  uint16_t timeOfDay;  // hours x 100, 0..2400
  uint32_t dayCount;
  uint8_t weather;
  uint8_t count;  // at most 8
};
static_assert(sizeof(PlayerPoses) == 17);

struct PoseRecord {
  uint8_t slot;
  uint8_t actionFlags;
  int16_t pitch;  // x 5000
  int16_t yaw;    // x 5000
  float x, y, z;
  uint8_t raceIndex;
  uint16_t heldItem;
};
static_assert(sizeof(PoseRecord) == 21);

// The records themselves belong to the creatures that read them.
using game::CreatureSnapshotRecord;
using game::kCreatureActing;
using game::kCreatureAirOrWater;
using game::kCreatureDead;
using game::kCreatureReady;
using game::kCreatureWalking;

// 18, H to one G, 20 a second: the header, then n creature records.
struct CreatureSnapshot {
  static constexpr uint8_t kType = kCreatureSnapshot;
  Header header;
  uint32_t poseSequence;
  uint8_t count;  // at most 40
};
static_assert(sizeof(CreatureSnapshot) == 10);
inline constexpr uint32_t kCreaturesPerSnapshot = 40;

using game::HordeSnapshotEntry;

// 52, H to one G, 10 a second: the header, then n entries.
struct HordeSnapshot {
  static constexpr uint8_t kType = kHordeSnapshot;
  Header header;
  uint8_t count;  // at most 45
};
static_assert(sizeof(HordeSnapshot) == 6);
inline constexpr uint32_t kHordeUnitsPerSnapshot = 45;

// 19, G to H: a blow of the guest's on a creature of the host's.
struct HitReport {
  static constexpr uint8_t kType = kHitReport;
  Header header;
  uint32_t target;
  float amount;
  float x, y, z;
  float lookX, lookY, lookZ;
  uint16_t attackerLevel;  // 1..500
  uint8_t kind;
  uint8_t slot;  // the host writes the sender's
  float extra;
};
static_assert(sizeof(HitReport) == 45);

// 20, H to every G, kept by the one it names.
struct GuestHit {
  static constexpr uint8_t kType = kGuestHit;
  Header header;
  uint8_t slot;
  float damage;
  float x, y, z;
};
static_assert(sizeof(GuestHit) == 22);

// 21, G to H.
struct StatusEffectReport {
  static constexpr uint8_t kType = kStatusEffectReport;
  Header header;
  uint32_t target;
  uint8_t status;
  float first;
  float second;
};
static_assert(sizeof(StatusEffectReport) == 18);

// 32, both ways, reliably: a block set (block 0 and a radius: an explosion).
struct BlockChange {
  static constexpr uint8_t kType = kBlockChange;
  Header header;
  int32_t x, y, z;
  uint8_t block;
  uint8_t radiusTenths;
};
static_assert(sizeof(BlockChange) == 19);

// 33, both ways, reliably: a piece of furniture placed, facing a way.
struct BlockChangeFacing {
  static constexpr uint8_t kType = kBlockChangeFacing;
  Header header;
  int32_t x, y, z;
  uint16_t item;
  uint8_t facing;
};
static_assert(sizeof(BlockChangeFacing) == 20);

// 34 and 38, both ways, reliably: a crop planted, or harvested back to a
// stage.
struct CropChange {
  Header header;
  int32_t x, y, z;
  uint16_t crop;
  uint8_t stage;
};
static_assert(sizeof(CropChange) == 20);
struct CropPlanted : CropChange {
  static constexpr uint8_t kType = kCropPlanted;
};
struct CropHarvested : CropChange {
  static constexpr uint8_t kType = kCropHarvested;
};
static_assert(sizeof(CropPlanted) == 20 && sizeof(CropHarvested) == 20);

// 35, H to one G: a piece of the world blob.
struct WorldChunk {
  static constexpr uint8_t kType = kWorldChunk;
  Header header;
  uint32_t total;
  uint32_t offset;
  uint16_t count;  // 1..1100 bytes follow
};
static_assert(sizeof(WorldChunk) == 15);
inline constexpr uint32_t kChunkBytes = 1100;

// 36, G to H: the bytes received in order.
struct WorldChunkAck {
  static constexpr uint8_t kType = kWorldChunkAck;
  Header header;
  uint32_t received;
};
static_assert(sizeof(WorldChunkAck) == 9);

// 37, both ways, reliably: a container's slots (n packed stacks follow).
struct ContainerContents {
  static constexpr uint8_t kType = kContainerContents;
  Header header;
  int32_t x, y, z;
  uint8_t count;  // at most 64
};
static_assert(sizeof(ContainerContents) == 18);
inline constexpr uint32_t kContainerSlotsSent = 64;

// 39, both ways: a player's stall (n entries follow).
struct StallListing {
  static constexpr uint8_t kType = kStallListing;
  Header header;
  uint8_t slot;
  uint8_t count;  // at most 8
};
static_assert(sizeof(StallListing) == 7);
struct StallEntry {
  PackedItemStack stack;
  uint32_t price;  // copper per item
};
static_assert(sizeof(StallEntry) == 20);
inline constexpr uint32_t kStallEntriesSent = 8;

// 40, both ways, routed by the host to one player.
struct StallTrade {
  static constexpr uint8_t kType = kStallTrade;
  Header header;
  uint8_t result;  // 0 request, 1 sold, 2 not available
  uint8_t buyer;
  uint8_t seller;
  uint8_t listing;
  uint32_t price;
  PackedItemStack stack;
};
static_assert(sizeof(StallTrade) == 29);

// 41, both ways: what a player wears.
struct PlayerAppearance {
  static constexpr uint8_t kType = kPlayerAppearance;
  Header header;
  uint8_t slot;
  uint8_t appearance[124];
  uint8_t end;  // 0
};
static_assert(sizeof(PlayerAppearance) == 131);

// 42, both ways, 10 a second.
struct PetState {
  static constexpr uint8_t kType = kPetState;
  Header header;
  uint8_t slot;
  uint8_t state;
  int16_t heading;  // x 5000
  float x, y, z;
};
static_assert(sizeof(PetState) == 21);

// 43, both ways: a vehicle.
struct EntityState {
  static constexpr uint8_t kType = kEntityState;
  Header header;
  uint32_t netId;
  uint16_t definition;
  uint8_t flags;  // 2: the sender claims it
  uint8_t slot;
  float x, y, z;
  int16_t vx, vy, vz;  // x 500
  uint8_t yaw;
  uint8_t pitch;
};
static_assert(sizeof(EntityState) == 33);

// 44, both ways: an item on the ground every player sees.
struct SharedObject {
  static constexpr uint8_t kType = kSharedObject;
  Header header;
  uint8_t action;  // 0 on the ground, 1 pickup request, 2 taken
  uint8_t slot;
  uint32_t id;  // top byte: the creator's slot + 1
  float x, y, z;
  float vx, vy, vz;
  float life;
  float pickupDelay;
  PackedItemStack stack;
};
static_assert(sizeof(SharedObject) == 59);

// 45, H to every G.
struct UniqueDefeated {
  static constexpr uint8_t kType = kUniqueDefeated;
  Header header;
  uint8_t first;
  uint8_t second;
  uint16_t kind;
  uint16_t level;  // 1..500
  uint32_t id;
  float x, y, z;
};
static_assert(sizeof(UniqueDefeated) == 27);

// 46, both ways.
struct PlayerEffect {
  static constexpr uint8_t kType = kPlayerEffect;
  Header header;
  uint8_t slot;
  uint8_t kind;
  uint8_t effect;  // 0..23
  uint8_t zero;
  float x, y, z;
  float secondX, secondY, secondZ;
  float thirdX, thirdY, thirdZ;
  float valueA;
  float valueB;
};
static_assert(sizeof(PlayerEffect) == 53);

// 47, both ways: a reliable payload (n bytes of a whole message follow).
struct ReliableWrapper {
  static constexpr uint8_t kType = kReliableWrapper;
  Header header;
  uint32_t sequence;
  uint16_t count;  // 1..1189
};
static_assert(sizeof(ReliableWrapper) == 11);
inline constexpr size_t kMaxReliablePayload = kMaxDatagram - sizeof(ReliableWrapper);

// 48 and 49, and 5 as the join screen's probe used to be: the header alone.
struct Bare {
  Header header;
};
struct LeaveNotice : Bare {
  static constexpr uint8_t kType = kLeave;
};

// 50, both ways: the highest sequence delivered in order.
struct ReliableAck {
  static constexpr uint8_t kType = kReliableAck;
  Header header;
  uint32_t delivered;
};
static_assert(sizeof(ReliableAck) == 9);

// 51, both ways: a container asked for, granted, refused or released.
struct BlockUse {
  static constexpr uint8_t kType = kBlockUse;
  Header header;
  uint8_t action;
  uint8_t slot;
  int32_t x, y, z;
};
static_assert(sizeof(BlockUse) == 19);

// 53: an offering at an altar, asked by a guest and answered by the host.
struct AltarOffering {
  static constexpr uint8_t kType = kAltarOffering;
  Header header;
  uint8_t phase;  // 0 request, 1 answer
  uint8_t slot;
  uint8_t result;
  uint8_t zero;
  uint16_t item;
  uint16_t uniqueType;  // 65535 in requests
  int32_t x, y, z;
};
static_assert(sizeof(AltarOffering) == 25);

// 54, H to every G, reliably: a meteor's explosion.
struct ExplosionEffect {
  static constexpr uint8_t kType = kExplosionEffect;
  Header header;
  float x, y, z;
  float radius;
  float strength;
};
static_assert(sizeof(ExplosionEffect) == 25);

// 55, both ways: a player's sculpture (n u32 follow).
struct PlayerSculpture {
  static constexpr uint8_t kType = kPlayerSculpture;
  Header header;
  uint8_t slot;
  uint8_t count;  // at most 64
};
static_assert(sizeof(PlayerSculpture) == 7);
inline constexpr uint32_t kSculptureEntries = 64;

// 66, both ways, reliably: one chat line or sticker.
struct ChatLine {
  static constexpr uint8_t kType = kChatLine;
  Header header;
  uint8_t kind;
  uint8_t slot;
  uint8_t zero[2];
  char name[24];
  char text[124];  // the last byte is always 0
};
static_assert(sizeof(ChatLine) == 157);

#pragma pack(pop)

// The inbox record of a received edit (32, 33, 34 and 38).
struct EditRecord {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;                // 32
  uint8_t radiusTenths = 0;         // 32: an explosion
  uint16_t objectItem = kNoItemId;  // 33
  uint8_t facingOrStage = 0;        // 33: facing & 3; 34, 38: the stage
  uint16_t crop = kNoItemId;        // 34, 38
  uint8_t harvested = 0;            // 38
  uint8_t fromSlot = 0;             // the sender's slot, on the host
};

// An edit the host refused: the guest is sent the host's block there.
struct RefusedEdit {
  uint8_t slot = 0;
  int32_t x = 0, y = 0, z = 0;
};

struct ContainerRecord {
  int32_t x = 0, y = 0, z = 0;
  uint8_t fromSlot = 0;
  std::vector<PackedItemStack> slots;
};

struct StallListingRecord {
  uint8_t slot = 0;
  std::vector<StallEntry> entries;
};

struct SculptureRecord {
  uint8_t slot = 0;
  std::vector<uint32_t> entries;
};

// The shortest datagram each type can be: its fixed record, or for lists
// their head; 0 for a type the game does not know. A join request is read as
// far as its version, so that another version's players hear why they were
// refused; a probe as short as its header is not answered, but is no fault.
constexpr size_t ShortestDatagram(uint8_t type) {
  switch (type) {
    case kServerInfo:
      return sizeof(ServerInfo);
    case kJoinRequest:
      return kHeaderBytes + 2;
    case kJoinAccepted:
      return sizeof(JoinAccepted);
    case kJoinRefused:
      return sizeof(JoinRefused);
    case kDiscoveryProbe:
      return kHeaderBytes;
    case kGuestPose:
      return sizeof(GuestPose);
    case kPlayerPoses:
      return sizeof(PlayerPoses);
    case kCreatureSnapshot:
      return sizeof(CreatureSnapshot);
    case kHitReport:
      return sizeof(HitReport);
    case kGuestHit:
      return sizeof(GuestHit);
    case kStatusEffectReport:
      return sizeof(StatusEffectReport);
    case kBlockChange:
      return sizeof(BlockChange);
    case kBlockChangeFacing:
      return sizeof(BlockChangeFacing);
    case kCropPlanted:
      return sizeof(CropPlanted);
    case kWorldChunk:
      return sizeof(WorldChunk);
    case kWorldChunkAck:
      return sizeof(WorldChunkAck);
    case kContainerContents:
      return sizeof(ContainerContents);
    case kCropHarvested:
      return sizeof(CropHarvested);
    case kStallListing:
      return sizeof(StallListing);
    case kStallTrade:
      return sizeof(StallTrade);
    case kPlayerAppearance:
      return sizeof(PlayerAppearance);
    case kPetState:
      return sizeof(PetState);
    case kEntityState:
      return sizeof(EntityState);
    case kSharedObject:
      return sizeof(SharedObject);
    case kUniqueDefeated:
      return sizeof(UniqueDefeated);
    case kPlayerEffect:
      return sizeof(PlayerEffect);
    case kReliableWrapper:
      return sizeof(ReliableWrapper);
    case kLeave:
      return sizeof(LeaveNotice);
    case kKeepAlive:
      return kHeaderBytes;
    case kReliableAck:
      return sizeof(ReliableAck);
    case kBlockUse:
      return sizeof(BlockUse);
    case kHordeSnapshot:
      return sizeof(HordeSnapshot);
    case kAltarOffering:
      return sizeof(AltarOffering);
    case kExplosionEffect:
      return sizeof(ExplosionEffect);
    case kPlayerSculpture:
      return sizeof(PlayerSculpture);
    case kChatLine:
      return sizeof(ChatLine);
    default:
      return 0;
  }
}

// Whether a datagram can be read at all: the magic, a type the game knows
// and at least that type's length. Whatever fails here is thrown away and
// counted.
inline bool WellFormed(const uint8_t* bytes, size_t length) {
  if (!HasMagic(bytes, length) || length > kMaxDatagram) return false;
  const size_t shortest = ShortestDatagram(TypeOf(bytes));
  return shortest != 0 && length >= shortest;
}

}  // namespace game::lan
