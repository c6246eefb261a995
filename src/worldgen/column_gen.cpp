#include "worldgen/column_gen.h"

#include <cmath>

#include "worldgen/bones.h"
#include "worldgen/bushes.h"
#include "worldgen/cave_decoration.h"
#include "worldgen/cavern_features.h"
#include "worldgen/caverns.h"
#include "worldgen/caves.h"
#include "worldgen/fill.h"
#include "worldgen/ground_cover.h"
#include "worldgen/ores.h"
#include "worldgen/sea_floor.h"
#include "worldgen/sky_islands.h"
#include "worldgen/structure_hooks.h"
#include "worldgen/terrain.h"
#include "worldgen/vegetation.h"

namespace game {

namespace {

// Reused from column to column by the thread; about 74 KB, too big for the
// stack of a worker and too hot to allocate.
thread_local ColumnSample tSampleGrid[kSampleGridSide * kSampleGridSide];

}  // namespace

const ColumnSample* ThreadSampleGrid() { return tSampleGrid; }

void GenerateColumn(TerrainGenerator& gen, int32_t cx, int32_t cz, VoxelGrid32* sections[6]) {
  const int32_t originX = cx * 32;
  const int32_t originZ = cz * 32;

  // 1. Clear.
  for (int s = 0; s < 6; ++s) sections[s]->Clear();

  // 2. Sample grid with a one-block margin for slopes and neighbour tests.
  ColumnSample* grid = tSampleGrid;
  for (int32_t z = 0; z < kSampleGridSide; ++z)
    for (int32_t x = 0; x < kSampleGridSide; ++x)
      SampleTerrainColumn(grid[z * kSampleGridSide + x], gen, originX - 1 + x, originZ - 1 + z);

  // 3. Caverns that can reach the column.
  ColumnCaverns caverns;
  GatherColumnCaverns(gen, originX, originZ, caverns);

  // 4. Far flag.
  const float dx = static_cast<float>(originX + 16 - gen.centreX);
  const float dz = static_cast<float>(originZ + 16 - gen.centreZ);
  const bool far = std::sqrt(dx * dx + dz * dz) * 0.001f / gen.settings->zoneDistance > 4.0f;

  // 5. Ground, strata and liquid.
  int32_t heights[32][32];
  FillTerrain(gen, originX, originZ, grid, caverns, far, sections, heights);

  // 6. Cave carving.
  const bool caves = gen.settings->caves;
  CarveCaves(gen, originX, originZ, caverns, heights, caves, sections);

  // 7. Ore veins.
  OreSections ore;
  for (int s = 0; s < 6; ++s) {
    ore.blocks[s] = sections[s]->blocks;
    ore.dirty[s] = &sections[s]->dirty;
  }
  PlaceOreVeins(OreTable::Get(), gen, cx, cz, ore);

  // 8. Cave decoration, then cavern features.
  DecorateCaves(gen, originX, originZ, grid, caverns, far, sections);
  PlaceCavernFeatures(gen, originX, originZ, grid, caverns, sections);

  // 9. Surface features: mounds, reefs and wrecks, surface scatter, water plants.
  PlaceRockMounds(gen, originX, originZ, grid, caverns, sections);
  PlaceReefsAndWrecks(gen, originX, originZ, grid, sections);
  PlaceSurfacePlants(gen, originX, originZ, grid, sections);
  PlaceWaterPlants(gen, originX, originZ, grid, sections);

  // 10. Vegetation by biome.
  PlantVegetation(gen, originX, originZ, caverns, sections, grid);

  // 11. Bushes, sky islands and bone remains.
  PlaceBushes(gen, originX, originZ, grid, caverns, sections);
  FillSkyIslands(gen, originX, originZ, grid, sections);
  PlantSkyIslands(gen, originX, originZ, grid, sections);
  PlaceBoneSites(gen, originX, originZ, grid, sections);

  // 12. Structures that reach the column.
  StampColumnStructures(gen, originX, originZ, sections, heights);
}

}  // namespace game
