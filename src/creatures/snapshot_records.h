#pragma once

// The records in which a LAN host shows its creatures and horde units to a
// guest, byte for byte as they travel (little-endian, packed). The host packs
// them (net/snapshots.cpp); the guest's creature system mirrors them
// (creature_mirror.cpp, horde_mirror.cpp).

#include <cstdint>

namespace game {

#pragma pack(push, 1)

// One creature as a guest draws it.
struct CreatureSnapshotRecord {
  uint32_t id;
  uint16_t typeIndex;
  uint8_t variant;  // the model variant
  uint8_t health;   // health / maximum x 255
  uint8_t flags;    // 1 walking, 2 and 4 the host's own, 8 dead, 16 acting
  float x, y, z;
  int16_t yaw;            // x 5000
  int16_t pitch;          // x 5000
  uint8_t animationRate;  // x 50, 1..255
  uint16_t level;         // 1..500
  uint8_t rank;           // 0..4
};
static_assert(sizeof(CreatureSnapshotRecord) == 29);

// One horde unit as a guest draws it.
struct HordeSnapshotEntry {
  int32_t id;  // negative; the low 16 bits are its index
  uint16_t typeIndex;
  uint16_t level;  // 1..500
  uint8_t variantSeed;
  uint8_t flags;   // 1 moving, 2 winding up, 4 attacking
  uint8_t health;  // 1..255
  uint8_t yaw;     // 1/256 turns
  uint8_t scale;   // x 50
  uint8_t rank;
  float x, y, z;
};
static_assert(sizeof(HordeSnapshotEntry) == 26);

#pragma pack(pop)

inline constexpr uint8_t kCreatureWalking = 1;
inline constexpr uint8_t kCreatureAirOrWater = 2;
inline constexpr uint8_t kCreatureReady = 4;
inline constexpr uint8_t kCreatureDead = 8;
inline constexpr uint8_t kCreatureActing = 16;

inline constexpr uint8_t kUnitMoving = 1;
inline constexpr uint8_t kUnitWindingUp = 2;
inline constexpr uint8_t kUnitAttacking = 4;
// The unit left this guest's view alive: the guest lets it go quietly.
inline constexpr uint8_t kUnitLeaving = 8;

}  // namespace game
