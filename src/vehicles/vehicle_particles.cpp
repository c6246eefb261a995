// What moving vehicles throw up: a boat's wake, bow spray, foam and the
// splashes of its oars, paddles or wheel; and every particle's fall,
// landing, drift and end. The list holds at most 3000; a particle drawn
// while it is full is dropped.

#include <algorithm>
#include <cmath>

#include "vehicles/vehicle_motion.h"
#include "vehicles/vehicle_system.h"
#include "world/world.h"

namespace game {

namespace {

// The boat's heading, speed, size and calm water level, worked out once per update by
// EmitBoatEffects and shared by the helpers below.
struct BoatFrame {
  float s = 0, c = 1;  // heading
  float g = 1;         // sign of the forward speed
  float F = 0;         // forward speed, at most 12
  float level = 0;     // the calm water level at the boat
  float hw = 0, hl = 0;
  float x = 0, z = 0;
  // Turns hull coordinates into world ones; y is already a world height. At yaw 0, across runs
  // along +x and along runs along +z.
  Vector3 Point(float across, float along, float y) const {
    return Vector3{x + c * across + s * along, y, z - s * across + c * along};
  }
};

bool Room(const VehicleSystem& system) { return system.particles.size() < kMaxVehicleParticles; }

// One draw picks the kind: 60% wake, 25% spray, 15% foam. The sign g swaps the ends when the boat
// reverses, so the wake still trails and the spray still leads.
void AddWakeOrSpray(VehicleSystem& system, const BoatFrame& b, float forward) {
  VehicleSystem& r = system;
  const float type = r.RandomUnit();
  const float side = r.RandomUnit() < 0.5f ? -1.0f : 1.0f;
  VehicleParticle p;
  p.kind = static_cast<uint8_t>(VehicleParticleKind::Water);
  p.waterLevel = b.level;
  if (type < 0.6f) {  // wake off the stern's sides
    p.position = b.Point(side * b.hw * (0.5f + 0.4f * r.RandomUnit()), -b.g * 0.95f * b.hl, b.level);
    // Sideways speed grows with the boat's: at the cap of 12 it lies between 0.58 and 1.44.
    const float out = side * (0.4f + 0.6f * r.RandomUnit()) * b.F * 0.12f;
    p.velocity = Vector3{b.c * out, 0.0f, -b.s * out};
    p.size = 0.18f + 0.16f * r.RandomUnit();
    p.life = 1.8f + 1.6f * r.RandomUnit() + 0.1f * b.F;
    p.floating = 1;
  } else if (type < 0.85f) {  // spray from the bow
    p.position = b.Point(side * 0.95f * b.hw, b.g * 0.85f * b.hl, b.level + 0.05f);
    const float out = side * (0.8f + 1.2f * r.RandomUnit()) * b.F * 0.12f;
    float up = 1.0f + 1.5f * r.RandomUnit();
    // Below a speed of 8 the spray rises less; at 4 it gets half the upward speed.
    if (std::fabs(forward) / 8.0f < 1.0f) up *= std::fabs(forward) / 8.0f;
    p.velocity = Vector3{b.c * out, up, -b.s * out};
    p.size = 0.08f + 0.08f * r.RandomUnit();
    p.life = 0.5f + 0.4f * r.RandomUnit();
  } else {  // foam behind the stern
    p.position = b.Point((r.RandomUnit() - 0.5f) * 0.6f * b.hw, -b.g * b.hl, b.level);
    p.size = 0.2f + 0.15f * r.RandomUnit();
    p.life = 2.0f + 1.5f * r.RandomUnit();
    p.floating = 1;
  }
  p.lifetime = p.life;
  system.particles.push_back(p);
}

// A single factor u scales the whole base velocity, so a drop keeps its direction. The jitter
// moves the start and also adds to the speed the same way, which spreads the drops outwards from
// the point.
void AddSplash(VehicleSystem& system, const BoatFrame& b, const Vector3& point, const Vector3& base) {
  VehicleSystem& r = system;
  const float u = 0.6f + 0.6f * r.RandomUnit();
  const float j1 = (r.RandomUnit() - 0.5f) * 0.5f, j2 = (r.RandomUnit() - 0.5f) * 0.5f;
  VehicleParticle p;
  p.kind = static_cast<uint8_t>(VehicleParticleKind::Water);
  p.position = Vector3{point.x + j1, b.level + 0.05f, point.z + j2};
  p.velocity = Vector3{base.x * u + 2.0f * j1, base.y * u, base.z * u + 2.0f * j2};
  p.life = p.lifetime = 0.45f + 0.3f * r.RandomUnit();
  p.size = 0.07f + 0.07f * r.RandomUnit();
  p.waterLevel = b.level;
  system.particles.push_back(p);
}

void EmitSplashes(VehicleSystem& system, Vehicle& v, const VehicleDef& def, const BoatFrame& b, float forward,
                  float dt) {
  if (def.driveKind == DriveKind::Sail) return;
  if (def.driveKind == DriveKind::Steam) {
    if (std::fabs(forward) <= 0.3f) {
      v.puffAccum = 0.0f;
      return;
    }
    // Steam wheels throw up to 18 drops a second, reached at speed 4; at speed 2 it is 9.
    v.puffAccum += 18.0f * std::min(1.0f, std::fabs(forward) / 4.0f) * dt;
    const Vector3 point = b.Point(0.0f, -1.05f * b.hl, b.level);
    const Vector3 base{-1.2f * b.s, 1.6f, -1.2f * b.c};
    // The count is drained even when the list is full, so no backlog bursts out once there is room
    // again.
    for (; v.puffAccum >= 1.0f; v.puffAccum -= 1.0f)
      if (Room(system)) AddSplash(system, b, point, base);
    return;
  }
  // This amounts to either control being nonzero: with no throttle, any steering exceeds it.
  const bool input = std::fabs(v.throttle) > 0.0f || std::fabs(v.steer) > std::fabs(v.throttle);
  // The blades splash only near the top of the cosine, about 57 degrees either side of it, or just
  // under a third of each turn. Clearing the count between strokes makes each one start afresh.
  if (!input || std::cos(v.drivePhase) <= 0.55f) {
    v.puffAccum = 0.0f;
    return;
  }
  v.puffAccum += 26.0f * dt;
  const bool oars = def.driveKind == DriveKind::Oars;
  const float w = oars ? 1.1f : 0.8f;
  for (; v.puffAccum >= 1.0f; v.puffAccum -= 1.0f) {
    if (!Room(system)) continue;
    float side;
    if (oars)
      side = system.RandomUnit() < 0.5f ? -1.0f : 1.0f;
    else
      side = std::sin(v.drivePhase) > 0.0f ? -1.0f : 1.0f;
    // Oars dip 1.1 beyond the hull's side and paddles 0.8. Oars pick a random side for each drop,
    // while a paddle's side follows the sine of its phase.
    const Vector3 point = b.Point((w + b.hw) * side, -0.2f, b.level);
    AddSplash(system, b, point, Vector3{0.4f * b.c * side, 1.4f, -0.4f * b.s * side});
  }
}

bool WaterAt(const World& world, float x, float y, float z) {
  return IsVehicleWater(world.GetBlock(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(y)),
                                       static_cast<int32_t>(std::floor(z))));
}

}  // namespace

