/*
 * Times single calls that draw one tree or one leaf blob into a stack of six reused grids. Each
 * benchmark allocates its grids before the timed loop and moves the x position on every call; the
 * tree benchmarks also pass a fresh hash of the counter. The grids are not emptied between calls,
 * so later calls meet blocks left by earlier ones.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "worldgen/gen_hash.h"
#include "worldgen/plant_primitives.h"
#include "worldgen/tree_placers.h"

namespace {

struct Sections {
  std::unique_ptr<game::VoxelGrid32> grids[6];
  game::VoxelGrid32* ptrs[6] = {};
  Sections() {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<game::VoxelGrid32>();
      ptrs[s] = grids[s].get();
    }
  }
};

// A forest column draws a few dozen trees; each is one placer call.
void BM_OakTree(benchmark::State& state) {
  Sections s;
  uint32_t i = 0;
  for (auto _ : state) {
    // x runs from -4 (i = 0) to 35 (i = 39), so some calls start outside the 32-block width.
    game::PlaceOakTree(s.ptrs, static_cast<int32_t>(i % 40) - 4, 70, 16, game::Mix(i), 0, 0);
    ++i;
  }
}
BENCHMARK(BM_OakTree);

void BM_PrimordialTree(benchmark::State& state) {
  Sections s;
  uint32_t i = 0;
  for (auto _ : state) {
    game::PlacePrimordialTree(s.ptrs, static_cast<int32_t>(i % 40) - 4, 70, 16, game::Mix(i), 0, 0);
    ++i;
  }
}
BENCHMARK(BM_PrimordialTree);

void BM_PineTree(benchmark::State& state) {
  Sections s;
  uint32_t i = 0;
  for (auto _ : state) {
    game::PlacePineTree(s.ptrs, static_cast<int32_t>(i % 40) - 4, 70, 16, game::Mix(i), 1, 9);
    ++i;
  }
}
BENCHMARK(BM_PineTree);

void BM_LeafBlob(benchmark::State& state) {
  Sections s;
  int32_t i = 0;
  for (auto _ : state) {
    game::FillLeafBlob(s.ptrs, i % 40 - 4, 100, 16, game::block::kLeaves, 0, 0, 4.2f, 3.0f, 4.2f);
    ++i;
  }
}
BENCHMARK(BM_LeafBlob);

}  // namespace
