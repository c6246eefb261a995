/*
 * Each frame a search for two mooring points is carried forward, the balloon's place on the route
 * is worked out from the clock, and a vehicle and its sounds are put there. BalloonService holds
 * what must survive between frames: the unfinished search, the tower tops, the route and the
 * vehicle's id. The search finds an end near the player, then another at least 250 blocks from it,
 * and may wait several frames for the traffic map. A new route has to be stored before the
 * timetable is read, and vehicle and sounds use the position the timetable writes.
 */
#include "vehicles/balloon_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/hash.h"
#include "core/vector_math.h"
#include "vehicles/traffic_map.h"
#include "vehicles/vehicle_sounds.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_system.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

constexpr float kPlanEvery = 10.0f;        // seconds between plannings
constexpr float kReplanDistance = 150.0f;  // blocks the player must have gone
constexpr uint32_t kNearRadius = 900;
constexpr uint32_t kFarRadius = 2200;
constexpr float kMinRouteLength2 = 62500.0f;  // 250 blocks
constexpr float kMooringOffset = 30.0f;       // from a well, toward the other end
constexpr int kHeightSamples = 65;

// The candidate nearest `from` among those at least `minimum2` away
// (squared, horizontally); the earlier one on a tie; -1 when none.
int NearestCandidate(const std::vector<Vector3>& candidates, const Vector3& from, float minimum2) {
  int best = -1;
  float bestD = 0.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const float d = HorizontalDistance2(candidates[i], from);
    // Distances are squares and so at least 0; a minimum of -1 therefore lets each candidate
    // through.
    if (d < minimum2) continue;
    if (best < 0 || d < bestD) {
      best = static_cast<int>(i);
      bestD = d;
    }
  }
  return best;
}

bool IsKnownCity(const BalloonService& line, const Vector3& p) {
  for (const Vector3& c : line.knownCities)
    if (c.x == p.x && c.y == p.y && c.z == p.z) return true;
  return false;
}

// A city's mooring point is the tower top; a well's lies 30 blocks from the
// well toward the other end, one above the ground (or the well) there.
Vector3 MooringPoint(TrafficMap& map, const BalloonService& line, const Vector3& end, float dx, float dz) {
  if (IsKnownCity(line, end)) return end;
  Vector3 m{end.x + kMooringOffset * dx, 0.0f, end.z + kMooringOffset * dz};
  const int32_t ground = map.TerrainHeight(FloorToInt(m.x), FloorToInt(m.z));
  // A well at height 64 beside ground at 70 gives 71; with the ground at 60 it gives 65.
  m.y = static_cast<float>(std::max(static_cast<int32_t>(end.y), ground) + 1);
  return m;
}

struct PlannedRoute {
  bool found = false;
  Vector3 endA, endB;
  float cruise = 140.0f;
  uint64_t key = 0;
};

PlannedRoute RouteBetween(TrafficMap& map, const BalloonService& line, const Vector3& s, const Vector3& e) {
  PlannedRoute r;
  float dx = e.x - s.x, dz = e.z - s.z;
  const float length = std::sqrt(dx * dx + dz * dz);
  // The far end was picked at least 250 blocks away, so the length isn't zero here.
  dx /= length;
  dz /= length;
  const Vector3 m1 = MooringPoint(map, line, s, dx, dz);
  const Vector3 m2 = MooringPoint(map, line, e, -dx, -dz);
  float highest = std::max(m1.y, m2.y);
  for (int i = 0; i < kHeightSamples; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(kHeightSamples - 1);
    const float x = m1.x + (m2.x - m1.x) * t, z = m1.z + (m2.z - m1.z) * t;
    highest = std::max(highest, static_cast<float>(map.TerrainHeight(FloorToInt(x), FloorToInt(z))));
  }
  // Twenty blocks above the highest point, within 140 to 175: a highest point of 100 gives 140,
  // 130 gives 150 and 170 gives 175.
  r.cruise = std::clamp(highest + 20.0f, 140.0f, 175.0f);
  r.key = BalloonRouteKey(s, e);
  // Sorting the ends fixes which leg the timetable flies first, so a search that starts from the
  // other end yields the same schedule.
  const bool m1First = m1.x < m2.x || (m1.x == m2.x && m1.z < m2.z);
  r.endA = m1First ? m1 : m2;
  r.endB = m1First ? m2 : m1;
  r.found = true;
  return r;
}

