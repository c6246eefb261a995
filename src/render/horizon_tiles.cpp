// The far-terrain worker: one tile at a time, straight from the terrain
// sampler. A cell is one coarse voxel column (4 to 32 blocks wide); cells
// become ground, water or lava below the sea and simple trees, cut into
// slabs of 32 cells in height and meshed like sections.

#include <algorithm>
#include <cmath>

#include "core/hash.h"
#include "core/thread_priority.h"
#include "render/horizon.h"
#include "world/blocks.h"
#include "worldgen/biomes.h"
#include "worldgen/surface.h"

namespace game {

namespace {

// Turns tile requests into meshed slabs of coarse terrain on a worker thread. The worker pops a
// request from the shared queue under the mutex, samples a padded grid of columns, turns each
// inner sample into a cell, writes the cells into voxel grids 32 high and meshes each grid with
// its vertical neighbours. The scratch buffers are reused from tile to tile, so heights must be
// complete before cells are built, and all grids filled before the first is meshed. Heights inside
// a cell count cells, not blocks; they are scaled back to blocks only in the result.
constexpr int32_t kSeaLevel = 64;
// Row stride of the heights: i runs from -1 to kFarTileCells and is shifted by one, so the stride
// must cover kFarTileCells + 2 entries or rows would overlap.
constexpr int32_t kPadded = 34;

inline int32_t HeightAt(const FarTileScratch& s, int32_t i, int32_t j) { return s.heights[(j + 1) * kPadded + i + 1]; }

// The leaves a far tree wears: the special forests first, then the base
// biome's.
uint8_t FarLeafBlock(const ColumnSample& s) {
  if (s.biome == kBiomeBambooSanctuary || s.biome == kBiomePrimordialForest) return block::kJungleLeaves;
  if (s.biome == kBiomePineTaiga) return block::kPineLeaves;
  switch (s.baseBiome) {
    case kBiomeSavanna:
      return block::kAcaciaLeaves;
    case kBiomeJungle:
      return block::kJungleLeaves;
    case kBiomeSnowy:
      return block::kPineLeaves;
    default:
      return block::kLeaves;
  }
}

// Whether a tree stands on the cell: the forest share decides how many, a
// hash of the cell centre which ones.
bool FarTreeStands(float forest, int32_t cx, int32_t cz) {
  // A forest share of 0.35 gives 0, 0.6 gives 0.45 (450 of the 1000 hash values), and from 0.85 up
  // the cap of 0.9 holds.
  const float p = std::min((forest - 0.35f) * 1.8f, 0.9f);
  // The unsigned casts let negative coordinates wrap in the products instead of overflowing a
  // signed type.
  const uint32_t u = Mix((static_cast<uint32_t>(cx) * kHashX) ^ (static_cast<uint32_t>(cz) * kHashY) ^ 0x1707E053u);
  return p * 1000.0f > static_cast<float>(u % 1000u);
}

}  // namespace

FarCell BuildFarCell(const TerrainGenerator& gen, int32_t level, const ColumnSample& sample, int32_t cx, int32_t cz,
                     int32_t slope) {
  const int32_t cell = FarCellSize(level), half = cell / 2;
  const int32_t h = sample.height;
  FarCell c;
  // The slope is a height difference over one cell's width, so dividing by the cell size, rounded,
  // gives the rise per block.
  const SurfaceMaterials ground = SurfaceMaterialsAt(gen.perm, sample, cx, cz, h, (slope + half) / cell);
  c.topBlock = ground.top;
  c.fillerBlock = ground.filler;
  // First cell above the ground, rounded to the nearest: with cells of 4 and h = 70, (71 + 2) / 4
  // = 18, so ground fills voxels 0 to 17. The minimum of 1 keeps some ground in every cell that is
  // not empty.
  c.top = std::max(1, (h + 1 + half) / cell);
  bool treeGround = h >= kSeaLevel && h <= 151;
  if (h < kSeaLevel) {
    if (sample.voidMask < 0.5f) {
      // Ground that rounds up to the sea's level shows no water, since VoxelOf tests the ground
      // first: with cells of 4, h = 63 gives top 16 and waterTop 16.
      c.waterTop = kSeaLevel / cell;
      c.waterBlock = sample.lavaMask > 0.5f ? block::kMagma : block::kWater;
    } else {
      treeGround = true;  // the void has no sea
    }
  }
  if (!treeGround || sample.desert > 0.5f || sample.voidMask > 0.5f || sample.biome == kBiomeAshWasteland ||
      sample.biome == kBiomeGlassDesert || sample.forest <= 0.35f)
    return c;
  c.leafBlock = FarLeafBlock(sample);
  if (level >= 2) {
    // Too coarse for single trees: a dense forest colours the ground.
    if (sample.forest > 0.55f) c.topBlock = c.leafBlock;
    return c;
  }
  if (!FarTreeStands(sample.forest, cx, cz)) return c;
  if (level == 0) {
    c.trunk = c.top;
    // The range is half open: top 18 puts the trunk at 18 and leaves at 19 and 20.
    c.leavesFrom = c.top + 1;
    c.leavesTo = c.top + 3;
  } else {
    c.leavesFrom = c.top;
    c.leavesTo = c.top + 1;
  }
  return c;
}

namespace {

// The order of the tests settles overlaps: ground wins over water, and water over a tree. With top
// 18 the filler ends at 16 and the top block is 17.
uint8_t VoxelOf(const FarCell& c, int32_t y) {
  if (y < c.top - 1) return c.fillerBlock;
  if (y == c.top - 1) return c.topBlock;
  if (y < c.waterTop) return c.waterBlock;
  if (y == c.trunk) return block::kWood;
  if (y >= c.leavesFrom && y < c.leavesTo) return c.leafBlock;
  return 0;
}

}  // namespace

uint64_t PackTileKey(const TileRequest& r) {
  // Level in bits 0 and 1, tx in 2 to 21, tz in 22 to 41. Adding 2^19 first makes tile numbers
  // from -2^19 up non-negative before they are masked to 20 bits.
  uint64_t key = static_cast<uint64_t>(r.level & 3) |
                 static_cast<uint64_t>(static_cast<uint32_t>(r.tx + (1 << 19)) & 0xFFFFFu) << 2 |
                 static_cast<uint64_t>(static_cast<uint32_t>(r.tz + (1 << 19)) & 0xFFFFFu) << 22;
  if (r.hasHole) {
    const auto column = [](float v) {
      // Floor, not a plain cast, so -1 block falls in column -1 (1023 after the mask) and not in
      // column 0. Hole centres within one 32-block column give the same bits.
      return static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(std::floor(v / 32.0f))) & 1023u);
    };
    key |= uint64_t{1} << 42 | column(r.holeX) << 43 | column(r.holeZ) << 53;
    key ^= static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(r.holeRadius / 32.0f)) & 31u) << 37;
  }
  return key;
}

