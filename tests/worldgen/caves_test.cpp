/*
 * Checks cave carving, from the noise lattice up to whole columns. A lattice is built from the
 * highest ground of a column, and CarveNoiseCaves turns its values into air; the other passes cut
 * caverns, tunnels, ravines and shafts, then pour pools. Tests either run one pass on solid stone
 * or compare snapshots taken before and after a pass. Passes share one CaveCarveInput and change
 * the same six grids, so each result depends on the passes run before it. Counters of changed
 * cells keep a test from succeeding on a column where nothing was cut.
 */
#include "worldgen/caves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "world/blocks.h"
#include "world/voxel_grid.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/fill.h"
#include "gen_window.h"
#include "worldgen/noise.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Filled the way a column is, before carving.
struct CavesWindow : window_test::GenWindow {
  CavesWindow(TerrainGenerator& gen, int32_t originX, int32_t originZ) : GenWindow(gen, originX, originZ, false) {}
};

TerrainGenerator MakeGenerator(uint32_t seed) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, seed);
  return gen;
}

double Noise(const TerrainGenerator& gen, int32_t X, int32_t y, int32_t Z) {
  // Scales in float before sampling, so that the lattice corners can be compared for exact
  // equality and not just within a tolerance.
  return SimplexNoise3D(gen.perm, 0.052f * static_cast<float>(X), 0.052f * static_cast<float>(y),
                        0.052f * static_cast<float>(Z));
}

// Trilinear interpolation of the noise taken directly at the corners.
double LatticeOracle(const TerrainGenerator& gen, int32_t ox, int32_t oz, int x, int y, int z, int top) {
  // Splits a position into its corner and a weight: x = 14 gives corner 12 and weight 0.5.
  const int x0 = ox + 4 * (x / 4), z0 = oz + 4 * (z / 4);
  const double wx = (x % 4) / 4.0, wz = (z % 4) / 4.0;
  auto plane = [&](int yy) {
    const double a = Noise(gen, x0, yy, z0) * (1 - wx) + Noise(gen, x0 + 4, yy, z0) * wx;
    const double b = Noise(gen, x0, yy, z0 + 4) * (1 - wx) + Noise(gen, x0 + 4, yy, z0 + 4) * wx;
    return a * (1 - wz) + b * wz;
  };
  // Above the last layer the value no longer changes with height. With top = 20, y = 83 still
  // blends the planes at 80 and 84, while y = 84 and everything higher takes the plane at 84.
  if (y / 4 > top) return plane(4 * (top + 1));
  const double wy = (y % 4) / 4.0;
  return plane(4 * (y / 4)) * (1 - wy) + plane(4 * (y / 4) + 4) * wy;
}

TEST(CaveLattice, InterpolatesTheNoiseOfItsCorners) {
  TerrainGenerator gen = MakeGenerator(12345);
  for (const auto& o : {std::pair{0, 0}, std::pair{-64, 96}, std::pair{3200, -1600}}) {
    int32_t heights[32][32];
    for (auto& row : heights) std::fill(std::begin(row), std::end(row), 60);
    // One higher column sets the lattice height for the whole window: 85 - 5 = 80 and 80 / 4 = 20.
    // Layer 21 is needed as the upper corner for heights 80..83.
    heights[7][9] = 85;  // M = 80: layers 0..21
    CaveLattice lattice;
    BuildCaveLattice(gen.perm, o.first, o.second, heights, lattice);
    EXPECT_EQ(lattice.top, 20);
    // Corners are the noise itself.
    for (int b = 0; b <= 21; b += 7)
      for (int c = 0; c <= 8; c += 4)
        for (int a = 0; a <= 8; a += 2)
          EXPECT_EQ(lattice.points[b][c][a], static_cast<float>(Noise(gen, o.first + 4 * a, 4 * b, o.second + 4 * c)));
    // 83 is the last height that is interpolated and 84 the first that is held constant; 87, 88
    // and 120 show that nothing changes further up.
    for (int y : {0, 5, 42, 83, 84, 87, 88, 120})
      for (int z : {0, 3, 17, 31})
        for (int x : {0, 1, 14, 31})
          EXPECT_NEAR(lattice.At(x, y, z), LatticeOracle(gen, o.first, o.second, x, y, z, lattice.top), 2e-5)
              << x << "," << y << "," << z;
  }
  // A tall column caps the lattice at height 92: k = 23.
  int32_t tall[32][32];
  for (auto& row : tall) std::fill(std::begin(row), std::end(row), 170);
  CaveLattice lattice;
  BuildCaveLattice(gen.perm, 0, 0, tall, lattice);
  EXPECT_EQ(lattice.top, 23);
}

