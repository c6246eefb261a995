// The far terrain: tile keys and distances, the cells of the tile builder,
// the wanted tiles against a brute-force coverage oracle, the hand-over of
// results, and the draw order, on a recording device.

#include "render/horizon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <map>
#include <set>
#include <tuple>
#include <thread>

#include "recording_render_device.h"
#include "render/camera.h"
#include "render/terrain_preload.h"
#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/generator_source.h"
#include "core/deadline.h"

namespace game {
namespace {

using test::RecordingRenderDevice;

GeneratorParams Params(uint32_t seed, int32_t cx = 0, int32_t cz = 0) {
  GeneratorParams p;
  p.seed = seed;
  p.centreX = cx;
  p.centreZ = cz;
  return p;
}

// Runs Update until the worker has delivered every wanted tile.
bool SettleHorizon(HorizonSystem& h, const Vector3& viewer, IMeshDevice* device, float inner, float outer,
                   double seconds = 60.0) {
  const auto until = ::game::test::DeadlineIn(
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds)));
  h.Update(viewer, device, inner, outer);
  while (h.PendingCount() > 0) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    h.Update(viewer, device, inner, outer);
  }
  return true;
}

// ---- Keys and distances ----------------------------------------------------

TEST(FarTileKeys, PackedAsTheBitLayoutSays) {
  struct Case {
    TileRequest request;
    uint64_t key;
  };
  const uint64_t base = (uint64_t{1} << 41) + (uint64_t{1} << 21);
  TileRequest holed;
  holed.hasHole = 1;
  holed.holeX = 16.0f;        // column 0
  holed.holeZ = -16.0f;       // column -1: 1023 in ten bits
  holed.holeRadius = 344.0f;  // 10 steps of 32
  TileRequest far;
  far.level = 3;
  far.tx = -5;
  far.tz = 7;
  const Case cases[] = {
      {TileRequest{}, base},
      {holed, (base | uint64_t{1} << 42 | uint64_t{1023} << 53) ^ (uint64_t{10} << 37)},
      {far, 3 | uint64_t((1 << 19) - 5) << 2 | uint64_t((1 << 19) + 7) << 22},
  };
  for (const Case& c : cases) EXPECT_EQ(PackTileKey(c.request), c.key);
  // The same tile with another hole is another tile; so is the next level.
  TileRequest moved = holed;
  moved.holeX += 32.0f;
  EXPECT_NE(PackTileKey(moved), PackTileKey(holed));
  TileRequest level1;
  level1.level = 1;
  EXPECT_NE(PackTileKey(level1), PackTileKey(TileRequest{}));
}

TEST(FarTileKeys, NearestAndFarthestDistances) {
  struct Case {
    float x, z, x0, z0, size, nearest, farthest;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 128, 0, std::sqrt(2.0f) * 128},   // on a corner
      {64, 64, 0, 0, 128, 0, std::sqrt(2.0f) * 64},  // in the middle
      {-30, 64, 0, 0, 128, 30, std::sqrt(158.0f * 158 + 64 * 64)},
      {-30, -40, 0, 0, 128, 50, std::sqrt(158.0f * 158 + 168 * 168)},
      {1000, 0, 0, 0, 512, 488, std::sqrt(1000.0f * 1000 + 512 * 512)},
  };
  for (const Case& c : cases) {
    const TileSpan s = TileDistances(c.x, c.z, c.x0, c.z0, c.size);
    EXPECT_NEAR(s.nearest, c.nearest, 1e-3f);
    EXPECT_NEAR(s.farthest, c.farthest, 1e-3f);
  }
}

// ---- The tile builder -------------------------------------------------------

class FarCellTest : public ::testing::Test {
 protected:
  void SetUp() override { TerrainGenerator::Init(gen_, 1234); }
  ColumnSample Sample(int32_t height) {
    ColumnSample s;
    s.height = height;
    s.biome = s.baseBiome = kBiomePlains;
    return s;
  }
  TerrainGenerator gen_;
};

