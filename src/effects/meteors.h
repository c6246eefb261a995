#pragma once

// Telegraphed meteor strikes: a glowing ring on the ground shrinks onto the
// target while a burning rock falls along a slanted path, trailing fire and
// smoke; when its fall time runs out the strike is reported as an impact and
// bursts into sparks. What the impact does to the world is the session's.
//
// One xorshift32 state feeds every draw, in a fixed order, so the same
// strikes look the same on every machine of a LAN game.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "render/sprite_meshes.h"
#include "world/mesh_device.h"

namespace game {

class IRenderDevice;

inline constexpr size_t kMaxMeteors = 24;
inline constexpr size_t kMaxMeteorSparks = 1500;
inline constexpr uint32_t kMeteorRandomSeed = 0x2545f491u;
// How far out along its direction a meteor starts its fall.
inline constexpr float kMeteorFallDistance = 140.0f;

// One xorshift32 step of `state`, mapped to [0, 1] as (x & 0xFFFFFF) /
// 16777215: the draw of meteors, flares and the session's showers.
inline float NextUnitDraw(uint32_t& state) {
  uint32_t x = state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state = x;
  return static_cast<float>(x & 0xFFFFFFu) / 16777215.0f;
}

struct Meteor {
  Vector3 target;       // the impact point
  float radius = 1.0f;  // 1..12
  float timeLeft = 0.0f;
  float fallTime = 0.5f;  // 0.5..10: the whole fall
  Vector3 direction;      // unit, from the target toward where the meteor comes from
};

struct MeteorSpark {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;
  float size = 0.0f;
  uint8_t smoke = 0;  // 0 fire, 1 smoke
};

struct MeteorImpact {
  Vector3 target;
  float radius = 0.0f;
};

struct MeteorSystem {
  std::vector<Meteor> meteors;  // at most kMaxMeteors, oldest first
  std::vector<MeteorSpark> sparks;
  std::vector<MeteorImpact> impacts;  // of the latest Update; the session clears it
  float activity = 0.0f;              // smoothed 0..1: 1 while any meteor is in the air
  float clock = 0.0f;                 // seconds of meteor time, turns the rings
  uint32_t rng = kMeteorRandomSeed;
  MeshHandle headGlowMesh;
  MeshHandle rockMesh;
  MeshHandle smokeMesh;
  std::vector<SpriteInstance> glowInstances, rockInstances, smokeInstances;

  // Starts a strike: radius clamped to 1..12, fall time to 0.5..10. A
  // target, radius or fall time that is not finite is refused (false); a
  // 25th meteor pushes out the oldest, which never strikes.
  bool Spawn(const Vector3& target, float radius, float fallTime);
  // Once a frame with the frame's simulation time (at most 0.05 s counts).
  void Update(float dt);
  void Draw(IRenderDevice* device, const Vector3& camera);
  void BuildMeshes(IRenderDevice* device);
  void ReleaseMeshes(IMeshDevice* device);

  // One draw in [0, 1]: (x & 0xFFFFFF) / 16777215 of the next xorshift32 state.
  float Random();
};

// Where the falling rock is: `fallDistance` blocks out along the direction
// at the start, on the target at the end.
Vector3 MeteorHead(const Meteor& meteor);
// The warning ring's radius and marker count at progress p (0 launch, 1 impact).
float MeteorRingRadius(const Meteor& meteor, float progress);
int32_t MeteorRingMarkers(float ringRadius);

}  // namespace game
