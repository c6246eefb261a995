#pragma once

// The session's vehicles: the vehicle system with every live vehicle, the
// balloon and carriage lines and the kobold raid, what this machine knows
// of each vehicle over the network, the saved vehicles not placed yet, and
// the hero's ride.

#include <cstdint>

#include "session/support/session_tuning.h"
#include "vehicles/balloon_line.h"
#include "vehicles/carriages.h"
#include "vehicles/minecart_raids.h"
#include "vehicles/vehicle_net.h"
#include "vehicles/vehicle_saves.h"
#include "vehicles/vehicle_system.h"

namespace game {

struct SessionVehicles {
  VehicleSystem system;
  BalloonService balloon;
  CarriageService carriage;
  MinecartRaid raid;
  VehicleNetState net;
  SavedVehicles saved;
  TransportFares fares;  // economy/transport.json
  // What the mount key acts on this frame: the vehicle ridden, else the
  // nearest one in reach; 0 none.
  uint32_t rideTarget = 0;
  uint32_t riding = 0;      // the vehicle the hero is in, 0 on foot
  uint32_t seat = 0;        // 0 the driver's
  float yawSeen = 0.0f;     // the ridden vehicle's yaw last frame: the camera turns with it
  bool seatStands = false;  // the hero stands in his seat (the balloon's gondola)
};

}  // namespace game