TEST_F(FarCellTest, GroundTopsAndTheSea) {
  // Level 0, height 70: (70 + 1 + 2) / 4 = 18 cells; the top cell spans 68..72.
  FarCell c = BuildFarCell(gen_, 0, Sample(70), 2, 2, 0);
  EXPECT_EQ(c.top, 18);
  EXPECT_EQ(c.waterTop, 0);
  // Sea floor at 40, level 2: (40 + 1 + 8) / 16 = 3 cells, water up to 4
  // (one water cell from 48 to 64).
  c = BuildFarCell(gen_, 2, Sample(40), 8, 8, 0);
  EXPECT_EQ(c.top, 3);
  EXPECT_EQ(c.waterTop, 4);
  EXPECT_EQ(c.waterBlock, block::kWater);
  EXPECT_EQ(c.trunk, -1);
  // Lava seas are magma.
  ColumnSample lava = Sample(40);
  lava.lavaMask = 0.8f;
  EXPECT_EQ(BuildFarCell(gen_, 1, lava, 4, 4, 0).waterBlock, block::kMagma);
  // The void has no sea.
  ColumnSample chasm = Sample(20);
  chasm.voidMask = 0.9f;
  EXPECT_EQ(BuildFarCell(gen_, 1, chasm, 4, 4, 0).waterTop, 0);
  // Never below one cell.
  EXPECT_EQ(BuildFarCell(gen_, 3, Sample(2), 16, 16, 0).top, 1);
}

TEST_F(FarCellTest, TreesByLevelAndForest) {
  ColumnSample forest = Sample(80);
  forest.forest = 0.9f;
  // Level 3 with forest 0.9: every cell gets the leaf block on top, no tree.
  for (int32_t k = 0; k < 50; ++k) {
    const FarCell c = BuildFarCell(gen_, 3, forest, 16 + 32 * k, 16 - 32 * k, 0);
    EXPECT_EQ(c.topBlock, block::kLeaves);
    EXPECT_EQ(c.trunk, -1);
    EXPECT_EQ(c.leavesTo, 0);
  }
  // Levels 0 and 1: p = min((0.9 - 0.35) x 1.8, 0.9) = 0.9 of the cells get
  // a tree, by the hash of their centre.
  struct Level {
    int32_t level, trunkAbove, leavesFrom, leavesTo;
  };
  for (const Level l : {Level{0, 0, 1, 3}, Level{1, -1, 0, 1}}) {
    int trees = 0;
    for (int32_t k = 0; k < 1000; ++k) {
      const int32_t cx = 2 + 4 * (k % 40), cz = 2 + 4 * (k / 40);
      const FarCell c = BuildFarCell(gen_, l.level, forest, cx, cz, 0);
      uint32_t u = (static_cast<uint32_t>(cx) * 0x8DA6B343u) ^ (static_cast<uint32_t>(cz) * 0xD8163841u) ^ 0x1707E053u;
      u = (u ^ (u >> 13)) * 0x5BD1E995u;
      u ^= u >> 15;
      const bool stands = 900.0f > static_cast<float>(u % 1000u);
      ASSERT_EQ(c.leavesTo != 0, stands) << k;
      if (!stands) continue;
      ++trees;
      EXPECT_EQ(c.trunk, l.trunkAbove < 0 ? -1 : c.top + l.trunkAbove);
      EXPECT_EQ(c.leavesFrom, c.top + l.leavesFrom);
      EXPECT_EQ(c.leavesTo, c.top + l.leavesTo);
    }
    EXPECT_NEAR(trees, 900, 40);
  }
  // Leaves by biome; no trees in deserts, ash, glass deserts, thin forest,
  // above 151 blocks.
  struct LeafCase {
    uint8_t biome, baseBiome, leaf;
  };
  const LeafCase leaves[] = {{kBiomeBambooSanctuary, kBiomePlains, block::kJungleLeaves},
                             {kBiomePrimordialForest, kBiomePlains, block::kJungleLeaves},
                             {kBiomePineTaiga, kBiomeSnowy, block::kPineLeaves},
                             {kBiomeSavanna, kBiomeSavanna, block::kAcaciaLeaves},
                             {kBiomeJungle, kBiomeJungle, block::kJungleLeaves},
                             {kBiomeSnowy, kBiomeSnowy, block::kPineLeaves},
                             {kBiomeForest, kBiomeForest, block::kLeaves}};
  for (const LeafCase& lc : leaves) {
    ColumnSample s = forest;
    s.biome = lc.biome;
    s.baseBiome = lc.baseBiome;
    EXPECT_EQ(BuildFarCell(gen_, 3, s, 16, 16, 0).topBlock, lc.leaf) << int(lc.biome);
  }
  ColumnSample s = forest;
  s.desert = 0.6f;
  EXPECT_NE(BuildFarCell(gen_, 3, s, 16, 16, 0).topBlock, block::kLeaves);
  s = forest;
  s.biome = kBiomeAshWasteland;
  EXPECT_NE(BuildFarCell(gen_, 3, s, 16, 16, 0).topBlock, block::kLeaves);
  s = forest;
  s.height = 152;
  EXPECT_NE(BuildFarCell(gen_, 3, s, 16, 16, 0).topBlock, block::kLeaves);
  s = forest;
  s.forest = 0.35f;
  EXPECT_NE(BuildFarCell(gen_, 3, s, 16, 16, 0).topBlock, block::kLeaves);
}

