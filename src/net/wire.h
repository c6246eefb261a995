#pragma once

// The frame every datagram of the LAN game carries, and how records are
// laid out in it. A datagram is at most 1200 bytes: the magic "GLMH", a type
// byte, then the body of that type. Every multi-byte field is little-endian
// and packed without alignment; floats are IEEE-754 binary32; text fields
// are fixed-size, zero-padded byte arrays.
//
// Each message is a packed record whose size is checked when this compiles.
// A receiver copies a datagram into its record only after the magic, the
// type, the length and the counts passed; nothing reads the bytes in place.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the LAN records are laid out for a little-endian machine");

namespace game::lan {

inline constexpr uint8_t kMagic[4] = {'G', 'L', 'M', 'H'};
inline constexpr size_t kMaxDatagram = 1200;
inline constexpr size_t kHeaderBytes = 5;
inline constexpr uint16_t kProtocolVersion = 16;
inline constexpr uint16_t kGamePort = 27015;
inline constexpr uint16_t kDiscoveryPort = 27016;
inline constexpr uint32_t kSlots = 8;  // slot 0 the host's player, 1 to 7 guests
inline constexpr uint16_t kNoItemId = 65535;

// The message types; the highest the game handles is 66.
enum MessageType : uint8_t {
  kServerInfo = 1,
  kJoinRequest = 2,
  kJoinAccepted = 3,
  kJoinRefused = 4,
  kDiscoveryProbe = 5,
  kGuestPose = 16,
  kPlayerPoses = 17,
  kCreatureSnapshot = 18,
  kHitReport = 19,
  kGuestHit = 20,
  kStatusEffectReport = 21,
  kBlockChange = 32,
  kBlockChangeFacing = 33,
  kCropPlanted = 34,
  kWorldChunk = 35,
  kWorldChunkAck = 36,
  kContainerContents = 37,
  kCropHarvested = 38,
  kStallListing = 39,
  kStallTrade = 40,
  kPlayerAppearance = 41,
  kPetState = 42,
  kEntityState = 43,
  kSharedObject = 44,
  kUniqueDefeated = 45,
  kPlayerEffect = 46,
  kReliableWrapper = 47,
  kLeave = 48,
  kKeepAlive = 49,
  kReliableAck = 50,
  kBlockUse = 51,
  kHordeSnapshot = 52,
  kAltarOffering = 53,
  kExplosionEffect = 54,
  kPlayerSculpture = 55,
  kChatLine = 66,
};
inline constexpr uint8_t kHighestType = 66;

#pragma pack(push, 1)

struct Header {
  uint8_t magic[4];
  uint8_t type;
};
static_assert(sizeof(Header) == kHeaderBytes);

#pragma pack(pop)

inline bool HasMagic(const uint8_t* bytes, size_t length) {
  return length >= kHeaderBytes && std::memcmp(bytes, kMagic, 4) == 0;
}
inline uint8_t TypeOf(const uint8_t* bytes) { return bytes[4]; }

// A record of type T with its header filled and every other byte zero.
template <typename T>
T Make() {
  T record;
  std::memset(&record, 0, sizeof record);
  std::memcpy(record.header.magic, kMagic, 4);
  record.header.type = T::kType;
  return record;
}

// The record at the start of a datagram of at least its size; the caller
// has checked the magic and the type.
template <typename T>
bool ReadRecord(const uint8_t* bytes, size_t length, T& out) {
  if (length < sizeof(T)) return false;
  std::memcpy(&out, bytes, sizeof(T));
  return true;
}

// A record inside a list that begins at `offset`.
template <typename T>
T ReadEntry(const uint8_t* bytes, size_t offset) {
  T entry;
  std::memcpy(&entry, bytes + offset, sizeof(T));
  return entry;
}

template <typename T>
const uint8_t* BytesOf(const T& record) {
  return reinterpret_cast<const uint8_t*>(&record);
}

// A float turned into an i16 of value x scale, truncated toward zero and
// clamped; a value that is not a number goes out as 0.
inline int16_t QuantiseI16(float value, float scale) {
  const float v = value * scale;
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int16_t>(v);
}

}  // namespace game::lan
