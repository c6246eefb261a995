/*
 * Keeps one carriage running on a road near the player. UpdateCarriages first advances a road
 * search spread over frames, with RoadsReady holding SearchRoad back until the regions are laid
 * out. PlaceOnTimetable then turns the road and the clock into a place, SetOnWheels writes it into
 * the vehicle and CarriageSounds plays from there. CarriageService holds what lasts between
 * frames. The place is worked out afresh each time, not added up, so a respawned carriage appears
 * where the old one would have been.
 */
#include "vehicles/carriages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/hash.h"
#include "core/vector_math.h"
#include "models/rig_draw.h"
#include "structures/roads.h"
#include "vehicles/traffic_map.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_sounds.h"
#include "vehicles/vehicle_system.h"
#include "worldgen/floor_div.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

constexpr double kPiDouble = 3.14159265358979323846;
constexpr float kSearchEvery = 5.0f;
constexpr float kResearchDistance = 48.0f;
constexpr int32_t kSearchReach = 160;  // blocks around the player
constexpr int32_t kRoadRegion = kRoadRegionSize;
constexpr float kTurnSeconds = 6.0f;

double WrapByTurns(double a) {
  while (a > kPiDouble) a -= 2.0 * kPiDouble;
  while (a < -kPiDouble) a += 2.0 * kPiDouble;
  return a;
}

// The old carriage is removed before its id is cleared, since the id is the handle Remove needs.
// With carriageId at 0, UpdateCarriages spawns a new carriage on the new road in the same frame.
// Search and ambush state stay as they were.
void ServeRoad(CarriageService& service, VehicleSystem& vehicles, std::shared_ptr<const RoadPath> road) {
  if (service.carriageId != 0) vehicles.Remove(service.carriageId);
  service.road = std::move(road);
  service.x = service.z = 0.0f;
  service.heading = 0.0f;
  service.distanceAlong = 0.0f;
  service.stopped = service.atFarPost = 0;
  service.carriageId = 0;
  service.soundTimer = 0.0f;
}

// The road whose line passes nearest the player within 160 blocks (the
// smaller id on a tie) among those of the road regions around.
void SearchRoad(CarriageService& service, TrafficMap& map, VehicleSystem& vehicles, const Vector3& player) {
  const int32_t px = static_cast<int32_t>(player.x), pz = static_cast<int32_t>(player.z);
  std::vector<std::shared_ptr<const RoadPath>> roads, seen;
  std::shared_ptr<const RoadPath> best;
  float bestDistance = 0.0f;
  // RoadsReady walks these same bounds from the same truncated point. Change one without the other
  // and the search may read regions that were not made ready.
  for (int32_t rz = FloorDiv(pz - kSearchReach, kRoadRegion); rz <= FloorDiv(pz + kSearchReach, kRoadRegion); ++rz) {
    for (int32_t rx = FloorDiv(px - kSearchReach, kRoadRegion); rx <= FloorDiv(px + kSearchReach, kRoadRegion); ++rx) {
      roads.clear();
      map.RoadsInRegion(rx, rz, roads);
      for (const std::shared_ptr<const RoadPath>& road : roads) {
        if (road == nullptr) continue;
        if (road->maxX < px - kSearchReach || road->minX > px + kSearchReach || road->maxZ < pz - kSearchReach ||
            road->minZ > pz + kSearchReach)
          continue;
        bool taken = false;
        // A road listed by more than one region is measured once; pairKey tells roads apart.
        for (const std::shared_ptr<const RoadPath>& s : seen) taken = taken || s->pairKey == road->pairKey;
        if (taken) continue;
        seen.push_back(road);
        const float d = DistanceToPolyline(*road, player.x, player.z);
        if (d >= static_cast<float>(kSearchReach)) continue;
        if (best == nullptr || d < bestDistance || (d == bestDistance && road->pairKey < best->pairKey)) {
          best = road;
          bestDistance = d;
        }
      }
    }
  }
  if (best == nullptr) return;  // no road near: the carriage keeps its own
  // Finding the same road again must not reach ServeRoad, which would remove the carriage and
  // start a new one.
  if (service.road != nullptr && service.road->pairKey == best->pairKey) return;
  ServeRoad(service, vehicles, std::move(best));
}

