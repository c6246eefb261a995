/*
 * Produces the seeded lattice noise behind the terrain. BuildPermutation must fill the table
 * first; the other functions only read it, so their results depend on nothing but the table and
 * the arguments. The 2-D and 3-D functions find the simplex around a point and add up one fading
 * contribution per corner, and the octave, two-octave and mask functions are layered on the 2-D
 * one. Changing a constant or the shuffle changes the terrain a seed gives.
 */
#include "worldgen/noise.h"

namespace game {

namespace {

constexpr float kGrad2[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};

constexpr float kGrad3[12][3] = {{1, 1, 0},  {-1, 1, 0},  {1, -1, 0}, {-1, -1, 0}, {1, 0, 1},  {-1, 0, 1},
                                 {1, 0, -1}, {-1, 0, -1}, {0, 1, 1},  {0, -1, 1},  {0, 1, -1}, {0, -1, -1}};

// Floor through truncation, so the lattice index is the same on every
// machine whatever the rounding mode of a library floor would be.
inline int32_t LatticeFloor(float v) {
  int32_t i = static_cast<int32_t>(v);
  // Truncation goes toward zero, so negative fractions need one step down: -1.25 becomes -1, then
  // -2. The value must fit an int32_t.
  if (static_cast<float>(i) > v) --i;
  return i;
}

// One corner's share: its gradient dotted with the offset, faded by the fourth power of t. The
// share reaches zero smoothly at a squared distance of 0.5, so no seam shows where a corner drops
// out.
inline float Corner2(uint8_t hash, float x, float y) {
  float t = 0.5f - x * x - y * y;
  if (t <= 0.0f) return 0.0f;
  const float* g = kGrad2[hash & 7];
  t *= t;
  return t * t * (g[0] * x + g[1] * y);
}

inline float Corner3(uint8_t hash, float x, float y, float z) {
  float t = 0.6f - x * x - y * y - z * z;
  if (t <= 0.0f) return 0.0f;
  // Twelve does not divide 256, so gradients 0 to 3 each get 22 of the hash values and the others
  // 21.
  const float* g = kGrad3[hash % 12];
  t *= t;
  return t * t * (g[0] * x + g[1] * y + g[2] * z);
}

}  // namespace

void BuildPermutation(uint8_t perm[512], uint32_t seed) {
  for (int i = 0; i < 256; ++i) perm[i] = static_cast<uint8_t>(i);
  uint32_t s = seed;
  // A downward Fisher-Yates shuffle driven by a linear congruential generator that relies on
  // 32-bit wraparound. Stopping at 1 also keeps the unsigned index from wrapping below zero.
  for (uint32_t i = 255; i >= 1; --i) {
    s = s * 1664525u + 1013904223u;
    const uint32_t j = s % (i + 1);
    const uint8_t tmp = perm[i];
    perm[i] = perm[j];
    perm[j] = tmp;
  }
  // The copy has to come after the shuffle, or the upper half would not match the lower.
  for (int i = 0; i < 256; ++i) perm[i + 256] = perm[i];
}

float SimplexNoise2D(const uint8_t* perm, float x, float y) {
  // Skewing turns the triangular grid into unit squares, where flooring finds the cell; t undoes
  // the skew to give offsets from the cell's corner.
  const float s = (x + y) * 0.36602542f;
  const int32_t i = LatticeFloor(x + s);
  const int32_t j = LatticeFloor(y + s);
  const float t = (static_cast<float>(i) + static_cast<float>(j)) * 0.21132487f;
  const float x0 = x - (static_cast<float>(i) - t);
  const float y0 = y - (static_cast<float>(j) - t);
  // The diagonal splits the square into two triangles, and the larger offset tells which holds the
  // point: (0.5, 0.25) has its middle corner at (1, 0).
  int i1 = 0, j1 = 1;
  if (x0 > y0) {
    i1 = 1;
    j1 = 0;
  }
  const float x1 = x0 - static_cast<float>(i1) + 0.21132487f;
  const float y1 = y0 - static_cast<float>(j1) + 0.21132487f;
  const float x2 = x0 - 1.0f + 0.42264974f;
  const float y2 = y0 - 1.0f + 0.42264974f;
  // Masking wraps negative cells too, -1 becoming 255. The largest index below is 255 + 1 + 255 =
  // 511, the last table entry.
  const int ii = i & 255;
  const int jj = j & 255;
  const uint8_t h0 = perm[ii + perm[jj]];
  const uint8_t h1 = perm[ii + i1 + perm[jj + j1]];
  const uint8_t h2 = perm[ii + 1 + perm[jj + 1]];
  const float c0 = Corner2(h0, x0, y0);
  const float c1 = Corner2(h1, x1, y1);
  const float c2 = Corner2(h2, x2, y2);
  // The factor brings the small corner sums to roughly [-1, 1].
  return 70.0f * (c0 + c1 + c2);
}

float SimplexOctaves2D(const uint8_t* perm, float x, float y, int octaves) {
  float sum = 0.0f;
  float weight = 1.0f;
  float norm = 0.0f;
  float freq = 1.0f;
  for (int k = 0; k < octaves; ++k) {
    sum += weight * SimplexNoise2D(perm, freq * x, freq * y);
    norm += weight;
    weight *= 0.5f;
    freq *= 2.0f;
  }
  // Dividing by the weight sum keeps the range independent of the octave count; three octaves
  // divide by 1.75. At least one octave is required, since none would leave 0 / 0.
  return sum / norm;
}

float SimplexFbm2D(const uint8_t* perm, float x, float y) {
  return (SimplexNoise2D(perm, x, y) + 0.5f * SimplexNoise2D(perm, 2.0f * x, 2.0f * y)) / 1.5f;
}

float SimplexMask2D(const uint8_t* perm, const float& x, const float& z, float offsetX, float offsetZ,
                    float threshold) {
  // One noise unit spans 1250 blocks, so patches are broad. The offsets let masks read different
  // regions of the same table.
  const float a = 0.0008f * x + offsetX;
  const float b = 0.0008f * z + offsetZ;
  const float n = SimplexFbm2D(perm, a, b);
  return SmoothStep(threshold, threshold + 0.2f, n);
}

float SimplexNoise3D(const uint8_t* perm, float x, float y, float z) {
  const float s = (x + y + z) * 0.33333334f;
  const int32_t i = LatticeFloor(x + s);
  const int32_t j = LatticeFloor(y + s);
  const int32_t k = LatticeFloor(z + s);
  const float t = static_cast<float>(i + j + k) * 0.16666667f;
  const float x0 = x - (static_cast<float>(i) - t);
  const float y0 = y - (static_cast<float>(j) - t);
  const float z0 = z - (static_cast<float>(k) - t);
  // The middle corners are reached by stepping along the largest offset first, then the second
  // largest. Offsets (0.5, 0.3, 0.1) give (1, 0, 0) and then (1, 1, 0).
  int i1, j1, k1, i2, j2, k2;
  if (x0 >= y0) {
    if (y0 >= z0) {
      i1 = 1;
      j1 = 0;
      k1 = 0;
      i2 = 1;
      j2 = 1;
      k2 = 0;
    } else if (x0 >= z0) {
      i1 = 1;
      j1 = 0;
      k1 = 0;
      i2 = 1;
      j2 = 0;
      k2 = 1;
    } else {
      i1 = 0;
      j1 = 0;
      k1 = 1;
      i2 = 1;
      j2 = 0;
      k2 = 1;
    }
  } else {
    if (z0 > y0) {
      i1 = 0;
      j1 = 0;
      k1 = 1;
      i2 = 0;
      j2 = 1;
      k2 = 1;
    } else if (z0 > x0) {
      i1 = 0;
      j1 = 1;
      k1 = 0;
      i2 = 0;
      j2 = 1;
      k2 = 1;
    } else {
      i1 = 0;
      j1 = 1;
      k1 = 0;
      i2 = 1;
      j2 = 1;
      k2 = 0;
    }
  }
  // Each step along an axis adds one sixth back to all coordinates through the unskew: 1/6, 2/6,
  // then 3/6 for the far corner.
  const float x1 = x0 - static_cast<float>(i1) + 0.16666667f;
  const float y1 = y0 - static_cast<float>(j1) + 0.16666667f;
  const float z1 = z0 - static_cast<float>(k1) + 0.16666667f;
  const float x2 = x0 - static_cast<float>(i2) + 0.33333334f;
  const float y2 = y0 - static_cast<float>(j2) + 0.33333334f;
  const float z2 = z0 - static_cast<float>(k2) + 0.33333334f;
  const float x3 = x0 - 1.0f + 0.5f;
  const float y3 = y0 - 1.0f + 0.5f;
  const float z3 = z0 - 1.0f + 0.5f;
  const int ii = i & 255;
  const int jj = j & 255;
  const int kk = k & 255;
  // Each nested sum stays at or below 511, so the doubled table needs no masking between lookups.
  const uint8_t h0 = perm[ii + perm[jj + perm[kk]]];
  const uint8_t h1 = perm[ii + i1 + perm[jj + j1 + perm[kk + k1]]];
  const uint8_t h2 = perm[ii + i2 + perm[jj + j2 + perm[kk + k2]]];
  const uint8_t h3 = perm[ii + 1 + perm[jj + 1 + perm[kk + 1]]];
  const float c0 = Corner3(h0, x0, y0, z0);
  const float c1 = Corner3(h1, x1, y1, z1);
  const float c2 = Corner3(h2, x2, y2, z2);
  const float c3 = Corner3(h3, x3, y3, z3);
  return 32.0f * (c0 + c1 + c2 + c3);
}

}  // namespace game
