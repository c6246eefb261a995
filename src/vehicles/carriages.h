#pragma once

// The carriage line: one carriage shuttles along the road nearest the
// player, waiting 40 seconds at a post 13 blocks from each end (turning
// about in the last 6), and driving between them with a smooth start and
// stop. Its place on the road is a pure function of the world clock and the
// road's id. Each frame it is set on the ground by four wheel probes, and
// its team, driver and guard are placed for the drawing.

#include <cstdint>
#include <memory>

#include "core/vector.h"

namespace game {

struct World;
struct RoadPath;
struct VehicleSystem;
class TrafficMap;

inline constexpr float kCarriagePostWait = 40.0f;
inline constexpr float kCarriagePostInset = 13.0f;  // blocks from each road end
inline constexpr uint32_t kAmbushSeed = 0x0051ED27u;
inline constexpr uint32_t kCarriageSoundSeed = 0x1B873593u;

struct CarriageService {
  std::shared_ptr<const RoadPath> road;  // empty: no road served
  float x = 0.0f, z = 0.0f;              // where the timetable puts the carriage
  float heading = 0.0f;                  // [-pi, pi]
  float distanceAlong = 0.0f;
  uint8_t stopped = 0;
  uint8_t atFarPost = 0;
  uint32_t carriageId = 0;
  float searchTimer = 0.0f;
  Vector3 lastSearchPoint{1e9f, 0.0f, 1e9f};
  // A search waits, a few settlement cells a frame, until the roads around
  // its point are laid out; it then finds what one frame would have found.
  uint8_t searching = 0;
  float soundTimer = 0.0f;
  uint32_t soundRng = kCarriageSoundSeed;
  // The session's road ambushes.
  float ambushTimer = 25.0f;
  uint32_t ambushRng = kAmbushSeed;
  uint8_t ambushPending = 0;
};

// Distance covered t seconds after leaving a post on a trip of `length`
// blocks: 2 blocks/s^2 up to 6 blocks/s, braking the same way.
float TrapezoidTravelDistance(float length, float t);

// Settlement cells a road search builds per frame; 0 builds all at once.
inline constexpr uint32_t kCarriageSearchCellsPerFrame = 48;

// Once per frame, on every machine, right after the balloon line.
void UpdateCarriages(CarriageService& service, TrafficMap& map, const World& world, VehicleSystem& vehicles,
                     const Vector3& playerPosition, uint32_t ridingVehicleId, float dt, double clock,
                     uint32_t searchCellsPerFrame = kCarriageSearchCellsPerFrame);
// The same over the world's own generator; nothing for a world without one.
void UpdateCarriages(CarriageService& service, World& world, VehicleSystem& vehicles, const Vector3& playerPosition,
                     uint32_t ridingVehicleId, float dt, double clock);

// The timetable's trip time and period for a road of length `length`.
struct CarriageTimetable {
  float trip = 0.0f;  // the drive between the posts
  double period = 0.0;
  float between = 0.0f;  // distance between the posts
};
CarriageTimetable CarriageTimetableFor(float length);

// Removes the carriage and forgets the road (the session's end).
void EndCarriageLine(CarriageService& service, VehicleSystem& vehicles);

}  // namespace game
