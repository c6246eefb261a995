/*
 * Answers creatures' questions about a column or position by running the terrain generator itself,
 * so those answers do not depend on which chunks are loaded. BindGeneratedTerrain builds one
 * generator and shares it among the functions it installs; they hold a plain pointer, and the
 * owner stored beside them keeps it alive. With nothing bound, Sample falls back to the loaded
 * world's surface and Rules to the shared rule set.
 */
#include "creatures/creature_terrain.h"

#include <cmath>

#include "world/world.h"
#include "worldgen/caverns.h"
#include "worldgen/danger.h"
#include "worldgen/terrain.h"

namespace game {

TerrainColumnInfo CreatureTerrain::Sample(const World& world, int32_t x, int32_t z) const {
  if (sample) return sample(x, z);
  TerrainColumnInfo info;
  info.height = world.SurfaceHeight(x, z);
  return info;
}

const DangerRules& CreatureTerrain::Rules() const { return dangerRules != nullptr ? *dangerRules : DangerRules::Get(); }

void BindGeneratedTerrain(CreatureTerrain& terrain, uint32_t seed, int32_t centreX, int32_t centreZ, float cradleRadius,
                          float spawnX, float spawnZ) {
  auto gen = std::make_shared<TerrainGenerator>();
  TerrainGenerator::Init(*gen, seed);
  gen->centreX = centreX;
  gen->centreZ = centreZ;
  gen->cradleRadius = cradleRadius;
  TerrainGenerator* g = gen.get();
  // Copies of terrain share this owner, but a function copied out on its own would not keep the
  // generator alive.
  terrain.owner = gen;
  terrain.sample = [g](int32_t x, int32_t z) {
    ColumnSample s;
    SampleTerrainColumn(s, *g, x, z);
    TerrainColumnInfo info;
    info.height = s.height;
    info.baseBiome = s.baseBiome;
    info.biome = s.biome;
    info.temperature = s.temperature;
    info.humidity = s.humidity;
    return info;
  };
  // The stratum as the generator fills that column: the cavern context of
  // the column's chunk and its far flag, like the column generation itself.
  terrain.caveStratum = [g](int32_t x, int32_t y, int32_t z) -> uint8_t {
    ColumnSample s;
    SampleTerrainColumn(s, *g, x, z);
    // Flooring keeps negative columns in their own chunk: x = -1 gives -32, where integer division
    // would give 0.
    const int32_t originX = static_cast<int32_t>(std::floor(x / 32.0)) * 32;
    const int32_t originZ = static_cast<int32_t>(std::floor(z / 32.0)) * 32;
    ColumnCaverns caverns;
    GatherColumnCaverns(*g, originX, originZ, caverns);
    const float dx = static_cast<float>(originX + 16 - g->centreX);
    const float dz = static_cast<float>(originZ + 16 - g->centreZ);
    // Measured from the middle of the chunk, so all its columns agree; with a zoneDistance of 1
    // the flag is set beyond 4000 blocks.
    const bool far = std::sqrt(dx * dx + dz * dz) * 0.001f / g->Settings().zoneDistance > 4.0f;
    CaveContext ctx;
    BuildCaveContext(g->perm, caverns, s, x, z, far, ctx);
    bool inCavern = false;
    return CaveStratumAt(ctx, y, inCavern);
  };
  DangerWorld dw;
  dw.generator = g;
  dw.seed = seed;
  dw.spawnX = spawnX;
  dw.spawnZ = spawnZ;
  terrain.danger = [dw](const Vector3& position, bool night) { return DangerAt(dw, position, night); };
  terrain.distanceDanger = [dw](int32_t x, int32_t z) { return DangerByDistance(dw, x, z); };
}

}  // namespace game
