/*
 * Checks the finished plant and rock shapes, from cactus to monolith, block by block. A test draws
 * one shape with a chosen roll, works out from the same roll which cells it should hold, and
 * compares the two, mostly as whole sets so that a stray cell fails as surely as a lacking one.
 * The roll alone decides heights, leans and ledges, taken from its remainders and single bits,
 * while the storm spire's glass also depends on the world position. One further test runs the ten
 * shapes through a helper that compares the view from different columns.
 */
#include "worldgen/plant_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "world/blocks.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/plant_test_column.h"

namespace game {
namespace {

// The ground level given to the shapes. Trunks begin one above it, the ice spike and glass shard
// on it, and the storm spire two below it.
constexpr int kPlantShapesY = 70;

using Cell = std::tuple<int, int, int>;  // x, y, z

// Reads one block id at a time, so shapes made of two materials need one call, and one expected
// set, for each.
std::set<Cell> CellsOf(const PlantTestColumn& c, uint8_t id) {
  std::set<Cell> out;
  for (int y = 0; y < 192; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x)
        if (c.At(x, y, z) == id) out.insert({x, y, z});
  return out;
}

using ShapeFn = void (*)(VoxelGrid32* [6], int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t);

struct Shape {
  const char* name;
  ShapeFn draw;
};
// A new shape listed here is picked up by the test across columns, provided it keeps the common
// order of arguments: sections, local position, roll, offsets.
const Shape kShapes[] = {
    {"cactus", DrawCactus},
    {"jungle trunk", DrawJungleTrunk},
    {"primordial trunk", DrawPrimordialTrunk},
    {"palm", DrawPalm},
    {"ice spike", DrawIceSpike},
    {"glass shard", DrawGlassShard},
    {"storm spire", DrawStormSpire},
    {"basalt column", DrawBasaltColumn},
    {"ash cone", DrawAshCone},
    {"monolith", DrawMonolith},
};

TEST(PlantShapes, EveryColumnDrawsTheSameShape) {
  for (const Shape& shape : kShapes) {
    // The roll is held fixed inside the callback, so a difference between columns can only come
    // from the position. Zero and all bits set take the bit choices to both ends.
    for (uint32_t roll : {0u, 0x9E3779B9u, 0xFFFFFFFFu}) {
      for (const auto& b : {std::pair{0, 0}, std::pair{-1, 33}, std::pair{2005, -3998}}) {
        ExpectSameFromEveryColumn([&](VoxelGrid32* s[6], int32_t x, int32_t y, int32_t z, int32_t ox,
                                      int32_t oz) { shape.draw(s, x, y, z, roll, ox, oz); },
                                  b.first, b.second, shape.name);
      }
    }
  }
}

TEST(PlantShapes, CactusTrunkAndArms) {
  struct Case {
    uint32_t roll;
    int x;
    std::set<Cell> cells;  // relative to (x, kPlantShapesY, z)
  };
  // 16: trunk 3, one arm east at +2..+3. 2672: trunk 4, arms west at +2 and
  // south at +3. 5: trunk 4, no arm. From x = -1 only the east arm is here.
  const Case kCases[] = {
      {16, 10, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {1, 2, 0}, {1, 3, 0}}},
      {2672, 10, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}, {-1, 2, 0}, {-1, 3, 0}, {0, 3, 1}, {0, 4, 1}}},
      {5, 10, {{0, 1, 0}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0}}},
      {16, -1, {{1, 2, 0}, {1, 3, 0}}},
  };
  for (const Case& k : kCases) {
    PlantTestColumn c;
    // For x = -1 the trunk stands outside the column, but its east arm lands at local x 0, heights
    // 72 and 73. A draw that gave up because its origin is outside would lose that arm.
    DrawCactus(c.ptrs, k.x, kPlantShapesY, 5, k.roll, 0, 0);
    std::set<Cell> want;
    for (const Cell& r : k.cells)
      want.insert({k.x + std::get<0>(r), kPlantShapesY + std::get<1>(r), 5 + std::get<2>(r)});
    EXPECT_EQ(CellsOf(c, block::kCactus), want) << k.roll << " at " << k.x;
  }
}

