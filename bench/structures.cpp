// Speed of the column generator with villages, cities, roads and dungeons,
// in the 16 x 16-column area of seed 5 that holds all of them, and the cost
// of a miss of each structure cache.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/paths.h"
#include "structures/cities.h"
#include "structures/dungeon_plan.h"
#include "structures/roads.h"
#include "structures/settlements.h"
#include "structures/stampers.h"
#include "structures/structure_caches.h"
#include "structures/templates.h"
#include "world/keys.h"
#include "worldgen/column_gen.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"

namespace {

using namespace game;

constexpr uint32_t kSeed = 5;
constexpr int32_t kAreaCX = 0, kAreaCZ = 80;

struct Content {
  StructureRegistry registry;
  DungeonTemplates dungeons;
  Content() {
    const std::wstring mods = Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods");
    std::vector<std::string> problems;
    LoadStructureRegistry(registry, mods, problems);
    LoadDungeonDefsFrom(mods, dungeons);
    SetStructureStampers(&TheStructureStampers());
  }
};

const Content& Shipped() {
  static const Content c;
  return c;
}

TerrainGenerator Generator() {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, kSeed);
  gen.structures = &Shipped().registry;
  gen.dungeonTemplates = &Shipped().dungeons;
  gen.cradleRadius = 600.0f;
  return gen;
}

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

// A column of the area with every plan it needs already cached.
void BM_ColumnWithStructuresWarm(benchmark::State& state) {
  TerrainGenerator gen = Generator();
  Sections sections;
  for (int32_t i = 0; i < 256; ++i) GenerateColumn(gen, kAreaCX + i % 16, kAreaCZ + i / 16, sections.ptrs);
  int32_t i = 0;
  for (auto _ : state) {
    GenerateColumn(gen, kAreaCX + i % 16, kAreaCZ + (i / 16) % 16, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    ++i;
  }
}
BENCHMARK(BM_ColumnWithStructuresWarm)->Unit(benchmark::kMillisecond);

// The whole area from a fresh generator: every cold miss paid once, as a
// worker pays them when the player arrives. Reported per column.
void BM_AreaColdPerColumn(benchmark::State& state) {
  Sections sections;
  for (auto _ : state) {
    TerrainGenerator gen = Generator();
    for (int32_t i = 0; i < 256; ++i) GenerateColumn(gen, kAreaCX + i % 16, kAreaCZ + i / 16, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
  }
  // time / (0.256 x iterations): milliseconds per column.
  state.counters["ms_per_column"] =
      benchmark::Counter(0.256, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AreaColdPerColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same area without structures, for comparison.
void BM_AreaWithoutStructuresPerColumn(benchmark::State& state) {
  Sections sections;
  for (auto _ : state) {
    SetStructureStampers(nullptr);
    TerrainGenerator gen = Generator();
    for (int32_t i = 0; i < 256; ++i) GenerateColumn(gen, kAreaCX + i % 16, kAreaCZ + i / 16, sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    SetStructureStampers(&TheStructureStampers());
  }
  state.counters["ms_per_column"] =
      benchmark::Counter(0.256, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AreaWithoutStructuresPerColumn)->Unit(benchmark::kMillisecond)->Iterations(3);

// Misses, each on cells never asked before by this generator (the other
// caches of the generator stay warm from the earlier iterations).
void BM_SettlementCellMiss(benchmark::State& state) {
  TerrainGenerator gen = Generator();
  int32_t i = 0;
  for (auto _ : state) {
    std::vector<SettlementPlacement> out;
    SettlementCell::Build(gen, i % 64, 16 + i / 64, out);
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
}
BENCHMARK(BM_SettlementCellMiss)->Unit(benchmark::kMicrosecond);

void BM_CityPlanMiss(benchmark::State& state) {
  TerrainGenerator gen = Generator();
  int32_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CityPlan::Build(gen, i % 32, i / 32));
    ++i;
  }
}
BENCHMARK(BM_CityPlanMiss)->Unit(benchmark::kMicrosecond);

void BM_DungeonPlanMiss(benchmark::State& state) {
  int32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TerrainGenerator gen = Generator();
    state.ResumeTiming();
    benchmark::DoNotOptimize(DungeonPlan::ForCell(gen, i % 16, i / 16));
    ++i;
  }
}
BENCHMARK(BM_DungeonPlanMiss)->Unit(benchmark::kMicrosecond);

// A road region: its window's settlement cells, cities and pairs, all cold.
void BM_RoadRegionMissCold(benchmark::State& state) {
  int32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TerrainGenerator gen = Generator();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RoadPath::ForRegion(gen, i % 8, 10 + i / 8).size());
    ++i;
  }
}
BENCHMARK(BM_RoadRegionMissCold)->Unit(benchmark::kMillisecond);

// A road region next to ones already worked out: the settlement cells,
// cities and most pairs are cached, only the region list is new.
void BM_RoadRegionMissWarm(benchmark::State& state) {
  TerrainGenerator gen = Generator();
  for (int32_t k = 0; k < 4; ++k) RoadPath::ForRegion(gen, k, 10);
  int32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CachesOf(gen).roadRegions.erase(MakeColumnKey(i % 4, 10));
    state.ResumeTiming();
    benchmark::DoNotOptimize(RoadPath::ForRegion(gen, i % 4, 10).size());
    ++i;
  }
}
BENCHMARK(BM_RoadRegionMissWarm)->Unit(benchmark::kMicrosecond);

}  // namespace