TEST(CaveCarving, NoiseCavesCarveExactlyWhereTheNoiseIsHigh) {
  TerrainGenerator gen = MakeGenerator(777);
  for (const auto& o : {std::pair{0, 0}, std::pair{-320, 480}, std::pair{1600, 64}}) {
    CavesWindow w(gen, o.first, o.second);
    const auto before = w.Snapshot();
    CaveLattice lattice;
    BuildCaveLattice(gen.perm, w.ox, w.oz, w.heights, lattice);
    // The pass gets the same lattice the check reads, so values close to the threshold compare
    // equal without a tolerance.
    CaveCarveInput in{&gen, w.ox, w.oz, &w.caverns, w.heights, true, &lattice};
    CarveNoiseCaves(in, w.ptrs);
    int carved = 0;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        const int H = w.heights[z][x];
        for (int y = 0; y < 192; ++y) {
          // Ground of height 9 leaves just y = 4 to carve, and ground of height 120 is cut off at
          // 92 instead of 115.
          const bool inBand = H > 8 && y >= 4 && y <= std::min(H - 5, 92);
          // Blocks that were air before must stay air, so the pass may remove blocks but not add
          // them.
          const bool expectAir =
              CavesWindow::Of(before, x, y, z) == block::kAir || (inBand && lattice.At(x, y, z) > 0.45f);
          ASSERT_EQ(w.At(x, y, z) == block::kAir, expectAir) << x << "," << y << "," << z;
          // Counts newly opened cells alone; air left by the fill would hide a pass that does
          // nothing.
          carved += CavesWindow::Of(before, x, y, z) != block::kAir && w.At(x, y, z) == block::kAir;
        }
      }
    EXPECT_GT(carved, 0);
  }
}

// What each pass may change, checked pass by pass over many columns.
TEST(CaveCarving, EachPassStaysWithinItsLimits) {
  int count[6] = {};
  int violations = 0;
  std::string first;
  for (uint32_t seed : {4242u, 99u}) {
    TerrainGenerator gen = MakeGenerator(seed);
    for (int cz = -6; cz <= 6; cz += 4) {
      for (int cx = -8; cx <= 8; cx += 4) {
        CavesWindow w(gen, cx * 32, cz * 32);
        CaveLattice lattice;
        BuildCaveLattice(gen.perm, w.ox, w.oz, w.heights, lattice);
        CaveCarveInput in{&gen, w.ox, w.oz, &w.caverns, w.heights, true, &lattice};
        using Pass = void (*)(const CaveCarveInput&, VoxelGrid32* [6]);
        // The index into this table picks the limits below, so a new or moved pass needs its
        // limits changed too. The passes run one after another on the same grids, and pools come
        // last because they settle on what the others have cut.
        const Pass passes[] = {CarveNoiseCaves, CarveCavernInteriors, CarveTunnels,
                               CarveRavines,    CarveEntranceShafts,  PourCavernPools};
        // Stays -1 when the column lists no cavern, which makes any poured block a violation.
        int32_t highestPoolTop = -1;
        for (int i = 0; i < w.caverns.count; ++i)
          highestPoolTop = std::max(highestPoolTop, w.caverns.list[i].floor - 2);
        for (int p = 0; p < 6; ++p) {
          // Taken anew before each pass, so a change is charged to the pass that made it.
          const auto before = w.Snapshot();
          passes[p](in, w.ptrs);
          const auto after = w.Snapshot();
          for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x) {
              const int H = w.heights[z][x];
              for (int y = 0; y < 192; ++y) {
                const uint8_t was = CavesWindow::Of(before, x, y, z);
                const uint8_t now = CavesWindow::Of(after, x, y, z);
                if (was == now) continue;
                ++count[p];
                bool ok = true;
                if (p == 5) {
                  // Pools only settle on something, below their cavern's floor.
                  ok = was == block::kAir && (now == block::kWater || now == block::kBlueIce || now == block::kMagma) &&
                       CavesWindow::Of(after, x, y - 1, z) != block::kAir && y <= highestPoolTop;
                } else {
                  // Ravines start at 26, noise caves at 4 and the rest at 3. For ground at H = 60
                  // the tops are 55 for noise caves, 54 for caverns and tunnels, 53 for ravines
                  // and 60 for entrance shafts, which alone may break the surface.
                  const int lowest = p == 3 ? 26 : p == 0 ? 4 : 3;
                  const int highest = p == 0 ? std::min(H - 5, 92) : p == 3 ? std::min(H - 7, 62) : p == 4 ? H : H - 6;
                  ok = now == block::kAir && y >= lowest && y <= highest;
                }
                // The counter moves on only for a bad cell, and just the first one is described,
                // so a broken pass gives one message instead of thousands.
                if (!ok && violations++ == 0)
                  first = "pass " + std::to_string(p) + " at " + std::to_string(x) + "," + std::to_string(y) + "," +
                          std::to_string(z) + " H " + std::to_string(H);
              }
            }
        }
      }
    }
  }
  EXPECT_EQ(violations, 0) << first;
  // The table of columns holds every kind of cut.
  for (int p = 0; p < 6; ++p) EXPECT_GT(count[p], 0) << "pass " << p;
}

