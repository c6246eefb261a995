// A rail cart's update: the train it follows, its piece, its speed on the
// flat and on slopes, its run along the track (at most eight pieces an
// update), the stop short of a line's end, low beams, the drill, and the
// rolling sounds.

#include <algorithm>
#include <cmath>

#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_sounds.h"
#include "vehicles/vehicle_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// Limits what the throttle alone can reach in a cart without a leader; a slope may carry it on up
// to def.speed.
constexpr float kDriveLimit = 8.0f;
constexpr float kSlopePull = 6.92958f;  // blocks per second squared along a slope
constexpr int kMaxPieceChanges = 8;

// Lengths in blocks, used to turn a distance into a change of railT and back.
float PieceLength(RailKind kind) {
  if (kind == RailKind::Curve) return 0.8f;
  if (kind == RailKind::Slope) return 1.4142f;
  return 1.0f;
}

void SetCell(Vehicle& v, const Vector3i& c) {
  v.railCell[0] = c.x;
  v.railCell[1] = c.y;
  v.railCell[2] = c.z;
}

void Derail(Vehicle& v) {
  v.onRail = 0;
  v.railSpeed = 0.0f;
}

void WrapPhase(float& phase) {
  if (phase > kDrivePhaseWrap) phase -= kDrivePhaseWrap;
}

// The ends match in either order, since a route may be held from either side.
bool SameEnds(const RailShape& s, const RailStep& r) {
  return s.kind == r.kind && ((s.a == r.a && s.b == r.b) || (s.a == r.b && s.b == r.a));
}

void FollowLeader(VehicleSystem& system, Vehicle& v, const VehicleDef& def) {
  if (v.leaderId == 0) return;
  const Vehicle* leader = system.Find(v.leaderId);
  if (leader == nullptr) {
    v.leaderId = 0;
    v.throttle = 0.0f;
    return;
  }
  const float s = v.railReversed ? -1.0f : 1.0f;
  const float ahead = s * (std::sin(v.yaw) * (leader->position.x - v.position.x) +
                           std::cos(v.yaw) * (leader->position.z - v.position.z));
  const float leaderSpeed =
      std::sqrt(leader->velocity.x * leader->velocity.x + leader->velocity.z * leader->velocity.z);
  // Aims at the leader's speed plus 0.9 for each block of error, which is zero when ahead equals
  // minus followGap. With followGap -1.5, a leader 2 blocks ahead at speed 4 gives 4.45, and a
  // cart already at 4 gets throttle 0.6 * 0.45 = 0.27. The factor s is undone in UpdateCart, so a
  // reversed cart is still driven along its run.
  const float target = std::min(def.speed, std::max(0.0f, 0.9f * (ahead + v.followGap) + leaderSpeed));
  v.throttle = s * std::clamp(0.6f * (target - v.railSpeed), -1.0f, 1.0f);
}

// The route through the cart's cell, rebuilt when the piece has changed
// shape under it; false when the cart can no longer follow it.
bool KeepPiece(const World& world, Vehicle& v) {
  const RailShape s = RailShapeAt(world, v.railCell[0], v.railCell[1], v.railCell[2]);
  // A junction or crossing offers more than one route, so its shape cannot contradict the one the
  // cart has taken.
  if (s.kind == RailKind::Junction || s.kind == RailKind::Crossing || SameEnds(s, v.railStep)) return true;
  // The entry end is tried first so that the cart keeps its direction of travel. The exit end is
  // tried next, and if neither leads anywhere UpdateCart derails it.
  const RailStep from = NextRailStep(world, v.railCell[0], v.railCell[1], v.railCell[2], v.railFrom);
  if (from.kind != RailKind::NoRail) {
    v.railStep = from;
    v.railTo = OtherRailEnd(from, v.railFrom);
    return true;
  }
  const RailStep to = NextRailStep(world, v.railCell[0], v.railCell[1], v.railCell[2], v.railTo);
  if (to.kind == RailKind::NoRail) return false;
  v.railStep = to;
  v.railFrom = OtherRailEnd(to, v.railTo);
  return true;
}

