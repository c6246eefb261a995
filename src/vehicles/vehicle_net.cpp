/*
 * Gives each spawned vehicle a network record and derives from its id the container key of its
 * hold. The spawn comes first, then the record, then the cargo, since the hold's key needs the
 * record's network id.
 */
#include "vehicles/vehicle_net.h"

#include "vehicles/vehicle_system.h"
#include "world/keys.h"
#include "world/world.h"

namespace game {

uint64_t VehicleHoldKey(uint32_t netId) {
  return MakeCellKey(static_cast<int32_t>(netId & 0xFFFFFFu), kVehicleHoldY, static_cast<int32_t>(netId >> 24));
}

bool VehicleHoldKeyOf(const VehicleNetState& net, uint32_t vehicleId, uint64_t& key) {
  const auto it = net.records.find(vehicleId);
  if (it == net.records.end()) return false;
  key = VehicleHoldKey(it->second.netId);
  return true;
}

uint32_t SpawnVehicleAndAnnounceAt(VehicleSystem& vehicles, const World& world, VehicleNetState& net, uint32_t defIndex,
                                   const Vector3& position, float yaw) {
  const uint32_t id = vehicles.Spawn(defIndex, position, &world, yaw);
  if (id == 0) return 0;
  // A failed spawn has returned by now and uses up no number.
  net.counter += 1;
  VehicleNetRecord record;
  // The tag keeps the ids of different machines apart: slot 1 in a session has tag 2, so its fifth
  // vehicle gets 0x02000005 and its hold the cell x 5, z 2.
  record.netId = (net.counter & 0xFFFFFFu) | static_cast<uint32_t>(net.OwnTag()) << 24;
  record.owner = net.inSession ? net.mySlot : 0;
  net.records[id] = record;
  return id;
}

uint32_t SpawnVehicleAndAnnounce(VehicleSystem& vehicles, World& world, VehicleNetState& net, uint32_t defIndex,
                                 const BoatRecord& saved) {
  const uint32_t id =
      SpawnVehicleAndAnnounceAt(vehicles, world, net, defIndex, Vector3{saved.x, saved.y, saved.z}, saved.yaw);
  if (id == 0 || saved.cargo.empty()) return id;
  world.placed.objects.containers[VehicleHoldKey(net.records[id].netId)] = saved.cargo;
  return id;
}

}  // namespace game