TEST(FarTileBuilder, SlabsCoverTheCellsAndAHoleCanEmptyATile) {
  auto gen = std::make_unique<TerrainGenerator>();
  TerrainGenerator::Init(*gen, 99);
  auto scratch = std::make_unique<FarTileScratch>();
  for (int32_t level = 0; level < kFarLevels; ++level) {
    TileRequest r;
    r.level = level;
    r.tx = 1 - level;
    r.tz = level;
    TileResult out;
    BuildFarTile(*gen, r, 7, *scratch, out);
    EXPECT_EQ(out.key, PackTileKey(r));
    EXPECT_EQ(out.generation, 7);
    EXPECT_EQ(out.cellSize, static_cast<float>(FarCellSize(level)));
    EXPECT_EQ(out.originX, static_cast<float>(r.tx * FarTileSize(level)));
    int32_t minTop = 1 << 30, maxTop = 0;
    for (const FarCell& c : scratch->cells) {
      minTop = std::min(minTop, c.top);
      maxTop = std::max({maxTop, c.top, c.waterTop, c.leavesTo});
    }
    const int32_t lo = std::max(0, minTop - 2);
    EXPECT_EQ(out.lowestY, static_cast<float>(lo * FarCellSize(level)));
    EXPECT_EQ(out.highestY, static_cast<float>(maxTop * FarCellSize(level)));
    ASSERT_EQ(out.slabs.size(), static_cast<size_t>((maxTop - lo + 31) / 32));
    ASSERT_FALSE(out.slabs.empty());
    // Every vertex inside the tile's cells; the highest top face reaches
    // maxTop.
    int32_t highest = 0;
    for (size_t k = 0; k < out.slabs.size(); ++k)
      for (const TerrainVertex& v : out.slabs[k].vertices) {
        EXPECT_LE(v.packedData & 63, 32u);
        EXPECT_LE((v.packedData >> 12) & 63, 32u);
        highest = std::max(highest, lo + static_cast<int32_t>(32 * k + ((v.packedData >> 6) & 63)));
      }
    EXPECT_EQ(highest, maxTop);
  }
  // A tile wholly inside the hole has no slabs.
  TileRequest inside;
  inside.hasHole = 1;
  inside.holeX = 64.0f;
  inside.holeZ = 64.0f;
  inside.holeRadius = 400.0f;
  TileResult out;
  BuildFarTile(*gen, inside, 1, *scratch, out);
  EXPECT_TRUE(out.slabs.empty());
  // A tile across the hole's edge keeps only the cells outside it.
  inside.holeRadius = 60.0f;
  BuildFarTile(*gen, inside, 1, *scratch, out);
  for (int32_t j = 0; j < 32; ++j)
    for (int32_t i = 0; i < 32; ++i) {
      const float dx = 4.0f * i + 2 - 64, dz = 4.0f * j + 2 - 64;
      EXPECT_EQ(scratch->cells[j * 32 + i].empty != 0, dx * dx + dz * dz < 3600.0f);
    }
}

// ---- The system on the main thread ------------------------------------------

