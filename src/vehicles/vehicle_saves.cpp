/*
 * Moves vehicles between the saved records and the running game. At the start,
 * RestoreSavedVehicles sorts each record into placed, waiting or kept aside; PlacePendingCarts
 * then works through the waiting ones frame by frame. CollectVehicleRecords joins all three groups
 * again, so a record that could not be placed is not lost at the next save.
 */
#include "vehicles/vehicle_saves.h"

#include <cmath>

#include "core/log.h"
#include "core/angles.h"
#include "core/vector_math.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_system.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

namespace {

constexpr float kPendingEvery = 0.5f;

// A record placed as vehicle `id`: the hero of this game who rode it is to
// be seated in it again.
void NoteHeroRide(SavedVehicles& saved, const BoatRecord& record, uint32_t id) {
  // Only this game's own hero is noted; a record with another rider's name is placed without a
  // seat being remembered.
  if (id == 0 || record.rider.empty() || record.rider != saved.heroName) return;
  saved.heroRide = id;
  saved.heroSeat = record.riderSeat;
}

}  // namespace

void RestoreSavedVehicles(const std::vector<BoatRecord>& records, VehicleSystem& vehicles, World& world,
                          VehicleNetState& net, bool lanGuest, SavedVehicles& saved,
                          std::vector<std::string>& problems) {
  // The clearing must come before the loop below, which puts saved cargo into the same store.
  // Holds are told from block containers by their y of 60000 alone.
  if (!lanGuest) {
    std::unordered_map<uint64_t, ContainerItems>& containers = world.placed.objects.containers;
    for (auto it = containers.begin(); it != containers.end();)
      it = CellKeyY(it->first) == kVehicleHoldY ? containers.erase(it) : std::next(it);
  }
  for (const BoatRecord& record : records) {
    const int32_t def = vehicles.FindDef(record.type);
    if (def < 0) {
      problems.push_back("Vehículos: '" + record.type + "' ya no existe en mods/vehicles; se deja fuera");
      saved.keptAside.push_back(record);
    } else if (vehicles.defs[static_cast<std::size_t>(def)].isCart) {
      // A cart needs its rail block to spawn, and the column that holds it may not be loaded yet.
      saved.pendingCarts.push_back(record);
    } else if (const uint32_t id = SpawnVehicleAndAnnounce(vehicles, world, net, static_cast<uint32_t>(def), record);
               id == 0) {
      saved.keptAside.push_back(record);
    } else {
      NoteHeroRide(saved, record, id);
    }
  }
}

void PlacePendingCarts(SavedVehicles& saved, VehicleSystem& vehicles, World& world, VehicleNetState& net, float dt) {
  // The timer starts at zero and also runs while nothing waits, so the first carts are tried on
  // the first call and later tries come half a second apart.
  saved.pendingTimer -= dt;
  if (saved.pendingCarts.empty() || saved.pendingTimer > 0.0f) return;
  std::vector<BoatRecord> waiting;
  for (BoatRecord& record : saved.pendingCarts) {
    const int32_t x = FloorToInt(record.x), z = FloorToInt(record.z);
    // A missing column only means wait; once it is loaded, a failed spawn is final for this game.
    if (!world.FindColumn(x, z)) {
      waiting.push_back(std::move(record));
      continue;
    }
    const int32_t def = vehicles.FindDef(record.type);
    const uint32_t id = def < 0 ? 0 : SpawnVehicleAndAnnounce(vehicles, world, net, static_cast<uint32_t>(def), record);
    if (id == 0) {
      Log("Vagoneta '%s' sin raíl en (%d, %d): se deja fuera", record.type.c_str(), x, z);
      saved.keptAside.push_back(std::move(record));
    } else {
      NoteHeroRide(saved, record, id);
    }
  }
  // The new list replaces the old after the loop, as the loop moves records out of the old one.
  saved.pendingCarts = std::move(waiting);
  saved.pendingTimer = kPendingEvery;
}

void CollectVehicleRecords(const VehicleSystem& vehicles, const VehicleNetState& net, const World& world,
                           const SavedVehicles& saved, std::vector<BoatRecord>& out, const VehicleRider& rider) {
  out.clear();
  for (const Vehicle& v : vehicles.vehicles) {
    // Vehicles the game drives itself are not saved, nor those whose definition index is out of
    // range.
    if (v.npcDriven || v.defIndex >= vehicles.defs.size()) continue;
    BoatRecord record;
    record.type = vehicles.defs[v.defIndex].id;
    record.x = v.position.x;
    record.y = v.position.y;
    record.z = v.position.z;
    record.yaw = YawInTurn(v.yaw);
    if (rider.vehicle != 0 && rider.vehicle == v.id && !rider.name.empty()) {
      record.rider = rider.name;
      record.riderSeat = rider.seat;
    }
    uint64_t key = 0;
    // A vehicle without a record or without a stored hold is saved with empty cargo.
    if (VehicleHoldKeyOf(net, v.id, key)) {
      const auto hold = world.placed.objects.containers.find(key);
      if (hold != world.placed.objects.containers.end()) record.cargo = hold->second;
    }
    out.push_back(std::move(record));
  }
  // Carts still waiting are written from their original records, so saving early loses neither
  // their cargo nor their rider.
  out.insert(out.end(), saved.pendingCarts.begin(), saved.pendingCarts.end());
  out.insert(out.end(), saved.keptAside.begin(), saved.keptAside.end());
}

}  // namespace game
