#include "worldgen/sea_floor.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "world/blocks.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_hash.h"
#include "worldgen/feature_sites.h"
#include "worldgen/terrain.h"
#include "gen_test_column.h"

namespace game {
namespace {

using testing::TestColumn;
using namespace block;

bool IsCoral(uint8_t id) { return (id >= kCoralPink && id <= kCoralPurple) || id == kBubbleCoral; }

// Ground of one height everywhere.
GroundProbe SeaFloorFlat(const int32_t& height) {
  return GroundProbe{[](const void* c, int32_t, int32_t) { return *static_cast<const int32_t*>(c); }, &height};
}

// Ground in steps: the height rises by one every third block eastwards and
// every fifth northwards, from 46 at the world origin.
int32_t StepHeight(int32_t x, int32_t z) {
  auto fdiv = [](int32_t a, int32_t b) { return LatticeCell(a, b); };
  return 46 + ((fdiv(x, 3) + fdiv(z, 5)) % 9 + 9) % 9;
}
const GroundProbe kSteps{[](const void*, int32_t x, int32_t z) { return StepHeight(x, z); }, nullptr};

// Site hashes that pick each reef shape with chosen details.
uint32_t ReefHash(uint32_t shape, uint32_t extra) {
  for (uint32_t i = 0;; ++i) {
    const uint32_t g = Mix(i * 2654435761u + extra);
    if ((g >> 6) % 3 == shape) return g;
  }
}

TEST(CoralReef, NeverGrowsAboveTheSeaOnAnyFloor) {
  // Every shape with many hash details, on every floor height a reef
  // accepts: no coral cell above 63, and the column's counts stay exact.
  for (int32_t h = 46; h <= 60; ++h) {
    for (uint32_t i = 0; i < 120; ++i) {
      const uint32_t g = Mix(i * 0x9E3779B9u + 77u);
      TestColumn c;
      PlaceCoralReefOn(c.ptrs, SeaFloorFlat(h), 0, 0, 16, 16, g);
      // Heights 64..95 live in section 2; nothing at all reaches higher.
      const uint8_t* cells = c.grids[2]->blocks;
      for (int n = 0; n < 32768; ++n) ASSERT_FALSE(IsCoral(cells[n])) << "g " << g << " h " << h;
      for (int s = 3; s < 6; ++s) ASSERT_EQ(c.grids[s]->nonAirCount, 0u);
      if (i % 50 == 0) {
        ASSERT_TRUE(c.CountsExact());
      }
    }
  }
}

TEST(CoralReef, TallTreeOnHighFloorStopsAtTheSurface) {
  // Stem of five cells from 60 would reach 64; branches would reach 66.
  uint32_t g = 0;
  for (uint32_t i = 0;; ++i) {
    g = Mix(i);
    if ((g >> 6) % 3 == 2 && (g >> 8) % 3 == 2 && ((g >> 12) & 0xFF) == 0xFF) break;
  }
  const int32_t h = 60;
  TestColumn c;
  PlaceCoralReefOn(c.ptrs, SeaFloorFlat(h), 0, 0, 10, 10, g);
  const uint8_t B = (const uint8_t[]){kCoralPink, kCoralCyan, kCoralYellow, kCoralPurple}[(g >> 3) & 3];
  for (int y = 60; y <= 63; ++y) EXPECT_EQ(c.At(10, y, 10), B) << y;
  EXPECT_EQ(c.At(10, 64, 10), kAir);
  for (int d = 1; d <= 3; ++d) {
    for (int y = 64; y < 70; ++y) {
      EXPECT_EQ(c.At(10 + d, y, 10), kAir);
      EXPECT_EQ(c.At(10 - d, y, 10), kAir);
      EXPECT_EQ(c.At(10, y, 10 + d), kAir);
      EXPECT_EQ(c.At(10, y, 10 - d), kAir);
    }
  }
}

TEST(CoralReef, TreeOnLowFloorHasFullBranches) {
  // Floor 50, stem 50..52 (s = 2): each branch climbs 53, 54 and, with its
  // long bit set, 55 with sea grass on top at 56.
  uint32_t g = 0;
  for (uint32_t i = 0;; ++i) {
    g = Mix(i + 1000);
    if ((g >> 6) % 3 == 2 && (g >> 8) % 3 == 0 && ((g >> 12) & 0xF) == 0xF && ((g >> 16) & 0xF) == 0x5) break;
  }
  TestColumn c;
  PlaceCoralReefOn(c.ptrs, SeaFloorFlat(50), 0, 0, 10, 10, g);
  const uint8_t A = (const uint8_t[]){kCoralCyan, kCoralYellow, kCoralPurple, kCoralPink}[(g >> 3) & 3];
  struct Branch {
    int dx, dz;
    bool longOne;
  };
  // Bits 16..19 = 0101: the +x and +z branches are long.
  const Branch branches[] = {{1, 0, true}, {-1, 0, false}, {0, 1, true}, {0, -1, false}};
  for (const Branch& b : branches) {
    EXPECT_EQ(c.At(10 + b.dx, 53, 10 + b.dz), A);
    EXPECT_EQ(c.At(10 + 2 * b.dx, 54, 10 + 2 * b.dz), A);
    if (b.longOne) {
      EXPECT_EQ(c.At(10 + 3 * b.dx, 55, 10 + 3 * b.dz), A);
      EXPECT_EQ(c.At(10 + 3 * b.dx, 56, 10 + 3 * b.dz), kSeaGrass);
    } else {
      EXPECT_EQ(c.At(10 + 2 * b.dx, 55, 10 + 2 * b.dz), kSeaGrass);
      EXPECT_EQ(c.At(10 + 3 * b.dx, 55, 10 + 3 * b.dz), kAir);
    }
  }
}

TEST(CoralReef, PillarIsCutAtTheSurfaceAndEndsInAPlus) {
  for (const int32_t h : {50, 59, 60}) {
    const uint32_t g = ReefHash(1, static_cast<uint32_t>(h));
    int32_t n = static_cast<int32_t>((g >> 8) & 3) + 3;
    if (h + n >= 64) n = 63 - h;
    TestColumn c;
    PlaceCoralReefOn(c.ptrs, SeaFloorFlat(h), 0, 0, 5, 5, g);
    for (int y = h; y <= h + n; ++y) {
      for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
          const uint8_t id = c.At(5 + dx, y, 5 + dz);
          const bool corner = dx != 0 && dz != 0;
          if (y == h + n && corner) {
            EXPECT_EQ(id, kAir);
          } else {
            EXPECT_TRUE(IsCoral(id) || id == kSeaLantern) << int(id);
          }
        }
      }
    }
    EXPECT_EQ(c.At(5, h + n + 1, 5), kAir);
    EXPECT_LE(h + n, 63);
    const uint8_t top = c.At(5, h + n, 5);
    if (g & 1u) {
      EXPECT_EQ(top, kSeaLantern);
    } else if (g & 0x8000u) {
      EXPECT_EQ(top, kBubbleCoral);
    }
  }
}

