#pragma once

#include <cstdint>

#include "core/hash.h"
#include "worldgen/gen_hash.h"

namespace game {

// The hash of a structure cell (a settlement cell, a city region, a dungeon
// cell) and a salt: every per-cell decision of the planners draws from it
// with a salt of its own, so a cell decides the same on every thread.
inline uint32_t CellHash(int32_t cx, int32_t cz, uint32_t salt) { return CellHash(cx, 0, cz, salt); }

// Its three-dimensional sister, for the choices the dungeon stamper makes
// block by block (wall stones, corals, accents, ore heaps).
inline uint32_t BlockHash(int32_t x, int32_t y, int32_t z, uint32_t salt) { return CellHash(x, y, z, salt); }

// The random generator of a dungeon plan's layout: a xorshift32 state, its
// steps, and fractions u = (s AND 0xFFFFFF) / 16777215 in single precision.
struct PlanRandom {
  uint32_t s = 1;
  uint32_t Step() { return XorShift32(s); }
  float Unit() { return static_cast<float>(Step() & 0xFFFFFFu) / 16777215.0f; }
  // The unsigned remainder by n of a fresh step.
  uint32_t Mod(uint32_t n) { return Step() % n; }
};

}  // namespace game