// Which wanted tiles cover a point; the oracle of the coverage tests.
int CoverCount(const std::vector<TileRequest>& wanted, float x, float z) {
  int n = 0;
  for (const TileRequest& r : wanted) {
    const float size = static_cast<float>(FarTileSize(r.level));
    const float x0 = r.tx * size, z0 = r.tz * size;
    n += x >= x0 && x < x0 + size && z >= z0 && z < z0 + size;
  }
  return n;
}

TEST(HorizonSystem, RadiiForViewTwelveAndTwoKilometres) {
  HorizonSystem h;
  h.Start(Params(5));
  const float inner = 32.0f * (12 - 0.5f), outer = 2 * 1000.0f + inner;
  EXPECT_EQ(inner, 368.0f);
  EXPECT_EQ(outer, 2368.0f);
  h.Update(Vector3{100.0f, 70.0f, -40.0f}, nullptr, inner, outer);
  EXPECT_EQ(h.HoleRadius(), 344.0f);
  EXPECT_EQ(h.HoleX(), 112.0f);
  EXPECT_EQ(h.HoleZ(), -48.0f);
  h.Stop(nullptr);
}

TEST(HorizonSystem, WantedTilesCoverTheRingOnceForRandomViewers) {
  HorizonSystem h;
  h.Start(Params(5));
  std::mt19937 rng(4242);
  std::uniform_real_distribution<float> pos(-20000.0f, 20000.0f);
  int causes[4] = {};  // wholly in the hole, holed, without hole, beyond the outer radius
  for (int trial = 0; trial < 12; ++trial) {
    const int32_t view = 2 + trial % 15;
    const int32_t km = 1 + trial % 4;
    const float inner = 32.0f * (view - 0.5f), outer = km * 1000.0f + inner;
    const Vector3 viewer{pos(rng), 80.0f, pos(rng)};
    h.Update(viewer, nullptr, inner, outer);
    const std::vector<TileRequest>& wanted = h.Wanted();
    ASSERT_FALSE(wanted.empty());
    // No two tiles overlap.
    for (size_t a = 0; a < wanted.size(); ++a)
      for (size_t b = a + 1; b < wanted.size(); ++b) {
        const float sa = FarTileSize(wanted[a].level), sb = FarTileSize(wanted[b].level);
        const bool overlap = wanted[a].tx * sa < (wanted[b].tx + 1) * sb &&
                             wanted[b].tx * sb < (wanted[a].tx + 1) * sa &&
                             wanted[a].tz * sa < (wanted[b].tz + 1) * sb && wanted[b].tz * sb < (wanted[a].tz + 1) * sa;
        ASSERT_FALSE(overlap) << trial << ": " << a << " and " << b;
      }
    // Every point of the ring from the hole to the outer radius is covered.
    for (float dz = -outer; dz <= outer; dz += 37.0f)
      for (float dx = -outer; dx <= outer; dx += 37.0f) {
        const float x = viewer.x + dx, z = viewer.z + dz;
        const float fromViewer = std::sqrt(dx * dx + dz * dz);
        const float hx = x - h.HoleX(), hz = z - h.HoleZ();
        const float fromHole = std::sqrt(hx * hx + hz * hz);
        const int n = CoverCount(wanted, x, z);
        if (fromViewer <= outer && fromHole >= h.HoleRadius()) {
          ASSERT_EQ(n, 1) << trial << " at " << dx << "," << dz;
        }
        if (fromViewer > outer + 1024.0f * 1.5f) {
          ASSERT_EQ(n, 0);
        }
      }
    // Each tile has its hole exactly when it reaches into it, none lies
    // wholly inside it, none lies beyond the outer radius, and only level 0
    // comes near the viewer.
    for (const TileRequest& r : wanted) {
      const float size = FarTileSize(r.level);
      const TileSpan fromHole = TileDistances(h.HoleX(), h.HoleZ(), r.tx * size, r.tz * size, size);
      const TileSpan fromViewer = TileDistances(viewer.x, viewer.z, r.tx * size, r.tz * size, size);
      EXPECT_FALSE(h.HoleRadius() > fromHole.farthest);
      EXPECT_EQ(r.hasHole != 0, h.HoleRadius() > fromHole.nearest);
      EXPECT_LE(fromViewer.nearest, outer);
      if (r.level > 0) {
        EXPECT_GE(fromViewer.nearest, 3.0f * size);
      }
      if (r.hasHole) {
        EXPECT_EQ(r.holeRadius, h.HoleRadius());
        EXPECT_EQ(r.holeX, h.HoleX());
      }
      ++causes[r.hasHole ? 1 : 2];
    }
    // The tiles the search dropped: count what made them go.
    for (int32_t tz = -40; tz <= 40; ++tz)
      for (int32_t tx = -40; tx <= 40; ++tx) {
        const float x0 = std::floor(viewer.x / 128.0f) * 128.0f + tx * 128.0f;
        const float z0 = std::floor(viewer.z / 128.0f) * 128.0f + tz * 128.0f;
        if (h.HoleRadius() > TileDistances(h.HoleX(), h.HoleZ(), x0, z0, 128).farthest) ++causes[0];
        if (TileDistances(viewer.x, viewer.z, x0, z0, 128).nearest > outer) ++causes[3];
      }
  }
  for (int c : causes) EXPECT_GT(c, 0);
  h.Stop(nullptr);
}