TEST(PlantShapes, PalmTrunkKinksHalfwayAndFrondsDroop) {
  struct Case {
    uint32_t roll;
    int n, s;
  };
  // The four rows fit a height of 6 + roll % 4 and a lean to positive x when bit 3 of the roll is
  // set: 13 gives 7 and leans to +x, 3 gives 9 and leans to -x.
  const Case kCases[] = {{8, 6, 1}, {2, 8, -1}, {3, 9, -1}, {13, 7, 1}};
  for (const Case& k : kCases) {
    PlantTestColumn c;
    const int x = 16, z = 16;
    DrawPalm(c.ptrs, x, kPlantShapesY, z, k.roll, 0, 0);
    std::set<Cell> trunk;
    // The integer half decides where the kink falls for odd heights: with n = 9, levels 1 to 4
    // stay on x and levels 5 to 9 move over by s.
    for (int j = 1; j <= k.n; ++j) trunk.insert({j <= k.n / 2 ? x : x + k.s, kPlantShapesY + j, z});
    EXPECT_EQ(CellsOf(c, block::kPalmWood), trunk) << k.roll;
    const int xt = x + k.s, top = kPlantShapesY + k.n + 1;
    std::set<Cell> leaves{{xt, top, z}};
    const int dirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    // The first four directions are the straight ones and get a fourth, lowest leaf; the diagonals
    // stop at three. With the centre that makes 1 + 8 * 3 + 4 = 29 leaves.
    for (int i = 0; i < 8; ++i) {
      const int dx = dirs[i][0], dz = dirs[i][1];
      leaves.insert({xt + dx, top, z + dz});
      leaves.insert({xt + 2 * dx, top, z + 2 * dz});
      leaves.insert({xt + 3 * dx, top - 1, z + 3 * dz});
      if (i < 4) leaves.insert({xt + 4 * dx, top - 2, z + 4 * dz});
    }
    EXPECT_EQ(CellsOf(c, block::kPalmLeaves), leaves) << k.roll;
  }
}

TEST(PlantShapes, PalmLeavesNeverTakeWaterButIceGlassAndBasaltDo) {
  struct Case {
    ShapeFn draw;
    uint8_t block;
    bool takesWater;
  };
  const Case kCases[] = {{DrawPalm, block::kPalmLeaves, false},
                         {DrawIceSpike, block::kBlueIce, true},
                         {DrawGlassShard, block::kGlass, true},
                         {DrawBasaltColumn, block::kBasalt, true}};
  for (const Case& k : kCases) {
    PlantTestColumn c;
    // Water fills the column to 30 above the ground, higher than the tallest palm crown in the
    // test above, so no frond finds air to settle in.
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x)
        for (int y = kPlantShapesY; y <= kPlantShapesY + 30; ++y) c.Put(x, y, z, block::kWater);
    k.draw(c.ptrs, 16, kPlantShapesY, 16, 0x5A5A5A5Au, 0, 0);
    EXPECT_EQ(c.CountOf(k.block) > 0, k.takesWater);
    // Swapping water for another solid id must leave the count of filled cells as it was.
    EXPECT_TRUE(c.CountsExact());
  }
}

