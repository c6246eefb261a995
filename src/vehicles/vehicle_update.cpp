#include <algorithm>
#include <cmath>

#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_system.h"
#include "world/world.h"

namespace game {

void UpdateVehicles(VehicleSystem& system, const World& world, bool fancyWater, const Vector3& wind,
                    const Vector3& near, float dt, float time) {
  if (dt <= 0.0f) return;
  dt = std::min(dt, kVehicleMaxStep);
  for (std::size_t i = 0; i < system.vehicles.size(); ++i) {
    Vehicle& v = system.vehicles[i];
    const float dx = v.position.x - near.x, dz = v.position.z - near.z;
    if (dx * dx + dz * dz > kVehicleSimRange * kVehicleSimRange) continue;
    if (v.defIndex >= system.defs.size()) continue;
    const VehicleDef& def = system.defs[v.defIndex];
    if (def.isAirship || def.isCarriage) continue;
    if (def.isCart) {
      UpdateCart(system, v, def, world, dt);
    } else if (world.FindColumn(static_cast<int32_t>(std::floor(v.position.x)),
                                static_cast<int32_t>(std::floor(v.position.z)))) {
      // Over a column still loading there is neither water nor ground yet:
      // the boat waits where it was left instead of falling through.
      UpdateBoat(system, v, def, world, fancyWater, wind, dt, time);
    }
  }
  system.waveTime = time;
  system.fancyWater = fancyWater ? 1 : 0;
  UpdateVehicleParticles(system, world, fancyWater, dt, time);
}

}  // namespace game
