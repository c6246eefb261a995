#include "worldgen/bones.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "world/blocks.h"
#include "worldgen/gen_hash.h"
#include "gen_test_column.h"

namespace game {
namespace {

using testing::TestColumn;
using namespace block;

using Cell = std::tuple<int, int, int>;

GroundProbe Flat(const int32_t& height) {
  return GroundProbe{[](const void* c, int32_t, int32_t) { return *static_cast<const int32_t*>(c); }, &height};
}

std::set<Cell> Bones(const TestColumn& c) {
  std::set<Cell> out;
  for (int z = 0; z < 32; ++z)
    for (int y = 0; y < 192; ++y)
      for (int x = 0; x < 32; ++x)
        if (c.At(x, y, z) == kBone) out.insert({x, y, z});
  return out;
}

uint32_t SkeletonSeed(uint32_t k, bool alongX, uint32_t lift) {
  for (uint32_t s = 1;; ++s) {
    if (s % 3 != 0 && (s >> 4) % 5 == k && ((s & 4u) != 0) == alongX && (s >> 9) % 3 == lift) return s;
  }
}

TEST(BoneRemains, SeedZeroIsATuskAlongEast) {
  // L = 16, direction 0: the tusk grows along +x from two blocks under the
  // ground, its first six points solid 3 x 3 x 3 cubes, then single blocks.
  const int32_t H0 = 70;
  TestColumn c;
  GroundMemo memo{Flat(H0)};
  PlaceBoneRemains(c.ptrs, 0, 0, 4, 12, 0, memo);
  std::set<Cell> expected;
  for (int i = 0; i <= 16; ++i) {
    const double t = i / 16.0;
    const int px = 4 + static_cast<int>(std::lround(t * t * 16 * 0.55));
    const int py = H0 - 2 + static_cast<int>(std::lround(std::sin(1.35 * t) * 16 * 0.85));
    const int w = i <= 5 ? 1 : 0;
    for (int a = -w; a <= w; ++a)
      for (int b = -w; b <= w; ++b)
        for (int e = -w; e <= w; ++e) expected.insert({px + a, py + b, 12 + e});
  }
  EXPECT_EQ(Bones(c), expected);
  EXPECT_EQ(c.At(4, H0 - 2, 12), kBone);
  EXPECT_EQ(c.At(3, H0 - 3, 11), kBone);
}

TEST(BoneRemains, SkeletonOfTheSmallestKind) {
  // k = 0: n = 7, D = 22: spine j = -7..7 arching from Y0 down to
  // Y0 - 2 at both ends, ribs at j = -4, -2, 0, 2, 4 only, the skull around
  // spine cell 9 from Ye - 2 to Ye + 1 with two eye holes facing away.
  for (const bool alongX : {false, true}) {
    const uint32_t seed = SkeletonSeed(0, alongX, 1);
    const int32_t H0 = 70, Y0 = H0 + 7;
    TestColumn c;
    GroundMemo memo{Flat(H0)};
    const int X = 12, Z = 10;
    PlaceBoneRemains(c.ptrs, 0, 0, X, Z, seed, memo);
    auto at = [&](int along, int y, int side) {
      return alongX ? c.At(X + along, y, Z + side) : c.At(X + side, y, Z + along);
    };
    for (int j = -7; j <= 7; ++j) {
      const int yj = Y0 - (j * j) / 22;
      EXPECT_EQ(at(j, yj, 0), kBone) << j;
      EXPECT_EQ(at(j, yj + 1, 0), j % 2 == 0 ? kBone : kAir) << j;
      const bool ribbed = j == -4 || j == -2 || j == 0 || j == 2 || j == 4;
      for (int side : {-2, 2}) {
        bool any = false;
        for (int y = 0; y < 192; ++y) any |= at(j, y, side) == kBone;
        EXPECT_EQ(any, ribbed) << "j " << j << " side " << side;
      }
    }
    const int Ye = Y0 - 49 / 22;
    for (int y = Ye - 2; y <= Ye + 1; ++y)
      for (int along = 8; along <= 10; ++along)
        for (int side = -1; side <= 1; ++side) {
          const bool eye = y == Ye && along == 10 && side != 0;
          EXPECT_EQ(at(along, y, side), eye ? kAir : kBone) << y << " " << along << " " << side;
        }
    EXPECT_EQ(at(9, Ye + 2, 0), kAir);
    EXPECT_EQ(at(11, Ye, 0), kAir);
  }
}

TEST(BoneRemains, RibsStopEarlierWhereTheGroundRises) {
  const uint32_t seed = SkeletonSeed(2, true, 0);
  // Spine along x at z = 16; the ground north of it (z > 16) is 4 higher.
  const GroundProbe ground{[](const void*, int32_t, int32_t z) { return z > 16 ? 74 : 70; }, nullptr};
  TestColumn c;
  GroundMemo memo{ground};
  PlaceBoneRemains(c.ptrs, 0, 0, 14, 16, seed, memo);
  int north = 0, south = 0;
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 192; ++y) {
      for (int z = 17; z < 32; ++z) north += c.At(x, y, z) == kBone;
      for (int z = 0; z < 16; ++z) south += c.At(x, y, z) == kBone;
    }
  EXPECT_GT(south, north);
  EXPECT_GT(north, 0);
  // Nowhere does a rib dig more than one block into its ground (the skull,
  // past x = 22, rests where the spine ends).
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 22; ++x)
      for (int y = 0; y < (z > 16 ? 73 : 69); ++y) EXPECT_NE(c.At(x, y, z), kBone) << x << "," << y << "," << z;
}

TEST(BoneRemains, MemoAsksEachRunOfOneColumnOnce) {
  struct Counter {
    int calls = 0;
  } counter;
  const GroundProbe ground{[](const void* c, int32_t, int32_t) {
                             ++const_cast<Counter*>(static_cast<const Counter*>(c))->calls;
                             return 70;
                           },
                           &counter};
  GroundMemo memo{ground};
  EXPECT_EQ(memo(5, 5), 70);
  EXPECT_EQ(memo(5, 5), 70);
  EXPECT_EQ(counter.calls, 1);
  EXPECT_EQ(memo(5, 6), 70);
  EXPECT_EQ(memo(5, 5), 70);
  EXPECT_EQ(counter.calls, 3);
  // A fresh memo samples even the most negative position.
  GroundMemo fresh{ground};
  fresh(INT32_MIN + 1, INT32_MIN + 1);
  EXPECT_EQ(counter.calls, 4);
}

TEST(BoneRemains, NeighbouringColumnsDrawTheSameBones) {
  // Remains near a column corner, drawn by the four columns around it and by
  // one straddling them, on ground that steps up every few blocks.
  const GroundProbe ground{[](const void*, int32_t x, int32_t z) { return 66 + ((x / 4 + z / 6) & 3); }, nullptr};
  for (uint32_t i = 0; i < 12; ++i) {
    const uint32_t seed = Mix(i * 977u + 3u);
    const int X = 30 + static_cast<int>(i % 5), Z = 29 + static_cast<int>(i % 4);
    auto place = [&](VoxelGrid32** sections, int32_t ox, int32_t oz) {
      GroundMemo memo{ground};
      PlaceBoneRemains(sections, ox, oz, X, Z, seed, memo);
    };
    EXPECT_GT(testing::ExpectBordersAgree(0, 0, place), 0) << "seed " << seed;
  }
}

}  // namespace
}  // namespace game