// A tile's key depends on the hole's column only: walking within a column
// changes no key of a tile wanted before and after (tiles may come and go at
// the outer rim); crossing into the next column changes the keys of the
// holed tiles and of no other.
TEST(HorizonSystem, MovingWithinAColumnKeepsTheKeysAndCrossingChangesOnlyHoledOnes) {
  HorizonSystem h;
  h.Start(Params(5));
  const float inner = 32.0f * 5.5f, outer = 1000.0f + inner;
  using Tile = std::tuple<int32_t, int32_t, int32_t>;
  auto keys = [&](const Vector3& v) {
    h.Update(v, nullptr, inner, outer);
    std::map<Tile, uint64_t> k;
    for (const TileRequest& r : h.Wanted()) k[{r.level, r.tx, r.tz}] = PackTileKey(r);
    return k;
  };
  auto compare = [](const std::map<Tile, uint64_t>& a, const std::map<Tile, uint64_t>& b, size_t& holedChanged) {
    size_t common = 0;
    for (const auto& [tile, key] : a) {
      auto it = b.find(tile);
      if (it == b.end()) continue;
      ++common;
      if (it->second == key) continue;
      EXPECT_TRUE(key & (uint64_t{1} << 42)) << "only holed tiles change";
      ++holedChanged;
    }
    return common;
  };
  const auto a = keys({40.0f, 70.0f, 40.0f});
  size_t changed = 0;
  EXPECT_GT(compare(a, keys({33.0f, 70.0f, 63.0f}), changed), a.size() * 9 / 10);
  EXPECT_EQ(changed, 0u);
  EXPECT_GT(compare(a, keys({72.0f, 70.0f, 40.0f}), changed), a.size() * 9 / 10);
  EXPECT_GT(changed, 0u);
  h.Stop(nullptr);
}

TEST(HorizonSystem, ResultsOfAnOldRunOrNoLongerWantedAreDropped) {
  RecordingRenderDevice device;
  HorizonSystem h;
  // Only the results handed in below arrive: the worker builds none.
  h.HoldWorker(true);
  h.Start(Params(5));
  // No worker output yet: the wanted tiles are pending.
  const Vector3 viewer{0, 70, 0};
  h.Stop(&device);
  h.Start(Params(5));  // generation 2
  h.Update(viewer, &device, 200.0f, 1200.0f);
  const int32_t generation = h.Generation();
  ASSERT_GT(h.PendingCount(), 0u);
  auto result = [&](const TileRequest& r, int32_t gen) {
    TileResult t;
    t.key = PackTileKey(r);
    t.generation = gen;
    t.cellSize = static_cast<float>(FarCellSize(r.level));
    t.originX = r.tx * static_cast<float>(FarTileSize(r.level));
    SectionMesh m;
    m.vertices.resize(4);
    m.indices = {0, 1, 2, 0, 2, 3};
    t.slabs.push_back(m);
    t.slabs.push_back(SectionMesh{});  // an empty slab gets no mesh
    t.slabs.push_back(m);
    return t;
  };
  const TileRequest wanted = h.Wanted().front();
  TileRequest unwanted;
  unwanted.level = 2;
  unwanted.tx = 900;
  h.InjectResult(result(wanted, generation - 1));  // an earlier run
  h.InjectResult(result(unwanted, generation));    // never asked for
  h.Update(viewer, &device, 200.0f, 1200.0f);
  EXPECT_EQ(h.Tiles().size(), 0u);
  h.InjectResult(result(wanted, generation));
  h.Update(viewer, &device, 200.0f, 1200.0f);
  ASSERT_EQ(h.Tiles().count(PackTileKey(wanted)), 1u);
  const FarTile& tile = h.Tiles().at(PackTileKey(wanted));
  ASSERT_EQ(tile.meshes.size(), 2u);
  EXPECT_EQ(tile.slabY[1] - tile.slabY[0], 2 * 32 * tile.cellSize);
  EXPECT_EQ(device.live.size(), 2u);
  // A second copy of the same tile finds no pending entry.
  h.InjectResult(result(wanted, generation));
  h.Update(viewer, &device, 200.0f, 1200.0f);
  EXPECT_EQ(device.live.size(), 2u);
  // Far terrain off: everything goes, the worker's lists are emptied.
  h.Update(viewer, &device, 0.0f, 0.0f);
  EXPECT_TRUE(h.Tiles().empty());
  EXPECT_EQ(h.PendingCount(), 0u);
  EXPECT_TRUE(device.live.empty());
  h.Stop(&device);
}