// A window across the seam of two columns carves the same cells as each
// column does on its own side.
TEST(CaveCarving, NeighbouringColumnsAgreeAcrossTheSeam) {
  TerrainGenerator gen = MakeGenerator(4242);
  int differing = 0, checked = 0;
  for (const auto& c : {std::pair{-6, -4}, std::pair{2, 2}, std::pair{-3, 5}, std::pair{4, -1}}) {
    const int32_t ox = c.first * 32, oz = c.second * 32;
    CavesWindow a(gen, ox, oz), east(gen, ox + 32, oz), south(gen, ox, oz + 32);
    // Shifted by half a column: acrossX holds the eastern 16 blocks of a and the western 16 of its
    // neighbour, and acrossZ does the same to the south. Carving must therefore depend on world
    // position, not on where the window starts.
    CavesWindow acrossX(gen, ox + 16, oz), acrossZ(gen, ox, oz + 16);
    for (CavesWindow* w : {&a, &east, &south, &acrossX, &acrossZ})
      CarveCaves(gen, w->ox, w->oz, w->caverns, w->heights, true, w->ptrs);
    differing += window_test::SeamMismatches(a, east, south, acrossX, acrossZ);
    checked += 2 * 192 * 32 * 32;
  }
  EXPECT_EQ(differing, 0) << "of " << checked;
}

TEST(CaveCarving, NothingIsCarvedWithCavesOff) {
  GenerationSettings settings;
  settings.caves = false;
  TerrainGenerator gen = MakeGenerator(4242);
  // Set before the windows are built, because gathering their caverns reads the settings as well.
  // The generator keeps a pointer, so the settings must outlive it.
  gen.settings = &settings;
  for (const auto& o : {std::pair{0, 0}, std::pair{-192, 64}, std::pair{320, 320}}) {
    CavesWindow w(gen, o.first, o.second);
    EXPECT_EQ(w.caverns.count, 0);
    const auto before = w.Snapshot();
    CarveCaves(gen, w.ox, w.oz, w.caverns, w.heights, settings.caves, w.ptrs);
    EXPECT_TRUE(before == w.Snapshot());
  }
}