// Whether the road regions a search around `point` reads are laid out,
// building at most `budget` settlement cells toward it.
bool RoadsReady(TrafficMap& map, const Vector3& point, uint32_t budget) {
  const int32_t px = static_cast<int32_t>(point.x), pz = static_cast<int32_t>(point.z);
  for (int32_t rz = FloorDiv(pz - kSearchReach, kRoadRegion); rz <= FloorDiv(pz + kSearchReach, kRoadRegion); ++rz)
    for (int32_t rx = FloorDiv(px - kSearchReach, kRoadRegion); rx <= FloorDiv(px + kSearchReach, kRoadRegion); ++rx)
      if (!map.WarmRoadRegion(rx, rz, budget)) return false;
  return true;
}

struct TimetablePlace {
  float x = 0, z = 0, heading = 0, along = 0;
  uint8_t stopped = 0, atFarPost = 0;
};

// Splits the period into wait, drive out, wait, drive back. On a 200-block road the posts are 174
// apart, a trip takes (174 - 18) / 6 + 6 = 32 s and the period is 2 * (32 + 40) = 144 s. Phase 0
// to 40 waits at the near post, 40 to 72 drives out, 72 to 112 waits at the far post and 112 to
// 144 drives back.
TimetablePlace PlaceOnTimetable(const RoadPath& road, double clock) {
  const CarriageTimetable table = CarriageTimetableFor(road.length);
  const double T = table.trip;
  // The pairKey offset, at most 996 * 1.37 = 1364.52 s, puts roads out of step with each other.
  // fmod keeps the sign of its input, so a negative clock needs the period added.
  double phase = std::fmod(static_cast<double>(road.pairKey % 997u) * 1.37 + clock, table.period);
  if (phase < 0.0) phase += table.period;
  TimetablePlace p;
  double s = 0.0, u = 0.0;
  bool back = false;
  if (phase < kCarriagePostWait) {
    s = kCarriagePostInset;
    p.stopped = 1;
    // u stays 0 for 34 s, then runs to 1 over the last 6. The carriage came in facing back, so
    // with back set the half turn ends on the outward heading and the drive begins without a jump.
    u = std::clamp((phase - (kCarriagePostWait - kTurnSeconds)) / kTurnSeconds, 0.0, 1.0);
    back = true;
  } else if (phase < T + kCarriagePostWait) {
    s = kCarriagePostInset + TrapezoidTravelDistance(table.between, static_cast<float>(phase - kCarriagePostWait));
  } else if (phase < T + 2.0 * kCarriagePostWait) {
    s = kCarriagePostInset + table.between;
    p.stopped = 1;
    p.atFarPost = 1;
    u = std::clamp((phase - kCarriagePostWait - T - (kCarriagePostWait - kTurnSeconds)) / kTurnSeconds, 0.0, 1.0);
  } else {
    s = kCarriagePostInset + table.between -
        TrapezoidTravelDistance(table.between, static_cast<float>(phase - 2.0 * kCarriagePostWait - T));
    back = true;
  }
  float h = 0.0f;
  const RoadPoint at = EvaluateCurve(road, h, static_cast<float>(s));
  p.x = at.x;
  p.z = at.z;
  p.along = static_cast<float>(s);
  // The factor u * u * (3 - 2u) eases the half turn at both ends: u = 0.25 gives 0.156 of it, u =
  // 0.5 exactly half.
  p.heading = static_cast<float>(WrapByTurns(h + (back ? kPiDouble : 0.0) + kPiDouble * u * u * (3.0 - 2.0 * u)));
  return p;
}

struct WheelProbe {
  float fl = 0, fr = 0, rl = 0, rr = 0;
};

WheelProbe ProbeWheels(const World& world, const VehicleDef& def, float x, float z, float heading, float startY,
                       float refY) {
  const float fx = std::sin(heading), fz = std::cos(heading), rx = std::cos(heading), rz = -std::sin(heading);
  const float b = def.wheelHalfBase, w = def.wheelHalfTrack;
  auto probe = [&](float along, float across) {
    return VehicleSystem::ProbeGround(world, x + along * fx + across * rx, startY, z + along * fz + across * rz, refY);
  };
  return WheelProbe{probe(b, -w), probe(b, w), probe(-b, -w), probe(-b, w)};
}