TEST(CoralReef, DomeFollowsEachFloorAndCrownsItsCentre) {
  uint32_t g = 0;
  for (uint32_t i = 0;; ++i) {
    g = Mix(i + 5000);
    if ((g >> 6) % 3 == 0 && (g >> 14) % 3 == 0) break;
  }
  const float d = static_cast<float>((g >> 12) & 3) * 0.6f + 2.0f;
  TestColumn c;
  PlaceCoralReefOn(c.ptrs, kSteps, 0, 0, 12, 12, g);
  const int32_t h = StepHeight(12, 12);
  const int32_t top = h + static_cast<int32_t>(d);
  EXPECT_EQ(c.At(12, top, 12), kBubbleCoral);
  for (int y = h; y < top; ++y) EXPECT_TRUE(IsCoral(c.At(12, y, 12)));
  // Each block column of the dome starts on its own floor.
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x) {
      const int32_t fl = StepHeight(x, z);
      for (int y = 0; y < fl; ++y) ASSERT_EQ(c.At(x, y, z), kAir);
      const uint8_t floor = c.At(x, fl, z);
      if (floor != kAir) {
        EXPECT_TRUE(IsCoral(floor) || floor == kSeaLantern);
      }
    }
}

TEST(CoralReef, UsesTheTwoCoralsOfItsColour) {
  struct Case {
    uint32_t c;
    uint8_t a, b;
  };
  const Case cases[] = {{0, kCoralCyan, kCoralPink},
                        {1, kCoralYellow, kCoralCyan},
                        {2, kCoralPurple, kCoralYellow},
                        {3, kCoralPink, kCoralPurple}};
  for (const Case& k : cases) {
    std::set<uint8_t> seen;
    for (uint32_t shape = 0; shape < 3; ++shape) {
      for (uint32_t i = 0, found = 0; found < 6; ++i) {
        const uint32_t g = Mix(i * 31u + shape * 7u + k.c);
        if ((g >> 6) % 3 != shape || ((g >> 3) & 3) != k.c) continue;
        ++found;
        TestColumn col;
        PlaceCoralReefOn(col.ptrs, SeaFloorFlat(52), 0, 0, 16, 16, g);
        for (int z = 0; z < 32; ++z)
          for (int y = 50; y < 64; ++y)
            for (int x = 0; x < 32; ++x)
              if (IsCoral(col.At(x, y, z))) seen.insert(col.At(x, y, z));
      }
    }
    std::set<uint8_t> allowed = {k.a, k.b, kBubbleCoral};
    for (uint8_t id : seen) EXPECT_TRUE(allowed.count(id)) << "c " << k.c << " got " << int(id);
    EXPECT_TRUE(seen.count(k.a));
    EXPECT_TRUE(seen.count(k.b));
  }
}

