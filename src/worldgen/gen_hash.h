#pragma once

#include <cstdint>

namespace game {

// The 32-bit finaliser every generation stage hashes with.
inline std::uint32_t Mix(std::uint32_t v) {
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  v ^= v >> 15;
  return v;
}

// Multipliers with which coordinates enter position hashes.
constexpr std::uint32_t kHashX = 0x8DA6B343u;
constexpr std::uint32_t kHashY = 0xD8163841u;
constexpr std::uint32_t kHashZ = 0xCB1AB31Fu;

// The per-world salt of caverns, tunnels and ravines.
inline std::uint32_t WorldSalt(std::uint32_t seed) {
  return ((seed * 0x9E3779B1u) ^ 0x6CA7Eu) * 0x9E3779B9u;
}

}  // namespace game