// Works along the run, so a negative result means the cart has begun to roll the other way.
// Braking is 1.6 times as strong as driving. A cart already over the limit gains nothing from the
// throttle but is not slowed by it either.
float NewSpeed(const Vehicle& v, const VehicleDef& def, float drive, float dt) {
  const float limit = v.leaderId != 0 ? def.speed : kDriveLimit;
  float speed = v.railSpeed;
  if (drive > 0.0f && speed < limit)
    speed = std::min(speed + def.accel * drive * dt, limit);
  else if (drive < 0.0f)
    speed += 1.6f * def.accel * drive * dt;
  const bool slope = v.railStep.kind == RailKind::Slope;
  // End a is the upper end of a slope, so heading for it loses speed.
  if (slope) speed += (v.railTo == v.railStep.a ? -kSlopePull : kSlopePull) * dt;
  if (std::fabs(speed) > 0.02f) {
    // At 8 blocks a second drag takes 0.012 * 64 + 0.25 = 1.018 per second. The max and min stop
    // it at zero, so drag cannot turn a cart round.
    const float drag = (0.012f * speed * speed + 0.25f) * dt;
    speed = speed > 0.0f ? std::max(speed - drag, 0.0f) : std::min(speed + drag, 0.0f);
  }
  // Only flat pieces bring a slow cart to rest; on a slope this would hold back a cart just
  // starting to roll down.
  if (!slope && drive == 0.0f && std::fabs(speed) < 0.02f) return 0.0f;
  return std::clamp(speed, -def.speed, def.speed);
}

// Describes the same spot from the other end: railT 0.3 becomes 0.7. Flipping railReversed along
// with the ends keeps the cart facing as it did while its run changes direction.
void TurnAbout(Vehicle& v) {
  v.railT = 1.0f - v.railT;
  std::swap(v.railFrom, v.railTo);
  v.railReversed ^= 1;
}

// A rider who does not duck meets the block over the piece just entered.
void CheckLowBeam(VehicleSystem& system, const Vehicle& v, const VehicleDef& def, const World& world) {
  // Carts behind a leader are skipped, as are slopes. duck eases in, so a rider has to start
  // ducking about a tenth of a second early to reach 0.6.
  if (def.seats.empty() || v.duck >= 0.6f || v.leaderId != 0 || v.railStep.kind == RailKind::Slope) return;
  const uint8_t above = world.GetBlock(v.railCell[0], v.railCell[1] + 1, v.railCell[2]);
  if (IsPassable(above) || IsVehicleWater(above)) return;
  if (system.beamHits.size() < kMaxBeamHits) system.beamHits.push_back(v.id);
}

struct TrackRun {
  bool endOfLine = false;
  Vector3i ahead;          // the cell the track would enter next
  float distanceLeft = 0;  // of this update's run, at the end of the line
};

// Runs `distance` along the track, entering at most eight pieces.
TrackRun RunAlongTrack(VehicleSystem& system, Vehicle& v, const VehicleDef& def, const World& world, float distance) {
  TrackRun run;
  for (int changes = 0;; ++changes) {
    const bool climbing = v.railStep.kind == RailKind::Slope && v.railTo == v.railStep.a;
    Vector3i next{v.railCell[0] + kRailDirX[v.railTo], v.railCell[1] + (climbing ? 1 : 0),
                  v.railCell[2] + kRailDirZ[v.railTo]};
    const uint8_t entry = OppositeRailSide(v.railTo);
    RailStep r = NextRailStep(world, next.x, next.y, next.z, entry);
    Vector3i enter = next;
    // The way down: with no rail level with the exit, a slope one block lower is taken if its
    // upper end faces the cart.
    if (r.kind == RailKind::NoRail && !IsRailBlock(world.GetBlock(next.x, next.y, next.z))) {
      const RailStep below = NextRailStep(world, next.x, next.y - 1, next.z, entry);
      if (below.kind == RailKind::Slope && below.a == entry) {
        r = below;
        enter.y -= 1;
      }
    }
    // The next piece is looked up even when the cart will not reach it, so the end is reported
    // from anywhere on the last piece. The distance is handed back unused for UpdateCart to apply
    // up to its stopping point.
    if (r.kind == RailKind::NoRail) {
      run.endOfLine = true;
      run.ahead = next;
      run.distanceLeft = distance;
      return run;
    }
    const float length = PieceLength(v.railStep.kind);
    const float left = (1.0f - v.railT) * length;
    // At railT 0.7 on a straight with 0.5 to run, 0.3 is used up here and 0.2 carries over, giving
    // railT 0.25 on a curve of length 0.8. After eight changes the cart stops at the piece's end
    // at the latest and the surplus is dropped.
    if (left > distance || changes == kMaxPieceChanges) {
      v.railT = std::min(1.0f, v.railT + distance / length);
      return run;
    }
    distance -= left;
    SetCell(v, enter);
    v.railFrom = entry;
    v.railTo = OtherRailEnd(r, entry);
    v.railStep = r;
    v.railT = 0.0f;
    // Reads railCell and railStep, so it must follow their update.
    CheckLowBeam(system, v, def, world);
  }
}