// The worker for real: the horizon fills in, every tile's meshes go back to
// the device when the game stops (no leak), and a viewer that moves away
// releases the tiles behind it once their replacements are there.
TEST(HorizonSystem, TheWorkerFillsTheHorizonAndStopHandsEveryMeshBack) {
  RecordingRenderDevice device;
  HorizonSystem h;
  h.Start(Params(31337));
  const float inner = 32.0f * 3.5f, outer = 700.0f;
  ASSERT_TRUE(SettleHorizon(h, {0, 70, 0}, &device, inner, outer));
  const size_t tiles = h.Tiles().size();
  EXPECT_GT(tiles, 10u);
  EXPECT_EQ(h.Wanted().size(), tiles);
  size_t meshes = 0;
  for (const auto& [key, tile] : h.Tiles()) meshes += tile.meshes.size();
  EXPECT_EQ(device.live.size(), meshes);
  EXPECT_GT(h.MeshBytes(), 0u);
  // Walk a few columns: old holed tiles are replaced, nothing leaks.
  ASSERT_TRUE(SettleHorizon(h, {200, 70, 50}, &device, inner, outer));
  meshes = 0;
  for (const auto& [key, tile] : h.Tiles()) meshes += tile.meshes.size();
  EXPECT_EQ(device.live.size(), meshes);
  EXPECT_EQ(h.Wanted().size(), h.Tiles().size());
  h.Stop(&device);
  EXPECT_TRUE(device.live.empty()) << "every far mesh is destroyed when the game stops";
  EXPECT_TRUE(h.Tiles().empty());
  EXPECT_EQ(h.MeshBytes(), 0u);
  EXPECT_FALSE(h.Running());
  // Update after Stop releases as with far terrain off.
  h.Update({0, 70, 0}, &device, inner, outer);
  EXPECT_TRUE(h.Tiles().empty());
}

// A device whose uploads are slow: the frame's upload budget spreads the
// tiles over several frames and ends with the same tiles.
class SlowDevice : public RecordingRenderDevice {
 public:
  MeshHandle CreateMesh(const SectionMesh& mesh) override {
    std::this_thread::sleep_for(std::chrono::microseconds(400));
    return RecordingRenderDevice::CreateMesh(mesh);
  }
};

