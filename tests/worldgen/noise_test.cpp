/*
 * Pins down the noise functions and their ramps. Each noise test builds a 512-entry permutation
 * table from a seed and passes it to the functions, which take their randomness from it. Recorded
 * numbers catch any change in the values a seed gives, while the other tests check properties such
 * as exact zeros, octave weights, continuity and range.
 */
#include "worldgen/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace game {
namespace {

TEST(Noise, PermutationBeginsAsRecorded) {
  struct Case {
    uint32_t seed;
    uint8_t first[12];
  };
  const Case cases[] = {
      {0, {2, 8, 16, 168, 0, 59, 140, 241, 28, 150, 32, 12}},
      {12345, {180, 99, 216, 33, 77, 57, 13, 200, 162, 91, 234, 198}},
  };
  for (const Case& c : cases) {
    uint8_t perm[512];
    BuildPermutation(perm, c.seed);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(perm[i], c.first[i]) << "seed " << c.seed << " i " << i;
  }
}

TEST(Noise, PermutationIsAShuffleRepeatedOnce) {
  uint8_t perm[512];
  BuildPermutation(perm, 987654321u);
  bool seen[256] = {};
  for (int i = 0; i < 256; ++i) {
    // 256 bytes without a repeat must cover every value from 0 to 255.
    EXPECT_FALSE(seen[perm[i]]);
    seen[perm[i]] = true;
    // The repeated half lets an index up to 511 be read without wrapping it first.
    EXPECT_EQ(perm[i], perm[i + 256]);
  }
  uint8_t again[512];
  BuildPermutation(again, 987654321u);
  EXPECT_EQ(0, std::memcmp(perm, again, sizeof perm));
}

TEST(Noise, ReferenceValues) {
  struct Case {
    uint32_t seed;
    float n2, fbm, n3;
  };
  const Case cases[] = {{12345, 0.681906f, 0.203694f, -0.446149f}, {0, -0.427484f, -0.382344f, -0.416124f}};
  for (const Case& c : cases) {
    uint8_t perm[512];
    BuildPermutation(perm, c.seed);
    // The recorded values have six decimals, so 5e-7 is half a unit of the last one.
    EXPECT_NEAR(SimplexNoise2D(perm, 0.5f, 0.25f), c.n2, 5e-7);
    EXPECT_NEAR(SimplexFbm2D(perm, 0.5f, 0.25f), c.fbm, 5e-7);
    EXPECT_NEAR(SimplexNoise3D(perm, 0.5f, 0.25f, 0.7f), c.n3, 5e-7);
  }
  uint8_t perm[512];
  BuildPermutation(perm, 12345);
  EXPECT_NEAR(SimplexNoise2D(perm, 100.0f, 200.0f), 0.793174f, 5e-7);
}

TEST(Noise, OriginIsZeroForEveryTable) {
  for (uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    uint8_t perm[512];
    BuildPermutation(perm, seed);
    // The origin is a lattice corner: its own offset is zero and the other corners are out of
    // reach, so the gradients picked by the table cannot matter.
    EXPECT_EQ(SimplexNoise2D(perm, 0.0f, 0.0f), 0.0f);
  }
}

TEST(Noise, OctavesNormaliseByTheirWeights) {
  uint8_t perm[512];
  BuildPermutation(perm, 77);
  const float x = 3.7f, y = -12.25f;
  const float n0 = SimplexNoise2D(perm, x, y);
  const float n1 = SimplexNoise2D(perm, 2 * x, 2 * y);
  const float n2 = SimplexNoise2D(perm, 4 * x, 4 * y);
  EXPECT_EQ(SimplexOctaves2D(perm, x, y, 1), n0);
  EXPECT_EQ(SimplexOctaves2D(perm, x, y, 2), SimplexFbm2D(perm, x, y));
  // The weights 1, 0.5 and 0.25 add up to 1.75.
  EXPECT_FLOAT_EQ(SimplexOctaves2D(perm, x, y, 3), (n0 + 0.5f * n1 + 0.25f * n2) / 1.75f);
}

TEST(Noise, NegativeCoordinatesFloorDownward) {
  // A brute-force oracle: the noise is continuous, so crossing a lattice line
  // at negative coordinates must not jump.
  uint8_t perm[512];
  BuildPermutation(perm, 5);
  for (float x = -3.0f; x < 3.0f; x += 0.01f) {
    const float a = SimplexNoise2D(perm, x, -0.37f);
    const float b = SimplexNoise2D(perm, x + 0.001f, -0.37f);
    // Over a step of 0.001 this allows a slope of 20, so only a real jump fails.
    EXPECT_NEAR(a, b, 0.02f) << x;
  }
}

TEST(Noise, SmoothStepRampsBothWays) {
  EXPECT_EQ(Smooth01(-0.5f), 0.0f);
  EXPECT_EQ(Smooth01(1.5f), 1.0f);
  EXPECT_EQ(Smooth01(0.5f), 0.5f);
  EXPECT_EQ(SmoothStep(0.0f, 2.0f, 1.0f), 0.5f);
  // Falling ramp: 1 at or below e1, 0 at or above e0.
  EXPECT_EQ(SmoothStep(0.3f, 0.1f, 0.1f), 1.0f);
  // (0.0 - 0.3) / (0.1 - 0.3) is 1.5, which clamps to 1.
  EXPECT_EQ(SmoothStep(0.3f, 0.1f, 0.0f), 1.0f);
  EXPECT_EQ(SmoothStep(0.3f, 0.1f, 0.3f), 0.0f);
  EXPECT_EQ(SmoothStep(0.3f, 0.1f, 0.5f), 0.0f);
}

TEST(Noise, MaskIsExactlyZeroAndOneOutsideItsRamp) {
  uint8_t perm[512];
  BuildPermutation(perm, 12345);
  int zeros = 0, ones = 0;
  for (int i = 0; i < 400; ++i) {
    const float x = static_cast<float>(i * 997 - 200000);
    const float z = static_cast<float>(i * 613 - 90000);
    // The same noise and offsets as the mask, so n tells where on the ramp from 0 to 0.2 the mask
    // must be. Between those ends only its range is checked.
    const float n = SimplexFbm2D(perm, 0.0008f * x + 10.0f, 0.0008f * z - 20.0f);
    const float m = SimplexMask2D(perm, x, z, 10.0f, -20.0f, 0.0f);
    if (n <= 0.0f) {
      EXPECT_EQ(m, 0.0f);
      ++zeros;
    }
    if (n >= 0.2f) {
      EXPECT_EQ(m, 1.0f);
      ++ones;
    }
    EXPECT_GE(m, 0.0f);
    EXPECT_LE(m, 1.0f);
  }
  // Both flat ends must have been visited.
  EXPECT_GT(zeros, 0);
  EXPECT_GT(ones, 0);
}

TEST(Noise, StaysInRange) {
  uint8_t perm[512];
  BuildPermutation(perm, 4242);
  for (int i = 0; i < 5000; ++i) {
    const float x = static_cast<float>(i) * 0.173f - 400.0f;
    const float y = static_cast<float>(i % 97) * 0.311f - 15.0f;
    const float n2 = SimplexNoise2D(perm, x, y);
    const float n3 = SimplexNoise3D(perm, x, y, x * 0.5f - y);
    EXPECT_LE(std::fabs(n2), 1.0f);
    EXPECT_LE(std::fabs(n3), 1.05f);
  }
}

}  // namespace
}  // namespace game
