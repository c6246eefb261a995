#pragma once

// The far terrain: coarse meshes of the generated landscape from the edge of
// the loaded columns out to `horizonKm` kilometres. The ground is cut into
// square tiles on four levels of a quadtree, 128-block tiles near the viewer
// to 1024-block tiles far away, each 32 x 32 cells (a cell is 4, 8, 16 or 32
// blocks). One worker thread builds tiles straight from the terrain sampler,
// without generating a single block; the main thread decides every frame
// which tiles are wanted, uploads finished ones and releases the rest.
//
// How the play session drives it (`HorizonSystem` is a member of the
// session, next to the World):
//   - set-up, right after the World is made:
//       horizon.Start(world.meshing.worker.pendingParams);   // the world's seed AND centre
//   - every frame, before the terrain pass:
//       horizonKm > 0:
//         horizon.Update(playerPos, device, inner, outer);
//           inner = 32 x (viewDistance - 0.5), outer = horizonKm x 1000 + inner
//         far camera: same field of view and aspect, near plane
//           max(8, horizon.HoleRadius() / 2), far plane outer + 600;
//         device->SetCamera(farViewProjection, eye);
//         horizon.Draw(device, farViewProjection, eye);
//         device->ClearDepth();
//       horizonKm == 0:
//         horizon.Update(playerPos, device, 0, 0);     // releases every tile
//     then the normal camera and DrawTerrain.
//   - leaving the game: horizon.Stop(device), which hands every far mesh
//     back to the device before the worker is joined.
//
// Tiles that reach into the loaded area are built with a round hole: their
// cells within the hole radius around the viewer's column stay empty, so the
// far terrain never shows where the loaded columns are.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "world/mesh_device.h"
#include "world/section_mesh.h"
#include "world/terrain_source.h"
#include "core/vector.h"
#include "worldgen/terrain.h"

namespace game {

class IRenderDevice;

constexpr int32_t kFarLevels = 4;
constexpr int32_t kFarTileCells = 32;
// Cell and tile size of a level, in blocks.
constexpr int32_t FarCellSize(int32_t level) { return 4 << level; }
constexpr int32_t FarTileSize(int32_t level) { return 128 << level; }

// One tile the worker is asked to build: level, tile coordinates (signed),
// and the hole around the viewer's column when the tile reaches into it.
struct TileRequest {
  int32_t level = 0;
  int32_t tx = 0;
  int32_t tz = 0;
  uint8_t hasHole = 0;
  uint8_t spare[3] = {};
  float holeX = 0.0f;
  float holeZ = 0.0f;
  float holeRadius = 0.0f;
};
static_assert(sizeof(TileRequest) == 28);

// Bits 0-1 the level, 2-21 tx + 2^19, 22-41 tz + 2^19; with a hole, bit 42,
// the hole's column in bits 43-52 and 53-62 (ten low bits each) and its
// radius in 32-block steps folded into bits 37-41. The same tile with
// another hole is another tile.
uint64_t PackTileKey(const TileRequest& request);

// Horizontal distances from a point to a square (x0, z0, size): to its
// nearest point (0 inside) and to its farthest corner.
struct TileSpan {
  float nearest = 0.0f;
  float farthest = 0.0f;
};
TileSpan TileDistances(float x, float z, float x0, float z0, float size);

// One cell of a tile being built, heights in cells from the world's bottom.
struct FarCell {
  uint8_t empty = 0;  // inside the hole
  int32_t top = 1;    // ground cells
  uint8_t topBlock = 0;
  uint8_t fillerBlock = 0;
  int32_t waterTop = 0;  // 0: no water
  uint8_t waterBlock = 8;
  int32_t trunk = -1;  // -1: no trunk
  int32_t leavesFrom = 0;
  int32_t leavesTo = 0;  // leaves in leavesFrom <= y < leavesTo
  uint8_t leafBlock = 7;
};

// Where a tile stands in the world: its corner, the lowest and highest
// ground it holds and the size of its cells.
struct FarTileExtent {
  float originX = 0.0f;
  float lowestY = 0.0f;
  float originZ = 0.0f;
  float cellSize = 0.0f;
  float highestY = 0.0f;
};

// A built tile as the worker hands it back: one mesh per 32-cell slab,
// bottom first, empty slabs included.
struct TileResult : FarTileExtent {
  uint64_t key = 0;
  int32_t generation = 0;
  std::vector<SectionMesh> slabs;
};

// A tile on the GPU: a mesh and its world y per non-empty slab.
struct FarTile : FarTileExtent {
  float tileSize = 0.0f;
  std::vector<MeshHandle> meshes;
  std::vector<float> slabY;
  uint64_t gpuBytes = 0;  // what its meshes take on the device
};

// What one tile builder keeps between tiles; one per thread.
struct FarTileScratch {
  int32_t heights[34 * 34];  // cells -1..32, x fastest
  ColumnSample samples[32 * 32];
  FarCell cells[32 * 32];
  std::vector<std::unique_ptr<VoxelGrid32>> slabs;
};

// Builds one tile from the terrain sampler of `gen` (the worker's own). Pure
// apart from `scratch`: any thread, any order, the same result.
void BuildFarTile(const TerrainGenerator& gen, const TileRequest& request, int32_t generation, FarTileScratch& scratch,
                  TileResult& out);
// One cell from its sample: ground, sea and tree; `slope` is the largest
// height step to the four neighbouring cells, in blocks.
FarCell BuildFarCell(const TerrainGenerator& gen, int32_t level, const ColumnSample& sample, int32_t cx, int32_t cz,
                     int32_t slope);
// The cells of a tile (steps up to the slabs), for the builder and tests.
void BuildFarCells(const TerrainGenerator& gen, const TileRequest& request, FarTileScratch& scratch);

class HorizonSystem {
 public:
  HorizonSystem() = default;
  ~HorizonSystem();
  HorizonSystem(const HorizonSystem&) = delete;
  HorizonSystem& operator=(const HorizonSystem&) = delete;

