#pragma once

// Schools of small decorative fish in the sea around the player, denser
// over coral: spawned out of sight in water at least four blocks deep, they
// swim as a flock (alignment, cohesion, separation, depth keeping, obstacle
// avoidance), dart away from a swimmer who comes close, and are forgotten
// when the player has moved on. No collision, no damage, never saved. The
// random numbers are the C library's rand(), so a test seeds it with
// srand().

#include <array>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "render/device.h"

namespace game {

struct World;

inline constexpr uint32_t kFishSpecies = 4;

struct FishSchool {
  uint8_t species = 0;
  Vector3 anchor;
  Vector3 velocity;
  Vector3 centroid;
  float turnTimer = 0;
  float scareTimer = 0;
  float leashRadius = 11;
  uint32_t firstFish = 0, fishCount = 0;
};

struct AmbientFishRecord {
  Vector3 position, velocity, impulse;
  float yaw = 0, pitch = 0, phase = 0, sway = 1, scale = 0, speed = 0;
};

struct AmbientFish {
  MeshHandle meshes[kFishSpecies];
  uint8_t meshesBuilt = 0;
  std::vector<FishSchool> schools;
  std::vector<AmbientFishRecord> fish;
  std::array<std::vector<SwarmInstance>, kFishSpecies> instances;
  float spawnTimer = 0;
  uint8_t farLife = 0;
  float density = 1;
};

// One fixed step of 1/60 s.
void UpdateAmbientFish(AmbientFish& fish, World& world, const Vector3& player, bool swimming);
uint32_t FishSchoolTarget(const AmbientFish& fish);

// The four fish models built from blocks, replacing any earlier ones; the
// lists are emptied with or without a device.
void BuildFishMeshes(AmbientFish& fish, IMeshDevice* device);
void ReleaseFishMeshes(AmbientFish& fish, IMeshDevice* device);

// The per-species draw lists of the fish within 48 blocks of the camera.
void CollectFishInstances(AmbientFish& fish, const Vector3& camera);

}  // namespace game