void DropBalloon(BalloonService& line, VehicleSystem& vehicles) {
  if (line.balloonId != 0) vehicles.Remove(line.balloonId);
  line.balloonId = 0;
}

void TakeRoute(BalloonService& line, VehicleSystem& vehicles, const PlannedRoute& route) {
  if (!route.found) {
    // No route: a flying balloon goes away; without one the old route stays.
    if (line.balloonId != 0) {
      DropBalloon(line, vehicles);
      line.routeKey = 0;
      line.hasRoute = 0;
    }
    return;
  }
  // The same route found again leaves the balloon and its timetable alone; hasRoute is tested too
  // because a matching key of 0 proves nothing by itself.
  if (line.hasRoute && route.key == line.routeKey) return;
  DropBalloon(line, vehicles);
  line.endA = route.endA;
  line.endB = route.endB;
  line.cruiseAltitude = route.cruise;
  line.routeKey = route.key;
  line.hasRoute = 1;
}

// One frame of the planning; true once it has ended (with or without a
// route, which TakeRoute has applied).
bool AdvancePlanning(BalloonService& line, TrafficMap& map, VehicleSystem& vehicles, uint32_t budget) {
  BalloonPlanning& plan = line.planning;
  std::vector<Vector3> candidates;
  if (plan.stage == 1) {
    const int32_t px = static_cast<int32_t>(plan.player.x), pz = static_cast<int32_t>(plan.player.z);
    // While the area isn't ready the stage stays at 1, and the next frame asks again around the
    // stored player position, so a moving player doesn't shift the area.
    if (!map.WarmArea(px, pz, static_cast<int32_t>(kNearRadius), budget)) return false;
    BuildBalloonRoute(map, line, px, pz, kNearRadius, candidates);
    const int s = NearestCandidate(candidates, plan.player, -1.0f);
    if (s < 0) {
      TakeRoute(line, vehicles, PlannedRoute{});
      return true;
    }
    plan.start = candidates[static_cast<std::size_t>(s)];
    plan.stage = 2;
  }
  const int32_t sx = static_cast<int32_t>(plan.start.x), sz = static_cast<int32_t>(plan.start.z);
  // This is reached in the same call when stage 1 has just ended, so one frame may spend the
  // budget on both areas.
  if (!map.WarmArea(sx, sz, static_cast<int32_t>(kFarRadius), budget)) return false;
  candidates.clear();
  BuildBalloonRoute(map, line, sx, sz, kFarRadius, candidates);
  const int e = NearestCandidate(candidates, plan.start, kMinRouteLength2);
  TakeRoute(line, vehicles, e < 0 ? PlannedRoute{} : RouteBetween(map, line, plan.start, candidates[e]));
  return true;
}

void Plan(BalloonService& line, TrafficMap& map, VehicleSystem& vehicles, const Vector3& player, uint32_t ridingId,
          float dt, uint32_t budget) {
  line.planTimer -= dt;
  // The timer keeps running during a ride, but a search under way pauses here and goes on after
  // the passenger gets off.
  if (ridingId != 0 && ridingId == line.balloonId) return;  // a passenger is never dropped by a new route
  if (line.planning.stage == 0) {
    // Both conditions must hold: after 10 seconds the player must also be more than 150 blocks
    // from the last planning point. The far-off initial lastPlanPoint lets the first search start
    // at once.
    if (line.planTimer > 0.0f || HorizontalDistance2(player, line.lastPlanPoint) <= kReplanDistance * kReplanDistance)
      return;
    line.planTimer = kPlanEvery;
    line.lastPlanPoint = player;
    // Both search stages append to this list, so it is emptied once, before the first.
    line.knownCities.clear();
    line.planning.stage = 1;
    line.planning.player = player;
  }
  if (AdvancePlanning(line, map, vehicles, budget)) line.planning.stage = 0;
}