TEST(PlantShapes, IceSpikeLevels) {
  for (uint32_t roll : {0u, 10u, 21u, 0xABCDEFu}) {
    PlantTestColumn c;
    DrawIceSpike(c.ptrs, 16, kPlantShapesY, 16, roll, 0, 0);
    const int m = static_cast<int>(roll % 11);
    std::set<Cell> want;
    for (int j = 0; j <= m + 5; ++j) {
      // The radius shrinks evenly with height, and the added 0.3 keeps the narrow end from
      // vanishing. For m = 0 the base has r = 1.6 and a limit of 2.86, a full 3x3 square; the top
      // level has r = 0.27 and a limit of 0.37, which only the centre meets.
      const double r = (1.0 - j / double(m + 6)) * (0.12 * (m + 5) + 1.0);
      // The widest base here, at m = 10, has a radius of 2.8, so a window of five cells each way
      // cuts nothing off.
      for (int dz = -5; dz <= 5; ++dz)
        for (int dx = -5; dx <= 5; ++dx)
          if (dx * dx + dz * dz <= r * r + 0.3) want.insert({16 + dx, kPlantShapesY + j, 16 + dz});
    }
    EXPECT_EQ(CellsOf(c, block::kBlueIce), want) << roll;
    // A single block at the top level.
    int top = 0;
    for (const Cell& cell : want) top += std::get<1>(cell) == kPlantShapesY + m + 5;
    EXPECT_EQ(top, 1);
  }
}

TEST(PlantShapes, GlassShardLeansEveryThirdLevel) {
  // 16, 32 and 64 switch one of the three choice bits each (axis, lean and width) and 48 combines
  // the first two.
  for (uint32_t roll : {0u, 16u, 32u, 48u, 64u, 6u, 0xFFFFFFFFu}) {
    PlantTestColumn c;
    DrawGlassShard(c.ptrs, 16, kPlantShapesY, 16, roll, 0, 0);
    const int a = static_cast<int>(roll % 7);
    const int w = 1 + static_cast<int>((roll >> 6) & 1);
    const int s = (roll >> 5) & 1 ? 1 : -1;
    const bool alongX = (roll >> 4) & 1;
    std::set<Cell> want;
    for (int j = 0; j <= a + 3; ++j) {
      // Integer division rounds towards zero, so a lean to the negative side gives 0 for levels 1
      // and 2 and -1 from level 3, mirroring the positive side. Rounding down would shift it at
      // level 1 already.
      const int shift = (j * s) / 3;
      // The upper two levels narrow to a single cell, whatever the width below.
      const int half = j <= a + 1 ? w : 0;
      for (int o = -half; o <= half; ++o)
        want.insert(alongX ? Cell{16 + o, kPlantShapesY + j, 16 + shift} : Cell{16 + shift, kPlantShapesY + j, 16 + o});
    }
    EXPECT_EQ(CellsOf(c, block::kGlass), want) << roll;
  }
}

TEST(PlantShapes, StormSpireRootsBelowGroundAndStopsAtTheTop) {
  // From 188 even the shortest spire, with m = 9, would pass the top of the column.
  for (int y : {kPlantShapesY, 188}) {
    for (uint32_t roll : {0u, 13u, 0x77777777u}) {
      PlantTestColumn c;
      c.Ground(y, block::kStone);
      const int x = 16, z = 16, ox = -320, oz = 640;
      DrawStormSpire(c.ptrs, x, y, z, roll, ox, oz);
      const int m = static_cast<int>(roll % 14) + 9;
      std::set<Cell> rock, glass;
      for (int j = -2; j <= m; ++j) {
        // Levels below the ground count as level 0, so the roots keep the full base radius instead
        // of growing wider downwards.
        const double t = std::max(j, 0) / double(m + 1);
        const double r = (1.0 - t) * (0.07 * m + 1.6) * (1.0 - 0.3 * t);
        // From y = 188 the levels up to j = 3 remain; j = 4 would be 192.
        if (y + j > 191) continue;
        for (int dz = -5; dz <= 5; ++dz)
          for (int dx = -5; dx <= 5; ++dx) {
            if (dx * dx + dz * dz > r * r + 0.3) continue;
            // The hash takes world coordinates, so the glass cells stay in place whichever column
            // draws them. Without the offsets this expectation would pick other cells.
            const bool spark = CellHash(ox + x + dx, y + j, oz + z + dz, 0xA0234295u) % 100 < 3;
            (spark ? glass : rock).insert({x + dx, y + j, z + dz});
          }
      }
      EXPECT_EQ(CellsOf(c, block::kStormRock), rock) << roll;
      // Glass sparks are the storm's; the ground had none.
      EXPECT_EQ(CellsOf(c, block::kGlass), glass) << roll;
      EXPECT_TRUE(c.CountsExact());
    }
  }
}

