/*
 * Keeps the thermal particles around the player going, one fixed step per Update. Each step drops
 * and ages cached cells, rescans a few stale ones, lets every cached cell spawn from its emitters,
 * then moves all particles. Particles copy the lift and height they need, so they outlive the cell
 * that spawned them. The random state is shared by all cells, so the order of draws shapes the
 * result.
 */
#include "player/thermals.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr int32_t kOffsetReach = 6;
// One more than the scan reach, so a player stepping back and forth over a cell border doesn't
// throw away cells and scan them again.
constexpr int32_t kKeepReach = 7;

void BuildOffsets(std::vector<std::pair<int32_t, int32_t>>& offsets) {
  offsets.clear();
  for (int32_t dz = -kOffsetReach; dz <= kOffsetReach; ++dz)
    for (int32_t dx = -kOffsetReach; dx <= kOffsetReach; ++dx) offsets.emplace_back(dx, dz);
  // Squared distance gives the same order as distance; Update walks this list from the front, so
  // the nearest stale cells are scanned first.
  std::sort(offsets.begin(), offsets.end(), [](const auto& a, const auto& b) {
    return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
  });
}

const ThermalSource* SourceOf(const ThermalRules& rules, uint8_t block) {
  for (const ThermalSource& s : rules.sources)
    if (s.block == block) return &s;
  return nullptr;
}

// Only the topmost solid block of each column in the band counts, so a
// source under any other block gives nothing.
void ScanCell(ThermalParticleSystem& t, const ThermalBlockReader& blockAt, int32_t cellX, int32_t cellZ,
              int32_t playerY, int32_t depth, const ThermalRules& rules) {
  t.scratch.clear();
  const int32_t bx0 = cellX * kThermalCellBlocks, bz0 = cellZ * kThermalCellBlocks;
  for (int32_t z = bz0; z < bz0 + kThermalCellBlocks; ++z) {
    for (int32_t x = bx0; x < bx0 + kThermalCellBlocks; ++x) {
      // The band reaches far below the player because a column rises from its source: with a
      // tallest height of 48, depth is 56.
      for (int32_t y = playerY + 16; y >= playerY - depth; --y) {
        const uint8_t b = blockAt(x, y, z);
        if (b == 0) continue;
        if (const ThermalSource* s = SourceOf(rules, b)) t.scratch.push_back({x, z, y + 1, b, s->lift, s->height});
        break;
      }
    }
  }
  // Creates the cell on its first scan; on a rescan the spawn debt is kept, so the particle rate
  // doesn't stutter.
  ThermalCell& cell = t.cells[ThermalCellKey(cellX, cellZ)];
  cell.emitters = t.scratch;
  cell.age = 0.0f;
}

void Spawn(ThermalParticleSystem& t, ThermalCell& cell, const ThermalRules& rules) {
  const uint32_t n = static_cast<uint32_t>(cell.emitters.size());
  t.emitterCount += n;
  if (n == 0) return;
  // One emitter owes 9/60 = 0.15 particles a step; from 13 emitters on the rate stays at 21/60 =
  // 0.35.
  cell.spawn += static_cast<float>(std::min<uint32_t>(n - 1, 12) + 9) / 60.0f;
  while (cell.spawn >= 1.0f) {
    cell.spawn -= 1.0f;
    const float r0 = t.Random();
    // The debt is already paid at this point, so a full list drops the particle instead of saving
    // up a burst for later.
    if (t.particles.size() >= kMaxThermalParticles) continue;
    // The product can round up to n when r0 is just below 1, hence the cap at the last index.
    const uint32_t pick = std::min(static_cast<uint32_t>(std::floor(r0 * static_cast<float>(n))), n - 1);
    const ThermalEmitter& e = cell.emitters[pick];
    if (!(e.height > 0.0f)) continue;
    float r[11];
    for (int i = 1; i <= 10; ++i) r[i] = t.Random();
    ThermalParticle p;
    p.x = static_cast<float>(e.x) + r[1];
    p.z = static_cast<float>(e.z) + r[2];
    p.y = static_cast<float>(e.top);
    p.rise = 0.4f * r[3];
    p.phase = kTwoPi * r[4];
    p.spin = 0.7f + 0.9f * r[5];
    // Multiplying two draws favours narrow swirls; with radius 4 the result runs from 0.1 to 1.3.
    p.wobble = r[6] * r[7] * std::min(0.3f * rules.radius, 1.4f) + 0.1f;
    p.height = e.height;
    p.lift = e.lift;
    if (r[8] < 0.3f) {
      p.maxRise = (0.15f + 0.2f * r[9]) * e.height;
      p.size = 0.08f + 0.05f * r[10];
      // The remainder turns a product rounded up to 3 back into 0, keeping the look within 1 to 3.
      p.look = static_cast<uint8_t>(1 + static_cast<int>(std::floor(3.0f * t.Random())) % 3);
      p.mote = 1;
    } else {
      p.maxRise = (0.7f + 0.3f * r[9]) * e.height;
      p.size = 0.13f + 0.11f * r[10];
    }
    t.particles.push_back(p);
  }
}