// The balloon vehicle at the timetable's place, swaying; false when there
// is no balloon definition or it could not be spawned.
bool MoveBalloon(BalloonService& line, VehicleSystem& vehicles, float dt) {
  if (vehicles.Find(line.balloonId) == nullptr) {
    line.balloonId = 0;
    const int32_t def = vehicles.FindDef("goblin_balloon");
    if (def < 0) return false;
    line.balloonId = vehicles.Spawn(static_cast<uint32_t>(def), line.position, nullptr, line.heading);
    if (line.balloonId == 0) return false;
    vehicles.Find(line.balloonId)->npcDriven = 1;
  }
  Vehicle& v = *vehicles.Find(line.balloonId);
  // The velocity has to be worked out before the position is overwritten: 0.8 blocks in 0.05
  // seconds give 16 blocks per second. The inWater flag, set below, marks a balloon that has
  // already been placed.
  if (dt > 0.0f && v.inWater) {
    v.velocity = Vector3{(line.position.x - v.position.x) / dt, (line.position.y - v.position.y) / dt,
                         (line.position.z - v.position.z) / dt};
  }
  v.position = line.position;
  v.yaw = line.heading;
  v.inWater = 1;
  v.drivePhase += (line.inFlight ? 14.0f : 1.5f) * dt;
  if (v.drivePhase > kDrivePhaseWrap) v.drivePhase -= kDrivePhaseWrap;
  // sprayAccum serves as the sway's clock. The two rates give periods of about 9 and 12 seconds,
  // so pitch and roll drift against each other.
  v.sprayAccum += dt;
  v.pitch = 0.025f * std::sin(0.7f * v.sprayAccum);
  v.roll = 0.035f * std::sin(0.53f * v.sprayAccum + 1.0f);
  return true;
}

void BalloonSounds(BalloonService& line, const Vector3& player, float dt) {
  const float dx = line.position.x - player.x, dy = line.position.y - player.y, dz = line.position.z - player.z;
  if (dx * dx + dy * dy + dz * dz > 90.0f * 90.0f) return;
  line.soundTimer -= dt;
  if (line.soundTimer > 0.0f) return;
  if (line.inFlight)
    PlayVehicleSound(kSoundAirshipPropeller, line.position, 0.85f, 1.05f, 6.0f, 85.0f);
  else
    PlayVehicleSound(kSoundAirshipPropeller, line.position, 0.55f, 0.85f, 6.0f, 85.0f);
  if (line.inFlight && (XorShift32(line.soundRng) & 3u) == 0)
    PlayVehicleSound(kSoundAirshipBurner, line.position, 0.75f, 1.0f, 5.0f, 75.0f);
  line.soundTimer = 0.85f;
}

}  // namespace

uint64_t BalloonRouteKey(const Vector3& s, const Vector3& e) {
  const int64_t sx = FloorToInt(s.x), sz = FloorToInt(s.z), ex = FloorToInt(e.x), ez = FloorToInt(e.z);
  // An axis has the same factor at both ends and XOR ignores order, so swapping s and e gives the
  // same key.
  return static_cast<uint64_t>((sz * 19349663) ^ (sx * 73856093) ^ (ex * 73856093) ^ (ez * 19349663));
}