void SetOnWheels(Vehicle& v, const VehicleDef& def, const World& world, TrafficMap& map, const TimetablePlace& at,
                 float dt) {
  // Here inWater marks a carriage that has already been placed. While it is 0 the carriage snaps
  // to the ground; the last line sets it to 1, and later calls ease height and tilt instead.
  const bool first = v.inWater == 0;
  float startY = v.position.y + 0.5f, refY = v.position.y;
  if (first) {
    startY = refY = static_cast<float>(map.TerrainHeight(static_cast<int32_t>(std::floor(at.x)),
                                                         static_cast<int32_t>(std::floor(at.z)))) +
                    8.0f;
  }
  const WheelProbe p = ProbeWheels(world, def, at.x, at.z, at.heading, startY, refY);
  const float targetY = (p.fl + p.fr + p.rl + p.rr) / 4.0f;
  // Each sum holds two wheels, so the divisor is four half bases, not two. With a half base of 1
  // and the front 0.5 higher this is atan2(1, 4) = 0.245, cut to 0.22.
  const float pitch = std::clamp(std::atan2((p.fl + p.fr) - (p.rl + p.rr), 4.0f * def.wheelHalfBase), -0.22f, 0.22f);
  const float roll = std::clamp(std::atan2((p.fr + p.rr) - (p.fl + p.rl), 4.0f * def.wheelHalfTrack), -0.12f, 0.12f);
  // The share of the gap closed this frame: about 0.12 at 60 frames a second. The cap at 1 keeps a
  // long frame from overshooting.
  const float k = std::min(7.0f * dt, 1.0f);
  if (first) {
    v.position = Vector3{at.x, targetY, at.z};
    v.yaw = at.heading;
    v.pitch = pitch;
    v.roll = roll;
  } else {
    const Vector3 old = v.position;
    v.position = Vector3{at.x, old.y + (targetY - old.y) * k, at.z};
    v.yaw = at.heading;
    v.pitch += (pitch - v.pitch) * k;
    v.roll += (roll - v.roll) * k;
    if (dt > 0.0f) {
      const float dx = v.position.x - old.x, dy = v.position.y - old.y, dz = v.position.z - old.z;
      v.velocity = Vector3{dx / dt, dy / dt, dz / dt};
      v.wheelAngle += (dx * std::sin(at.heading) + dz * std::cos(at.heading)) / def.wheelRadius;
      if (std::fabs(v.wheelAngle) > kDrivePhaseWrap) v.wheelAngle = std::fmod(v.wheelAngle, kTwoPi);
    }
  }
  v.crewAnimTime += dt;

  // The team walks on the ground beside the road; driver and guard sit.
  for (std::size_t i = 0; i < def.teamSlots.size() && i < 2; ++i) {
    const Vector3& slot = def.teamSlots[i];
    const float sx = at.x + std::sin(at.heading) * slot.z + std::cos(at.heading) * slot.x;
    const float sz = at.z + std::cos(at.heading) * slot.z - std::sin(at.heading) * slot.x;
    Vector3& crew = v.crewPositions[i];
    if (first) {
      crew = Vector3{sx, VehicleSystem::ProbeGround(world, sx, startY, sz, refY), sz};
    } else {
      const float ground = VehicleSystem::ProbeGround(world, sx, crew.y + 0.5f, sz, crew.y);
      crew = Vector3{sx, crew.y + (ground - crew.y) * k, sz};
    }
  }
  const Matrix4 placed = VehicleModelMatrix(v);
  if (!def.teamDriver.empty())
    v.crewPositions[2] = TransformPoint(placed, def.driverSeat.x, def.driverSeat.y, def.driverSeat.z);
  if (!def.teamGuard.empty())
    v.crewPositions[3] = TransformPoint(placed, def.guardSeat.x, def.guardSeat.y, def.guardSeat.z);
  v.inWater = 1;
}

// A stopped or distant carriage returns before the timer is touched, so the countdown resumes
// where it was left. The trot's pitch varies from 0.98 to 1.07.
void CarriageSounds(CarriageService& service, const Vehicle& v, const Vector3& player, float dt) {
  if (service.stopped) return;
  const float dx = v.position.x - player.x, dy = v.position.y - player.y, dz = v.position.z - player.z;
  if (dx * dx + dy * dy + dz * dz > 55.0f * 55.0f) return;
  service.soundTimer -= dt;
  if (service.soundTimer > 0.0f) return;
  PlayVehicleSound(kSoundCarriageWheel, v.position, 0.75f, 1.0f, 3.0f, 45.0f);
  const float pitch = 0.98f + 0.01f * static_cast<float>(XorShift32(service.soundRng) % 10u);
  PlayVehicleSound(kSoundHorseTrot, v.position, 0.7f, pitch, 3.0f, 40.0f);
  service.soundTimer = 0.65f;
}

}  // namespace

