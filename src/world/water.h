#pragma once
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace game {

struct World;
class IMeshDevice;

// x and z biased by 2^20 in 21 bits each, y in the low byte.
inline uint64_t MakeWaterCellKey(int32_t x, int32_t y, int32_t z) {
  const uint64_t ux = (static_cast<uint32_t>(x) + (1u << 20)) & 0x1FFFFFu;
  const uint64_t uz = (static_cast<uint32_t>(z) + (1u << 20)) & 0x1FFFFFu;
  return ux << 29 | uz << 8 | (static_cast<uint32_t>(y) & 0xFFu);
}
inline int32_t WaterKeyX(uint64_t k) { return static_cast<int32_t>((k >> 29) & 0x1FFFFF) - (1 << 20); }
inline int32_t WaterKeyZ(uint64_t k) { return static_cast<int32_t>((k >> 8) & 0x1FFFFF) - (1 << 20); }
inline int32_t WaterKeyY(uint64_t k) { return static_cast<int32_t>(k & 0xFF); }
// Whether a key keeps x and z as they are (in [-2^20, 2^20)); farther out
// they would wrap round onto another cell.
inline bool WaterKeyHolds(int32_t x, int32_t z) {
  return x >= -(1 << 20) && x < (1 << 20) && z >= -(1 << 20) && z < (1 << 20);
}

// Flowing water: levels of the cells that flow, and the cells waiting to be
// looked at, each at most once.
struct WaterState {
  std::unordered_map<uint64_t, uint8_t> levels;
  std::vector<uint64_t> queue;
  std::unordered_set<uint64_t> queued;
  float accumulator = 0.0f;
  // Set when the water file could not be read nor moved aside: saving
  // then refuses rather than write over it.
  uint8_t damagedFileKept = 0;
};

// A block that a water tick wrote.
struct WaterChange {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;
};

constexpr int kWaterCellsPerTick = 384;
constexpr float kWaterTickSeconds = 0.25f;

void QueueWaterCell(WaterState& state, int32_t x, int32_t y, int32_t z);
void WakeWaterAround(WaterState& state, int32_t x, int32_t y, int32_t z);
void WaterTick(WaterState& state, World& world, IMeshDevice* device, std::vector<WaterChange>& changes, float dt);

}  // namespace game
