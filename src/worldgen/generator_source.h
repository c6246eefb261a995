#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/terrain_source.h"
#include "worldgen/terrain.h"

namespace game {

// The world model's view of this thread's terrain generator.
class GeneratorSource final : public TerrainSource {
 public:
  explicit GeneratorSource(uint32_t seed) { TerrainGenerator::Init(gen_, seed); }

  void Configure(const GeneratorParams& params) override;
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override;
  Vector3 FindSpawnPoint() override;
  float CradleKm() const override;
  void StructurePlacements(int32_t cx, int32_t cz, std::vector<StructurePlacement>& out) override;

  TerrainGenerator& Generator() { return gen_; }
  const TerrainGenerator& Generator() const { return gen_; }

 private:
  TerrainGenerator gen_;
};

struct World;

// The terrain column under a block column, from the world's own generator;
// false (and `out` untouched) for a world of another source.
bool SampleWorldColumn(const World& world, int32_t x, int32_t z, ColumnSample& out);
// The world's own generator (main thread only); null for a world of
// another source.
TerrainGenerator* WorldTerrainGenerator(World& world);

// What the session hands the world so that its columns are generated.
TerrainSourceFactory MakeTerrainSourceFactory();

// Loads the generation settings and the danger rules (once per process) and
// appends what their files got wrong to the start-up problem list, in that
// order. Start-up calls it while it loads the content.
void AppendTerrainRuleProblems(std::vector<std::string>& problems);

}  // namespace game
