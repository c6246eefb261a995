/*
 * Finds the spots where vehicles are put down and riders step off, and tells whether another
 * player has a claim on a vehicle. The placement searches follow the view from the camera but
 * allow for its distance from the eye. The two ownership checks read only the network records, and
 * a vehicle without a record counts as free.
 */
#include "vehicles/vehicle_placing.h"

#include <cmath>

#include "core/vector_math.h"
#include "vehicles/rails.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_system.h"
#include "world/blocks.h"
#include "world/raycast.h"
#include "world/world.h"

namespace game {

namespace {

// Two passable cells over a block that is not passable; the lower cell must not be water.
bool StandingRoom(const World& world, int32_t x, int32_t y, int32_t z) {
  const uint8_t at = world.GetBlock(x, y, z);
  return IsPassable(at) && !IsVehicleWater(at) && IsPassable(world.GetBlock(x, y + 1, z)) &&
         !IsPassable(world.GetBlock(x, y - 1, z));
}

}  // namespace

bool CartPlacementCell(const World& world, const Vector3& camera, const Vector3& look, const Vector3& eye,
                       Vector3i& cell) {
  BlockRayHit hit;
  // The camera may stand away from the eye, so the ray is lengthened by that distance and the hit
  // is then measured again from the eye.
  PickBlockRay(hit, world, camera, look, Length(camera - eye) + kVehiclePlaceReach);
  if (!hit.hit || Length(Vector3{hit.pointX, hit.pointY, hit.pointZ} - eye) > kVehiclePlaceReach) return false;
  cell = Vector3i{hit.cellX, hit.cellY, hit.cellZ};
  // The view may hit the block that carries the rail instead of the rail itself.
  if (!IsRailBlock(world.GetBlock(cell.x, cell.y, cell.z))) ++cell.y;
  return IsRailBlock(world.GetBlock(cell.x, cell.y, cell.z));
}

bool BoatPlacementPoint(const World& world, const Vector3& camera, const Vector3& look, const Vector3& eye,
                        Vector3& surface) {
  const float reach = Length(camera - eye) + kVehiclePlaceReach;
  for (float t = 0.0f; t <= reach; t += 0.2f) {
    const Vector3 p{camera.x + look.x * t, camera.y + look.y * t, camera.z + look.z * t};
    const int32_t x = FloorToInt(p.x), y = FloorToInt(p.y), z = FloorToInt(p.z);
    const uint8_t b = world.GetBlock(x, y, z);
    if (IsVehicleWater(b)) {
      // Climbs to the top of the water. A water cell at y 62 with air above gives 63 - 0.16 =
      // 62.84; a solid block on the water refuses the spot.
      for (int32_t up = 1; up <= 8; ++up) {
        const uint8_t above = world.GetBlock(x, y + up, z);
        if (IsVehicleWater(above)) continue;
        if (!IsPassable(above)) return false;
        surface = Vector3{p.x, static_cast<float>(y + up) - 0.16f, p.z};
        return true;
      }
      return false;
    }
    if (!IsPassable(b)) return false;
  }
  return false;
}

Vector3 DismountSpot(const World& world, const VehicleDef& def, const Vehicle& v) {
  const float s = std::sin(v.yaw), c = std::cos(v.yaw);
  // Each spot is a pair of offsets, across and along the hull, turned by the yaw below.
  const float w = def.halfWidth + 0.9f, l = def.halfLength + 0.9f;
  // Beside the rider first, then ahead and behind, then the corners.
  const float spots[8][2] = {{w, 0}, {-w, 0}, {0, l}, {0, -l}, {w, l}, {-w, l}, {w, -l}, {-w, -l}};
  const int32_t base = FloorToInt(v.position.y);
  for (const auto& spot : spots) {
    const float px = v.position.x + c * spot[0] + s * spot[1], pz = v.position.z - s * spot[0] + c * spot[1];
    const int32_t x = FloorToInt(px), z = FloorToInt(pz);
    // The highest cell is tried first, so a bank above the hull's base wins over the ground at its
    // foot.
    for (int32_t y = base + 2; y >= base; --y)
      if (StandingRoom(world, x, y, z))
        return Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(y), static_cast<float>(z) + 0.5f};
  }
  // The last resort is not checked for room.
  const float side = def.halfWidth + 0.6f;
  return Vector3{v.position.x + c * side, v.position.y + def.height, v.position.z - s * side};
}

bool RiddenByOther(const VehicleNetState& net, uint32_t vehicleId, uint8_t ownSlot) {
  const auto it = net.records.find(vehicleId);
  // A driver whose state is 1.5 s old or more no longer blocks the vehicle.
  return it != net.records.end() && it->second.driver != kNoDriver && it->second.driver != ownSlot &&
         it->second.age < 1.5f;
}

bool OthersVehicle(const VehicleNetState& net, uint32_t vehicleId, uint8_t ownSlot) {
  if (!net.inSession || ownSlot == 0) return false;
  const auto it = net.records.find(vehicleId);
  return it != net.records.end() && it->second.owner != ownSlot && it->second.driver != ownSlot;
}

}  // namespace game
