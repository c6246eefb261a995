/*
 * Checks whole generated columns: block access at their edges, exact counts, repeatable results
 * and agreement with neighbours. A Column owns the six grids, and GenerateColumn fills them
 * through raw pointers, leaving its terrain samples in a buffer that belongs to the calling
 * thread. Helpers rerun single stages from those samples, so they must follow the generation of
 * the same column, and samples needed later are copied before the next column is generated. Caches
 * live in the generator, which is why threads do not share one.
 */
#include "worldgen/column_gen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "worldgen/cave_decoration.h"
#include "worldgen/cavern_features.h"
#include "worldgen/caverns.h"
#include "worldgen/caves.h"
#include "worldgen/fill.h"
#include "world/blocks.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

// Six grids of 32 blocks stacked to a height of 192. The grids own the memory; ptrs holds the same
// grids in the form the generator functions take, and is valid only as long as they live.
struct Column {
  int32_t cx = 0, cz = 0;
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6] = {};

  Column(int32_t x, int32_t z) : cx(x), cz(z) {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      grids[s]->columnX = x;
      grids[s]->sectionY = s;
      grids[s]->columnZ = z;
      ptrs[s] = grids[s].get();
    }
  }
  // Takes heights 0..191 and does no check of its own: y = 70 reads section 2 at local height 6.
  uint8_t At(int x, int y, int z) const { return grids[y >> 5]->Get(x, y & 31, z); }
  bool SameBlocks(const Column& o) const {
    for (int s = 0; s < 6; ++s) {
      if (std::memcmp(grids[s]->blocks, o.grids[s]->blocks, sizeof grids[s]->blocks) != 0) return false;
      // Compares the stored count as well, since equal blocks could still hide a counter that has
      // drifted.
      if (grids[s]->nonAirCount != o.grids[s]->nonAirCount) return false;
    }
    return true;
  }
};

TerrainGenerator ColumnGenMakeGenerator(uint32_t seed) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, seed);
  // Puts the centre in the middle of column (0, 0), so distances from it are zero there.
  gen.centreX = 16;
  gen.centreZ = 16;
  return gen;
}

// Mixes adjacent columns, negative coordinates and distant ones. Column (-130, 95) lies about 5152
// blocks from the centre, beyond the 4000 at which the far rules begin; the others are nearer.
const int32_t kColumns[][2] = {{0, 0}, {1, 0}, {-1, -1}, {40, -7}, {-130, 95}, {3, 1}};

TEST(GenColumn, SetAndGetStayInsideTheColumn) {
  Column c(0, 0);
  // Cleared so that the checks below can tell a rejected write from one that marks its grid as
  // changed.
  for (VoxelGrid32* g : c.ptrs) g->dirty = 0;
  GenColumn::SetBlock(c.ptrs, 32, 10, 5, block::kStone);
  GenColumn::SetBlock(c.ptrs, -1, 10, 5, block::kStone);
  GenColumn::SetBlock(c.ptrs, 5, 10, 32, block::kStone);
  GenColumn::SetBlock(c.ptrs, 5, 10, -1, block::kStone);
  GenColumn::SetBlock(c.ptrs, 5, 192, 5, block::kStone);
  GenColumn::SetBlock(c.ptrs, 5, -1, 5, block::kStone);
  // The lowest int, written as a subtraction because its positive digits do not fit an int. It
  // shows that the range check does not rely on arithmetic that could wrap.
  GenColumn::SetBlock(c.ptrs, 5, -2147483647 - 1, 5, block::kStone);
  for (const VoxelGrid32* g : c.ptrs) EXPECT_EQ(g->nonAirCount, 0u);
  EXPECT_EQ(GenColumn::GetBlock(c.ptrs, 5, 192, 5), 0);
  EXPECT_EQ(GenColumn::GetBlock(c.ptrs, 5, -1, 5), 0);
  EXPECT_EQ(c.grids[0]->nonAirCount, 0u);
  EXPECT_EQ(c.grids[0]->dirty, 0);
  EXPECT_EQ(GenColumn::GetBlock(c.ptrs, 32, 10, 5), 0);
  EXPECT_EQ(GenColumn::GetBlock(c.ptrs, -1, 10, 5), 0);

  GenColumn::SetBlock(c.ptrs, 31, 191, 31, block::kStone);
  EXPECT_EQ(c.grids[5]->nonAirCount, 1u);
  EXPECT_EQ(c.grids[5]->dirty, 1);
  // 31 + 992 + 31744 = 32767, the last cell of the grid.
  EXPECT_EQ(c.grids[5]->blocks[31 + 32 * 31 + 1024 * 31], block::kStone);
  EXPECT_EQ(GenColumn::GetBlock(c.ptrs, 31, 191, 31), block::kStone);
  // The count follows changes between air and block. Replacing one block by another, or air by
  // air, must leave it alone.
  GenColumn::SetBlock(c.ptrs, 31, 191, 31, block::kDirt);  // block over block
  EXPECT_EQ(c.grids[5]->nonAirCount, 1u);
  GenColumn::SetBlock(c.ptrs, 0, 160, 0, 0);  // air over air
  EXPECT_EQ(c.grids[5]->nonAirCount, 1u);
  GenColumn::SetBlock(c.ptrs, 31, 191, 31, 0);
  EXPECT_EQ(c.grids[5]->nonAirCount, 0u);
}

