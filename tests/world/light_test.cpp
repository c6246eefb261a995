#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>

#include "world_fixture.h"

namespace game {
namespace {

using test::MakeFlatWorld;
using test::RecordingDevice;

// Brute-force relaxation to the least fixed point: each cell takes its own
// emission or, when it passes light, the best neighbour minus `step`.
std::vector<int> RelaxOracle(const std::vector<uint8_t>& ids, int dx, int dy, int dz, const std::vector<int>& seed,
                             int step, int minSpread) {
  std::vector<int> light = seed;
  bool changed = true;
  while (changed) {
    changed = false;
    for (int y = 0; y < dy; ++y)
      for (int z = 0; z < dz; ++z)
        for (int x = 0; x < dx; ++x) {
          const int i = x + dx * z + dx * dz * y;
          if (!IsLightPassing(ids[i])) continue;
          int best = light[i];
          const int nb[6][3] = {{x - 1, y, z}, {x + 1, y, z}, {x, y - 1, z},
                                {x, y + 1, z}, {x, y, z - 1}, {x, y, z + 1}};
          for (const auto& n : nb) {
            if (n[0] < 0 || n[0] >= dx || n[1] < 0 || n[1] >= dy || n[2] < 0 || n[2] >= dz) continue;
            const int l = light[n[0] + dx * n[2] + dx * dz * n[1]];
            if (l >= minSpread) best = std::max(best, l - step);
          }
          if (best != light[i]) light[i] = best, changed = true;
        }
  }
  return light;
}

TEST(Light, FloodEqualsBreadthFirstOracle) {
  BlockEmission emission[256];
  DefaultEmission(emission);
  std::mt19937 rng(99);
  const uint8_t palette[] = {0, 0, 0, 0, 0, 3, 3, 48, 7, 8, 47, 59, 26, 225, 58, 9};
  LevelQueues queues;
  for (int trial = 0; trial < 12; ++trial) {
    const int dx = 9 + int(rng() % 14), dy = 7 + int(rng() % 10), dz = 5 + int(rng() % 16);
    std::vector<uint8_t> ids(dx * dy * dz);
    for (auto& b : ids) b = palette[rng() % sizeof palette];
    std::vector<uint8_t> light(ids.size());
    FloodFillLight(ids.data(), dx, dy, dz, emission, light.data(), queues);
    std::vector<int> seed(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) seed[i] = emission[ids[i]].level;
    std::vector<int> oracle = RelaxOracle(ids, dx, dy, dz, seed, 1, 2);
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(int(light[i]), oracle[i]) << "trial " << trial << " cell " << i;
  }
}

TEST(Light, LanternInOpenAirAndInStone) {
  BlockEmission emission[256];
  DefaultEmission(emission);
  LevelQueues queues;
  const int E = 33;
  std::vector<uint8_t> ids(E * E * E, 0), light(ids.size());
  ids[16 + E * 16 + E * E * 16] = block::kLantern;
  FloodFillLight(ids.data(), E, E, E, emission, light.data(), queues);
  for (int d = 0; d <= 16; ++d) EXPECT_EQ(light[16 + d + E * 16 + E * E * 16], std::max(0, 15 - d));
  EXPECT_EQ(light[16 + 5 + E * (16 + 5) + E * E * (16 + 4)], 1);  // Manhattan 14
  // Embedded in stone it lights only its own cell.
  std::fill(ids.begin(), ids.end(), block::kStone);
  ids[16 + E * 16 + E * E * 16] = block::kLantern;
  FloodFillLight(ids.data(), E, E, E, emission, light.data(), queues);
  EXPECT_EQ(std::count_if(light.begin(), light.end(), [](uint8_t l) { return l > 0; }), 1);
}

// The light volumes of a job equal floods computed straight from the world.
TEST(LightJob, VolumesEqualOraclesBuiltFromTheWorld) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  std::mt19937 rng(3);
  // Caves, shafts and lamps around column (0, 0).
  for (int i = 0; i < 400; ++i) {
    const int x = int(rng() % 64) - 16, z = int(rng() % 64) - 16, y = 40 + int(rng() % 30);
    w->LogBlockEdit(x, y, z, i % 25 == 0 ? block::kLantern : (i % 7 == 0 ? 48 : 0));
  }
  for (int y = 50; y <= 64; ++y) w->LogBlockEdit(20, y, 20, 0);
  // Rebuild the loaded columns from the log.
  w->store.columns.clear();
  for (int cz = -1; cz <= 1; ++cz)
    for (int cx = -1; cx <= 1; ++cx) w->EnsureColumn(cx, cz);

