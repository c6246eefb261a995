#pragma once

#include <cstdint>

#include "world/terrain_names.h"

namespace game {

// What the biome choice reads of the climate layer of one block column.
struct ClimateState {
  float fx = 0, fz = 0;  // block coordinates
  float wx = 0, wz = 0;  // warped coordinates
  float c = 0;           // continent
  float T = 0, H = 0;    // temperature, humidity
  float L1 = 0;
  float mountain = 0, forest = 0, wet = 0, savanna = 0, desert = 0, jungle = 0;
  float w[6] = {};  // zone weights
  float E = 0;      // edge weight
};

// Strength of every special biome (index = biome id; 0..10 stay 0). A zone
// whose weight is 0 evaluates none of its noises.
void SpecialBiomeStrengths(const uint8_t* perm, const ClimateState& climate, float strengths[kBiomeCount]);

// Base biome from the final height, the masks and the snow line.
uint8_t ChooseBaseBiome(int height, float water, const ClimateState& climate, int snowLine);

// The special biome that replaces a base biome: the first candidate whose
// strength exceeds 0.5, or the base biome itself (strength 0).
uint8_t ChooseSpecialBiome(uint8_t baseBiome, const float strengths[kBiomeCount], float forest, float* strength);

}  // namespace game
