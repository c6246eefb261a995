/*
 * Checks that the TerrainSource made by the factory yields the same blocks as calling
 * GenerateColumn directly. The source gets its seed from the factory and its centre and cradle
 * radius from Configure; the direct generator is set up by hand with the same seed and centre, and
 * both fill the same column.
 */
#include "worldgen/generator_source.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "worldgen/column_gen.h"

namespace game {
namespace {

TEST(GeneratorSource, GeneratesWhatTheGeneratorGenerates) {
  const TerrainSourceFactory factory = MakeTerrainSourceFactory();
  std::unique_ptr<TerrainSource> source = factory(12345);
  const Vector3 spawn = source->FindSpawnPoint();
  EXPECT_EQ(spawn.x, 16.5f);
  EXPECT_EQ(spawn.y, 73.0f);
  GeneratorParams params;
  params.seed = 12345;
  params.centreX = 16;
  params.centreZ = 16;
  params.cradleRadius = 600.0f;
  source->Configure(params);
  // The cast is unchecked and holds only while the factory returns a GeneratorSource.
  auto& gen = static_cast<GeneratorSource&>(*source).Generator();
  EXPECT_EQ(gen.centreX, 16);
  EXPECT_EQ(gen.cradleRadius, 600.0f);
  EXPECT_TRUE(gen.caverns.empty());

  std::unique_ptr<VoxelGrid32> a[6], b[6];
  VoxelGrid32 *pa[6], *pb[6];
  for (int s = 0; s < 6; ++s) {
    a[s] = std::make_unique<VoxelGrid32>();
    b[s] = std::make_unique<VoxelGrid32>();
    pa[s] = a[s].get();
    pb[s] = b[s].get();
  }
  source->GenerateColumn(2, -3, pa);
  TerrainGenerator direct;
  TerrainGenerator::Init(direct, 12345);
  direct.centreX = 16;
  direct.centreZ = 16;
  GenerateColumn(direct, 2, -3, pb);
  // 32768 is 32 x 32 x 32 cells of one byte, a whole section.
  for (int s = 0; s < 6; ++s) EXPECT_EQ(0, std::memcmp(a[s]->blocks, b[s]->blocks, 32768));
  EXPECT_FLOAT_EQ(source->CradleKm(), 0.6f);
}

}  // namespace
}  // namespace game
