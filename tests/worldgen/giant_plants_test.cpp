#include "worldgen/giant_plants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "world/blocks.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/plant_test_column.h"

namespace game {
namespace {

constexpr int kY = 70;  // ground level of the bare test columns

TEST(GiantPlants, EveryColumnDrawsTheSamePlant) {
  const uint32_t kRolls[] = {0u, 0x9E3779B9u, 0x12345678u, 0xFFFFFFFFu};
  const int32_t kBases[][2] = {{0, 0}, {-1, 31}, {1007, -1010}};
  for (uint32_t roll : kRolls) {
    for (const auto& b : kBases) {
      ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t ox,
                                    int32_t oz) { PlaceBamboo(s, x, y, z, roll, ox, oz); },
                                b[0], b[1], "bamboo");
      ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t,
                                    int32_t) { PlaceGiantMushroom(s, x, y, z, roll); },
                                b[0], b[1], "mushroom");
      ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t,
                                    int32_t) { PlaceGiantFern(s, x, y, z, roll); },
                                b[0], b[1], "fern");
      ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t,
                                    int32_t) { PlaceSpire(s, x, y, z, roll, block::kSpireCrystalCyan, 8, 7); },
                                b[0], b[1], "spire");
      ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t,
                                    int32_t) { PlacePillar(s, x, y, z, roll, block::kVoidStone, block::kVoidGlow, 4); },
                                b[0], b[1], "pillar");
    }
  }
}

// The stalks of a clump, worked out from the cell hash as the clump's rules
// give them.
struct Stalk {
  int sx, sz, L;
};
Stalk StalkOf(int x, int z, int i, int ox, int oz) {
  const uint32_t h = CellHash(ox + x, i, oz + z, 0x973FBD1Bu);
  return {x + static_cast<int>(h % 3) - 1, z + static_cast<int>((h >> 2) % 3) - 1, static_cast<int>((h >> 4) % 9) + 9};
}

TEST(GiantPlants, BambooStalksStandWhereTheirHashesSay) {
  for (uint32_t roll : {0u, 1u, 2u, 77u}) {
    PlantTestColumn c;
    c.Ground(kY, block::kDirt);
    PlaceBamboo(c.ptrs, 10, kY, 12, roll, 320, -64);
    const int n = static_cast<int>(roll % 3) + 3;
    for (int i = 0; i < n; ++i) {
      const Stalk s = StalkOf(10, 12, i, 320, -64);
      EXPECT_EQ(c.At(s.sx, kY + 1, s.sz), block::kBamboo) << roll << " " << i;
    }
    // Nothing grows below the ground or replaces it.
    EXPECT_EQ(c.CountOf(block::kDirt), 32 * 32 * (kY + 1));
    EXPECT_GT(c.CountOf(block::kBambooLeaves), 0);
  }
}

TEST(GiantPlants, BambooClumpOnTheBorderDrawsItsInsideHalf) {
  // A clump whose centre is one block west of the column: stalks with
  // sx = x + 1 = 0 land inside, as do side leaves east of stalks at x = -1.
  for (uint32_t roll = 0; roll < 40; ++roll) {
    PlantTestColumn c;
    PlaceBamboo(c.ptrs, -1, kY, 16, roll, 64, 0);
    const int n = static_cast<int>(roll % 3) + 3;
    for (int i = 0; i < n; ++i) {
      const Stalk s = StalkOf(-1, 16, i, 64, 0);
      if (s.sx == 0) {
        EXPECT_NE(c.At(0, kY + 1, s.sz), 0) << roll;
      }
      if (s.sx == -1) {
        // The east side leaf at the stalk's top level always grows (or a
        // stalk of the clump stands there).
        EXPECT_NE(c.At(0, kY + s.L, s.sz), 0) << roll;
      }
    }
    for (int y = 0; y < 192; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 2; x < 32; ++x) ASSERT_EQ(c.At(x, y, z), 0);
  }
}

