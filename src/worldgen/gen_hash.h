#pragma once

#include <cstdint>

#include "core/hash.h"

namespace game {

// Hash of a world cell and a salt; the seed takes no part, so the same tree
// shows the same bark spots and a structure the same stones in every world.
// The structures' cell hash is the same with y = 0.
inline uint32_t CellHash(int32_t wx, int32_t y, int32_t wz, uint32_t salt) {
  return Mix((static_cast<uint32_t>(wx) * kHashX) ^ (static_cast<uint32_t>(y) * kHashY) ^
             (static_cast<uint32_t>(wz) * kHashZ) ^ salt);
}

// The per-world salt of caverns, tunnels and ravines.
inline uint32_t WorldSalt(uint32_t seed) { return ((seed * 0x9E3779B1u) ^ 0x6CA7Eu) * 0x9E3779B9u; }

}  // namespace game
