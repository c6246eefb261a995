#pragma once

// Rising warm air made visible: wisps that climb most of a thermal's column
// and short-lived motes drift up from the exposed source blocks near the
// player (campfires, magma; player/thermals.json). The ground around the
// player is cut into cells of 9 x 9 columns; each cell caches the spots
// where a source block is the topmost solid block of its column, at most
// two cells are rescanned a step, and particles spawn from the cached spots
// at a rate that grows with their number.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/vector.h"
#include "player/player_rules.h"

namespace game {

struct ThermalEmitter {
  int32_t x = 0, z = 0;
  int32_t top = 0;  // the source block's y + 1: where particles start
  uint8_t block = 0;
  float lift = 0, height = 0;
};

struct ThermalCell {
  std::vector<ThermalEmitter> emitters;
  float age = 0;    // seconds since the last scan
  float spawn = 0;  // particles owed
};

struct ThermalParticle {
  float x = 0, z = 0;
  float y = 0;  // base height
  float rise = 0, maxRise = 0;
  float height = 0, lift = 0;
  float phase = 0, spin = 0, wobble = 0;
  float size = 0;
  uint8_t look = 0;  // 0 a wisp, 1..3 the motes
  uint8_t mote = 0;
};

inline constexpr uint32_t kMaxThermalParticles = 3000;
inline constexpr int32_t kThermalCellBlocks = 9;

using ThermalBlockReader = std::function<uint8_t(int32_t, int32_t, int32_t)>;

struct ThermalParticleSystem {
  std::unordered_map<uint64_t, ThermalCell> cells;
  std::vector<std::pair<int32_t, int32_t>> offsets;  // nearest first, built on first use
  std::vector<ThermalEmitter> scratch;
  std::vector<ThermalParticle> particles;
  uint32_t emitterCount = 0;
  uint32_t rng = 2654435769u;

  // One fixed step of 1/60 s.
  void Update(const ThermalBlockReader& blockAt, const Vector3& player, const ThermalRules& thermals);
  float Random();
};

uint64_t ThermalCellKey(int32_t cx, int32_t cz);

// Where a particle shows this frame (its column, swirl and climb).
Vector3 ThermalParticlePosition(const ThermalParticle& p);

}  // namespace game
