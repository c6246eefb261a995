// Speed of the terrain generator on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "worldgen/cave_decoration.h"
#include "worldgen/cavern_features.h"
#include "worldgen/caverns.h"
#include "worldgen/caves.h"
#include "worldgen/column_gen.h"
#include "worldgen/fill.h"
#include "worldgen/ores.h"
#include "worldgen/terrain.h"
#include "worldgen/vegetation.h"

namespace {

using game::TerrainGenerator;
using game::VoxelGrid32;

// Owns the six grids and keeps the raw pointers the generator takes; ptrs is valid only while the
// grids live.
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
  int32_t i = 0;
  for (auto _ : state) {
    // Walks 64 columns along x, then takes one step in z: i 130 gives cx -30, cz -30. The walk
    // starts again after 4096 columns.
    const int32_t cx = (i % 64) - 32, cz = (i / 64) % 64 - 32;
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
  int32_t i = 0;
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
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t ox = 32 * ((i % 32) - 16), oz = 32 * ((i / 32) % 32 - 16);
    game::ColumnCaverns caverns;
    // The vegetation stage needs the column's caverns, so gathering them is timed along with it.
    // Here ox and oz are in blocks, from -512 to 480.
    game::GatherColumnCaverns(gen, ox, oz, caverns);
    game::PlantVegetation(gen, ox, oz, caverns, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    ++i;
  }
}
BENCHMARK(BM_PlantVegetation)->Unit(benchmark::kMillisecond);

// The underground stages one at a time, each on columns left as the stage
// before leaves them: 0 cave carving, 1 ore veins, 2 cave decoration,
// 3 cavern features. Part of the whole-column figures above.
struct UndergroundColumn {
  int32_t cx = 0, cz = 0;
  bool far = false;
  std::vector<game::ColumnSample> grid;
  game::ColumnCaverns caverns;
  // Written by FillTerrain and handed to the carving stage.
  int32_t heights[32][32] = {};
  std::vector<uint8_t> before[4];  // blocks as each stage finds them
};

// Each grid takes 32768 bytes, 32 cubed at one a block, so grid i starts at i * 32768.
void Snapshot(const Sections& s, std::vector<uint8_t>& out) {
  out.resize(6 * 32768);
  for (int i = 0; i < 6; ++i) std::memcpy(out.data() + i * 32768, s.grids[i]->blocks, 32768);
}

// Copying straight into blocks goes round the grid's own methods, so nonAirCount is counted
// afresh; without that it would still describe the blocks the last stage left.
void Restore(const std::vector<uint8_t>& in, Sections& s) {
  for (int i = 0; i < 6; ++i) {
    std::memcpy(s.grids[i]->blocks, in.data() + i * 32768, 32768);
    uint32_t n = 0;
    for (uint8_t b : s.grids[i]->blocks) n += b != 0;
    s.grids[i]->nonAirCount = n;
  }
}

void RunUndergroundStage(int stage, TerrainGenerator& gen, UndergroundColumn& c, Sections& s) {
  const int32_t ox = c.cx * 32, oz = c.cz * 32;
  switch (stage) {
    case 0:
      game::CarveCaves(gen, ox, oz, c.caverns, c.heights, true, s.ptrs);
      break;
    case 1: {
      // The ore stage gets pointers to the blocks and dirty flags, so it writes into s directly.
      // It also takes column coordinates, where the other stages take block coordinates.
      game::OreSections ore;
      for (int i = 0; i < 6; ++i) {
        ore.blocks[i] = s.grids[i]->blocks;
        ore.dirty[i] = &s.grids[i]->dirty;
      }
      game::PlaceOreVeins(game::OreTable::Get(), gen, c.cx, c.cz, ore);
      break;
    }
    case 2:
      game::DecorateCaves(gen, ox, oz, c.grid.data(), c.caverns, c.far, s.ptrs);
      break;
    default:
      game::PlaceCavernFeatures(gen, ox, oz, c.grid.data(), c.caverns, s.ptrs);
      break;
  }
}

void BM_UndergroundStage(benchmark::State& state) {
  const int stage = static_cast<int>(state.range(0));
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  Sections s;
  std::vector<UndergroundColumn> columns(16);
  for (int i = 0; i < 16; ++i) {
    UndergroundColumn& c = columns[static_cast<std::size_t>(i)];
    c.cx = 3 * (i % 4) - 6;
    c.cz = 3 * (i / 4) - 6;
    // Run only for the samples it leaves in the thread's grid; its blocks are cleared below before
    // the terrain is filled again without the later stages.
    game::GenerateColumn(gen, c.cx, c.cz, s.ptrs);
    // Copied, because generating the next column on this thread would write over the shared
    // samples.
    c.grid.assign(game::ThreadSampleGrid(), game::ThreadSampleGrid() + 34 * 34);
    game::GatherColumnCaverns(gen, c.cx * 32, c.cz * 32, c.caverns);
    const float dx = static_cast<float>(c.cx * 32 + 16 - gen.centreX);
    const float dz = static_cast<float>(c.cz * 32 + 16 - gen.centreZ);
    // The distance from the centre to the column's middle is turned into thousands of blocks, so
    // far begins beyond 4000.
    c.far = std::sqrt(dx * dx + dz * dz) * 0.001f > 4.0f;
    for (VoxelGrid32* g : s.ptrs) g->Clear();
    game::FillTerrain(gen, c.cx * 32, c.cz * 32, c.grid.data(), c.caverns, c.far, s.ptrs, c.heights);
    // The snapshot comes before the stage runs: before[0] holds the filled terrain, and before[3]
    // the terrain after stages 0 to 2 have worked on it.
    for (int st = 0; st < 4; ++st) {
      Snapshot(s, c.before[st]);
      RunUndergroundStage(st, gen, c, s);
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    UndergroundColumn& c = columns[i++ % columns.size()];
    state.PauseTiming();
    // A stage changes the blocks it works on, so each round must start from the snapshot again;
    // the copy is kept off the clock.
    Restore(c.before[stage], s);
    state.ResumeTiming();
    RunUndergroundStage(stage, gen, c, s);
    benchmark::DoNotOptimize(s.grids[1]->blocks[0]);
  }
}
// DenseRange includes both ends, so stages 0 to 3 each get a run of their own.
BENCHMARK(BM_UndergroundStage)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_SampleTerrainColumn(benchmark::State& state) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  game::ColumnSample s;
  int32_t i = 0;
  for (auto _ : state) {
    game::SampleTerrainColumn(s, gen, i * 7, i * 3);
    benchmark::DoNotOptimize(s.height);
    ++i;
  }
}
BENCHMARK(BM_SampleTerrainColumn);

}  // namespace