// The drill pushing against the end of its line: a request for the cells
// ahead once it has pushed long enough.
void PushDrill(VehicleSystem& system, Vehicle& v, const World& world, const Vector3i& ahead, float drive, float dt) {
  if (v.railReversed || drive <= 0.0f) return;
  const uint8_t block = world.GetBlock(ahead.x, ahead.y, ahead.z);
  const uint8_t under = world.GetBlock(ahead.x, ahead.y - 1, ahead.z);
  // No request where a rail already lies ahead or where the cell below is passable or water.
  if (IsRailBlock(block) || IsPassable(under) || IsVehicleWater(under)) return;
  const uint8_t above = world.GetBlock(ahead.x, ahead.y + 1, ahead.z);
  float wait = 0.7f;
  // With both cells ahead passable there is nothing to bore, so the wait drops to 0.15 s; the
  // request still goes out, listing no cells unless they hold water.
  if (IsPassable(block)) {
    v.drilling = IsPassable(above) ? 0 : 1;
    wait = IsPassable(above) ? 0.15f : 0.7f;
  } else {
    v.drilling = 1;
  }
  v.drillTimer += dt;
  if (v.drillTimer < wait) return;
  // Reset before the queue is checked, so a full queue costs another whole wait.
  v.drillTimer = 0.0f;
  if (system.drillRequests.size() >= kMaxDrillRequests) return;
  DrillRequest request;
  request.vehicleId = v.id;
  request.target = ahead;
  const Vector3i cells[2] = {ahead, Vector3i{ahead.x, ahead.y + 1, ahead.z}};
  const uint8_t blocks[2] = {block, above};
  for (int i = 0; i < 2; ++i)
    if (!IsPassable(blocks[i]) || IsVehicleWater(blocks[i])) request.cells[request.cellCount++] = cells[i];
  system.drillRequests.push_back(request);
}

// A working drill that stands against rock: the bit turns, chips fly back
// onto the cart's floor and the drill roars.
void RunDrill(VehicleSystem& system, Vehicle& v, const VehicleDef& def, float dt) {
  v.drivePhase += 28.0f * dt;
  WrapPhase(v.drivePhase);
  const float fx = std::sin(v.yaw), fz = std::cos(v.yaw);   // forward
  const float rx = std::cos(v.yaw), rz = -std::sin(v.yaw);  // right
  const float reach = def.halfLength - 0.1f;
  for (int i = 0; i < 3; ++i) {
    if (system.particles.size() >= kMaxVehicleParticles) break;
    VehicleParticle p;
    const bool fine = system.RandomUnit() < 0.35f;
    p.kind = static_cast<uint8_t>(fine ? VehicleParticleKind::FineDebris : VehicleParticleKind::Debris);
    const float across = (system.RandomUnit() - 0.5f) * 0.6f;
    const float lift = (system.RandomUnit() - 0.5f) * 0.5f;
    p.position = Vector3{v.position.x + fx * reach + rx * across, v.position.y + 0.65f + lift,
                         v.position.z + fz * reach + rz * across};
    const float side = (system.RandomUnit() - 0.5f) * 4.0f;
    const float back = 1.0f + 2.0f * system.RandomUnit();
    const float up = 1.0f + 2.5f * system.RandomUnit();
    p.velocity = Vector3{rx * side - fx * back, up, rz * side - fz * back};
    p.life = p.lifetime = fine ? 0.25f + 0.25f * system.RandomUnit() : 0.8f + 0.8f * system.RandomUnit();
    p.size = fine ? 0.07f + 0.05f * system.RandomUnit() : 0.08f + 0.09f * system.RandomUnit();
    // The added 0.05 keeps a cart a hair below a whole height on the right level: 63.98 gives 64.
    p.waterLevel = std::floor(v.position.y + 0.05f);
    system.particles.push_back(p);
  }
  // CartSounds counts down the same timer, so rolling and drilling share one rhythm.
  v.soundTimer -= dt;
  if (v.soundTimer <= 0.0f) {
    PlayVehicleSound(kSoundDrillLoop, v.position, 0.9f, 1.0f, 3.0f, 40.0f);
    v.soundTimer = 0.5f;
  }
}

void MaybeRailClick(VehicleSystem& system, const Vehicle& v) {
  if (system.RandomBits() % 3u != 0) return;
  const float pitch = 0.95f + 0.01f * static_cast<float>(system.RandomBits() % 10u);
  PlayVehicleSound(kSoundRailClick, v.position, 0.7f, pitch, 3.0f, 35.0f);
}

