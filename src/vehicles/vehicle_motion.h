#pragma once

// The player-driven vehicles' frame: boats float on the animated water,
// rock, turn and push against the shore; carts run their track and the
// drill cart digs ahead; both make their sounds; and the spray, foam,
// splashes and drill debris they leave are moved and expired. Airships and
// carriages belong to the traffic code, which moves them itself.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct World;
struct Vehicle;
struct VehicleDef;
struct VehicleSystem;

// Vehicles farther than this from the player (horizontally) stand still.
inline constexpr float kVehicleSimRange = 96.0f;
// Drive phases and wheel angles are kept below a thousand half turns.
inline constexpr float kDrivePhaseWrap = 3141.5928f;
inline constexpr float kVehicleMaxStep = 0.05f;

// Once per frame. `wind` is the weather's wind (x and z used), `near` the
// player's position, `time` the wave clock in seconds.
void UpdateVehicles(VehicleSystem& system, const World& world, bool fancyWater, const Vector3& wind,
                    const Vector3& near, float dt, float time);

// Height of the water surface above its calm level: the first two wave
// trains the water shader draws.
float WaveHeight(float x, float z, float t);

// True when the hull at that position and yaw would touch a solid block
// (water is free).
bool ProbeVehicleFootprint(const World& world, const VehicleDef& def, const Vector3& position, float yaw);

// A boat's wake, bow spray, foam and splashes for one update.
void EmitBoatEffects(VehicleSystem& system, Vehicle& vehicle, const VehicleDef& def, bool fancyWater, float dt,
                     float time);

// The steps of UpdateVehicles, each on its own (dt already clamped).
void UpdateBoat(VehicleSystem& system, Vehicle& vehicle, const VehicleDef& def, const World& world, bool fancyWater,
                const Vector3& wind, float dt, float time);
void UpdateCart(VehicleSystem& system, Vehicle& vehicle, const VehicleDef& def, const World& world, float dt);
void UpdateVehicleParticles(VehicleSystem& system, const World& world, bool fancyWater, float dt, float time);

// Water in the vehicles' sense: water, kelp and sea grass.
bool IsVehicleWater(uint8_t block);

}  // namespace game