  for (int s : {1, 2}) {
    auto job = w->MakeJob(*w->ColumnAt(0, 0), s);
    ASSERT_TRUE(job->blockFloodNeeded);
    ASSERT_TRUE(job->skyFloodNeeded);
    LightAndMeshJob(*job);

    // Block light: 62^3 box around the section, stone where nothing is loaded.
    const int E = 62, x0 = -15, y0 = s * 32 - 15, z0 = -15;
    std::vector<uint8_t> ids(E * E * E);
    std::vector<int> seed(ids.size());
    for (int y = 0; y < E; ++y)
      for (int z = 0; z < E; ++z)
        for (int x = 0; x < E; ++x) {
          const int wx = x0 + x, wy = y0 + y, wz = z0 + z;
          const bool loaded = w->FindColumn(wx, wz) && wy >= 0 && wy < 192;
          const uint8_t b = loaded ? w->GetBlock(wx, wy, wz) : block::kStone;
          ids[x + E * z + E * E * y] = b;
          seed[x + E * z + E * E * y] = w->lighting.emission[b].level;
        }
    std::vector<int> oracle = RelaxOracle(ids, E, E, E, seed, 1, 2);
    for (int y = -1; y <= 32; ++y)
      for (int z = -1; z <= 32; ++z)
        for (int x = -1; x <= 32; ++x)
          ASSERT_EQ(job->blockLight[PaddedIndex(x, y, z)], oracle[(x + 15) + E * (z + 15) + E * E * (y + 15)])
              << x << "," << y << "," << z;

    // Sky light: 48^3 box, 15 at and above the height map where light passes.
    const int S = 48, sx0 = -8, sy0 = s * 32 - 8, sz0 = -8;
    std::vector<uint8_t> sids(S * S * S);
    std::vector<int> sseed(sids.size());
    for (int y = 0; y < S; ++y)
      for (int z = 0; z < S; ++z)
        for (int x = 0; x < S; ++x) {
          const int wx = sx0 + x, wy = sy0 + y, wz = sz0 + z;
          const uint8_t b = wy < 0 ? block::kStone : w->GetBlock(wx, wy, wz);
          const Column* c = w->ColumnAt(ColumnOf(wx), ColumnOf(wz));
          const int h = c->heightMap[LocalOf(wz) * 32 + LocalOf(wx)];
          sids[x + S * z + S * S * y] = b;
          sseed[x + S * z + S * S * y] = (wy >= h && IsLightPassing(b)) ? 15 : 0;
        }
    std::vector<int> soracle = RelaxOracle(sids, S, S, S, sseed, 2, 3);
    for (int y = -1; y <= 32; ++y)
      for (int z = -1; z <= 32; ++z)
        for (int x = -1; x <= 32; ++x)
          ASSERT_EQ(job->skyLight[PaddedIndex(x, y, z)], soracle[(x + 8) + S * (z + 8) + S * S * (y + 8)])
              << x << "," << y << "," << z;
  }
}

TEST(LightJob, SkippedFloodsAndSwitchedOffLight) {
  auto w = MakeFlatWorld(1);
  // Section 4 lies wholly above the ground: open sky, no flood.
  w->LogBlockEdit(1, 140, 1, 48);  // glass: a grid in section 4, the sky untouched
  w->store.columns.clear();
  for (int cz = -1; cz <= 1; ++cz)
    for (int cx = -1; cx <= 1; ++cx) w->EnsureColumn(cx, cz);
  auto high = w->MakeJob(*w->ColumnAt(0, 0), 4);
  EXPECT_FALSE(high->skyFloodNeeded);
  EXPECT_TRUE(std::all_of(std::begin(high->skyLight), std::end(high->skyLight), [](uint8_t l) { return l == 15; }));
  EXPECT_FALSE(high->blockFloodNeeded);
  EXPECT_TRUE(high->hasBelow);
  EXPECT_EQ(high->below.nonAirCount, 0u);  // section 3 has no grid: an all-air copy
  EXPECT_FALSE(high->hasAbove);
  // Section 0 lies deep below: no sky at all, caves included.
  auto low = w->MakeJob(*w->ColumnAt(0, 0), 0);
  EXPECT_FALSE(low->skyFloodNeeded);
  EXPECT_FALSE(low->hasBelow);
  EXPECT_TRUE(std::all_of(std::begin(low->skyLight), std::end(low->skyLight), [](uint8_t l) { return l == 0; }));

  // A lantern 15 blocks beyond the section edge is inside the box; 16 is not.
  w->LogBlockEdit(32 + 15 - 1 + 1, 70, 5, block::kLantern);  // x = 47: 15 past the edge at 32
  w->store.columns.clear();
  for (int cz = -1; cz <= 1; ++cz)
    for (int cx = -1; cx <= 1; ++cx) w->EnsureColumn(cx, cz);
  auto near = w->MakeJob(*w->ColumnAt(0, 0), 2);
  EXPECT_FALSE(near->blockFloodNeeded);  // x = 47 lies 16 past the last block 31
  w->LogBlockEdit(46, 70, 5, block::kLantern);
  w->store.columns.clear();
  for (int cz = -1; cz <= 1; ++cz)
    for (int cx = -1; cx <= 1; ++cx) w->EnsureColumn(cx, cz);
  auto inside = w->MakeJob(*w->ColumnAt(0, 0), 2);
  EXPECT_TRUE(inside->blockFloodNeeded);
  w->lighting.enabled = 0;
  auto off = w->MakeJob(*w->ColumnAt(0, 0), 2);
  EXPECT_FALSE(off->blockFloodNeeded);
  EXPECT_EQ(off->lightingEnabled, 0);
}

TEST(LightJob, FaceConnectivity) {
  auto w = MakeFlatWorld(0);
  Column* c = w->ColumnAt(0, 0);
  struct Case {
    uint8_t floor;
    bool split;
  };
  for (const Case& k : {Case{3, true}, Case{48, false}, Case{7, true}}) {
    auto& g = c->sections[4].grid;
    g = std::make_unique<VoxelGrid32>();
    g->sectionY = 4;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) g->Set(x, 16, z, k.floor);
    auto job = w->MakeJob(*c, 4);
    LightAndMeshJob(*job);
    const uint8_t* f = job->fullMesh.faceLinks;
    if (k.split) {
      EXPECT_EQ(f[2], 63 & ~8);
      EXPECT_EQ(f[3], 63 & ~4);
    } else {
      EXPECT_EQ(f[2], 63);
      EXPECT_EQ(f[3], 63);
    }
    for (int i : {0, 1, 4, 5}) EXPECT_EQ(f[i], 63);
  }
  // An empty section sees everything and builds no lower-detail meshes.
  c->sections[4].grid = std::make_unique<VoxelGrid32>();
  c->sections[4].grid->sectionY = 4;
  w->meshing.lodFrom = 4;
  w->meshing.lodFarFrom = 8;
  auto job = w->MakeJob(*c, 4);
  LightAndMeshJob(*job);
  for (uint8_t f : job->fullMesh.faceLinks) EXPECT_EQ(f, 63);
  EXPECT_TRUE(job->lod1Mesh.indices.empty());
  auto ground = w->MakeJob(*c, 1);
  EXPECT_TRUE(ground->buildLod1 && ground->buildLod2);
  LightAndMeshJob(*ground);
  EXPECT_FALSE(ground->lod1Mesh.indices.empty());
  EXPECT_FALSE(ground->lod2Mesh.indices.empty());
  // With a player about, only columns from one inside each distance out
  // get that level: the half meshes from 3 columns away, the quarter from 7.
  struct Near {
    int32_t playerX, playerZ;
    bool lod1, lod2;
  };
  const Near nearCases[] = {{0, 0, false, false}, {2, 0, false, false}, {-3, 1, true, false},
                            {0, 6, true, false},  {7, -7, true, true},  {-9, 2, true, true}};
  for (const Near& k : nearCases) {
    w->store.playerColumnX = c->sections[1].grid->columnX + k.playerX;
    w->store.playerColumnZ = c->sections[1].grid->columnZ + k.playerZ;
    auto job = w->MakeJob(*c, 1);
    EXPECT_EQ(job->buildLod1 != 0, k.lod1) << k.playerX << " " << k.playerZ;
    EXPECT_EQ(job->buildLod2 != 0, k.lod2) << k.playerX << " " << k.playerZ;
  }
  w->store.playerColumnX = w->store.playerColumnZ = kNoPlayerColumn;
}

