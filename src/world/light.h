#pragma once
#include <cstdint>
#include <vector>

#include "world/blocks.h"

namespace game {

// Per block id: light level 0..15 and the colour of that light.
struct BlockEmission {
  uint8_t level = 0;
  uint8_t red = 255;
  uint8_t green = 190;
  uint8_t blue = 120;
};

// Sixteen queues of volume indices, one per light level; kept by the caller
// so their capacity survives between floods.
struct LevelQueues {
  std::vector<uint32_t> level[16];
};

// Fills `emission` with no light and then the built-in emitters.
void DefaultEmission(BlockEmission emission[256]);

// Block-light flood over a dx * dy * dz volume (x fastest, then z, then y).
void FloodFillLight(const uint8_t* blocks, uint32_t dx, uint32_t dy, uint32_t dz, const BlockEmission* emission,
                    uint8_t* light, LevelQueues& queues);

// One step of the sky flood: the cell takes the level on offer when it is
// lower and passes light.
struct SkyFloodState {
  uint8_t* light = nullptr;
  const uint8_t* blocks = nullptr;
  uint8_t level = 0;
  std::vector<uint32_t>* queue = nullptr;
};
inline void AdmitLightCell(SkyFloodState& s, uint32_t index) {
  if (s.light[index] < s.level && IsLightPassing(s.blocks[index])) {
    s.light[index] = s.level;
    s.queue->push_back(index);
  }
}

struct World;
int SampleBlockLight(const World& world, float x, float y, float z);
int SampleSkyLight(const World& world, float x, float y, float z);

}  // namespace game