TEST(ColumnGen, CountsAreExactAndEverythingIsInRange) {
  TerrainGenerator gen = ColumnGenMakeGenerator(12345);
  for (const auto& k : kColumns) {
    Column c(k[0], k[1]);
    GenerateColumn(gen, c.cx, c.cz, c.ptrs);
    for (int s = 0; s < 6; ++s) {
      uint32_t n = 0;
      // Counts afresh from the blocks, because the stored number is kept up write by write and one
      // missed update would stay unnoticed.
      for (uint8_t b : c.grids[s]->blocks) n += b != 0;
      EXPECT_EQ(n, c.grids[s]->nonAirCount);
      EXPECT_EQ(c.grids[s]->dirty, 1);
      EXPECT_EQ(c.grids[s]->columnX, k[0]);
      EXPECT_EQ(c.grids[s]->sectionY, s);
    }
    // Every block column has bedrock-like dark stone at the bottom and air
    // above the highest possible ground.
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        EXPECT_EQ(c.At(x, 0, z), block::kDarkStone);
        EXPECT_EQ(c.At(x, 179, z), 0);
      }
  }
}

TEST(ColumnGen, SameColumnWhateverThreadsOrderOrCache) {
  const uint32_t seed = 777;
  std::vector<std::unique_ptr<Column>> single;
  {
    TerrainGenerator gen = ColumnGenMakeGenerator(seed);
    for (const auto& k : kColumns) {
      single.push_back(std::make_unique<Column>(k[0], k[1]));
      GenerateColumn(gen, k[0], k[1], single.back()->ptrs);
    }
  }
  // Again on one generator, reversed, with the caches emptied in between.
  {
    TerrainGenerator gen = ColumnGenMakeGenerator(seed);
    for (int i = static_cast<int>(std::size(kColumns)) - 1; i >= 0; --i) {
      // Empties the caches before each column, so a result that depended on what an earlier column
      // left there would differ from the first run.
      ClearGeneratorCaches(gen);
      Column c(kColumns[i][0], kColumns[i][1]);
      GenerateColumn(gen, c.cx, c.cz, c.ptrs);
      EXPECT_TRUE(c.SameBlocks(*single[i])) << i;
    }
  }
  // Three workers, each with its own generator, in a shuffled order.
  std::vector<int> order(std::size(kColumns));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::shuffle(order.begin(), order.end(), std::mt19937(5));
  // Sized in advance: each worker writes to slots no other worker touches and the vector does not
  // grow, so no lock is needed.
  std::vector<std::unique_ptr<Column>> threaded(order.size());
  std::vector<std::thread> workers;
  for (int w = 0; w < 3; ++w) {
    workers.emplace_back([&, w] {
      TerrainGenerator gen = ColumnGenMakeGenerator(seed);
      // Deals out the shuffled list in turn: worker 0 takes entries 0 and 3, worker 1 takes 1 and
      // 4, worker 2 takes 2 and 5.
      for (std::size_t j = static_cast<std::size_t>(w); j < order.size(); j += 3) {
        const int i = order[j];
        auto c = std::make_unique<Column>(kColumns[i][0], kColumns[i][1]);
        GenerateColumn(gen, c->cx, c->cz, c->ptrs);
        threaded[static_cast<std::size_t>(i)] = std::move(c);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_TRUE(threaded[i]->SameBlocks(*single[i])) << i;
}

// The highest block of a block column that is not air, liquid or plant.
int GroundTop(const Column& c, int x, int z) {
  for (int y = 191; y >= 0; --y) {
    const uint8_t b = c.At(x, y, z);
    if (IsLeafBlock(b) || IsTrunkBlock(b) || IsSmallPlant(b)) continue;
    // Toxic mud at sea level counts as cover over the ground, while at other heights it counts as
    // ground.
    if (b != 0 && b != block::kWater && b != block::kMagma && b != block::kToxicSludge &&
        !(y == kSeaLevel && b == block::kToxicMud))
      return y;
  }
  return -1;
}

// The ground of a column as the fill leaves it, before the surface stages
// dress it; the thread's sample grid is the column's afterwards.
void FillOnly(TerrainGenerator& gen, Column& c) {
  // Run for its side effect on the thread's samples. The blocks are then cleared and the fill
  // alone is repeated from those samples.
  GenerateColumn(gen, c.cx, c.cz, c.ptrs);
  for (VoxelGrid32* g : c.ptrs) g->Clear();
  ColumnCaverns caverns;
  GatherColumnCaverns(gen, c.cx * 32, c.cz * 32, caverns);
  const float dx = static_cast<float>(c.cx * 32 + 16 - gen.centreX);
  const float dz = static_cast<float>(c.cz * 32 + 16 - gen.centreZ);
  // The distance is taken from the middle of the column and is far beyond 4000 blocks. It must
  // match the rule used in generation, or the fill would differ.
  const bool far = std::sqrt(dx * dx + dz * dz) * 0.001f > 4.0f;
  int32_t heights[32][32];
  FillTerrain(gen, c.cx * 32, c.cz * 32, ThreadSampleGrid(), caverns, far, c.ptrs, heights);
}

TEST(ColumnGen, NeighboursAgreeAlongTheirBorder) {
  TerrainGenerator gen = ColumnGenMakeGenerator(12345);
  // A hilly stretch so the slopes at the border matter.
  for (const auto& k : {std::pair{77, 144}, std::pair{-3, 2}}) {
    Column a(k.first, k.second), east(k.first + 1, k.second), south(k.first, k.second + 1);
    FillOnly(gen, a);
    // Copied now because filling the neighbours overwrites the thread's buffer.
    std::vector<ColumnSample> grid(ThreadSampleGrid(), ThreadSampleGrid() + 34 * 34);
    FillOnly(gen, east);
    FillOnly(gen, south);
    for (int i = 0; i < 32; ++i) {
      // What column a saw beyond its border is what its neighbours hold.
      const ColumnSample& beyondEast = grid[(i + 1) * 34 + 33];
      const ColumnSample& beyondSouth = grid[33 * 34 + i + 1];
      // Where the void mask is above one half, the sampled height is not compared with the ground.
      if (beyondEast.voidMask <= 0.5f) {
        EXPECT_EQ(GroundTop(east, 0, i), beyondEast.height);
      }
      if (beyondSouth.voidMask <= 0.5f) {
        EXPECT_EQ(GroundTop(south, i, 0), beyondSouth.height);
      }
      const ColumnSample& own = grid[(i + 1) * 34 + 32];
      if (own.voidMask <= 0.5f) {
        EXPECT_EQ(GroundTop(a, 31, i), own.height);
      }
    }
  }
}

// The stages that read the column's cavern list, from an empty column on.
void RunCavernStages(TerrainGenerator& gen, int32_t cx, int32_t cz, const ColumnSample* grid,
                     const ColumnCaverns& caverns, bool far, Column& out) {
  for (VoxelGrid32* g : out.ptrs) g->Clear();
  int32_t heights[32][32];
  // The order matters: the fill writes the heights that carving reads, and decoration and features
  // work on the caves already cut.
  FillTerrain(gen, cx * 32, cz * 32, grid, caverns, far, out.ptrs, heights);
  CarveCaves(gen, cx * 32, cz * 32, caverns, heights, gen.settings->caves, out.ptrs);
  DecorateCaves(gen, cx * 32, cz * 32, grid, caverns, far, out.ptrs);
  PlaceCavernFeatures(gen, cx * 32, cz * 32, grid, caverns, out.ptrs);
}

TEST(ColumnGen, CavernListMissesNoCavernThatReachesTheColumn) {
  // Oracle: the stages that read the cavern list, run once with every cavern
  // of the 6 x 6 cells, must give the same blocks as with the column's own
  // pruned list.
  TerrainGenerator gen = ColumnGenMakeGenerator(4242);
  int withCaverns = 0;
  for (int cx = -6; cx < 6; cx += 2) {
    for (int cz = -4; cz < 4; cz += 3) {
      Column scratch(cx, cz), pruned(cx, cz), all(cx, cz);
      GenerateColumn(gen, cx, cz, scratch.ptrs);  // leaves the column's sample grid
      const std::vector<ColumnSample> grid(ThreadSampleGrid(), ThreadSampleGrid() + 34 * 34);
      ColumnCaverns caverns;
      GatherColumnCaverns(gen, cx * 32, cz * 32, caverns);
      withCaverns += caverns.count > 0;
      ColumnCaverns every = caverns;
      // Keeps the gathered cells but rebuilds the list from them, row by row. It can grow to 36
      // entries, so the list must have room for the full 6 x 6 block.
      every.count = 0;
      for (int j = 0; j < 6; ++j)
        for (int i = 0; i < 6; ++i)
          if (caverns.found[j][i]) every.list[every.count++] = caverns.cells[j][i];
      const float dx = static_cast<float>(cx * 32 + 16 - gen.centreX);
      const float dz = static_cast<float>(cz * 32 + 16 - gen.centreZ);
      const bool far = std::sqrt(dx * dx + dz * dz) * 0.001f > 4.0f;
      RunCavernStages(gen, cx, cz, grid.data(), caverns, far, pruned);
      RunCavernStages(gen, cx, cz, grid.data(), every, far, all);
      EXPECT_TRUE(pruned.SameBlocks(all)) << cx << "," << cz;
    }
  }
  // Without a column that lists a cavern the comparison would prove nothing about the pruning.
  EXPECT_GT(withCaverns, 0);
}

}  // namespace
}  // namespace game
