// Speed of the stages that dress a column's surface: mounds, reefs and
// wrecks, small and water plants, bushes, floating islands and bones, on a
// column already filled with ground.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "worldgen/bones.h"
#include "worldgen/bushes.h"
#include "worldgen/caverns.h"
#include "worldgen/column_gen.h"
#include "worldgen/fill.h"
#include "worldgen/gen_settings.h"
#include "worldgen/ground_cover.h"
#include "worldgen/sea_floor.h"
#include "worldgen/sky_islands.h"
#include "worldgen/terrain.h"

namespace {

using namespace game;

// The unique_ptrs own the six grids and ptrs repeats their raw addresses in the array form the
// stages take, so ptrs is valid only while this object lives.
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

// Each iteration rebuilds one bare column with the clock stopped, then times the surface stages
// together on it. The settings are a local copy, so the changed zoneDistance stays out of the
// shared ones; gen only points to that copy, which must outlive its use.
void RunSurfaceStages(benchmark::State& state, float zoneDistance, int32_t firstX, int32_t firstZ) {
  GenerationSettings settings = *GenerationSettings::Get();
  settings.zoneDistance = zoneDistance;
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 12345);
  gen.settings = &settings;
  Sections sections;
  std::vector<ColumnSample> grid(kSampleGridSide * kSampleGridSide);
  int32_t i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Walks a 16 x 16 block of columns and starts over after 256: with firstX and firstZ at -8, i
    // = 17 gives column (-7, -7), so ox = oz = -224.
    const int32_t ox = 32 * (firstX + i % 16), oz = 32 * (firstZ + (i / 16) % 16);
    // Sampling starts one block before the column's corner, so the sample for (ox, oz) sits at x =
    // 1, z = 1 of the grid.
    for (int32_t z = 0; z < kSampleGridSide; ++z)
      for (int32_t x = 0; x < kSampleGridSide; ++x)
        SampleTerrainColumn(grid[z * kSampleGridSide + x], gen, ox - 1 + x, oz - 1 + z);
    ColumnCaverns caverns;
    GatherColumnCaverns(gen, ox, oz, caverns);
    // The grids are reused, so the previous column's blocks must go before new ground is filled
    // in.
    for (VoxelGrid32* s : sections.ptrs) s->Clear();
    int32_t heights[32][32];
    FillTerrain(gen, ox, oz, grid.data(), caverns, false, sections.ptrs, heights);
    state.ResumeTiming();

    PlaceRockMounds(gen, ox, oz, grid.data(), caverns, sections.ptrs);
    PlaceReefsAndWrecks(gen, ox, oz, grid.data(), sections.ptrs);
    PlaceSurfacePlants(gen, ox, oz, grid.data(), sections.ptrs);
    PlaceWaterPlants(gen, ox, oz, grid.data(), sections.ptrs);
    PlaceBushes(gen, ox, oz, grid.data(), caverns, sections.ptrs);
    FillSkyIslands(gen, ox, oz, grid.data(), sections.ptrs);
    PlantSkyIslands(gen, ox, oz, grid.data(), sections.ptrs);
    PlaceBoneSites(gen, ox, oz, grid.data(), sections.ptrs);
    benchmark::DoNotOptimize(sections.grids[2]->blocks[0]);
    ++i;
  }
}

// Ordinary land and sea around the centre of a world.
void BM_SurfaceStages(benchmark::State& state) { RunSurfaceStages(state, 1.0f, -8, -8); }
// Covers columns -8 to 7 on both axes, blocks -256 to 255.
BENCHMARK(BM_SurfaceStages)->Unit(benchmark::kMillisecond);

// The far zones brought close: floating islands, graveyards and the edge.
void BM_SurfaceStagesFarZones(benchmark::State& state) { RunSurfaceStages(state, 0.1f, 90, -110); }
BENCHMARK(BM_SurfaceStagesFarZones)->Unit(benchmark::kMillisecond);

}  // namespace