// Grass at height 64 is the first layer of section 2. The half-resolution
// mesh of section 1 reads that layer and draws the grass's top at 65, so
// section 2's own comes out empty and the section says its land is drawn
// there; a block higher up takes that back.
TEST(LightJob, LandInTheFirstLayerIsLeftToTheCoarseMeshBelow) {
  auto w = MakeFlatWorld(1);
  w->meshing.lodFrom = 2;
  w->meshing.lodFarFrom = 4;
  Column* c = w->ColumnAt(0, 0);
  RecordingDevice device;
  auto below = w->MakeJob(*c, 1);
  LightAndMeshJob(*below);
  bool grassTop = false;
  for (const TerrainVertex& v : below->lod1Mesh.vertices) {
    const uint32_t y = (v.packedData >> 6) & 63u, normal = (v.packedData >> 18) & 7u, id = v.packedData >> 23;
    if (normal == 2 && id == test::kGrass) grassTop = grassTop || 32 + 1 + 2 * static_cast<int>(y) == 65;
  }
  EXPECT_TRUE(grassTop);

  auto surface = w->MakeJob(*c, 2);
  LightAndMeshJob(*surface);
  EXPECT_FALSE(surface->fullMesh.indices.empty());
  w->UploadSectionMeshes(c->sections[2], *surface, &device);
  EXPECT_EQ(c->sections[2].meshes[1].indexCount, 0u);
  EXPECT_EQ(c->sections[2].landInCoarseBelow, 1);

  c->sections[2].grid->Set(5, 6, 5, test::kDirt);
  auto raised = w->MakeJob(*c, 2);
  LightAndMeshJob(*raised);
  w->UploadSectionMeshes(c->sections[2], *raised, &device);
  EXPECT_EQ(c->sections[2].landInCoarseBelow, 0);

  // Near the player no coarse mesh is made: the section is drawn in full.
  c->sections[2].grid->Set(5, 6, 5, 0);
  w->store.playerColumnX = w->store.playerColumnZ = 0;
  auto near = w->MakeJob(*c, 2);
  LightAndMeshJob(*near);
  w->UploadSectionMeshes(c->sections[2], *near, &device);
  EXPECT_EQ(c->sections[2].landInCoarseBelow, 0);
  w->store.playerColumnX = w->store.playerColumnZ = kNoPlayerColumn;
}

