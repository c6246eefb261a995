#pragma once

// The goblin balloon line: one balloon flies a fixed timetable between two
// mooring points near the player (a village's well or the top of a city's
// tower), 45 seconds moored at each end. The route comes from the generated
// structure layout, and the balloon's place on it is a pure function of the
// world clock, so machines that share the clock see it in the same place.

#include <cstdint>
#include <vector>

#include "core/vector.h"

namespace game {

struct World;
struct VehicleSystem;
class TrafficMap;

inline constexpr float kBalloonMooredSeconds = 45.0f;
inline constexpr float kBalloonClimbRate = 3.5f;  // blocks per second, up and down
inline constexpr float kBalloonSlowSpeed = 3.0f;  // while climbing and descending
inline constexpr float kBalloonCruiseSpeed = 16.0f;
inline constexpr uint32_t kBalloonSoundSeed = 0x3C6EF372u;

// A planning spread over frames: the structure layout around the player,
// then around the nearest mooring point, is built a few settlement cells a
// frame, and the route is worked out once both areas are ready; the result
// is the same as planning in one go.
struct BalloonPlanning {
  uint8_t stage = 0;  // 0 none, 1 the area near the player, 2 the area near the first end
  Vector3 player;
  Vector3 start;
};

struct BalloonService {
  std::vector<Vector3> knownCities;
  Vector3 endA;  // the end with the smaller x (at equal x the smaller z)
  Vector3 endB;
  float cruiseAltitude = 140.0f;
  Vector3 position;
  float heading = 0.0f;
  uint8_t moored = 0;
  uint8_t inFlight = 0;
  uint8_t mooredAtB = 0;
  uint64_t routeKey = 0;
  // Whether there is a route: a real route's key may be 0.
  uint8_t hasRoute = 0;
  uint32_t balloonId = 0;
  float planTimer = 0.0f;
  Vector3 lastPlanPoint{1e9f, 0.0f, 1e9f};
  float soundTimer = 0.0f;
  uint32_t soundRng = kBalloonSoundSeed;
  BalloonPlanning planning;
};

// Settlement cells of the structure layout a planning builds per frame;
// 0 builds whatever it needs at once.
inline constexpr uint32_t kBalloonPlanCellsPerFrame = 48;

// Once per frame, on every machine. `clock` is the world clock in seconds:
// (days * 24 + hour) * day length / 24.
void UpdateGoblinBalloons(BalloonService& line, TrafficMap& map, VehicleSystem& vehicles, const Vector3& playerPosition,
                          uint32_t ridingVehicleId, float dt, double clock,
                          uint32_t planCellsPerFrame = kBalloonPlanCellsPerFrame);
// The same over the world's own generator; nothing for a world without one.
void UpdateGoblinBalloons(BalloonService& line, World& world, VehicleSystem& vehicles, const Vector3& playerPosition,
                          uint32_t ridingVehicleId, float dt, double clock);

// The mooring candidates around block column (x, z): village wells first,
// then city towers (which also go onto knownCities).
void BuildBalloonRoute(TrafficMap& map, BalloonService& line, int32_t x, int32_t z, uint32_t radius,
                       std::vector<Vector3>& out);

// Where the timetable puts the balloon at `clock` on the current route
// (position, heading, moored, inFlight, mooredAtB).
void PlaceBalloonOnTimetable(BalloonService& line, double clock);

// The route's identity from its two candidates; the same whichever end was
// found first.
uint64_t BalloonRouteKey(const Vector3& s, const Vector3& e);

// Removes the balloon and forgets the route (the session's end).
void EndBalloonLine(BalloonService& line, VehicleSystem& vehicles);

}  // namespace game
