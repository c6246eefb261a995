// Whole columns where the surface stages have work to do: reefs and wrecks,
// floating islands and bone fields come out the same on any thread, in any
// order, with or without the generator's caches.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <thread>
#include <vector>

#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/column_gen.h"
#include "worldgen/gen_settings.h"
#include "worldgen/terrain.h"
#include "gen_test_column.h"

namespace game {
namespace {

using testing::TestColumn;
using namespace block;

struct World {
  GenerationSettings settings;
  uint32_t seed;
  World(uint32_t s, float zoneDistance) : seed(s) {
    settings = *GenerationSettings::Get();
    settings.zoneDistance = zoneDistance;
  }
  void Make(TerrainGenerator& gen) const {
    TerrainGenerator::Init(gen, seed);
    gen.settings = &settings;
  }
};

// Up to `count` columns whose middle has one of the biomes, searched outward.
std::vector<std::pair<int, int>> ColumnsOf(const World& w, std::vector<uint8_t> biomes, std::size_t count) {
  TerrainGenerator gen;
  w.Make(gen);
  std::vector<std::pair<int, int>> out;
  for (int r = 0; r < 300 && out.size() < count; r += 2) {
    for (int a = 0; a < 8 && out.size() < count; ++a) {
      const int cx = (a % 3 - 1) * r + a, cz = (a / 3 - 1) * r - a;
      ColumnSample s;
      SampleTerrainColumn(s, gen, cx * 32 + 16, cz * 32 + 16);
      if (std::find(biomes.begin(), biomes.end(), s.biome) == biomes.end()) continue;
      if (std::find(out.begin(), out.end(), std::pair{cx, cz}) == out.end()) out.push_back({cx, cz});
    }
  }
  return out;
}

void ExpectSameEverywhere(const World& w, const std::vector<std::pair<int, int>>& columns) {
  ASSERT_FALSE(columns.empty());
  std::vector<TestColumn> first(columns.size());
  {
    TerrainGenerator gen;
    w.Make(gen);
    for (std::size_t i = 0; i < columns.size(); ++i)
      GenerateColumn(gen, columns[i].first, columns[i].second, first[i].ptrs);
  }
  // Two threads, each with its own generator, walking the list backwards
  // from different ends; one of them empties its caches between columns.
  std::vector<TestColumn> second(columns.size());
  auto worker = [&](std::size_t parity, bool clearCaches) {
    TerrainGenerator gen;
    w.Make(gen);
    for (std::size_t n = columns.size(); n-- > 0;) {
      if (n % 2 != parity) continue;
      if (clearCaches) ClearGeneratorCaches(gen);
      GenerateColumn(gen, columns[n].first, columns[n].second, second[n].ptrs);
    }
  };
  std::thread a(worker, 0, false), b(worker, 1, true);
  a.join();
  b.join();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    EXPECT_TRUE(first[i].Same(second[i])) << columns[i].first << "," << columns[i].second;
    EXPECT_TRUE(first[i].CountsExact());
  }
}

int Count(const std::vector<std::pair<int, int>>& columns, const World& w, bool (*match)(uint8_t)) {
  TerrainGenerator gen;
  w.Make(gen);
  int n = 0;
  for (const auto& [cx, cz] : columns) {
    TestColumn c;
    GenerateColumn(gen, cx, cz, c.ptrs);
    for (const VoxelGrid32* s : c.ptrs)
      for (uint8_t b : s->blocks) n += match(b);
  }
  return n;
}

TEST(SurfaceStages, SeaFloorsAreTheSameOnAnyThread) {
  const World w(12345, 1.0f);
  const auto columns = ColumnsOf(w, {kBiomeOcean}, 6);
  ExpectSameEverywhere(w, columns);
  EXPECT_GT(Count(columns, w, [](uint8_t b) { return b >= kCoralPink && b <= kCoralPurple; }), 0);
}

TEST(SurfaceStages, SkyIslandsAreTheSameOnAnyThread) {
  const World w(12345, 0.1f);
  const auto columns =
      ColumnsOf(w, {kBiomeFloatingSkyIslands, kBiomeCloudHighlands, kBiomeVoidTearWastes, kBiomeWorldsEdge}, 6);
  ExpectSameEverywhere(w, columns);
}

TEST(SurfaceStages, BoneFieldsAreTheSameOnAnyThread) {
  // Graveyard columns that hold a good part of a skeleton or tusk.
  const World w(12345, 0.1f);
  std::vector<std::pair<int, int>> columns;
  TerrainGenerator gen;
  w.Make(gen);
  for (const auto& [cx, cz] : ColumnsOf(w, {kBiomeTitansGraveyard, kBiomeAshWasteland}, 40)) {
    TestColumn c;
    GenerateColumn(gen, cx, cz, c.ptrs);
    int bones = 0;
    for (const VoxelGrid32* s : c.ptrs)
      for (uint8_t b : s->blocks) bones += b == kBone;
    if (bones >= 20) columns.push_back({cx, cz});
    if (columns.size() == 4) break;
  }
  ExpectSameEverywhere(w, columns);
}

}  // namespace
}  // namespace game