// Two caverns side by side in one row of cells, nothing else: the tunnel
// between them exists only when their floors lie within 45 blocks.
TEST(CaveCarving, TunnelsJoinOnlyCavernsOfSimilarDepth) {
  TerrainGenerator gen = MakeGenerator(31337);
  int linked = 0;
  for (int cx = 0; cx < 12; ++cx) {
    for (int diff : {45, 46, -45, -46}) {
      // An offset of 32 keeps the column inside cell cx, which makes cx - 2 the first cell of the
      // gathered block and index 2 the column's own cell.
      const int32_t ox = cx * 112 + 32, oz = 0;
      ColumnCaverns caverns;
      caverns.cellX0 = cx - 2;
      caverns.cellZ0 = -2;
      CavernSite a, n;
      a.x = ox + 10;
      a.z = oz + 16;
      a.floor = 60;
      a.rx = a.rz = 20;
      a.ry = 14;
      n = a;
      n.x = a.x + 112;
      // With a floor at 60 the neighbour lies at 105 or 106, and at 15 or 14, which tests both
      // sides of the limit in both directions.
      n.floor = a.floor + diff;
      // The first index runs along z and the second along x, so [2][3] is the neighbour to the
      // east.
      caverns.found[2][2] = caverns.found[2][3] = true;
      caverns.cells[2][2] = a;
      caverns.cells[2][3] = n;
      CavesWindow w(gen, ox, oz);
      int32_t heights[32][32];
      for (auto& row : heights) std::fill(std::begin(row), std::end(row), 170);
      // The window serves as storage here. Its terrain is replaced by solid stone, so any air
      // found afterwards comes from the tunnel pass.
      for (VoxelGrid32* g : w.ptrs) {
        g->Clear();
        for (int z = 0; z < 32; ++z)
          for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) g->Set(x, y, z, block::kStone);
      }
      CaveCarveInput in{&gen, ox, oz, &caverns, heights, true, nullptr};
      CarveTunnels(in, w.ptrs);
      int air = 0;
      for (int z = 0; z < 32; ++z)
        for (int y = 0; y < 192; ++y)
          for (int x = 0; x < 32; ++x) air += w.At(x, y, z) == block::kAir;
      if (std::abs(diff) > 45) {
        EXPECT_EQ(air, 0) << cx << " " << diff;
      } else {
        // A permitted pair is not required to show air in this column; one opened column in the
        // whole run is enough for the check below.
        linked += air > 0;
      }
    }
  }
  EXPECT_GT(linked, 0);
}

