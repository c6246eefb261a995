#pragma once

// Little-endian integers in the game's binary save files (region files,
// map.bin, agua.bin): written onto a byte vector, and read back through a
// bounded reader that never reads past its end.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game {

inline void PutU8(std::vector<uint8_t>& out, uint8_t v) { out.push_back(v); }
inline void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Reads from `position` up to `end`. A read that would pass the end clears
// `ok` and gives 0; once `ok` is clear every read gives 0 and nothing moves.
struct ByteReader {
  const uint8_t* data = nullptr;
  std::size_t position = 0;
  std::size_t end = 0;
  bool ok = true;

  bool Has(std::size_t n) {
    if (!ok) return false;
    if (end - position < n) {
      ok = false;
      return false;
    }
    return true;
  }
  uint8_t ReadU8() { return Has(1) ? data[position++] : 0; }
  uint16_t ReadU16() {
    if (!Has(2)) return 0;
    const uint16_t v = GetU16(data + position);
    position += 2;
    return v;
  }
  uint32_t ReadU32() {
    if (!Has(4)) return 0;
    const uint32_t v = GetU32(data + position);
    position += 4;
    return v;
  }
  // Skips n bytes and answers where they begin (null when they are not all there).
  const uint8_t* Take(std::size_t n) {
    if (!Has(n)) return nullptr;
    const uint8_t* p = data + position;
    position += n;
    return p;
  }
  std::size_t Left() const { return ok ? end - position : 0; }
};

}  // namespace game
