#pragma once

// The vehicles saved with the world (boats.json): put back when a game
// starts, carts once the column under them is loaded, and gathered again at
// every save. A saved vehicle this game cannot place (its definition is
// gone, its cart column never loads, its rail is missing) is kept aside and
// written back unchanged, so that it returns when it can.

#include <string>
#include <vector>

#include "persist/boats_file.h"

namespace game {

struct World;
struct VehicleSystem;
struct VehicleNetState;

struct SavedVehicles {
  std::vector<BoatRecord> pendingCarts;  // waiting for their column
  std::vector<BoatRecord> keptAside;     // not placed this game
  float pendingTimer = 0.0f;
  // The hero of this game: the vehicle he sat in at the save, once placed,
  // and his seat there; the session seats him and clears `heroRide`.
  std::string heroName;
  uint32_t heroRide = 0;
  uint32_t heroSeat = 0;
};

// Who rides which vehicle at a save: the hero's name, the vehicle (0 on
// foot) and the seat.
struct VehicleRider {
  std::string name;
  uint32_t vehicle = 0;
  uint32_t seat = 0;
};

// The game's start: unless this machine is a LAN guest, every hold in the
// world's container store is emptied first (holds are keyed by network
// ids, which a new game hands out again); then each record is placed, set
// to wait for its column (carts) or kept aside with a message (an unknown
// definition). A placed vehicle that `saved.heroName` rode is noted in
// `saved.heroRide` (carts too, once placed).
void RestoreSavedVehicles(const std::vector<BoatRecord>& records, VehicleSystem& vehicles, World& world,
                          VehicleNetState& net, bool lanGuest, SavedVehicles& saved,
                          std::vector<std::string>& problems);

// Once a frame: every half second the waiting carts whose column is loaded
// are placed, or kept aside with a log line when their rail is gone.
void PlacePendingCarts(SavedVehicles& saved, VehicleSystem& vehicles, World& world, VehicleNetState& net, float dt);

// What a save writes: every live vehicle the game does not drive itself,
// with its hold, then the carts still waiting and the records kept aside,
// unchanged. The vehicle the rider sits in carries his name and seat.
void CollectVehicleRecords(const VehicleSystem& vehicles, const VehicleNetState& net, const World& world,
                           const SavedVehicles& saved, std::vector<BoatRecord>& out,
                           const VehicleRider& rider = VehicleRider{});

}  // namespace game
