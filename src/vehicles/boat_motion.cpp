// A boat's update: four hull corners find the water surface and the ground
// under them; the hull floats, falls or rests, rocks toward the tilt its
// corners give, speeds up toward what oars, paddles, steam or the wind
// give, turns, and slides along or bounces off the shore.

#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_sounds.h"
#include "vehicles/vehicle_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

struct Corner {
  bool hasSurface = false;
  bool hasGround = false;
  float surface = 0.0f;
  float ground = 0.0f;
  float dy = 0.0f;  // the tilt's lift at this corner
  float h = 0.0f;   // where the corner wants the hull's bottom
};

// Scans a corner's column from two above its waterline row down to four
// below: the first water block under a non-water one gives the surface, the
// first solid block the ground.
void ProbeCorner(const World& world, float x, float y, float z, bool fancyWater, float time, Corner& c) {
  const int32_t bx = FloorToInt(x), bz = FloorToInt(z), cy = FloorToInt(y);
  uint8_t above = world.GetBlock(bx, cy + 3, bz);
  for (int32_t row = cy + 2; row >= cy - 4; --row) {
    const uint8_t b = world.GetBlock(bx, row, bz);
    if (IsVehicleWater(b)) {
      if (!c.hasSurface && !IsVehicleWater(above)) {
        c.hasSurface = true;
        // A top water block in row 62 gives a surface at 62.84 before the wave is added.
        c.surface = static_cast<float>(row + 1) - 0.16f + (fancyWater ? WaveHeight(x, z, time) : 0.0f);
      }
    } else if (!IsPassable(b)) {
      c.hasGround = true;
      c.ground = static_cast<float>(row + 1);
      // Solid ground ends the scan, so water beneath it isn't taken for a surface.
      return;
    }
    above = b;
  }
}

// The sail's pull: how strong the wind is and how well the heading takes it.
struct WindOnSail {
  float strength = 0.6f;
  float d = 1.0f;  // heading . wind direction
  float dirX = 0.0f, dirZ = 0.0f;
};

WindOnSail SailWind(const Vector3& wind, float s, float c) {
  WindOnSail w;
  const float length = std::sqrt(wind.x * wind.x + wind.z * wind.z);
  // A wind of 2.4 gives 0.8; below 1.8 the strength stays at 0.6, above 3 at 1.
  w.strength = std::max(0.6f, std::min(1.0f, length / 3.0f));
  if (length > 0.01f) {
    w.dirX = wind.x / length;
    w.dirZ = wind.z / length;
  } else {
    // In a calm there is no direction to divide out; taking the heading makes d equal 1, as with a
    // wind from astern.
    w.dirX = s;
    w.dirZ = c;
  }
  w.d = s * w.dirX + c * w.dirZ;
  return w;
}

float Approach(float value, float target, float fraction) { return value + (target - value) * fraction; }

void BoatSounds(VehicleSystem& system, Vehicle& v, float dt) {
  v.soundTimer -= dt;
  if (v.soundTimer > 0.0f) return;
  v.soundTimer = 0.82f;
  const float speed = std::sqrt(v.velocity.x * v.velocity.x + v.velocity.z * v.velocity.z);
  if (std::fabs(v.throttle) <= 0.1f && speed <= 0.8f) return;
  const float pitch = 0.95f + 0.01f * static_cast<float>(system.RandomBits() % 10u);
  PlayVehicleSound(kSoundBoatPaddle, v.position, 0.78f, pitch, 2.0f, 36.0f);
  if (std::fabs(v.yawRate) > 0.6f || system.RandomBits() % 6u == 0) {
    const float creak = 0.98f + 0.01f * static_cast<float>(system.RandomBits() % 10u);
    PlayVehicleSound(kSoundBoatCreak, v.position, 0.6f, creak, 2.0f, 30.0f);
  }
}

}  // namespace

