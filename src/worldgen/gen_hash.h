#pragma once

#include <cstdint>

#include "core/hash.h"

namespace game {

// The per-world salt of caverns, tunnels and ravines.
inline uint32_t WorldSalt(uint32_t seed) { return ((seed * 0x9E3779B1u) ^ 0x6CA7Eu) * 0x9E3779B9u; }

}  // namespace game
