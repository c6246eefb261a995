#pragma once

// The decorative animals around the player: small birds, seagulls, soaring
// birds, hovering and fluttering insects, crawlers, hoppers, creepers in the
// rain, chirping night swarms and bats. They live in groups of a few
// members spawned out of sight in rings around the player, chosen from the
// ground, the biome and the hour, moved by one of ten motion models, heard
// through one call per group, faded when their time of day ends and
// forgotten when the player has moved on. No collision, no damage, never
// saved.

#include <array>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "render/device.h"

namespace game {

struct World;

enum class FaunaMotion : uint8_t { Hover, Flutter, Dart, Perch, Soar, Crawl, Hop, Creep, Drift, Swoop };

inline constexpr uint32_t kAmbientKinds = 48;

struct FaunaGroup {
  uint8_t kind = 0;
  FaunaMotion motion = FaunaMotion::Hover;
  Vector3 centre;
  float radius = 0;
  float groundY = 0;
  float minHeight = 0, maxHeight = 0;
  uint32_t firstMember = 0, memberCount = 0;
  uint8_t activeAtNight = 0, activeByDay = 0;
  float callTimer = 0;
};

inline constexpr int32_t kNoCacheColumn = 0x7fffffff;

struct FaunaMember {
  Vector3 position, velocity, target;
  float yaw = 0, pitch = 0, phase = 0, sway = 0, scale = 0, speed = 0, timer = 0;
  uint8_t state = 0;
  float groundCache = 0;
  int32_t cacheX = kNoCacheColumn, cacheZ = kNoCacheColumn;
  float flapTimer = 0;
  uint8_t flapping = 0;
  int8_t circleSign = 1;
};

struct AmbientLife {
  std::vector<FaunaGroup> groups;
  std::vector<FaunaMember> members;
  std::array<std::vector<SwarmInstance>, kAmbientKinds> instances;
  float spawnTimer = 0;
  uint8_t farLife = 0;
  float density = 1;
  float clock = 0;
  uint32_t rng = 77713;

  float Random();   // u in [0, 1]
  uint32_t Draw();  // the 16 bits a choice is taken from
  bool Coin();
};

uint32_t NextRandomBelow(AmbientLife& life, uint32_t n);

// One fixed step of 1/60 s.
void UpdateAmbientFauna(AmbientLife& life, World& world, const Vector3& player, bool wet, bool crimsonMoon, float hour);
// Drops the groups the player has left behind (and those faded out).
void PruneFarEntries(AmbientLife& life, const Vector3& player);
// How many groups the spawn pass aims for.
uint32_t FaunaGroupTarget(const AmbientLife& life);
// The density of a `critters` setting: 1, 0.3 or 0.
float CrittersDensity(int32_t critters);

// The per-kind draw lists of the members near the camera.
void CollectFaunaInstances(AmbientLife& life, const Vector3& camera);

// The member's work of one step for its group's motion model.
void MoveFaunaMember(AmbientLife& life, const World& world, const FaunaGroup& group, FaunaMember& m);
Vector3 RotateTowardDirection(const Vector3& target, Vector3 current, float maxAngle);

}  // namespace game