TEST(HorizonSystem, UploadsAreSpreadOverFramesWithTheSameTilesInTheEnd) {
  std::set<uint64_t> unlimited, limited;
  uint32_t mostInOneFrame[2] = {0, 0};
  for (int run = 0; run < 2; ++run) {
    SlowDevice device;
    HorizonSystem h;
    h.SetUploadBudgetMs(run == 0 ? 0.0 : 2.0);
    h.Start(Params(8));
    const Vector3 viewer{500, 70, -300};
    // Frames until every wanted tile is up, however slowly a busy machine
    // lets the worker build them.
    const auto until = ::game::test::DeadlineIn(std::chrono::seconds(120));
    h.Update(viewer, &device, 112.0f, 900.0f);
    while (h.PendingCount() > 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the far tiles never all arrived";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      h.Update(viewer, &device, 112.0f, 900.0f);
      mostInOneFrame[run] = std::max(mostInOneFrame[run], h.LastFrame().tilesMade);
    }
    for (const auto& [key, tile] : h.Tiles()) (run == 0 ? unlimited : limited).insert(key);
    h.Stop(&device);
    EXPECT_TRUE(device.live.empty());
  }
  EXPECT_EQ(limited, unlimited);
  ASSERT_FALSE(limited.empty());
  // Each upload takes at least 0.4 ms, so 2 ms hold a few tiles at most.
  EXPECT_LT(mostInOneFrame[1], limited.size() / 4);
  EXPECT_GE(mostInOneFrame[1], 1u);
}

TEST(HorizonSystem, DrawsVisibleTilesNearestFirstAtTheirCellScale) {
  RecordingRenderDevice device;
  HorizonSystem h;
  h.Start(Params(77));
  const float inner = 32.0f * 4.5f, outer = 1500.0f;
  const Vector3 eye{10, 90, 10};
  ASSERT_TRUE(SettleHorizon(h, eye, &device, inner, outer));
  float vp[16];
  MakeViewProjection(vp, eye, Vector3{1, -0.1f, 0.3f}, 70.0f, 16.0f / 9.0f, std::max(8.0f, h.HoleRadius() / 2),
                     outer + 600.0f);
  device.ClearDepth();
  h.Draw(&device, vp, eye);
  ASSERT_FALSE(device.meshDraws.empty());
  // Every draw is a far mesh at a tile's origin and slab height, with the
  // tile's cell size as scale; tiles come nearest first and behind the
  // camera none is drawn.
  std::map<uint64_t, const FarTile*> byMesh;
  for (const auto& [key, tile] : h.Tiles())
    for (const MeshHandle& m : tile.meshes) byMesh[m.id] = &tile;
  float last = -1.0f;
  std::set<const FarTile*> drawn;
  for (const auto& d : device.meshDraws) {
    ASSERT_EQ(byMesh.count(d.id), 1u);
    const FarTile* t = byMesh[d.id];
    EXPECT_EQ(d.origin.x, t->originX);
    EXPECT_EQ(d.origin.z, t->originZ);
    EXPECT_EQ(d.scale, t->cellSize);
    EXPECT_NE(std::find(t->slabY.begin(), t->slabY.end(), d.origin.y), t->slabY.end());
    const float cx = t->originX + t->tileSize / 2 - eye.x, cz = t->originZ + t->tileSize / 2 - eye.z;
    const float d2 = cx * cx + cz * cz;
    EXPECT_GE(d2, last);
    last = d2;
    drawn.insert(t);
  }
  size_t behind = 0;
  for (const auto& [key, tile] : h.Tiles()) {
    const bool isBehind = tile.originX + tile.tileSize < eye.x - 300.0f;
    if (isBehind && !tile.meshes.empty()) {
      ++behind;
      EXPECT_EQ(drawn.count(&tile), 0u);
    }
  }
  EXPECT_GT(behind, 0u);
  // Nothing without a device or tiles.
  device.ClearDraws();
  h.Draw(nullptr, vp, eye);
  h.Stop(&device);
  h.Draw(&device, vp, eye);
  EXPECT_TRUE(device.meshDraws.empty());
}

// ---- The far worker's world -------------------------------------------------

