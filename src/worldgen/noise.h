#pragma once

#include <cstdint>

namespace game {

// The 512-byte permutation table that every terrain noise reads: entries
// 0..255 are a seeded shuffle of 0..255 and 256..511 repeat them, so sums of
// two lattice indices never need masking.
void BuildPermutation(uint8_t perm[512], uint32_t seed);

// One octave of 2-D simplex noise, roughly in [-1, 1].
float SimplexNoise2D(const uint8_t* perm, float x, float y);

// Normalised octave sum: octave k samples at 2^k (x, y) with weight 0.5^k.
float SimplexOctaves2D(const uint8_t* perm, float x, float y, int octaves);

// The common two-octave noise of the generator.
float SimplexFbm2D(const uint8_t* perm, float x, float y);

// Patch mask in [0, 1] for the special biomes: 0 at or below the threshold,
// 1 from threshold + 0.2 up.
float SimplexMask2D(const uint8_t* perm, const float& x, const float& z, float offsetX, float offsetZ, float threshold);

// One octave of 3-D simplex noise, roughly in [-1, 1]; the cave carvers use it.
float SimplexNoise3D(const uint8_t* perm, float x, float y, float z);

// 0 below 0, 1 above 1, the cubic ramp in between.
inline float Smooth01(float t) {
  if (t < 0.0f) return 0.0f;
  if (t > 1.0f) return 1.0f;
  return t * t * (3.0f - 2.0f * t);
}

// Ramp from e0 to e1; with e1 < e0 it falls instead of rising.
inline float SmoothStep(float e0, float e1, float v) {
  const float width = e1 - e0;
  return Smooth01((v - e0) / width);
}

}  // namespace game