// Ravines cut through solid ground, worked out from the ravine's own line:
// where the cut reaches the heights just under and over a bridge, the two
// bridge heights stay rock within 1.5 blocks of the bridge along the ravine
// and are open well away from both bridges, since the ravine widens upwards.
TEST(CaveCarving, RavineBridgesAreTwoBlocksThick) {
  TerrainGenerator gen = MakeGenerator(2468);
  // Repeats the ravine hashing step by step in wrapping 32-bit arithmetic. A change to the
  // constants or shifts in the carver must be made here too, or the test looks in the wrong
  // places.
  const uint32_t salt = ((gen.seed * 0x9E3779B1u) ^ 0x6CA7Eu) * 0x9E3779B9u;
  auto mix = [](uint32_t v) {
    v ^= v >> 13;
    v *= 0x5BD1E995u;
    v ^= v >> 15;
    return v;
  };
  int ravines = 0, bridgeCells = 0, openCells = 0;
  for (int i = -3; i <= 3 && ravines < 4; ++i) {
    for (int k = -3; k <= 3 && ravines < 4; ++k) {
      const uint32_t base = (static_cast<uint32_t>(k) * 0xCB1AB31Fu) ^ salt ^ (static_cast<uint32_t>(i) * 0x8DA6B343u);
      const uint32_t u = mix(base ^ 0xB9D29D55u);
      if (u % 100 >= 40) continue;
      const uint32_t v = mix(base ^ 0x91E8D596u);
      ++ravines;
      // The start lies somewhere in its 176-block cell; for i = -1 that is x from -176 to -1.
      const double sx = 176.0 * i + (u >> 7) % 176, sz = 176.0 * k + (u >> 16) % 176;
      // The angle is in radians, from 0 to 6.27, and the length runs from 70 to 130 blocks.
      const double a = (v % 628) * 0.01, L = (v >> 10) % 61 + 70;
      const int yb = 26 + static_cast<int>((v >> 26) % 11);
      const uint32_t g = u ^ v;
      // The bridges stand at 0.20..0.39 and 0.50..0.69 of the length. Even the shortest ravine
      // keeps them at least 7.7 blocks apart.
      const double w[2] = {((g % 20) * 0.01 + 0.2) * L, (((g >> 5) % 20) * 0.01 + 0.5) * L};
      const int b[2] = {yb + 9 + static_cast<int>((g >> 12) % 12), yb + 9 + static_cast<int>((g >> 16) % 12)};
      for (int bridge = 0; bridge < 2; ++bridge) {
        // The window around the bridge, solid stone 150 high.
        const double bx = sx + std::cos(a) * w[bridge], bz = sz + std::sin(a) * w[bridge];
        // Floor comes before the cast because a cast alone rounds negative positions towards zero:
        // -0.5 must give -1. Subtracting 16 then puts the bridge in the middle of the window.
        const int32_t ox = static_cast<int32_t>(std::floor(bx)) - 16;
        const int32_t oz = static_cast<int32_t>(std::floor(bz)) - 16;
        std::unique_ptr<VoxelGrid32> grids[6];
        VoxelGrid32* ptrs[6];
        for (int q = 0; q < 6; ++q) {
          grids[q] = std::make_unique<VoxelGrid32>();
          ptrs[q] = grids[q].get();
          for (int z = 0; z < 32; ++z)
            for (int y = 0; y < 32; ++y)
              for (int x = 0; x < 32; ++x) grids[q]->Set(x, y, z, block::kStone);
        }
        int32_t heights[32][32];
        for (auto& row : heights) std::fill(std::begin(row), std::end(row), 150);
        ColumnCaverns none;
        CaveCarveInput in{&gen, ox, oz, &none, heights, true, nullptr};
        CarveRavines(in, ptrs);
        auto at = [&](int x, int y, int z) { return grids[y >> 5]->Get(x, y & 31, z); };
        for (int z = 0; z < 32; ++z)
          for (int x = 0; x < 32; ++x) {
            // Distance from the start measured along the ravine, found by projecting the cell onto
            // its direction.
            const double t = std::cos(a) * (ox + x - sx) + std::sin(a) * (oz + z - sz);
            const int y = b[bridge];
            // Skips cells the cut does not reach both below and above the bridge, since rock there
            // says nothing about the bridge.
            if (at(x, y - 1, z) != block::kAir || at(x, y + 2, z) != block::kAir) continue;
            const double near = std::fabs(t - w[bridge]);
            // The other bridge can also leave rock here, so a cell must be clear of it along the
            // ravine or in height. With y = 40, another bridge at 39, 40 or 41 shares a block,
            // while 38 or 42 does not. Distances from 1.5 to 1.7 are not judged, so rounding at
            // the edge cannot decide the result.
            const double other = std::fabs(t - w[1 - bridge]);
            if (near < 1.5) {
              EXPECT_NE(at(x, y, z), block::kAir) << x << "," << z;
              EXPECT_NE(at(x, y + 1, z), block::kAir) << x << "," << z;
              ++bridgeCells;
            } else if (near > 1.7 && (other > 1.7 || b[1 - bridge] > y + 1 || b[1 - bridge] + 1 < y)) {
              EXPECT_EQ(at(x, y, z), block::kAir) << x << "," << z;
              EXPECT_EQ(at(x, y + 1, z), block::kAir) << x << "," << z;
              ++openCells;
            }
          }
      }
    }
  }
  EXPECT_GT(ravines, 0);
  EXPECT_GT(bridgeCells, 0);
  EXPECT_GT(openCells, 0);
}

TEST(CaveCarving, PillarsOfACavern) {
  CavernSite c;
  c.x = 500;
  c.z = -300;
  c.rx = 20;
  c.rz = 24;
  for (uint32_t bits = 0; bits < 4; ++bits) {
    // Two bits of the hash choose the number of pillars: 0 gives one and 3 gives four, so the
    // array passed in needs room for four.
    c.hash = bits << 20;
    c.kind = kStratumGeode;
    CavernPillar p[4];
    const int n = CavernPillars(c, p);
    EXPECT_EQ(n, static_cast<int>(bits) + 1);
    for (int i = 0; i < n; ++i) {
      // Within 0.2 .. 0.59 of the radii from the centre, radius 1.6 .. 3.1.
      const float ex = (p[i].x - 500.0f) / 20.0f, ez = (p[i].z + 300.0f) / 24.0f;
      const float d = std::sqrt(ex * ex + ez * ez);
      EXPECT_GE(d, 0.199f);
      EXPECT_LE(d, 0.591f);
      EXPECT_GE(p[i].radius, 1.6f);
      EXPECT_LE(p[i].radius, 3.1f);
    }
    c.kind = kStratumVoid;
    EXPECT_EQ(CavernPillars(c, p), 0);
  }
}

}  // namespace
}  // namespace game