// Nearest and farthest distance from a point to a square; the nearest is 0 inside it. On one axis,
// x = 10 against 32 to 160 gives 22 and 150.
TileSpan TileDistances(float x, float z, float x0, float z0, float size) {
  const float dx = std::max({x - (x0 + size), x0 - x, 0.0f});
  const float dz = std::max({z - (z0 + size), z0 - z, 0.0f});
  const float fx = std::max(std::fabs(x - (x0 + size)), std::fabs(x - x0));
  const float fz = std::max(std::fabs(z - (z0 + size)), std::fabs(z - z0));
  return {std::sqrt(dx * dx + dz * dz), std::sqrt(fx * fx + fz * fz)};
}

void BuildFarCells(const TerrainGenerator& gen, const TileRequest& r, FarTileScratch& s) {
  const int32_t cell = FarCellSize(r.level), half = cell / 2;
  const int32_t x0 = r.tx * cell * kFarTileCells, z0 = r.tz * cell * kFarTileCells;
  ColumnSample ring;
  for (int32_t j = -1; j <= kFarTileCells; ++j)
    for (int32_t i = -1; i <= kFarTileCells; ++i) {
      const bool inside = i >= 0 && j >= 0 && i < kFarTileCells && j < kFarTileCells;
      // Ring columns share one throwaway sample, as only their height is needed, for the slopes of
      // the border cells.
      ColumnSample& sample = inside ? s.samples[j * kFarTileCells + i] : ring;
      SampleTerrainColumn(sample, gen, x0 + i * cell + half, z0 + j * cell + half);
      s.heights[(j + 1) * kPadded + i + 1] = sample.height;
    }
  const int32_t steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int32_t j = 0; j < kFarTileCells; ++j)
    for (int32_t i = 0; i < kFarTileCells; ++i) {
      const int32_t cx = x0 + i * cell + half, cz = z0 + j * cell + half;
      FarCell& c = s.cells[j * kFarTileCells + i];
      if (r.hasHole) {
        const float dx = static_cast<float>(cx) - r.holeX, dz = static_cast<float>(cz) - r.holeZ;
        // The cell's centre alone decides, so a cell across the hole's edge is either kept whole
        // or dropped whole.
        if (dx * dx + dz * dz < r.holeRadius * r.holeRadius) {
          c = FarCell{};
          c.empty = 1;
          continue;
        }
      }
      const int32_t h = HeightAt(s, i, j);
      int32_t slope = 0;
      for (const auto& st : steps) slope = std::max(slope, std::abs(HeightAt(s, i + st[0], j + st[1]) - h));
      c = BuildFarCell(gen, r.level, s.samples[j * kFarTileCells + i], cx, cz, slope);
    }
}