// The worker's generator takes the world's centre: its tiles are those of a
// generator centred on the spawn, not on the origin.
TEST(HorizonSystem, TheWorkerGeneratorIsCentredLikeTheWorld) {
  const GeneratorParams params = Params(2024, 3000, -2000);
  RecordingRenderDevice device;
  HorizonSystem h;
  h.Start(params);
  // A tile in the ring where the first distance zone ends (1.4 to 1.6 km
  // from the centre, special biomes begin): it differs with the centre.
  const Vector3 viewer{3000.0f + 1500.0f, 70, -2000.0f};
  ASSERT_TRUE(SettleHorizon(h, viewer, &device, 112.0f, 300.0f));
  auto centred = std::make_unique<TerrainGenerator>(), origin = std::make_unique<TerrainGenerator>();
  TerrainGenerator::Init(*centred, params.seed);
  centred->centreX = params.centreX;
  centred->centreZ = params.centreZ;
  TerrainGenerator::Init(*origin, params.seed);
  auto scratch = std::make_unique<FarTileScratch>();
  size_t same = 0, differsAtOrigin = 0;
  for (const TileRequest& r : h.Wanted()) {
    TileResult a, b;
    BuildFarTile(*centred, r, 0, *scratch, a);
    BuildFarTile(*origin, r, 0, *scratch, b);
    const FarTile& t = h.Tiles().at(PackTileKey(r));
    size_t nonEmpty = 0;
    for (const SectionMesh& m : a.slabs) nonEmpty += m.indices.empty() ? 0 : 1;
    if (t.meshes.size() == nonEmpty && t.lowestY == a.lowestY && t.highestY == a.highestY) ++same;
    bool differs = a.slabs.size() != b.slabs.size() || a.lowestY != b.lowestY;
    for (size_t k = 0; !differs && k < a.slabs.size(); ++k)
      differs = a.slabs[k].indices.size() != b.slabs[k].indices.size();
    differsAtOrigin += differs ? 1 : 0;
  }
  EXPECT_EQ(same, h.Wanted().size());
  EXPECT_GT(differsAtOrigin, 0u) << "the test place must tell the two centres apart";
  h.Stop(&device);
}

// Where the far terrain meets the loaded world: with the world's centre, the
// far cells' ground along the hole's edge lies within one cell of the loaded
// columns' surface.
TEST(HorizonSystem, FarHeightsMeetTheLoadedSurfaceAtTheSeam) {
  RecordingRenderDevice device;
  World world(20261213u, MakeTerrainSourceFactory(), 2);
  const GeneratorParams& params = world.meshing.worker.pendingParams;
  const int32_t view = 3;
  const float px = world.spawn.x + 400.0f, pz = world.spawn.z - 250.0f;
  ASSERT_TRUE(LoadTerrainAround(world, device, px, pz, view, 300.0));
  auto gen = std::make_unique<TerrainGenerator>();
  TerrainGenerator::Init(*gen, params.seed);
  gen->centreX = params.centreX;
  gen->centreZ = params.centreZ;
  auto scratch = std::make_unique<FarTileScratch>();
  const float holeX = (std::floor(px / 32) + 0.5f) * 32, holeZ = (std::floor(pz / 32) + 0.5f) * 32;
  const float holeRadius = 32.0f * (view - 0.5f) - 24.0f;
  int compared = 0, within = 0;
  for (int32_t tz = static_cast<int32_t>(std::floor((pz - 128) / 128)); tz <= std::floor((pz + 128) / 128); ++tz)
    for (int32_t tx = static_cast<int32_t>(std::floor((px - 128) / 128)); tx <= std::floor((px + 128) / 128); ++tx) {
      TileRequest r;
      r.tx = tx;
      r.tz = tz;
      r.hasHole = 1;
      r.holeX = holeX;
      r.holeZ = holeZ;
      r.holeRadius = holeRadius;
      BuildFarCells(*gen, r, *scratch);
      for (int32_t j = 0; j < 32; ++j)
        for (int32_t i = 0; i < 32; ++i) {
          const FarCell& c = scratch->cells[j * 32 + i];
          const int32_t cx = tx * 128 + i * 4 + 2, cz = tz * 128 + j * 4 + 2;
          const float dx = cx - holeX, dz = cz - holeZ;
          const float d = std::sqrt(dx * dx + dz * dz);
          // The first ring of far cells outside the hole, where the loaded
          // columns still stand.
          if (c.empty || d > holeRadius + 12.0f || !world.FindColumn(cx, cz)) continue;
          ++compared;
          within += std::abs(c.top * 4 - world.SurfaceHeight(cx, cz)) <= 4 ? 1 : 0;
        }
    }
  ASSERT_GT(compared, 30);
  EXPECT_GE(within * 100, compared * 95) << within << " of " << compared;
  world.ReleaseMeshes(&device);
}

}  // namespace
}  // namespace game