void EmitBoatEffects(VehicleSystem& system, Vehicle& v, const VehicleDef& def, bool fancyWater, float dt, float time) {
  BoatFrame b;
  b.s = std::sin(v.yaw);
  b.c = std::cos(v.yaw);
  // The velocity projected on the heading: negative when the boat moves backwards, and without its
  // sideways drift.
  const float forward = b.s * v.velocity.x + b.c * v.velocity.z;
  b.g = forward < 0.0f ? -1.0f : 1.0f;
  b.F = std::min(std::fabs(forward), 12.0f);
  // The wave under the boat is taken out here because UpdateVehicleParticles adds it back at each
  // particle's own place.
  b.level = v.position.y + def.waterline - (fancyWater ? WaveHeight(v.position.x, v.position.z, time) : 0.0f);
  b.hw = def.halfWidth;
  b.hl = def.halfLength;
  b.x = v.position.x;
  b.z = v.position.z;
  const float k = std::clamp(def.halfWidth / 0.7f, 0.7f, 1.6f);

  if (std::fabs(forward) > 1.2f) {
    // Whole particles are emitted and the fraction is carried to the next frame, which keeps the
    // rate independent of the frame time. At speed 3.2 with k 1 the rate is 52 a second, so a step
    // of 0.05 adds 2.6: two come out and 0.6 stays.
    v.sprayAccum += (std::fabs(forward) - 1.2f) * dt * 26.0f * k;
    for (; v.sprayAccum >= 1.0f; v.sprayAccum -= 1.0f)
      if (Room(system)) AddWakeOrSpray(system, b, forward);
  } else {
    v.sprayAccum = 0.0f;
  }
  EmitSplashes(system, v, def, b, forward, dt);
}