void BuildFarTile(const TerrainGenerator& gen, const TileRequest& r, int32_t generation, FarTileScratch& s,
                  TileResult& out) {
  BuildFarCells(gen, r, s);
  const int32_t cell = FarCellSize(r.level);
  int32_t minTop = 1 << 30, maxTop = 0;
  for (const FarCell& c : s.cells) {
    if (c.empty) continue;
    minTop = std::min(minTop, c.top);
    maxTop = std::max({maxTop, c.waterTop, c.top, c.leavesTo});
  }
  out.key = PackTileKey(r);
  out.generation = generation;
  out.originX = static_cast<float>(r.tx * cell * kFarTileCells);
  out.originZ = static_cast<float>(r.tz * cell * kFarTileCells);
  out.cellSize = static_cast<float>(cell);
  out.slabs.clear();
  // Each cell outside the hole has top >= 1, so 0 means the hole swallowed the whole tile; the
  // result still carries its key and generation, with no slabs.
  if (maxTop == 0) {
    out.lowestY = out.highestY = 0.0f;
    return;
  }
  // Starts one voxel below the lowest top block, since nothing deeper is needed there. With minTop
  // 18 and maxTop 50, lo is 16 and the count is (34 + 31) / 32 = 2 slabs.
  const int32_t lo = std::max(0, minTop - 2);
  const int32_t count = (maxTop - lo + 31) / 32;
  out.lowestY = static_cast<float>(lo * cell);
  out.highestY = static_cast<float>(maxTop * cell);
  while (static_cast<int32_t>(s.slabs.size()) < count) s.slabs.push_back(std::make_unique<VoxelGrid32>());
  for (int32_t k = 0; k < count; ++k) {
    VoxelGrid32& slab = *s.slabs[k];
    // The grids outlive the tile, and air is skipped below, so old voxels would remain without
    // this.
    slab.Clear();
    const int32_t bottom = lo + 32 * k;
    for (int32_t j = 0; j < kFarTileCells; ++j)
      for (int32_t i = 0; i < kFarTileCells; ++i) {
        const FarCell& c = s.cells[j * kFarTileCells + i];
        if (c.empty) continue;
        for (int32_t y = 0; y < 32; ++y) {
          const uint8_t id = VoxelOf(c, bottom + y);
          if (id != 0) slab.SetUnchecked(i, y, j, id);
        }
      }
  }
  out.slabs.resize(static_cast<size_t>(count));
  // A second pass, because each slab is meshed against the one above it, which must already be
  // filled.
  for (int32_t k = 0; k < count; ++k) {
    MeshSectionInput in;
    in.centre = s.slabs[k].get();
    in.below = k > 0 ? s.slabs[k - 1].get() : nullptr;
    in.above = k + 1 < count ? s.slabs[k + 1].get() : nullptr;
    in.allSolid = 0;
    MeshSection(out.slabs[k], in);
  }
}

void HorizonSystem::WorkerMain(HorizonSystem& system) {
  LowerThisThreadPriority();
  auto gen = std::make_unique<TerrainGenerator>();
  auto scratch = std::make_unique<FarTileScratch>();
  int32_t generation = 0;
  GeneratorParams params;
  {
    std::lock_guard<std::mutex> lock(system.mutex_);
    generation = system.generation_;
    params = system.params_;
  }
  // Centred like the world's own generators, so distance zones, islands and
  // the world's edge meet the loaded columns where they should.
  TerrainGenerator::Init(*gen, params.seed);
  gen->centreX = params.centreX;
  gen->centreZ = params.centreZ;
  gen->cradleRadius = params.cradleRadius;
  for (;;) {
    TileRequest request;
    {
      std::unique_lock<std::mutex> lock(system.mutex_);
      // Stop wins over a hold; a hold leaves the queue as it is until it is lifted.
      system.wake_.wait(lock, [&] { return system.stop_ || (!system.held_ && !system.requests_.empty()); });
      if (system.stop_) break;
      // Taken from the back, so the last request in the list is built first.
      request = system.requests_.back();
      system.requests_.pop_back();
    }
    TileResult result;
    BuildFarTile(*gen, request, generation, *scratch, result);
    // The tile was built without the lock, so other threads could use the queue meanwhile; the
    // lock now covers only the hand-over.
    std::lock_guard<std::mutex> lock(system.mutex_);
    system.results_.push_back(std::move(result));
  }
}

}  // namespace game