  // Starts the worker for a world. Its generator takes the world's seed,
  // centre and cradle, so zones, islands and the world's edge agree with the
  // loaded columns at the seam. Does nothing while a worker runs.
  void Start(const GeneratorParams& world);
  // The frame step: only x and z of the viewer are read; the device may be
  // null (tiles are then made without meshes). Inner radius not below the
  // outer one, or no worker, releases every tile and request.
  void Update(const Vector3& viewer, IMeshDevice* device, float innerRadius, float outerRadius);
  // Draws the far tiles nearest first with the far camera, which must be the
  // one set on the device.
  void Draw(IRenderDevice* device, const float* viewProjection, const Vector3& eye);
  // Releases every tile's meshes through `device` (when there is one), stops
  // the worker (a tile in hand is finished first) and frees everything.
  void Stop(IMeshDevice* device);

  bool Running() const { return worker_.joinable(); }
  float HoleRadius() const { return holeRadius_; }
  float HoleX() const { return holeX_; }
  float HoleZ() const { return holeZ_; }
  const std::map<uint64_t, FarTile>& Tiles() const { return tiles_; }
  size_t PendingCount() const { return pending_.size(); }
  // The requests wanted in the last Update, in the order they were found.
  const std::vector<TileRequest>& Wanted() const { return wanted_; }
  // Mesh uploads of one Update stay within this many milliseconds: a tile
  // starts only while what a tile usually takes still fits (one tile a frame
  // always goes up); later tiles wait for the next frames. 0: no limit.
  void SetUploadBudgetMs(double ms) { uploadBudgetMs_ = ms; }
  // GPU bytes of the far meshes (8 bytes a vertex, 2 or 4 an index).
  uint64_t MeshBytes() const { return meshBytes_; }
  // What the last Update did on the device: tiles made and milliseconds
  // spent making their meshes, tiles released.
  struct FrameWork {
    uint32_t tilesMade = 0;
    double uploadMs = 0.0;
    uint32_t tilesReleased = 0;
  };
  const FrameWork& LastFrame() const { return lastFrame_; }

  // For tests: hands a result to Update as if the worker had built it, and
  // reads the generation results must carry.
  void InjectResult(TileResult result);
  int32_t Generation();
  // For tests: while held, the worker starts no tile, so only injected
  // results arrive.
  void HoldWorker(bool held);

 private:
  struct Pending {
    TileRequest request;
    uint8_t arrived = 0;  // its result waits for upload
  };

  static void WorkerMain(HorizonSystem& system);
  void ReleaseAll(IMeshDevice* device);
  void DestroyTile(FarTile& tile, IMeshDevice* device);
  void TakeResults(IMeshDevice* device);
  void MakeTile(TileResult& result, const TileRequest& request, IMeshDevice* device);
  void FindWantedTiles(const Vector3& viewer, float outerRadius);
  void UpdatePending();
  void ReleaseUnwanted(IMeshDevice* device);
  void HandOver(const Vector3& viewer);

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Under the mutex.
  bool stop_ = false;
  bool held_ = false;
  GeneratorParams params_;
  int32_t generation_ = 0;
  std::vector<TileRequest> requests_;  // the worker takes from the end
  std::vector<TileResult> results_;
  // Main thread only.
  std::map<uint64_t, FarTile> tiles_;
  std::map<uint64_t, Pending> pending_;
  std::vector<TileResult> arrived_;  // taken from the worker, not yet uploaded
  float holeRadius_ = 0.0f, holeX_ = 0.0f, holeZ_ = 0.0f;
  double uploadBudgetMs_ = 2.0;
  double msPerTile_ = 0.0;  // running mean of one tile's uploads
  uint64_t meshBytes_ = 0;
  FrameWork lastFrame_;
  // Per-frame scratch, capacity kept.
  std::vector<TileRequest> wanted_;
  std::vector<uint64_t> wantedKeys_;
  std::vector<TileRequest> stack_;
  std::vector<TileResult> taken_;
  struct Ordered {
    float distance;
    TileRequest request;
  };
  std::vector<Ordered> order_;
  struct DrawnTile {
    float distance2;
    const FarTile* tile;
  };
  std::vector<DrawnTile> drawList_;
  std::vector<uint64_t> doomed_;
};

}  // namespace game
