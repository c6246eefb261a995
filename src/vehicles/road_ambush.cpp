/*
 * Counts down while the player rides the service's carriage and it is not stopped, then rolls for
 * an ambush, picks a spot beside the road ahead and spawns a band facing the road. The timer and
 * the random state live in the service, so they carry over between frames. A stage whose condition
 * fails returns a count of 0, with the night flag already set.
 */
#include "vehicles/road_ambush.h"

#include <algorithm>
#include <cmath>

#include "core/hash.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "structures/roads.h"
#include "vehicles/carriages.h"
#include "vehicles/crew_types.h"
#include "world/world.h"

namespace game {

namespace {

constexpr const char* kDayBand[4] = {"bandits_warrior", "bandits_shooter", "bandits_warrior", "bandits_leader"};
constexpr const char* kNightBand[4] = {"wolf", "wolf", "wolf", "dire_wolf"};

}  // namespace

RoadAmbush UpdateRoadAmbush(CarriageService& service, const World& world, CreatureSystem& creatures,
                            const std::vector<CreatureType>& types, uint32_t ridingVehicleId, float hour,
                            int32_t dangerLevel, float dt) {
  RoadAmbush result;
  result.night = hour < 6.0f || hour >= 20.0f;
  if (service.road == nullptr || service.carriageId == 0 || service.carriageId != ridingVehicleId || service.stopped)
    return result;
  service.ambushTimer -= dt;
  if (service.ambushTimer > 0.0f) return result;
  // Reset before the roll, so a failed roll or a spot too near a post waits the full time again.
  service.ambushTimer = kAmbushEvery;
  if (XorShift32(service.ambushRng) % 3u != 0) return result;

  // Thirty blocks ahead the way the carriage travels, clear of both posts.
  const RoadPath& road = *service.road;
  const float t = service.distanceAlong;
  float along = 0.0f;
  EvaluateCurve(road, along, t);
  // The cosine is positive when the carriage heads the way the distance grows. On a road 200 long,
  // s must then lie between 33 and 167.
  const float s = std::cos(std::remainder(service.heading - along, kTwoPi)) > 0.0f ? t + 30.0f : t - 30.0f;
  if (s < 33.0f || s > (road.length - 13.0f) - 20.0f) return result;
  float theta = 0.0f;
  const RoadPoint P = EvaluateCurve(road, theta, s);
  const float side = (XorShift32(service.ambushRng) & 1u) != 0 ? 1.0f : -1.0f;
  result.centre = Vector3{P.x + 7.0f * side * std::cos(theta), 0.0f, P.z - 7.0f * side * std::sin(theta)};
  // A band of three takes the first three names, leaving out the leader or the dire wolf.
  const int n = (XorShift32(service.ambushRng) & 1u) != 0 ? 4 : 3;

  const char* const* band = result.night ? kNightBand : kDayBand;
  for (int i = 0; i < n; ++i) {
    const int32_t type = FindCrewTypeIndex(types, band[i]);
    if (type < 0) continue;
    // The members stand at the corners of a square two blocks wide: i = 2 gives -1 in x and +1 in
    // z.
    const float x = result.centre.x + static_cast<float>(2 * (i & 1) - 1);
    const float z = result.centre.z + static_cast<float>(2 * (i >> 1) - 1);
    const float y = static_cast<float>(
        world.SurfaceHeight(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(z))) + 1);
    const float yaw = std::atan2(P.x - x, P.z - z);
    if (creatures.SpawnOne(types, world, static_cast<uint32_t>(type), Vector3{x, y, z}, std::max(1, dangerLevel), yaw,
                           1.0f) != 0)
      ++result.count;
  }
  return result;
}

}  // namespace game