TEST(LightSamplers, BlockAndSkyEstimates) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  w->EditBlock(0, 80, 0, block::kLantern, device);
  EXPECT_EQ(SampleBlockLight(*w, 0.5f, 80.5f, 0.5f), 15);
  EXPECT_EQ(SampleBlockLight(*w, 3.5f, 82.5f, 0.5f), 10);
  EXPECT_EQ(SampleBlockLight(*w, 15.5f, 80.5f, 0.5f), 0);
  EXPECT_EQ(w->BlockLightAt(0, 200, 0), 0);
  EXPECT_EQ(w->BlockLightAt(4, 80, 0), 11);
  EXPECT_EQ(w->BlockLightAt(0, 80, -20), 0);
  w->lighting.enabled = 0;
  EXPECT_EQ(SampleBlockLight(*w, 0.5f, 80.5f, 0.5f), 0);
  w->lighting.enabled = 1;

  EXPECT_EQ(SampleSkyLight(*w, 500.0f, 10.0f, 500.0f), 15);  // unloaded
  EXPECT_EQ(SampleSkyLight(*w, 3.5f, 65.0f, 3.5f), 15);
  // A roof over (3, 3) with the sky open two blocks to the side.
  for (int z = -4; z <= 10; ++z)
    for (int x = -10; x <= 4; ++x) w->EditBlock(x, 70, z, 3, device);
  EXPECT_EQ(SampleSkyLight(*w, 3.5f, 66.0f, 3.5f), 11);
  // Deep in the ground there is no opening within seven blocks.
  EXPECT_EQ(SampleSkyLight(*w, 3.5f, 30.0f, 3.5f), 0);
}