// Two sine waves cross in different directions, about 11 and 7 blocks long, and together stay
// within 0.18 of zero. The result depends on nothing but place and time.
float WaveHeight(float x, float z, float t) {
  return std::sin((0.28f * z + 0.96f * x) * 0.55f + 1.1f * t) * 0.11f +
         std::sin((-0.37f * x + 0.93f * z) * 0.9f + 1.6f * t) * 0.07f;
}

bool IsVehicleWater(uint8_t block) { return IsWaterHolding(block); }

// True means blocked. Eight points near the hull's rim, turned by yaw but not tilted, are tested
// in one row of blocks a little above the waterline; lower ground is left to the corner probes in
// UpdateBoat.
bool ProbeVehicleFootprint(const World& world, const VehicleDef& def, const Vector3& position, float yaw) {
  const int32_t row = FloorToInt(position.y + def.waterline + 0.15f);
  const float s = std::sin(yaw), c = std::cos(yaw);
  auto blocked = [&](float across, float along) {
    const float x = position.x + c * across + s * along, z = position.z - s * across + c * along;
    const uint8_t b = world.GetBlock(FloorToInt(x), row, FloorToInt(z));
    return !IsPassable(b) && !IsVehicleWater(b);
  };
  const float ahead = 0.92f * def.halfLength;
  for (float f : {-0.85f, 0.0f, 0.85f}) {
    const float across = f * def.halfWidth;
    if (blocked(across, ahead) || blocked(across, -ahead)) return true;
    if (f != 0.0f && blocked(across, 0.0f)) return true;
  }
  return false;
}