void BuildBalloonRoute(TrafficMap& map, BalloonService& line, int32_t x, int32_t z, uint32_t radius,
                       std::vector<Vector3>& out) {
  map.Wells(x, z, static_cast<int32_t>(radius), out);
  const std::size_t first = out.size();
  map.CityTowers(x, z, static_cast<int32_t>(radius), out);
  line.knownCities.insert(line.knownCities.end(), out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
}

void PlaceBalloonOnTimetable(BalloonService& line, double clock) {
  struct Leg {
    Vector3 p, q;
    double distance, climb, descent, slow, cruise, duration;
  };
  auto makeLeg = [&](const Vector3& p, const Vector3& q) {
    // Ends at 70 with cruise at 140 give 20 seconds of climb and 20 of descent, which cover 120
    // blocks at slow speed. Over 440 blocks the other 320 take 20 seconds, so with the mooring the
    // leg lasts 105 seconds.
    Leg l{p, q, 0, 0, 0, kBalloonSlowSpeed, 0, 0};
    const double dx = q.x - p.x, dz = q.z - p.z;
    l.distance = std::sqrt(dx * dx + dz * dz);
    l.climb = std::max(0.0, (line.cruiseAltitude - p.y) / static_cast<double>(kBalloonClimbRate));
    l.descent = std::max(0.0, (line.cruiseAltitude - q.y) / static_cast<double>(kBalloonClimbRate));
    // If the slow parts alone would overshoot the end, their speed drops to fit: 60 blocks in 40
    // seconds make 1.5 blocks per second, and no cruise is left.
    if ((l.climb + l.descent) * kBalloonSlowSpeed > l.distance) l.slow = l.distance / (l.climb + l.descent);
    l.cruise = std::max(0.0, (l.distance - (l.climb + l.descent) * l.slow) / kBalloonCruiseSpeed);
    l.duration = kBalloonMooredSeconds + l.climb + l.cruise + l.descent;
    return l;
  };
  const Leg legs[2] = {makeLeg(line.endA, line.endB), makeLeg(line.endB, line.endA)};
  const double period = legs[0].duration + legs[1].duration;
  double phase = std::fmod(clock, period);
  // fmod keeps the sign of the clock; with a period of 210, -10 becomes 200.
  if (phase < 0.0) phase += period;
  const bool second = phase >= legs[0].duration;
  const Leg& leg = legs[second ? 1 : 0];
  // With two such legs of 105 seconds, clock 1000 gives phase 160, which is 55 seconds into the
  // second leg: 10 seconds of climb, at height 105 and 30 blocks out.
  const double u = second ? phase - legs[0].duration : phase;
  line.heading = std::atan2(leg.q.x - leg.p.x, leg.q.z - leg.p.z);
  if (u < kBalloonMooredSeconds) {
    line.moored = 1;
    line.inFlight = 0;
    line.mooredAtB = second ? 1 : 0;
    line.position = leg.p;
    return;
  }
  const double t = u - kBalloonMooredSeconds;
  line.moored = 0;
  line.inFlight = 1;
  line.mooredAtB = 0;
  double y, s;
  if (t < leg.climb) {
    y = leg.p.y + kBalloonClimbRate * t;
    s = leg.slow * t;
  } else if (t - leg.climb < leg.cruise) {
    y = line.cruiseAltitude;
    s = leg.climb * leg.slow + kBalloonCruiseSpeed * (t - leg.climb);
  } else {
    const double w = t - leg.climb - leg.cruise;
    y = std::max(line.cruiseAltitude - kBalloonClimbRate * w, static_cast<double>(leg.q.y));
    s = std::min(leg.climb * leg.slow + leg.cruise * kBalloonCruiseSpeed + leg.slow * w, leg.distance);
  }
  Vector3 at = leg.p;
  if (leg.distance > 0.01) {
    at.x = static_cast<float>(leg.p.x + (leg.q.x - leg.p.x) / leg.distance * s);
    at.z = static_cast<float>(leg.p.z + (leg.q.z - leg.p.z) / leg.distance * s);
  }
  at.y = static_cast<float>(y);
  line.position = at;
}

void UpdateGoblinBalloons(BalloonService& line, TrafficMap& map, VehicleSystem& vehicles, const Vector3& playerPosition,
                          uint32_t ridingVehicleId, float dt, double clock, uint32_t planCellsPerFrame) {
  Plan(line, map, vehicles, playerPosition, ridingVehicleId, dt,
       planCellsPerFrame == 0 ? UINT32_MAX : planCellsPerFrame);
  if (!line.hasRoute) return;
  PlaceBalloonOnTimetable(line, clock);
  if (!MoveBalloon(line, vehicles, dt)) return;
  BalloonSounds(line, playerPosition, dt);
}

void UpdateGoblinBalloons(BalloonService& line, World& world, VehicleSystem& vehicles, const Vector3& playerPosition,
                          uint32_t ridingVehicleId, float dt, double clock) {
  TerrainGenerator* gen = WorldTerrainGenerator(world);
  if (gen == nullptr) return;
  // The map lives for this call only; the search's stage and points are kept in line, so it goes
  // on next frame.
  GeneratedTrafficMap map(*gen);
  UpdateGoblinBalloons(line, map, vehicles, playerPosition, ridingVehicleId, dt, clock);
}

void EndBalloonLine(BalloonService& line, VehicleSystem& vehicles) {
  DropBalloon(line, vehicles);
  line.routeKey = 0;
  line.hasRoute = 0;
}

}  // namespace game