// Over 18 blocks, the first and last 3 s cover 9 blocks each and the rest passes at 6 blocks a
// second: for 174 blocks, t = 16 gives 9 + 6 * 13 = 87, the middle. Shorter trips brake from
// halfway: 8 blocks take 4 s. Times outside the trip give 0 or the full length.
float TrapezoidTravelDistance(float length, float t) {
  if (t < 0.0f) return 0.0f;
  if (length > 18.0f) {
    const float T = (length - 18.0f) / 6.0f + 6.0f;
    t = std::min(t, T);
    if (t < 3.0f) return t * t;
    if (t > T - 3.0f) return length - (T - t) * (T - t);
    return 9.0f + 6.0f * (t - 3.0f);
  }
  const float T = 2.0f * std::sqrt(length / 2.0f);
  t = std::min(t, T);
  if (t < T / 2.0f) return t * t;
  return length - (T - t) * (T - t);
}

CarriageTimetable CarriageTimetableFor(float length) {
  CarriageTimetable table;
  table.between = length - 2.0f * kCarriagePostInset;
  if (table.between > 1.0f) {
    // Must agree with T in TrapezoidTravelDistance, or the carriage would jump on reaching a post.
    // Both branches give 6 s at 18 blocks.
    table.trip =
        table.between <= 18.0f ? 2.0f * std::sqrt(3.0f * table.between / 6.0f) : (table.between - 18.0f) / 6.0f + 6.0f;
    table.period = 2.0 * (static_cast<double>(table.trip) + kCarriagePostWait);
  } else {
    // A road of 27 blocks or less gets a one-block trip, which keeps the square root off negative
    // lengths. The period is 2 * (1.41421 + 40) = 82.828 s.
    table.between = 1.0f;
    table.trip = 2.0f * std::sqrt(0.5f);
    table.period = 82.82842707633972;
  }
  return table;
}

void UpdateCarriages(CarriageService& service, TrafficMap& map, const World& world, VehicleSystem& vehicles,
                     const Vector3& playerPosition, uint32_t ridingVehicleId, float dt, double clock,
                     uint32_t searchCellsPerFrame) {
  service.searchTimer -= dt;
  // Id 0 means no carriage, so it must not match a player who rides nothing. While riding, no
  // search starts or finishes, since a new road would remove the carriage under the rider.
  const bool riding = ridingVehicleId != 0 && ridingVehicleId == service.carriageId;
  if (!riding && !service.searching && service.searchTimer <= 0.0f &&
      HorizontalDistance2(playerPosition, service.lastSearchPoint) > kResearchDistance * kResearchDistance) {
    service.searchTimer = kSearchEvery;
    service.lastSearchPoint = playerPosition;
    service.searching = 1;
  }
  // Both calls use the point saved when the search began, so the player may move on while regions
  // are built without changing the result.
  if (!riding && service.searching &&
      RoadsReady(map, service.lastSearchPoint, searchCellsPerFrame == 0 ? UINT32_MAX : searchCellsPerFrame)) {
    service.searching = 0;
    SearchRoad(service, map, vehicles, service.lastSearchPoint);
  }
  if (service.road == nullptr) return;
  const TimetablePlace at = PlaceOnTimetable(*service.road, clock);

  // Covers a newly served road and a carriage removed elsewhere. If the spawn fails the id stays 0
  // and the next frame tries again.
  if (vehicles.Find(service.carriageId) == nullptr) {
    service.carriageId = 0;
    const int32_t def = vehicles.FindDef("carriage");
    if (def < 0) return;
    service.carriageId = vehicles.Spawn(static_cast<uint32_t>(def), Vector3{at.x, 0.0f, at.z}, nullptr, at.heading);
    if (service.carriageId == 0) return;
    vehicles.Find(service.carriageId)->npcDriven = 1;
  }
  service.x = at.x;
  service.z = at.z;
  service.heading = at.heading;
  service.distanceAlong = at.along;
  service.stopped = at.stopped;
  service.atFarPost = at.atFarPost;
  Vehicle& v = *vehicles.Find(service.carriageId);
  const VehicleDef* def = vehicles.DefOf(v);
  if (def == nullptr) return;
  SetOnWheels(v, *def, world, map, at, dt);
  CarriageSounds(service, v, playerPosition, dt);
}

void UpdateCarriages(CarriageService& service, World& world, VehicleSystem& vehicles, const Vector3& playerPosition,
                     uint32_t ridingVehicleId, float dt, double clock) {
  TerrainGenerator* gen = WorldTerrainGenerator(world);
  if (gen == nullptr) return;
  GeneratedTrafficMap map(*gen);
  UpdateCarriages(service, map, world, vehicles, playerPosition, ridingVehicleId, dt, clock);
}

void EndCarriageLine(CarriageService& service, VehicleSystem& vehicles) {
  // The reset forgets the id, so the removal has to come first.
  if (service.carriageId != 0) vehicles.Remove(service.carriageId);
  service = CarriageService{};
}

}  // namespace game