void UpdateBoat(VehicleSystem& system, Vehicle& v, const VehicleDef& def, const World& world, bool fancyWater,
                const Vector3& wind, float dt, float time) {
  float s = std::sin(v.yaw), c = std::cos(v.yaw);
  const float hw = 0.75f * def.halfWidth, hl = 0.75f * def.halfLength;
  // The index order matters to the tilt below: 0 and 1 are the bow corners, 0 and 2 those on the
  // positive across side.
  const float across[4] = {hw, -hw, hw, -hw}, along[4] = {hl, hl, -hl, -hl};

  // 1-3. The corners.
  Corner corners[4];
  for (int i = 0; i < 4; ++i) {
    Corner& k = corners[i];
    k.dy = across[i] * std::sin(v.roll) + along[i] * std::sin(v.pitch);
    const float x = v.position.x + c * across[i] + s * along[i], z = v.position.z - s * across[i] + c * along[i];
    ProbeCorner(world, x, v.position.y + def.waterline + k.dy, z, fancyWater, time, k);
  }
  v.inWater = 0;
  for (const Corner& k : corners) v.inWater |= k.hasSurface ? 1 : 0;

  // 4-6. Floating, falling and resting.
  bool hasFloor = false;
  float floor = 0.0f;
  auto raiseFloor = [&](float f) {
    if (!hasFloor || f > floor) floor = f;
    hasFloor = true;
  };
  if (v.inWater) {
    float sum = 0.0f;
    int n = 0;
    for (Corner& k : corners) {
      if (!k.hasSurface) continue;
      k.h = k.hasGround ? std::max(k.ground, k.surface - def.waterline) : k.surface - def.waterline;
      sum += k.h;
      ++n;
      // A corner lifted 0.2 by the tilt meets ground at 62 when the hull's own height is 61.8,
      // hence the subtraction.
      if (k.hasGround) raiseFloor(k.ground - k.dy);
    }
    // Corners without water take the mean of those with it, so they don't pull the height; inWater
    // guarantees that n is at least 1.
    for (Corner& k : corners)
      if (!k.hasSurface) k.h = sum / static_cast<float>(n);
    const float mean = (corners[0].h + corners[1].h + corners[2].h + corners[3].h) / 4.0f;
    // A damped spring: 0.2 below the mean gives an upward push of 5 blocks per second squared, and
    // damping of 6 is weak enough to leave a little bobbing.
    v.velocity.y += ((mean - v.position.y) * 25.0f - 6.0f * v.velocity.y) * dt;
  } else {
    for (Corner& k : corners) {
      // Without ground a corner aims one block below where it is, so a hull partly over an edge
      // tips to that side.
      k.h = k.hasGround ? k.ground : v.position.y + k.dy - 1.0f;
      if (k.hasGround) raiseFloor(k.ground - k.dy);
    }
    v.velocity.y -= 20.0f * dt;
  }
  v.position.y += v.velocity.y * dt;
  v.grounded = 0;
  if (hasFloor && floor > v.position.y) {
    v.position.y = floor;
    if (v.velocity.y < 0.0f) v.velocity.y = 0.0f;
    v.grounded = 1;
  }

  // 7. Rocking.
  const float forwardBefore = s * v.velocity.x + c * v.velocity.z;
  const float h0 = corners[0].h, h1 = corners[1].h, h2 = corners[2].h, h3 = corners[3].h;
  // Halving each pair's sum gives its mean height, and the pairs lie 2 * hl apart, hence 4 * hl: a
  // bow 0.3 higher at hl 1.5 gives about 0.1 radians.
  float pitchTarget = std::atan2((h0 + h1) - (h2 + h3), 4.0f * hl);
  float rollTarget =
      std::atan2((h0 + h2) - (h1 + h3), 4.0f * hw) + std::clamp(forwardBefore * v.yawRate * 0.025f, -0.12f, 0.12f);
  const float row = std::max(std::fabs(v.throttle), 0.7f * std::fabs(v.steer));
  if (def.driveKind == DriveKind::Oars || def.driveKind == DriveKind::Paddle)
    pitchTarget += std::sin(v.drivePhase) * 0.02f * row;
  if (def.driveKind == DriveKind::Sail) rollTarget -= std::clamp(v.sailYaw * 0.08f, -0.08f, 0.08f);
  pitchTarget = std::clamp(pitchTarget, -0.5f, 0.5f);
  rollTarget = std::clamp(rollTarget, -0.5f, 0.5f);
  v.pitchRate += ((pitchTarget - v.pitch) * 30.0f - 7.0f * v.pitchRate) * dt;
  v.rollRate += ((rollTarget - v.roll) * 22.0f - 5.0f * v.rollRate) * dt;
  v.pitch += v.pitchRate * dt;
  v.roll += v.rollRate * dt;

  // 8. Forward and sideways speed.
  const WindOnSail sail = SailWind(wind, s, c);
  float target = 0.0f;
  if (def.driveKind == DriveKind::Sail && v.throttle > 0.0f) {
    // Straight before the wind d is 1 and the factor 1; at 0.5 it is 0.67, and from about 0.18
    // down to a head wind it stays at 0.45.
    const float reach = std::max(0.45f, std::min(1.0f, (sail.d + 0.5f) / 1.5f));
    target = sail.strength * def.speed * reach * v.throttle;
  } else if (v.throttle >= 0.0f) {
    target = def.speed * v.throttle;
  } else {
    target = v.throttle * def.reverseSpeed;
  }
  float rate = v.throttle == 0.0f ? 0.35f : def.accel;
  // Out of the water the boat aims for 8 percent of the speed and, without throttle, loses way
  // four times as fast.
  if (!v.inWater) {
    target *= 0.08f;
    rate = v.throttle == 0.0f ? 1.4f : 4.0f * def.accel;
  }
  float forward = Approach(forwardBefore, target, std::min(1.0f, rate * dt));
  // Sideways drift fades to about 5 percent within a second; the exponential makes that
  // independent of the frame length.
  const float side = (c * v.velocity.x - s * v.velocity.z) * std::exp(-3.0f * dt);

  // 9. Turning.
  float authority = 1.0f;
  if (def.driveKind == DriveKind::Sail || def.driveKind == DriveKind::Steam) {
    float f = std::fabs(forward);
    // With speed 8 full authority comes at 3.2 blocks per second, and 1.6 gives 0.625. A slow
    // boat, with 0.4 * speed no more than 1, skips the division and needs a full block per second.
    if (0.4f * def.speed > 1.0f) f /= 0.4f * def.speed;
    authority = std::min(1.0f, f) * 0.75f + 0.25f;
  }
  if (!v.inWater) authority *= 0.2f;
  v.yawRate = Approach(v.yawRate, v.steer * def.turnRate * authority, std::min(1.0f, 4.0f * dt));
  const float newYaw = v.yaw + v.yawRate * dt;
  if (!ProbeVehicleFootprint(world, def, v.position, newYaw)) {
    v.yaw = newYaw;
  } else if (v.yawRate != 0.0f) {
    // A hull wedged at the bow may still turn after backing off by 0.08 blocks along the old
    // heading.
    const Vector3 back{v.position.x - 0.08f * s, v.position.y, v.position.z - 0.08f * c};
    if (!ProbeVehicleFootprint(world, def, back, newYaw)) {
      v.position = back;
      v.yaw = newYaw;
    } else {
      v.yawRate = 0.0f;
    }
  } else {
    v.yawRate = 0.0f;
  }
  // The speeds along and across are turned back into x and z with the new heading, so the motion
  // follows the bow.
  s = std::sin(v.yaw);
  c = std::cos(v.yaw);

  // 10. Moving, along the shore when the way ahead is shut.
  v.velocity.x = side * c + forward * s;
  v.velocity.z = forward * c - side * s;
  const Vector3 wanted{v.position.x + v.velocity.x * dt, v.position.y, v.position.z + v.velocity.z * dt};
  // If the full step is blocked, x alone is tried and then z alone, which slides the boat along a
  // shore. If all three fail it stays put and its velocity is reversed at a fifth of its size.
  if (!ProbeVehicleFootprint(world, def, wanted, v.yaw)) {
    v.position = wanted;
  } else if (!ProbeVehicleFootprint(world, def, Vector3{wanted.x, v.position.y, v.position.z}, v.yaw)) {
    v.position.x = wanted.x;
    v.velocity.z = 0.0f;
  } else if (!ProbeVehicleFootprint(world, def, Vector3{v.position.x, v.position.y, wanted.z}, v.yaw)) {
    v.position.z = wanted.z;
    v.velocity.x = 0.0f;
  } else {
    v.velocity.x *= -0.2f;
    v.velocity.z *= -0.2f;
  }

  // 11. Oars, paddles, wheel, rudder and sail.
  if (def.driveKind == DriveKind::Oars)
    v.drivePhase += 5.5f * row * dt;
  else if (def.driveKind == DriveKind::Paddle)
    v.drivePhase += 6.5f * row * dt;
  else if (def.driveKind == DriveKind::Steam)
    v.drivePhase += forward * dt / 0.65f;
  if (v.drivePhase > kDrivePhaseWrap) v.drivePhase -= kDrivePhaseWrap;
  v.rudder = Approach(v.rudder, -0.6f * v.steer, std::min(1.0f, 6.0f * dt));
  float sailTarget = 0.0f;
  if (def.driveKind == DriveKind::Sail) {
    const WindOnSail now = SailWind(wind, s, c);
    const float sideways = c * now.dirX - s * now.dirZ;
    // The sail swings to the side opposite to sideways: by 1.25 before the wind, 0.75 across it
    // and 0.25 against it.
    sailTarget = (sideways >= 0.0f ? -1.0f : 1.0f) * (0.75f + 0.5f * now.d);
  }
  v.sailYaw = Approach(v.sailYaw, sailTarget, std::min(1.0f, 1.5f * dt));

  // 12. Sounds and spray.
  if (v.inWater) {
    BoatSounds(system, v, dt);
    EmitBoatEffects(system, v, def, fancyWater, dt, time);
  }
}

}  // namespace game
