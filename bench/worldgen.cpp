// Speed of the terrain generator on one thread.
#include <benchmark/benchmark.h>

#include <memory>

#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/terrain.h"
#include "worldgen/vegetation.h"

namespace {

using game::TerrainGenerator;
using game::VoxelGrid32;

struct Sections {
  std::unique_ptr<VoxelGrid32> grids[6];
  VoxelGrid32* ptrs[6];
  Sections() {
    for (int s = 0; s < 6; ++s) {
      grids[s] = std::make_unique<VoxelGrid32>();
      grids[s]->sectionY = s;
      ptrs[s] = grids[s].get();
    }
  }
};

// One whole column, a new one every iteration so no cache helps more than
// it would while a player walks.
void BM_GenerateColumn(benchmark::State& state) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  Sections sections;
  std::int32_t i = 0;
  for (auto _ : state) {
    const std::int32_t cx = (i % 64) - 32, cz = (i / 64) % 64 - 32;
    game::GenerateColumn(gen, cx, cz, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    ++i;
  }
}
BENCHMARK(BM_GenerateColumn)->Unit(benchmark::kMillisecond);

// The same far from the centre, where every zone's biomes are evaluated.
void BM_GenerateColumnFar(benchmark::State& state) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  Sections sections;
  std::int32_t i = 0;
  for (auto _ : state) {
    game::GenerateColumn(gen, 1200 + (i % 64), -900 + (i / 64) % 64, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    ++i;
  }
}
BENCHMARK(BM_GenerateColumnFar)->Unit(benchmark::kMillisecond);

// The vegetation stage alone (spots, gates and drawing) over the columns of a
// wooded stretch near the centre; part of the whole-column figures above.
void BM_PlantVegetation(benchmark::State& state) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  Sections sections;
  std::int32_t i = 0;
  for (auto _ : state) {
    const std::int32_t ox = 32 * ((i % 32) - 16), oz = 32 * ((i / 32) % 32 - 16);
    game::ColumnCaverns caverns;
    game::GatherColumnCaverns(gen, ox, oz, caverns);
    game::PlantVegetation(gen, ox, oz, caverns, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    ++i;
  }
}
BENCHMARK(BM_PlantVegetation)->Unit(benchmark::kMillisecond);

void BM_SampleTerrainColumn(benchmark::State& state) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  game::ColumnSample s;
  std::int32_t i = 0;
  for (auto _ : state) {
    game::SampleTerrainColumn(s, gen, i * 7, i * 3);
    benchmark::DoNotOptimize(s.height);
    ++i;
  }
}
BENCHMARK(BM_SampleTerrainColumn);

}  // namespace