TEST(GiantPlants, BambooGrowsThroughWaterButItsLeavesDoNot) {
  PlantTestColumn c;
  c.Ground(kY, block::kDirt);
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x)
      for (int y = kY + 1; y <= kY + 40; ++y) c.Put(x, y, z, block::kWater);
  PlaceBamboo(c.ptrs, 16, kY, 16, 5, 0, 0);
  EXPECT_EQ(c.CountOf(block::kBambooLeaves), 0);
  // Stalks may share a cell; the tallest decides where the water resumes.
  std::map<std::pair<int, int>, int> tallest;
  const int n = 5 % 3 + 3;
  for (int i = 0; i < n; ++i) {
    const Stalk s = StalkOf(16, 16, i, 0, 0);
    int& L = tallest[{s.sx, s.sz}];
    L = std::max(L, s.L);
  }
  for (const auto& [pos, L] : tallest) {
    for (int v = kY + 1; v <= kY + L; ++v) EXPECT_EQ(c.At(pos.first, v, pos.second), block::kBamboo);
    EXPECT_EQ(c.At(pos.first, kY + L + 1, pos.second), block::kWater);
  }
  EXPECT_TRUE(c.CountsExact());
}

TEST(GiantPlants, BigMushroomHasAFourBlockStemAndACentredCap) {
  // roll 0: big (0 mod 3), purple (bit 8 clear), stem 5 + 0 + 7 = 12, cap
  // radius 5.5 around (x + 0.5, z + 0.5).
  PlantTestColumn c;
  const int x = 12, z = 14;
  PlaceGiantMushroom(c.ptrs, x, kY, z, 0);
  for (int v = kY + 1; v <= kY + 12; ++v)
    for (int d = 0; d < 4; ++d) EXPECT_EQ(c.At(x + (d & 1), v, z + (d >> 1)), block::kMushroomStem);
  EXPECT_EQ(c.At(x, kY + 13, z), block::kMushroomCapPurple);
  EXPECT_EQ(c.CountOf(block::kMushroomCapBlue), 0);
  // The cap reaches 5.5 from the centre between the stem blocks.
  EXPECT_EQ(c.At(x + 5, kY + 13, z), block::kMushroomCapPurple);  // d 4.53
  EXPECT_EQ(c.At(x - 4, kY + 13, z), block::kMushroomCapPurple);
  EXPECT_EQ(c.At(x + 6, kY + 13, z), 0);  // d 5.52
  EXPECT_EQ(c.At(x - 5, kY + 13, z), 0);
  // Rim below (d > 4.3) and dome above (d < 3.025).
  EXPECT_EQ(c.At(x + 5, kY + 12, z), block::kMushroomCapPurple);  // d 4.53
  EXPECT_EQ(c.At(x + 4, kY + 12, z), 0);                          // d 3.54
  EXPECT_EQ(c.At(x + 3, kY + 14, z), block::kMushroomCapPurple);  // d 2.55
  EXPECT_EQ(c.At(x + 4, kY + 14, z), 0);                          // d 3.54
  EXPECT_EQ(c.At(x, kY + 15, z), 0);

  // Bit 12 widens the cap to 6.5: roll 4098 is big with a stem of 14.
  PlantTestColumn w;
  PlaceGiantMushroom(w.ptrs, x, kY, z, 4098);
  EXPECT_EQ(w.At(x, kY + 14, z), block::kMushroomStem);
  EXPECT_EQ(w.At(x, kY + 15, z), block::kMushroomCapPurple);
  EXPECT_EQ(w.At(x + 6, kY + 15, z + 3), block::kMushroomCapPurple);  // d 6.04
  EXPECT_EQ(w.At(x + 6, kY + 15, z + 4), 0);                          // d 6.52
  EXPECT_EQ(w.At(x + 7, kY + 15, z), 0);
}