TEST(CoralReef, NothingOnFloorsOutsideItsDepth) {
  for (const int32_t h : {45, 61, 70}) {
    TestColumn c;
    PlaceCoralReefOn(c.ptrs, SeaFloorFlat(h), 0, 0, 16, 16, ReefHash(0, 1));
    PlaceCoralReefOn(c.ptrs, SeaFloorFlat(h), 0, 0, 16, 16, ReefHash(1, 1));
    PlaceCoralReefOn(c.ptrs, SeaFloorFlat(h), 0, 0, 16, 16, ReefHash(2, 1));
    for (const VoxelGrid32* s : c.ptrs) EXPECT_EQ(s->nonAirCount, 0u);
  }
}

// The boat seen from above at its deck, bow (l = -3) first: the block each
// cell holds at h, h+1, h+2 and h+3, as letters. P planks, F fence, W wood,
// L sea lantern, C chest, S sand, G sea grass, K side coral, . air.
const char* const kBoatLayers[4][7] = {
    // a = -2 .. 2 along each row
    {".PPP.", ".PPP.", "PPPPP", "PPPPP", "PPPPP", ".PPP.", ".PPP."},
    {".PLP.", "P.C.P", "PWWWP", "K.W.K", "PWWWP", "PSSSP", ".PPP."},
    {".PPP.", "P...P", "F...F", "F.W.F", "F...F", "PGGGP", "..W.."},
    {".....", ".....", ".....", "..WF.", ".....", ".....", "..F.."},
};

uint8_t Letter(char c, uint8_t coral) {
  switch (c) {
    case 'P':
      return kPlanks;
    case 'F':
      return kFence;
    case 'W':
      return kWood;
    case 'L':
      return kSeaLantern;
    case 'C':
      return kChest;
    case 'S':
      return kSand;
    case 'G':
      return kSeaGrass;
    case 'K':
      return coral;
    default:
      return kAir;
  }
}

TEST(Shipwreck, LaysTheBoatCellByCell) {
  struct Case {
    uint8_t g;
    bool alongX;
    uint8_t coral;
  };
  const Case cases[] = {
      {0, false, kCoralCyan}, {1, true, kCoralCyan}, {2, false, kCoralPink}, {0xFF, true, kCoralPink}};
  const int32_t h = 40;
  for (const Case& k : cases) {
    TestColumn c;
    PlaceShipwreckOn(c.ptrs, SeaFloorFlat(h), 0, 0, 15, 17, k.g);
    uint32_t cells = 0;
    for (int l = -3; l <= 3; ++l) {
      for (int a = -2; a <= 2; ++a) {
        const int x = 15 + (k.alongX ? l : a), z = 17 + (k.alongX ? a : l);
        for (int j = 0; j < 4; ++j) {
          const char ch = kBoatLayers[j][l + 3][a + 2];
          EXPECT_EQ(c.At(x, h + j, z), Letter(ch, k.coral))
              << "g " << int(k.g) << " l " << l << " a " << a << " j " << j;
          cells += ch != '.';
        }
      }
    }
    uint32_t total = 0;
    for (const VoxelGrid32* s : c.ptrs) total += s->nonAirCount;
    EXPECT_EQ(total, cells);
  }
}

TEST(Shipwreck, SkipsCellsOnHighGroundAndKeepsTheRest) {
  // Ground rises to 61 for z >= 19: the stern half of a boat along z sits
  // there and is left out, the bow half is built.
  const GroundProbe ground{[](const void*, int32_t, int32_t z) { return z >= 19 ? 61 : 40; }, nullptr};
  TestColumn c;
  PlaceShipwreckOn(c.ptrs, ground, 0, 0, 15, 17, 0);
  for (int x = 0; x < 32; ++x)
    for (int y = 0; y < 192; ++y)
      for (int z = 19; z < 32; ++z) ASSERT_EQ(c.At(x, y, z), kAir);
  EXPECT_EQ(c.At(15, 40, 14), kPlanks);  // bow
  EXPECT_EQ(c.At(15, 41, 14), kSeaLantern);
  EXPECT_EQ(c.At(15, 43, 17), kWood);  // mast top
}

TEST(Shipwreck, NothingWhereTheSiteIsTooDeepOrTooHigh) {
  for (const int32_t h : {11, 60, 80}) {
    TestColumn c;
    PlaceShipwreckOn(c.ptrs, SeaFloorFlat(h), 0, 0, 15, 17, 0);
    for (const VoxelGrid32* s : c.ptrs) EXPECT_EQ(s->nonAirCount, 0u);
  }
}

