#pragma once

// Where a vehicle item puts its vehicle, and where a rider steps off: a
// cart on the rail the player looks at, a boat on the first water along
// the view, a rider on free ground beside the hull.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;
struct Vehicle;
struct VehicleDef;
struct VehicleNetState;

// Both reach 5.5 blocks past the eye along the view from the camera.
inline constexpr float kVehiclePlaceReach = 5.5f;
inline constexpr float kBoatPlaceReach = 6.5f;  // from the eye to the water's surface

// The rail cell the view points at: the cell hit when it holds a rail, else
// the one above it; false when neither is a rail or the hit lies farther
// than 5.5 from the eye.
bool CartPlacementCell(const World& world, const Vector3& camera, const Vector3& look, const Vector3& eye,
                       Vector3i& cell);

// The first water surface along the view (sampled every 0.2 blocks): the
// point's x and z and the surface height (the top of the water column less
// 0.16); false when a solid block comes first, the column holds more than
// eight water cells above the sample, or no water lies in reach.
bool BoatPlacementPoint(const World& world, const Vector3& camera, const Vector3& look, const Vector3& eye,
                        Vector3& surface);

// Free ground beside the vehicle for a rider who steps off: the first cell
// around the hull (grown by 0.9) with room to stand, else beside the hull at
// its deck's height.
Vector3 DismountSpot(const World& world, const VehicleDef& def, const Vehicle& vehicle);

// Another player drives the vehicle now: its record names a driver who is
// not this machine's slot, and that player's state arrived within 1.5 s.
bool RiddenByOther(const VehicleNetState& net, uint32_t vehicleId, uint8_t ownSlot);

// In a LAN game a guest takes back only a vehicle it owns or drives (the
// others would keep theirs, and the item would be twice in the world); the
// host, and a player alone, take any.
bool OthersVehicle(const VehicleNetState& net, uint32_t vehicleId, uint8_t ownSlot);

}  // namespace game