// The ring search for open sky reaches exactly seven blocks out: an opening
// in ring r gives 15 - 2r, one in ring 8 gives nothing.
TEST(LightSamplers, SkySearchReachesSevenBlocks) {
  struct Case {
    int dx, dz, expected;
  };
  const Case cases[] = {{1, 0, 13}, {0, -3, 9}, {7, 0, 1}, {-7, 4, 1}, {5, 7, 1}, {8, 0, 0}, {0, 8, 0}, {-8, -8, 0}};
  for (const Case& k : cases) {
    auto w = MakeFlatWorld(1);
    Column* c = w->ColumnAt(0, 0);
    // A roof over the whole column at height 100, with one shaft down to the ground.
    std::fill(std::begin(c->heightMap), std::end(c->heightMap), uint8_t{100});
    const int px = 12, pz = 12;
    c->heightMap[(pz + k.dz) * 32 + (px + k.dx)] = 65;
    EXPECT_EQ(SampleSkyLight(*w, px + 0.5f, 70.0f, pz + 0.5f), k.expected) << "shaft at " << k.dx << ", " << k.dz;
  }
}

TEST(LightAfterEdit, HeightMapsAndQueuedBoxes) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  Column* c = w->ColumnAt(0, 0);
  // A one-block pillar: placing raises the height map, removing lowers it.
  w->EditBlock(10, 65, 10, 3, device);
  EXPECT_EQ(c->heightMap[10 * 32 + 10], 66);
  w->lighting.relightQueue.clear();
  w->EditBlock(10, 65, 10, 0, device);
  EXPECT_EQ(c->heightMap[10 * 32 + 10], 65);
  // Box 57..73 in y: sections 1 and 2 of column (0, 0) only.
  EXPECT_EQ(w->lighting.relightQueue.size(), 2u);

  // Deep stone with every height 7+ blocks above it queues nothing for the sky.
  w->lighting.relightQueue.clear();
  w->EditBlock(10, 40, 10, 0, device);
  w->EditBlock(10, 40, 10, 3, device);
  EXPECT_TRUE(w->lighting.relightQueue.empty());
  // Beside a shaft open to the sky it does.
  for (int y = 41; y <= 64; ++y) w->EditBlock(12, y, 10, 0, device);
  w->lighting.relightQueue.clear();
  w->EditBlock(11, 45, 10, 0, device);
  w->lighting.relightQueue.clear();
  w->EditBlock(11, 45, 10, 3, device);
  EXPECT_FALSE(w->lighting.relightQueue.empty());

  // Breaking a lantern queues the radius-15 box; breaking plain stone far from light nothing.
  w->EditBlock(5, 100, 5, block::kLantern, device);
  w->lighting.relightQueue.clear();
  w->EditBlock(5, 100, 5, 0, device);
  // y 85..115 over columns -1..0 in x and z: section 2 of four columns and
  // section 3 of column (0, 0), the only one with a grid there.
  EXPECT_EQ(w->lighting.relightQueue.size(), 5u);
  w->lighting.relightQueue.clear();
  w->EditBlock(5, 20, 5, 2, device);
  EXPECT_TRUE(w->lighting.relightQueue.empty());
}

TEST(LightSources, EmitterListsRebuildAfterEdits) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  SectionRecord& s = w->ColumnAt(0, 0)->sections[2];
  EXPECT_TRUE(SectionLightEmitters(*w, s).empty());
  w->EditBlock(1, 70, 2, block::kLantern, device);
  w->EditBlock(0, 70, 2, block::kCrystal, device);
  const auto& list = SectionLightEmitters(*w, s);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], VoxelGrid32::Index(0, 6, 2));
  EXPECT_EQ(list[1], VoxelGrid32::Index(1, 6, 2));
  bool found = false;
  w->LightSourcesInBox(2, 60, 2, 10, 80, 10, &found);
  EXPECT_FALSE(found);
  w->LightSourcesInBox(1, 70, 2, 1, 70, 2, &found);
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace game
