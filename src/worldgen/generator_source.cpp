/*
 * Connects the world's terrain source interface to the generator: most methods pass the one
 * generator state gen_ on to free functions that do the work. The helpers after them collect
 * rule-file problems and reach the generator behind a World.
 */
#include "worldgen/generator_source.h"
#include "worldgen/ores.h"

#include "worldgen/column_gen.h"
#include "worldgen/danger.h"
#include "worldgen/spawn.h"
#include "worldgen/structure_hooks.h"
#include "world/world.h"

namespace game {

void GeneratorSource::Configure(const GeneratorParams& params) {
  gen_.centreX = params.centreX;
  gen_.centreZ = params.centreZ;
  gen_.cradleRadius = params.cradleRadius;
  gen_.itemLookup = params.hasItemLookup;
  // Counter footprints are only worth marking when the world can turn them
  // into furniture objects, which takes the item names.
  gen_.structureMarkers = params.hasItemLookup;
  // Runs last, because cached results may rest on the fields set above.
  ClearGeneratorCaches(gen_);
}

void GeneratorSource::GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) {
  // Without game:: the name would find this three-argument method and the call would not compile.
  game::GenerateColumn(gen_, cx, cz, grids);
}

void GeneratorSource::StructurePlacements(int32_t cx, int32_t cz, std::vector<StructurePlacement>& out) {
  StructureFurnitureNearColumn(gen_, cx, cz, out);
}

Vector3 GeneratorSource::FindSpawnPoint() { return game::FindSpawnPoint(gen_); }

float GeneratorSource::CradleKm() const { return DangerRules::Get().cradleKm; }

TerrainSourceFactory MakeTerrainSourceFactory() {
  return [](uint32_t seed) -> std::unique_ptr<TerrainSource> { return std::make_unique<GeneratorSource>(seed); };
}

void AppendTerrainRuleProblems(std::vector<std::string>& problems) {
  // Get loads the settings if nothing has done so yet, and the danger rules follow the same
  // pattern. Calling this function again appends the messages a second time.
  GenerationSettings::Get();
  for (const std::string& p : GenerationSettings::Problems()) problems.push_back(p);
  DangerRules::Get();
  for (const std::string& p : DangerRules::Problems()) problems.push_back(p);
  OreTable::Get();
  for (const std::string& p : OreTable::Problems()) problems.push_back(p);
}

bool SampleWorldColumn(const World& world, int32_t x, int32_t z, ColumnSample& out) {
  // A null source or one of another kind fails the cast, and out is then left untouched.
  const auto* source = dynamic_cast<const GeneratorSource*>(world.generator.get());
  if (!source) return false;
  SampleTerrainColumn(out, source->Generator(), x, z);
  return true;
}

TerrainGenerator* WorldTerrainGenerator(World& world) {
  auto* source = dynamic_cast<GeneratorSource*>(world.generator.get());
  return source != nullptr ? &source->Generator() : nullptr;
}

}  // namespace game
