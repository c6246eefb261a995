#pragma once

// How a vehicle is drawn: each part's own turn (oars, paddles, wheels,
// propellers, the drill, the rudder, the sails), the cargo heap of a loaded
// cart in the cargo's colour, and a carriage's crew posed as creatures.
// VehicleSystem::Draw walks the vehicles with these.

#include <cstdint>
#include <string_view>

#include "core/matrix4.h"
#include "vehicles/vehicle_system.h"

namespace game {

// The part's turn about its pivot, by its name: exact "oar_r", "oar_l",
// "paddle", "paddle_wheel"; then names of five or more characters that
// begin with "wheel"; then "propeller", "drill", "rudder"; then names that
// begin with "sail"; anything else none.
Matrix4 PartRotation(std::string_view name, const Vehicle& vehicle);

// The cargo heap's level (0..3) for a fill, -1 for no heap (0.01 or less).
int32_t CargoHeapLevel(float fill);

// Each channel times the factor, 255 at most, packed R | G << 8 | B << 16
// with alpha 255.
uint32_t ScaleColour(const uint8_t rgb[3], float factor);

// How big a particle is drawn at life / lifetime t: it grows from 0.35 of
// its size over its first tenth and shrinks away over its last third.
float ParticleDrawSize(float size, float t);

// What drawing one crew member needs.
struct RiderDrawContext {
  VehicleSystem* system = nullptr;
  Vehicle* vehicle = nullptr;
  const float* timeStep = nullptr;
  IRenderDevice* device = nullptr;
  const ModelRegistry* models = nullptr;
  const std::vector<CreatureType>* creatureTypes = nullptr;
};

// Poses and draws the creature `creatureName` as crew role 0..3 (0 and 1
// the team, 2 the driver, 3 the guard) at its crew position.
void DrawVehicleRider(const RiderDrawContext& context, std::string_view creatureName, uint32_t role, bool seated,
                      float scale);

// The crew member's look: ((id * 2654435761) mod 2^32 >> 8) + 7 * role.
uint32_t CrewSeed(uint32_t vehicleId, uint32_t role);

}  // namespace game
