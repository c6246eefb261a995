#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace game {

// FNV-1a, 32 and 64 bits, with the standard offset bases and primes. The
// 32-bit form checks region files, map.bin and the world blob sent to LAN
// guests; the 64-bit form fingerprints the mods folder. Both can be fed in
// pieces: pass the previous result back as the running hash.
inline constexpr uint32_t kFnv1a32Offset = 0x811C9DC5u;
inline constexpr uint32_t kFnv1a32Prime = 0x01000193u;
inline constexpr uint64_t kFnv1a64Offset = 0xCBF29CE484222325ull;
inline constexpr uint64_t kFnv1a64Prime = 0x100000001B3ull;

constexpr uint32_t Fnv1a32(const void* data, std::size_t size, uint32_t h = kFnv1a32Offset) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kFnv1a32Prime;
  }
  return h;
}

constexpr uint64_t Fnv1a64(const void* data, std::size_t size, uint64_t h = kFnv1a64Offset) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= kFnv1a64Prime;
  }
  return h;
}

constexpr uint32_t Fnv1a32(std::string_view s, uint32_t h = kFnv1a32Offset) {
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnv1a32Prime;
  }
  return h;
}

constexpr uint64_t Fnv1a64(std::string_view s, uint64_t h = kFnv1a64Offset) {
  for (char c : s) {
    h ^= static_cast<unsigned char>(c);
    h *= kFnv1a64Prime;
  }
  return h;
}

// A 64-bit value enters a hash as its eight bytes, lowest first, whatever
// the machine's byte order.
constexpr uint64_t Fnv1a64U64(uint64_t value, uint64_t h = kFnv1a64Offset) {
  for (int i = 0; i < 8; ++i) {
    h ^= (value >> (8 * i)) & 0xFFu;
    h *= kFnv1a64Prime;
  }
  return h;
}

// Folding a 64-bit hash to 32 bits: XOR of its halves.
constexpr uint32_t FoldHash32(uint64_t h) { return static_cast<uint32_t>(h ^ (h >> 32)); }

// A signed coordinate's bits as the hashes take them.
inline constexpr uint32_t AsUnsigned(int32_t v) { return static_cast<uint32_t>(v); }

// The 32-bit finaliser of position hashes: the terrain generator's stages
// and the mesher's plant offsets hash world positions with it.
inline uint32_t Mix(uint32_t v) {
  v ^= v >> 13;
  v *= 0x5BD1E995u;
  v ^= v >> 15;
  return v;
}

// One step of the 32-bit xorshift (13, 17, 5) on a state the caller owns;
// returns the new state. A state of 0 stays 0: seed it with an odd value.
inline uint32_t XorShift32(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return state;
}

// Multipliers with which coordinates enter position hashes.
constexpr uint32_t kHashX = 0x8DA6B343u;
constexpr uint32_t kHashY = 0xD8163841u;
constexpr uint32_t kHashZ = 0xCB1AB31Fu;

}  // namespace game