TEST(Shipwreck, MastYardSurvivesAColumnBorder) {
  // A boat along z whose mast stands on the last block column of column 0:
  // its yard (one block east, three above the middle) falls in column 1.
  const int32_t h = 40;
  TestColumn east;
  PlaceShipwreckOn(east.ptrs, SeaFloorFlat(h), 32, 0, 31, 17, 0);
  EXPECT_EQ(east.At(0, h + 3, 17), kFence);
  EXPECT_EQ(east.At(0, h, 17), kPlanks);
  TestColumn west;
  PlaceShipwreckOn(west.ptrs, SeaFloorFlat(h), 0, 0, 31, 17, 0);
  EXPECT_EQ(west.At(31, h + 3, 17), kWood);
}

TEST(SeaFloor, NeighbouringColumnsDrawTheSameFeatures) {
  // Reefs and wrecks near column borders, drawn by the four columns around
  // them and by a column straddling those borders, on stepped ground.
  struct Site {
    int32_t x, z;
    uint32_t g;
    bool wreck;
  };
  std::vector<Site> sites;
  for (uint32_t shape = 0; shape < 3; ++shape)
    for (uint32_t i = 0; i < 4; ++i) sites.push_back({30 + (int)i, 33 - (int)i, ReefHash(shape, i), false});
  for (uint32_t g = 0; g < 4; ++g) sites.push_back({31 + (int)g, 30 + (int)g, g, true});
  for (const Site& s : sites) {
    auto place = [&](VoxelGrid32** sec, int32_t ox, int32_t oz) {
      if (s.wreck)
        PlaceShipwreckOn(sec, kSteps, ox, oz, s.x, s.z, static_cast<uint8_t>(s.g));
      else
        PlaceCoralReefOn(sec, kSteps, ox, oz, s.x, s.z, s.g);
    };
    EXPECT_GT(testing::ExpectBordersAgree(0, 0, place), 0);
  }
}

TEST(SeaFloor, TerrainPlacersMatchTheColumnsOwnGround) {
  // The placers on the generator's terrain draw what the stage draws from
  // the column's sample grid: the grid only saves samples.
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  int drawn = 0;
  for (const auto& [ox, oz] : std::vector<std::pair<int, int>>{{-28 * 32, -28 * 32}, {-34 * 32, -34 * 32}}) {
    const std::vector<ColumnSample> grid = testing::SampleGrid(gen, ox, oz);
    const ColumnGround ground{&gen, grid.data(), ox, oz};
    for (int i = 0; i < 12; ++i) {
      const int x = ox - 4 + 3 * i, z = oz + 36 - 3 * i;
      const uint32_t g = Mix(static_cast<uint32_t>(i) * 0x9E3779B9u);
      TestColumn a, b, c, d;
      PlaceCoralReef(a.ptrs, gen, ox, oz, x, z, g);
      PlaceCoralReefOn(b.ptrs, ground.Probe(), ox, oz, x, z, g);
      PlaceShipwreck(c.ptrs, gen, ox, oz, x, z, static_cast<uint8_t>(g));
      PlaceShipwreckOn(d.ptrs, ground.Probe(), ox, oz, x, z, static_cast<uint8_t>(g));
      EXPECT_TRUE(a.Same(b)) << x << "," << z;
      EXPECT_TRUE(c.Same(d)) << x << "," << z;
      for (const VoxelGrid32* s : a.ptrs) drawn += s->nonAirCount;
      for (const VoxelGrid32* s : c.ptrs) drawn += s->nonAirCount;
    }
  }
  EXPECT_GT(drawn, 0);
}

TEST(SeaFloor, GeneratedSeasHoldReefsAndWrecksUnderTheSurface) {
  // Whole columns of warm shallow sea: reefs grow there, wrecks lie on
  // some floors, and no coral stands above 63 anywhere.
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  int corals = 0, planks = 0, columns = 0;
  for (int32_t cz = -40; cz <= 40 && columns < 10; cz += 3) {
    for (int32_t cx = -40; cx <= 40 && columns < 10; cx += 3) {
      ColumnSample s;
      SampleTerrainColumn(s, gen, cx * 32 + 16, cz * 32 + 16);
      if (s.baseBiome != 0 || s.height < 40 || s.height > 60 || !(s.temperature > -0.15f)) continue;
      ++columns;
      TestColumn c;
      GenerateColumn(gen, cx, cz, c.ptrs);
      for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 192; ++y)
          for (int x = 0; x < 32; ++x) {
            const uint8_t id = c.At(x, y, z);
            if (IsCoral(id)) {
              ++corals;
              ASSERT_LE(y, 63);
            }
            planks += id == kPlanks;
          }
      EXPECT_TRUE(c.CountsExact());
    }
  }
  ASSERT_GT(columns, 0);
  EXPECT_GT(corals, 0);
  EXPECT_GT(planks, 0);
}

}  // namespace
}  // namespace game