void CartSounds(VehicleSystem& system, Vehicle& v, float dt) {
  if (v.railSpeed <= 0.25f) return;
  v.soundTimer -= dt;
  if (v.soundTimer > 0.0f) return;
  // Under 3.2 blocks a second the roll is quiet and slow. At 8, i is 1: volume 0.75, pitch 1.2,
  // repeated every 0.55 s. From 12 on the cap of 1.5 holds all three steady.
  float i = 0.125f * v.railSpeed;
  if (i < 0.4f) {
    PlayVehicleSound(kSoundCartRoll, v.position, 0.3f, 0.99f, 3.0f, 45.0f);
    if (v.railSpeed > 3.0f) MaybeRailClick(system, v);
    v.soundTimer = 1.375f;
    return;
  }
  i = std::min(i, 1.5f);
  PlayVehicleSound(kSoundCartRoll, v.position, 0.75f * i, 0.85f + 0.35f * i, 3.0f, 45.0f);
  MaybeRailClick(system, v);
  v.soundTimer = 0.55f / i;
}

}  // namespace

void UpdateCart(VehicleSystem& system, Vehicle& v, const VehicleDef& def, const World& world, float dt) {
  // Runs first because it sets the throttle that drive is taken from below.
  FollowLeader(system, v, def);
  if (!v.onRail) {
    v.railSpeed = 0.0f;
    return;
  }
  if (!IsRailBlock(world.GetBlock(v.railCell[0], v.railCell[1], v.railCell[2])) || !KeepPiece(world, v)) {
    Derail(v);
    return;
  }
  const float drive = v.railReversed ? -v.throttle : v.throttle;
  v.duck += ((v.duckInput ? 1.0f : 0.0f) - v.duck) * std::min(1.0f, 10.0f * dt);
  float speed = NewSpeed(v, def, drive, dt);
  // Turning about here keeps railSpeed from going negative, which RunAlongTrack relies on since it
  // moves toward railTo only.
  if (speed < 0.0f) {
    TurnAbout(v);
    speed = -speed;
  }
  v.railSpeed = speed;

  const TrackRun run = RunAlongTrack(system, v, def, world, speed * dt);
  bool stoppedAtEnd = false;
  if (run.endOfLine) {
    // Stop short of the gap by the cart's half length.
    const float length = PieceLength(v.railStep.kind);
    // For a half length of 0.5, a straight piece stops at 1 - 0.52 = 0.48 and a curve at 1 - 0.52
    // / 0.8 = 0.35. A long cart stops at 0.05. One already past the stop is halted where it is,
    // not pulled back.
    const float k = (def.halfLength + 0.02f) / length;
    const float stop = k >= 0.95f ? 0.05f : 1.0f - k;
    if (v.railT < stop) v.railT = std::min(stop, v.railT + run.distanceLeft / length);
    if (v.railT >= stop) {
      v.railSpeed = 0.0f;
      stoppedAtEnd = true;
    }
    if (def.hasDrill) PushDrill(system, v, world, run.ahead, drive, dt);
  }

  // Coming after PushDrill, this clears the drill timer while the cart still rolls, so the wait
  // builds up only once it stands.
  if (v.railSpeed > 0.0f) {
    v.drillTimer = 0.0f;
    v.drilling = 0;
    v.drivePhase += 4.0f * v.railSpeed * dt;
    WrapPhase(v.drivePhase);
    CartSounds(system, v, dt);
  } else if (def.hasDrill && v.throttle > 0.0f && v.drilling) {
    RunDrill(system, v, def, dt);
  }
  if (!stoppedAtEnd) {
    // Speed over the divisor gives radians per second: 3 blocks a second turn the wheels at 16,
    // backwards when the cart is reversed.
    v.wheelAngle += (v.railReversed ? -1.0f : 1.0f) * v.railSpeed * dt / 0.1875f;
    if (v.wheelAngle < -kDrivePhaseWrap || v.wheelAngle > kDrivePhaseWrap) v.wheelAngle = 0.0f;
  }
  // Position and yaw come from the rail fields here, so the velocity below has to be computed
  // afterwards to point along the new yaw. Its y stays 0 even on a slope.
  FollowRail(v);
  const float along = (v.railReversed ? -1.0f : 1.0f) * v.railSpeed;
  v.velocity = Vector3{std::sin(v.yaw) * along, 0.0f, std::cos(v.yaw) * along};
}

}  // namespace game