void UpdateVehicleParticles(VehicleSystem& system, const World& world, bool fancyWater, float dt, float time) {
  std::vector<VehicleParticle>& list = system.particles;
  for (std::size_t i = 0; i < list.size();) {
    VehicleParticle& p = list[i];
    p.life -= dt;
    if (p.life <= 0.0f) {
      // The last particle fills the gap and i stays put, so the moved one still gets its update
      // this frame. The list's order is not kept.
      p = list.back();
      list.pop_back();
      continue;
    }
    if (!p.floating) {
      p.velocity.y -= 9.8f * dt;
      p.position.x += p.velocity.x * dt;
      p.position.y += p.velocity.y * dt;
      p.position.z += p.velocity.z * dt;
      const float surface = p.waterLevel + (fancyWater ? WaveHeight(p.position.x, p.position.z, time) : 0.0f);
      // Only a falling particle can land; one thrown upwards under a wave crest gets to rise
      // first.
      if (surface > p.position.y && p.velocity.y < 0.0f) {
        p.floating = 1;
        if (p.kind == static_cast<uint8_t>(VehicleParticleKind::Water)) {
          p.velocity.y = 0.0f;
          p.velocity.x *= 0.3f;
          p.velocity.z *= 0.3f;
          // Life and lifetime restart together, so the landed drop is drawn as a new particle that
          // grows and shrinks again.
          p.life = p.lifetime = 0.5f + 0.5f * system.RandomUnit();
          p.size *= 1.3f;
        } else {
          // Debris stops dead at the calm level and no branch moves it again. Fine debris is gone
          // within 0.05 s, the rest lives out its time.
          p.velocity = Vector3{};
          p.position.y = p.waterLevel;
          if (p.kind == static_cast<uint8_t>(VehicleParticleKind::FineDebris)) p.life = std::min(p.life, 0.05f);
        }
      }
    } else if (p.kind == static_cast<uint8_t>(VehicleParticleKind::Water)) {
      p.position.x += p.velocity.x * dt;
      p.position.z += p.velocity.z * dt;
      // An exponential slows the drift equally at any frame rate: about 30% of the speed is left
      // after one second.
      const float drag = std::exp(-1.2f * dt);
      p.velocity.x *= drag;
      p.velocity.z *= drag;
      // The probe sits 0.3 below the calm level to land inside the water cell. Foam that has
      // drifted off the water stops and ends within 0.4 s.
      if (!WaterAt(world, p.position.x, p.waterLevel - 0.3f, p.position.z)) {
        p.velocity = Vector3{};
        p.life = std::min(p.life, 0.4f);
      }
    }
    ++i;
  }
}

}  // namespace game
