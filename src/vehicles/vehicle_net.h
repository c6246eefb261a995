#pragma once

// What every machine of a game knows of each vehicle it holds: its network
// id (the same on every machine; the top byte names the player who made it)
// and who owns and drives it. The vehicle's hold lives in the world's
// container store under a cell no block can have, derived from that id.
//
// Placing a vehicle and restoring a saved one go through the two spawns
// here; the LAN play announces them to the other players.

#include <cstdint>
#include <unordered_map>

#include "core/vector.h"
#include "persist/boats_file.h"

namespace game {

struct World;
struct VehicleSystem;

inline constexpr uint8_t kNoDriver = 255;
inline constexpr int32_t kVehicleHoldY = 60000;

struct VehicleNetRecord {
  uint32_t netId = 0;
  uint8_t owner = 0;
  uint8_t driver = kNoDriver;  // the slot that drives it now
  float age = 0.0f;            // seconds since its last received state
  uint8_t pending = 0;
  Vector3 position;
  Vector3 velocity;
  uint8_t yaw = 0;
  uint8_t pitch = 128;  // level
};

struct VehicleNetState {
  uint32_t counter = 0;  // vehicles made by this machine this session
  uint8_t mySlot = 0;    // this machine's LAN slot (0 on a host or alone)
  uint8_t inSession = 0;
  std::unordered_map<uint32_t, VehicleNetRecord> records;  // by local vehicle id

  // This machine's tag in the top byte of its network ids.
  uint8_t OwnTag() const { return static_cast<uint8_t>(inSession ? mySlot + 1 : 1); }
};

// The hold's cell in the world's container store: x the id's low 24 bits,
// y 60000, z its top byte.
uint64_t VehicleHoldKey(uint32_t netId);
// The hold of a live vehicle; false when the vehicle has no record.
bool VehicleHoldKeyOf(const VehicleNetState& net, uint32_t vehicleId, uint64_t& key);

// Spawns the vehicle, gives it the next network id of this machine and a
// record; 0 when the spawn fails.
uint32_t SpawnVehicleAndAnnounceAt(VehicleSystem& vehicles, const World& world, VehicleNetState& net, uint32_t defIndex,
                                   const Vector3& position, float yaw);
// The same for a saved vehicle, whose cargo goes back into its hold.
uint32_t SpawnVehicleAndAnnounce(VehicleSystem& vehicles, World& world, VehicleNetState& net, uint32_t defIndex,
                                 const BoatRecord& saved);

}  // namespace game