void MoveParticles(ThermalParticleSystem& t) {
  for (size_t i = 0; i < t.particles.size();) {
    ThermalParticle& p = t.particles[i];
    const float f = p.height > 1.0f ? p.rise / p.height : p.rise;
    // The climb slows from full speed at the base to 0.3 of it at the column's top; with lift 12
    // that is 6.4 down to 2.62 blocks a second.
    const float k = f < 1.0f ? 1.0f - 0.7f * f : 0.3f;
    p.rise += (p.lift * 0.45f * k + 1.0f) * kSimStep;
    p.phase += p.spin * kSimStep;
    p.wobble += 0.04f * kSimStep;
    if (p.rise >= p.maxRise) {
      // The last particle fills the gap and i stays put, so the moved one still gets its step.
      p = t.particles.back();
      t.particles.pop_back();
      continue;
    }
    ++i;
  }
}

}  // namespace

uint64_t ThermalCellKey(int32_t cx, int32_t cz) {
  // Going through uint32_t stops a negative cz from spreading its sign bits over the half that
  // holds cx.
  return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
}

// A xorshift generator: rng must never be zero, or it would stay zero. The top 24 bits fit a float
// exactly, so the result is at least 0 and below 1.
float ThermalParticleSystem::Random() {
  rng ^= rng << 13;
  rng ^= rng >> 17;
  rng ^= rng << 5;
  return static_cast<float>(rng >> 8) * (1.0f / 16777216.0f);
}

Vector3 ThermalParticlePosition(const ThermalParticle& p) {
  return Vector3{p.x + std::cos(p.phase) * p.wobble, p.y + p.rise, p.z + std::sin(p.phase) * p.wobble};
}

void ThermalParticleSystem::Update(const ThermalBlockReader& blockAt, const Vector3& player,
                                   const ThermalRules& rules) {
  if (rules.sources.empty() || !blockAt) {
    cells.clear();
    particles.clear();
    emitterCount = 0;
    return;
  }
  if (offsets.empty()) BuildOffsets(offsets);
  // The 9 must match kThermalCellBlocks. Floor, unlike a plain cast, puts x = -1 in cell -1 and
  // not in cell 0.
  const int32_t cx = static_cast<int32_t>(std::floor(player.x / 9.0f));
  const int32_t cz = static_cast<int32_t>(std::floor(player.z / 9.0f));
  for (auto it = cells.begin(); it != cells.end();) {
    const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(it->first >> 32));
    const int32_t z = static_cast<int32_t>(static_cast<uint32_t>(it->first));
    if (std::abs(x - cx) <= kKeepReach && std::abs(z - cz) <= kKeepReach) {
      it->second.age += kSimStep;
      ++it;
    } else {
      it = cells.erase(it);
    }
  }
  float tallest = 0.0f;
  for (const ThermalSource& s : rules.sources) tallest = std::max(tallest, s.height);
  const int32_t depth = static_cast<int32_t>(tallest) + 8;
  const int32_t playerY = static_cast<int32_t>(std::floor(player.y));
  int scans = 0;
  for (const auto& [dx, dz] : offsets) {
    const auto it = cells.find(ThermalCellKey(cx + dx, cz + dz));
    // The 169 cells in reach take 85 steps at two a step, about 1.4 s, so a full pass ends before
    // its first cells turn stale at 2 s.
    if (it != cells.end() && it->second.age < 2.0f) continue;
    ScanCell(*this, blockAt, cx + dx, cz + dz, playerY, depth, rules);
    if (++scans == 2) break;
  }
  // Spawn adds each cell's emitters to this count, so it must start from zero every step.
  emitterCount = 0;
  for (auto& [key, cell] : cells) Spawn(*this, cell, rules);
  MoveParticles(*this);
}

}  // namespace game
