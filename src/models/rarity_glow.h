#pragma once

// Heroes who carry gear of a high rarity give off light: a pulsing halo
// around the held weapon and a fainter one around the body, and sparks that
// rise from the weapon between grip and tip or swirl up around the body.
// Both follow the figure exactly as it was drawn this frame (its avatar
// snapshot). The effects begin at rarity 3 and grow over three tiers; every
// rarity above 5 looks like 5.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "world/mesh_device.h"

namespace game {

struct ModelRegistry;
struct AvatarSnapshot;
class IRenderDevice;

inline constexpr size_t kMaxRaritySparks = 800;
inline constexpr uint32_t kRaritySparkSeed = 0x2545F491u;
inline constexpr uint8_t kFirstGlowingRarity = 3;

// 0xRRGGBB of tiers 0..2: violet, gold, red.
inline constexpr uint32_t kRarityTierColours[3] = {0xA855F7u, 0xEAB308u, 0xEF4444u};

// The tier of a rarity of 3 or more: 0, 1 or 2.
inline uint8_t RarityTier(uint8_t rarity) {
  const int t = static_cast<int>(rarity) - 3;
  return static_cast<uint8_t>(t < 0 ? 0 : (t > 2 ? 2 : t));
}

// One halo to draw this frame, in screen space after the scene.
struct RarityGlow {
  Vector3 position;
  uint32_t colour = 0;     // 0xRRGGBB
  float size = 0.0f;       // world units; the drawing divides it by the distance
  float intensity = 0.0f;  // 0..1
};

struct RaritySpark {
  Vector3 position;
  Vector3 velocity;
  float life = 0.0f;
  float maxLife = 0.0f;
  float size = 0.0f;  // edge at full size
  uint8_t tier = 0;   // picks the spark mesh
};

// Fractions of a spark carried from frame to frame, one pair per hero.
struct SparkAccumulators {
  float weapon = 0.0f;
  float gear = 0.0f;
};

// The sparks of every hero together, their generator, and the carried
// fractions of the local hero and the eight LAN slots.
struct RaritySparkState {
  std::vector<RaritySpark> sparks;  // at most kMaxRaritySparks
  uint32_t random = kRaritySparkSeed;
  SparkAccumulators local;
  std::array<SparkAccumulators, 8> slots{};
  std::array<std::vector<float>, 3> instances;  // per tier, the draw's scratch

  // u = (x >> 8) · 2^-24 of the next xorshift32 state, in [0, 1).
  float Next();
};

struct RarityGlowContext {
  const ModelRegistry& registry;
  float clock;  // the session's seconds
  std::vector<RarityGlow>& glows;
};

struct RaritySparkContext {
  const ModelRegistry& registry;
  RaritySparkState& state;
  float dt;  // the frame's simulation time; 0 while paused
};

// Appends the weapon's halo (when it has one) and then the gear's.
void AddWeaponRarityGlow(const RarityGlowContext& context, const AvatarSnapshot& snapshot, float phase);
// Appends this frame's sparks of the weapon and of the gear.
void EmitWeaponRaritySparks(const RaritySparkContext& context, const AvatarSnapshot& snapshot,
                            SparkAccumulators& accumulators);

// A frame of the sparks: they age (an expired one gives its place to the
// last), then drift by their velocity.
void StepRaritySparks(RaritySparkState& state, float dt);
// Every spark as a glowing box shrinking over its second half of life, one
// instanced draw per tier with the registry's single-block meshes.
void DrawRaritySparks(RaritySparkState& state, IRenderDevice* device, const std::array<MeshHandle, 3>& meshes);

}  // namespace game