TEST(PlantShapes, BasaltColumnLedgesFollowRollBits) {
  // roll mod 5 + 3 levels, magma on top; bits 12..15 and 16..19 give the
  // ledges east, west, south and north of the first two levels.
  for (uint32_t roll : {0u, 0xF000u, 0xF0000u, 0x5A000u, 0xA5004u, 0xFFFFFFFFu}) {
    PlantTestColumn c;
    const int x = 16, z = 16;
    DrawBasaltColumn(c.ptrs, x, kPlantShapesY, z, roll, 0, 0);
    const int n = static_cast<int>(roll % 5) + 3;
    std::set<Cell> basalt;
    // The magma takes level n, so basalt stops one below. As n is at least 3, both ledge levels
    // stay under the magma.
    for (int j = 1; j < n; ++j) basalt.insert({x, kPlantShapesY + j, z});
    const int ledge[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    // For 0x5A000 bits 12 to 15 hold A, binary 1010, giving west and north on level 1; bits 16 to
    // 19 hold 5, binary 0101, giving east and south on level 2.
    for (int j = 1; j <= 2; ++j)
      for (int e = 0; e < 4; ++e)
        if ((roll >> (12 + 4 * (j - 1) + e)) & 1) basalt.insert({x + ledge[e][0], kPlantShapesY + j, z + ledge[e][1]});
    EXPECT_EQ(CellsOf(c, block::kBasalt), basalt) << roll;
    EXPECT_EQ(CellsOf(c, block::kMagma), (std::set<Cell>{{x, kPlantShapesY + n, z}})) << roll;
  }
}

TEST(PlantShapes, AshConeOfFourLayersHasAnOpenVentOverAMagmaEye) {
  // roll 2: n = 4.
  PlantTestColumn c;
  c.Ground(kPlantShapesY, block::kDirt);
  const int x = 16, z = 16;
  // Stone is stacked where the vent will be, so the air found there later must have been carved.
  // It goes on above the cone to show that the carving ends at level 4.
  for (int y = kPlantShapesY + 1; y <= kPlantShapesY + 6; ++y) c.Put(x, y, z, block::kStone);
  DrawAshCone(c.ptrs, x, kPlantShapesY, z, 2, 0, 0);
  EXPECT_EQ(c.At(x, kPlantShapesY, z), block::kMagma);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(c.At(x, kPlantShapesY + k, z), 0) << k;
  EXPECT_EQ(c.At(x, kPlantShapesY + 5, z), block::kStone);
  struct Ring {
    int k, d2;
    uint8_t id;
  };
  // Layer 0 (R 2.6): basalt to d2 2, sulfur at 4 and 5, nothing at 8.
  // Layer 1: R is 2.6 - 0.6 in single precision, a hair under 2, so its
  // basalt core (R - 1)^2 just misses d2 = 1 and the whole layer is sulfur.
  // Layer 2 (R 1.4): sulfur at 1 and 2. Layers 3 and 4 only open the vent.
  const Ring kRings[] = {{0, 1, block::kBasalt},
                         {0, 2, block::kBasalt},
                         {0, 4, block::kSulfurCrust},
                         {0, 5, block::kSulfurCrust},
                         {0, 8, block::kDirt},
                         {1, 1, block::kSulfurCrust},
                         {1, 2, block::kSulfurCrust},
                         {1, 4, block::kSulfurCrust},
                         {1, 5, 0},
                         {2, 1, block::kSulfurCrust},
                         {2, 2, block::kSulfurCrust},
                         {2, 4, 0},
                         {3, 1, 0},
                         {4, 1, 0}};
  // Checks all cells at a given squared distance, eight of them for 5, so a lopsided layer fails
  // too.
  for (const Ring& r : kRings)
    for (int dz = -3; dz <= 3; ++dz)
      for (int dx = -3; dx <= 3; ++dx)
        if (dx * dx + dz * dz == r.d2) {
          EXPECT_EQ(c.At(x + dx, kPlantShapesY + r.k, z + dz), r.id) << r.k << " " << dx << "," << dz;
        }
}

TEST(PlantShapes, MonolithEndsOnADiagonalPair) {
  for (uint32_t roll : {0u, 16u, 8u, 0xFFFFFFEFu}) {
    PlantTestColumn c;
    const int x = 16, z = 16;
    DrawMonolith(c.ptrs, x, kPlantShapesY, z, roll, 0, 0);
    const int n = static_cast<int>(roll % 9) + 12;
    // On the last level only one diagonal pair of the 2x2 base remains: bit 4 set keeps (0, 0) and
    // (1, 1), clear keeps the other two. Of these rolls only 16 has it set.
    const bool main = (roll >> 4) & 1;
    for (int j = 1; j <= n; ++j) {
      const uint8_t id = j <= 2 ? block::kVoidStone : block::kMonolith;
      const bool full = j < n;
      // The condition groups as (full || main) ? id : 0, since the conditional operator binds more
      // loosely than the logical one.
      EXPECT_EQ(c.At(x, kPlantShapesY + j, z), full || main ? id : 0) << roll << " " << j;
      EXPECT_EQ(c.At(x + 1, kPlantShapesY + j, z + 1), full || main ? id : 0);
      EXPECT_EQ(c.At(x + 1, kPlantShapesY + j, z), full || !main ? id : 0);
      EXPECT_EQ(c.At(x, kPlantShapesY + j, z + 1), full || !main ? id : 0);
    }
    // The loop looks at the four trunk columns only; the total rules out blocks anywhere else. For
    // n = 12 it is 4 * 11 + 2 = 46.
    EXPECT_EQ(c.CountOf(block::kMonolith) + c.CountOf(block::kVoidStone), 4 * (n - 1) + 2);
  }
}

TEST(PlantShapes, JungleAndPrimordialTrunksCarryTheirCrowns) {
  struct Case {
    ShapeFn draw;
    uint32_t roll;
    int n;
    uint8_t wood, crown;
  };
  const Case kCases[] = {{DrawJungleTrunk, 0, 8, block::kJungleWood, block::kLeaves},
                         {DrawJungleTrunk, 7, 11, block::kJungleWood, block::kLeaves},
                         {DrawPrimordialTrunk, 0, 9, block::kPrimordialWood, block::kPrimordialLeaves},
                         {DrawPrimordialTrunk, 9, 13, block::kPrimordialWood, block::kPrimordialLeaves}};
  for (const Case& k : kCases) {
    PlantTestColumn c;
    k.draw(c.ptrs, 16, kPlantShapesY, 16, k.roll, 0, 0);
    std::set<Cell> trunk;
    for (int j = 1; j <= k.n; ++j) trunk.insert({16, kPlantShapesY + j, 16});
    // An exact match on the wood also shows that the crown replaced none of the trunk. The crown
    // itself is only sampled, at the two cells above the trunk.
    EXPECT_EQ(CellsOf(c, k.wood), trunk) << k.roll;
    // The crown's core sits on the trunk.
    EXPECT_EQ(c.At(16, kPlantShapesY + k.n + 1, 16), k.crown);
    EXPECT_EQ(c.At(16, kPlantShapesY + k.n + 2, 16), k.crown);
  }
}

}  // namespace
}  // namespace game