TEST(GiantPlants, SmallMushroomCap) {
  // roll 257: 257 mod 3 = 2 (one stem), bit 8 set (blue), stem 7 + (257 >> 3) mod 5 = 9.
  PlantTestColumn c;
  const int x = 16, z = 16;
  PlaceGiantMushroom(c.ptrs, x, kY, z, 257);
  const int S = 7 + 2;
  for (int v = kY + 1; v <= kY + S; ++v) EXPECT_EQ(c.At(x, v, z), block::kMushroomStem);
  EXPECT_EQ(c.At(x + 1, kY + 1, z), 0);
  EXPECT_EQ(c.At(x, kY + S + 1, z), block::kMushroomCapBlue);
  EXPECT_EQ(c.At(x + 3, kY + S + 1, z + 1), block::kMushroomCapBlue);  // d 3.16 <= 3.6
  EXPECT_EQ(c.At(x + 3, kY + S, z + 1), block::kMushroomCapBlue);      // rim: d > 2.4
  EXPECT_EQ(c.At(x + 3, kY + S + 1, z + 2), 0);                        // d 3.61 > 3.6
  EXPECT_EQ(c.At(x + 1, kY + S + 2, z + 1), block::kMushroomCapBlue);  // dome: d 1.41 < 1.98
  EXPECT_EQ(c.At(x + 2, kY + S + 2, z), 0);                            // d 2 >= 1.98
}

TEST(GiantPlants, FernFronds) {
  struct Case {
    uint32_t roll;
    int top;      // stem top above the ground
    int sideLen;  // cells of a straight frond
    int diagLen;  // cells of a diagonal frond
  };
  const Case kCases[] = {{0, 1, 3, 2}, {8, 3, 4, 3}, {1, 2, 3, 2}, {13, 2, 4, 3}};
  for (const Case& k : kCases) {
    PlantTestColumn c;
    const int x = 16, z = 16, top = kY + k.top;
    PlaceGiantFern(c.ptrs, x, kY, z, k.roll);
    for (int v = kY + 1; v <= top; ++v) EXPECT_EQ(c.At(x, v, z), block::kPrimordialWood);
    EXPECT_EQ(c.At(x, top + 1, z), block::kGiantFern);
    // Levels of cells 1..4 out along a frond of length n.
    auto level = [&](int n, int i) {
      if (i == 1) return top + 2;
      if (i == n) return top;
      return top + 1;
    };
    for (int i = 1; i <= 5; ++i) {
      for (int lvl = top - 1; lvl <= top + 3; ++lvl) {
        const bool side = i <= k.sideLen && lvl == level(k.sideLen, i);
        const bool diag = i <= k.diagLen && lvl == level(k.diagLen, i);
        EXPECT_EQ(c.At(x - i, lvl, z), side ? block::kGiantFern : 0) << k.roll << " " << i;
        EXPECT_EQ(c.At(x + i, lvl, z - i), diag ? block::kGiantFern : 0) << k.roll << " " << i;
      }
    }
  }
}

// Level by level, every cell within r (plus 0.3 squared) of the leaning
// axis, worked out in double precision.
TEST(GiantPlants, SpireLevelsFollowTheirRadiusAndLean) {
  const uint32_t kRolls[] = {8704u, 1027u, 0u, 0xFFFFFFFFu, 0x4321u, 0x9E3779B9u};
  for (uint32_t roll : kRolls) {
    PlantTestColumn c;
    c.Ground(kY - 1, block::kDirt);
    const int x = 16, z = 16, minH = 8, rangeH = 7;
    PlaceSpire(c.ptrs, x, kY, z, roll, block::kSpireCrystalViolet, minH, rangeH);
    const int H = static_cast<int>(roll % rangeH) + minH;
    const int a = static_cast<int>((roll >> 8) % 5) - 2, b = static_cast<int>((roll >> 12) % 5) - 2;
    int cells = 0;
    for (int t = 0; t <= H + 1; ++t) {
      const double r = (1.0 - t / double(H + 1)) * (H * 0.1 + 0.8);
      const int lx = static_cast<int>(std::lround(a * 0.12 * t));
      const int lz = static_cast<int>(std::lround(b * 0.12 * t));
      int level = 0;
      for (int dz = -6; dz <= 6; ++dz)
        for (int dx = -6; dx <= 6; ++dx) {
          const bool in = t <= H && dx * dx + dz * dz <= r * r + 0.3;
          level += in;
          EXPECT_EQ(c.At(x + lx + dx, kY + t, z + lz + dz), in ? block::kSpireCrystalViolet : 0)
              << roll << " level " << t;
        }
      cells += level;
      // The top level is the single centre cell.
      if (t == H) {
        EXPECT_EQ(level, 1) << roll;
      }
    }
    EXPECT_EQ(c.CountOf(block::kSpireCrystalViolet), cells) << roll;
  }
}

