#pragma once

// Vehicles shared over the LAN. Every machine keeps its own live vehicle
// for each networked one and its record (network id, owner, driver). The
// driver sends ten states a second; every 2 s each machine announces the
// vehicles it owns and nobody drives, and the removals it made. A state
// for a network id nobody here knows places that vehicle; a removal takes
// it away everywhere.
//
// The host checks what a guest says before anyone acts on it or it is
// passed on: a new vehicle only under the guest's own tag and while that
// guest has fewer than 32, a removal only from its owner or its driver,
// a plain state only from its owner. Claims (flag 2) are how a player
// takes the driver's seat; of two drivers the lower slot keeps the vehicle.

#include <cstdint>
#include <unordered_map>

#include "net/messages.h"
#include "net/net_log.h"

namespace game {

struct SessionState;
class LanGame;
struct SessionVehicles;
struct VehicleSystem;
struct VehicleNetRecord;

inline constexpr uint32_t kMaxVehiclesPerPlayer = 32;
// Velocities travel x 500 in 16 bits: up to 65 blocks/s, past the fastest
// boat (x 5000 would stop at 6.55).
inline constexpr float kVehicleVelocityScale = 500.0f;
inline constexpr float kVehicleClaimSeconds = 0.1f;
inline constexpr float kVehicleSweepSeconds = 2.0f;
inline constexpr float kDriverFreshSeconds = 1.5f;
inline constexpr float kTombstoneSeconds = 6.0f;  // the removal goes out three times
inline constexpr float kTombstoneForgetSeconds = -30.0f;
inline constexpr uint8_t kVehicleRemoved = 1;
inline constexpr uint8_t kVehicleClaimed = 2;

// What the LAN game keeps between frames for this part of the exchange.
struct LanVehicleSync {
  // Vehicles taken away, by network id: states for them are ignored, and
  // the removal is sent again while the timer is above 0.
  std::unordered_map<uint32_t, float> tombstones;
  // Every networked vehicle this machine has seen, local id to network id:
  // one whose record went away here was taken by the hero.
  std::unordered_map<uint32_t, uint32_t> known;
  float claimTimer = 0.0f;
  float sweepTimer = 0.0f;
  // The lines the other players' vehicles write, each kind on its own ten
  // seconds: one placed, one taken away, a new driver.
  NetLogLine arrivedLog;
  NetLogLine goneLog;
  NetLogLine driverLog;
};

// What a received state did that the session shows.
struct VehicleArrival {
  bool accepted = false;
  bool heroPutOff = false;  // another player drives the hero's vehicle, or took it away
};

// The 33-byte state of a live vehicle (all zero but the flags and slot
// when it is gone): yaw in 1/256 turns, pitch as (pitch / pi + 0.5) x 255,
// velocity x 500 saturated to 16 bits.
lan::EntityState EncodeVehicleState(const VehicleSystem& system, uint32_t netId, uint32_t vehicleId, uint8_t flags,
                                    uint8_t slot);
// The removal of a network id: flags 1, everything else 0.
lan::EntityState VehicleRemoval(uint32_t netId);
float VehicleYawOfByte(uint8_t yaw);

// The host's check of a state a guest in `sender` sent.
bool GuestMayTell(const SessionVehicles& vehicles, const LanVehicleSync& sync, const lan::EntityState& state,
                  uint8_t sender);
// How many live networked vehicles carry this tag.
uint32_t VehiclesTagged(const SessionVehicles& vehicles, uint8_t tag);

// One received state, with this machine's slot.
VehicleArrival ApplyVehicleState(SessionState& state, LanVehicleSync& sync, const lan::EntityState& record,
                                 uint8_t ownSlot);

void ExchangeVehicles(SessionState& state, LanGame& game);
// Out of a LAN game: the vehicles stay, as this machine's own.
void ForgetSharedVehicles(SessionState& state, LanGame& game);

}  // namespace game