TEST(GiantPlants, SpireTakesWaterButNotGroundAtItsFoot) {
  PlantTestColumn c;
  c.Ground(kY, block::kDirt);
  c.Put(16, kY, 16, block::kWater);
  PlaceSpire(c.ptrs, 16, kY, 16, 8704, block::kStygianIce, 4, 9);
  EXPECT_EQ(c.At(16, kY, 16), block::kStygianIce);
  EXPECT_EQ(c.At(17, kY, 16), block::kDirt);
  EXPECT_EQ(c.At(17, kY + 1, 16), block::kStygianIce);
}

TEST(GiantPlants, PillarThicknessHeightAndCap) {
  struct Case {
    uint32_t roll;
    bool thick;
    int height;
  };
  // thick when bits 6 and 7 are clear; height roll mod 6 + minH.
  const Case kCases[] = {{0, true, 4}, {0x40, false, 8}, {0x85, false, 5}, {0x105, true, 7}};
  for (const Case& k : kCases) {
    PlantTestColumn c;
    const int x = 10, z = 20;
    PlacePillar(c.ptrs, x, kY, z, k.roll, block::kVoidStone, block::kVoidGlow, 4);
    for (int v = kY + 1; v <= kY + k.height; ++v) {
      EXPECT_EQ(c.At(x, v, z), block::kVoidStone);
      EXPECT_EQ(c.At(x + 1, v, z + 1), k.thick ? block::kVoidStone : 0);
    }
    EXPECT_EQ(c.At(x, kY + k.height + 1, z), block::kVoidGlow);
    EXPECT_EQ(c.At(x + 1, kY + k.height + 1, z), 0);
    EXPECT_EQ(c.CountOf(block::kVoidGlow), 1);
  }
  // A stone top stays and takes no cap; without a cap block nothing sits on top.
  PlantTestColumn s;
  s.Put(10, kY + 5, 20, block::kStone);
  PlacePillar(s.ptrs, 10, kY, 20, 0, block::kVoidStone, block::kVoidGlow, 4);
  EXPECT_EQ(s.At(10, kY + 5, 20), block::kStone);
  EXPECT_EQ(s.CountOf(block::kVoidGlow), 0);
  PlantTestColumn b;
  PlacePillar(b.ptrs, 10, kY, 20, 0, block::kBasalt, 0, 3);
  EXPECT_EQ(b.CountOf(block::kBasalt), 4 * 3);
  EXPECT_EQ(b.At(10, kY + 4, 20), 0);
}

TEST(GiantPlants, NothingPastTheTopOfTheWorld) {
  for (uint32_t roll : {0u, 3u, 0x1234u}) {
    PlantTestColumn c;
    PlaceSpire(c.ptrs, 16, 185, 16, roll, block::kStygianIce, 4, 9);
    PlacePillar(c.ptrs, 5, 186, 5, roll, block::kBasalt, block::kVoidGlow, 4);
    PlaceGiantMushroom(c.ptrs, 20, 180, 8, roll);
    PlaceBamboo(c.ptrs, 8, 181, 24, roll, 0, 0);
    PlaceGiantFern(c.ptrs, 26, 189, 26, roll);
    EXPECT_TRUE(c.CountsExact());
    // Sections below the top one are untouched.
    for (int s = 0; s < 5; ++s) EXPECT_EQ(c.grids[s]->nonAirCount, 0u);
  }
}

}  // namespace
}  // namespace game
