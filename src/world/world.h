#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/blocks.h"
#include "world/edits.h"
#include "world/keys.h"
#include "world/light.h"
#include "world/light_mesh_job.h"
#include "world/mesh_device.h"
#include "world/section_things.h"
#include "world/terrain_source.h"
#include "core/vector.h"
#include "world/voxel_grid.h"
#include "world/workers.h"

namespace game {

// Height of the world and the sections of a column.
constexpr int32_t kWorldHeight = 192;
constexpr int32_t kSectionsPerColumn = 6;
constexpr int32_t kNoPlayerColumn = -999999;

// One cell of an edit: the block it gets.
struct BlockEdit {
  int32_t x = 0, y = 0, z = 0;
  uint8_t id = 0;
};

// Cells edited together, as a blast takes its sphere, and the box they
// were taken from: the batch's light is settled over that box.
struct EditBatch {
  std::vector<BlockEdit> cells;
  Vector3i low, high;
};

struct SectionRecord {
  std::unique_ptr<VoxelGrid32> grid;  // null while the section is all air
  MeshHandle meshes[3];               // full detail, half, quarter
  MeshFaceRanges meshFaces[3];        // where each face direction lies in those meshes
  std::vector<PlantInstance> plantInstances[kPlantVariants];
  std::vector<BlockEntity> blockEntities;
  std::vector<uint16_t> emitters;  // cell indices of light sources, ascending
  uint8_t emittersValid = 0;
  uint32_t meshStamp = 0;
  uint8_t faceConnectivity[6] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
  uint8_t meshed = 0;
  // The coarse meshes were made, and all its land lies in its first layer:
  // the half-resolution mesh of the section below draws that layer, its
  // own is empty.
  uint8_t landInCoarseBelow = 0;
  // Far from the player only the coarse meshes are drawn: the full-detail
  // one was left out (its faces and connectivity are still known) and is
  // made again as the player comes near; `fullMeshAsked` while that job is
  // out.
  uint8_t fullMeshLeftOut = 0;
  uint8_t fullMeshAsked = 0;
  uint32_t solidTileLayers[3][kGroundTiles] = {};  // when meshed, per mesh: see SolidTileLayers
};

// A section with a half-resolution mesh lets its full-detail one go from
// this many columns beyond the near lower-detail distance, and gets it back
// (it is meshed again) once the player is nearer than that: a column ahead
// of the time it is drawn in full. One kept already goes only a column
// farther, so that going to and fro over a column's edge does not mesh the
// same sections again and again.
inline constexpr int32_t kFullMeshMargin = 2;

struct Column {
  SectionRecord sections[kSectionsPerColumn];
  uint8_t heightMap[32 * 32] = {};  // z * 32 + x: one above the highest light blocker
  uint8_t meshDeferred = 0;
};

struct ColumnCoord {
  int32_t cx = 0, cz = 0;
};

// The loaded columns, and which columns to load around the player.
struct ColumnStore {
  std::unordered_map<uint64_t, Column> columns;
  int32_t viewDistance = 6;
  int32_t playerColumnX = kNoPlayerColumn;
  int32_t playerColumnZ = kNoPlayerColumn;
  std::vector<uint64_t> wantedColumns;                      // not loaded yet, farthest first
  std::vector<ColumnCoord> extraColumns;                    // kept loaded around, besides the player's area
  uint8_t replanRequested = 0;                              // plan the area again even if the player stayed
  std::unordered_map<uint64_t, SectionGrids> readyColumns;  // generated, waiting to be finished
  uint64_t columnsBuilt = 0;                                // ever, for the loading screen to see progress
};

// What players changed.
struct WorldEdits {
  EditLog log;
  std::vector<Vector3i> changedCells;  // since the owner last took them; at most 8192
};

// Multi-block objects, their containers and the crops growing in the world.
struct PlacedObjects {
  ObjectIndex objects;
  std::function<uint32_t(const std::string&)> itemIdByName;
  std::vector<RemovedObject> removed;  // taken away by edits, for their owner to drop
  std::unordered_map<uint64_t, CropRecord> crops;
};

// A frame's share of one kind of waiting land work on the main thread: at
// most `count` items, and no further item once `ms` have passed since the
// step began. One item always goes through, so a slow frame still moves on
// and nothing waits for ever.
struct FrameBudget {
  int32_t count = 1;
  double ms = 0.0;
};

// Whether the step that began at `startMs` (it is `nowMs`) and has taken
// `taken` items may take one more.
bool BudgetAllowsMore(const FrameBudget& budget, int32_t taken, double startMs, double nowMs);

// A plant model's mesh as the terrain pass culls it: where the indices of
// its six face directions lie, and the box its vertices span in model voxels
// (one voxel is one unit of an instance's scale).
struct PlantModelShape {
  MeshFaceRanges faces;
  float low[3] = {0, 0, 0};
  float high[3] = {0, 0, 0};
  // Whether the vertices move only with the instance's sway; a model with
  // vertices that wave on their own (leaf or water colours) is drawn whole.
  uint8_t rigid = 0;
};

// The worker threads and the light-and-mesh jobs, up to the meshes on the
// device.
struct MeshPipeline {
  ColumnWorker worker;
  std::vector<SectionRef> remeshQueue;
  uint32_t jobStamp = 0;
  uint64_t jobsInFlight = 0;  // queued until their result is uploaded or dropped
  uint64_t jobsReturned = 0;  // results uploaded or dropped, ever
  // Since when work has waited with every worker asleep (-1: it has not),
  // and whether that was logged.
  double strandedSinceMs = -1.0;
  uint8_t strandedLogged = 0;
  std::vector<std::unique_ptr<ColumnJobResult>> collectedJobs;
  std::vector<std::unique_ptr<ColumnJobResult>> jobPool;
  // The near and far lower-detail distances in columns (never below 0; 0:
  // none): jobs build the coarse meshes, the terrain pass picks them.
  int32_t lodFrom = 0;
  int32_t lodFarFrom = 0;
  // Whether anybody sees the meshes. A world nobody draws (the dedicated
  // server's) still runs its jobs, so that columns finish and are counted
  // as ever, but they light and mesh nothing.
  uint8_t drawn = 1;
  // The plant models, built by the terrain pass on first use and released
  // with the world's meshes, with what the pass needs to send only the faces
  // that can face the eye.
  MeshHandle plantMeshes[kPlantVariants];
  PlantModelShape plantShapes[kPlantVariants];
  uint8_t plantMeshesBuilt = 0;
  // Bumped whenever a section's meshes are replaced: what the terrain pass
  // drew may look different.
  uint64_t meshChanges = 0;
  // The main thread's shares of each frame, nearest column first: generated
  // columns finished (edit log, objects, light around them), mesh results
  // uploaded, sections snapshotted for the workers. Land streaming in then
  // costs the frame a few milliseconds at most, whatever arrives at once.
  FrameBudget finishBudget{16, 1.0};
  FrameBudget uploadBudget{12, 0.6};
  FrameBudget dispatchBudget{12, 0.8};
};

// Block and sky light.
struct WorldLighting {
  uint8_t enabled = 1;
  BlockEmission emission[256];
  std::vector<SectionRef> relightQueue;
  std::vector<uint8_t> probeIds;  // scratch of the light probe
  std::vector<uint8_t> probeLight;
  LevelQueues probeQueues;
};

// The loaded block world of one play session, in parts by concern.
struct World {
  std::unique_ptr<TerrainSource> generator;
  Vector3 spawn;
  uint32_t seed = 0;
  ColumnStore store;
  WorldEdits edits;
  PlacedObjects placed;
  MeshPipeline meshing;
  WorldLighting lighting;

  // Builds the world from its seed and starts the column workers.
  // `workerThreads` 0 asks the platform; tests pass a fixed count.
  World(uint32_t seed, TerrainSourceFactory makeSource, unsigned workerThreads = 0);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Block access (never fails: outside heights and unloaded columns are air).
  uint8_t GetBlock(int32_t x, int32_t y, int32_t z) const;
  int32_t SurfaceHeight(int32_t x, int32_t z) const;
  bool FindColumn(int32_t x, int32_t z) const;
  Column* ColumnAt(int32_t cx, int32_t cz);
  const Column* ColumnAt(int32_t cx, int32_t cz) const;
  uint8_t HeightMapAt(int32_t x, int32_t z, const Column& hint, int32_t hintCx, int32_t hintCz) const;
  void LightSourcesInBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, bool* found);

  // --- Edits. Every edit keeps the same books: the crops and objects a
  // cell displaces are cleared with it, the edit log takes the cell's final
  // block and the changed cells list it (at most 8192 until their owner
  // takes them).
  // Sets the block: its books, its grid, the light around it as far as the
  // light it removed or adds reaches, and the meshes that show it.
  void EditBlock(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice& device);
  // Many cells at once: each cell's books in order (the cells of the crops
  // and objects it displaces join the batch), the grids of loaded columns,
  // then, once for the whole batch, the height maps, the light over the
  // batch's box (8 blocks around it, then as far as the brightest light it
  // removed and every light shining into it reach) and the meshes of every
  // section showing a written cell. A cell of a column not in memory is
  // logged only (and not listed as changed): it shows when the column
  // loads. The number of grid cells written.
  int32_t EditBlocks(EditBatch& batch, IMeshDevice& device);
  // The same bookkeeping (crops, objects, the edit log, the changed cells)
  // without touching the grids, their light or their meshes: the loaded
  // columns show the edit once they are built again from the log.
  void LogBlockEdit(int32_t x, int32_t y, int32_t z, uint8_t id);
  void SetIronBars(int32_t x, int32_t y, int32_t z, IMeshDevice& device) {
    EditBlock(x, y, z, block::kIronBars, device);
  }
  bool PlantCrop(const Vector3i& cell, uint16_t crop, uint64_t time, IMeshDevice& device);
  bool TryPlaceObject(const PlacedObject& object, bool lightOnTop, IMeshDevice& device);
  static bool PlaceObject(ObjectIndex& index, const PlacedObject& object);
  static PlacedObject* ObjectAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z);
  PlacedObject* ObjectAt(int32_t x, int32_t y, int32_t z) { return ObjectAt(placed.objects, x, y, z); }
  static bool ObjectCellsAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z, PlacedObject& out,
                            std::vector<Vector3i>& cells);
  static ContainerItems TakeContainerItems(ObjectIndex& index, int32_t x, int32_t y, int32_t z);
  static ContainerItems* ContainerItemsAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z);

  // --- Light.
  int32_t BrightestLightNear(int32_t x, int32_t y, int32_t z);
  int32_t BlockLightAt(int32_t x, int32_t y, int32_t z);
  void RelightBox(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                  std::optional<uint64_t> skip = std::nullopt);
  void UpdateLightAfterEdit(Column& column, int32_t x, int32_t y, int32_t z, uint8_t newId);

  // --- Light-and-mesh jobs and upload.
  std::unique_ptr<ColumnJobResult> MakeJob(Column& column, int32_t section);
  // Whether a job for column (cx, cz) builds a coarse mesh drawn from
  // `from` columns away from the player.
  bool CoarseMeshWanted(int32_t cx, int32_t cz, int32_t from) const;
  // Whether a section of column (cx, cz) keeps the full-detail mesh its job
  // made (see kFullMeshMargin); it is left out only where a half-resolution
  // mesh was made too.
  bool FullMeshWanted(int32_t cx, int32_t cz) const;
  // For a new player column: the far sections let their full-detail meshes
  // go, the near ones that left theirs out are meshed again.
  void SettleFullMeshes(IMeshDevice* device);
  bool QueueJob(Column& column, int32_t section);
  void CollectMeshJobs(IMeshDevice* device);
  void DispatchRemeshQueue();
  void PumpPending(double budgetMs);
  void RemeshSections(const std::vector<SectionRef>& list, IMeshDevice* device);
  void UploadSectionMeshes(SectionRecord& section, ColumnJobResult& job, IMeshDevice* device);
  void RecycleJob(std::unique_ptr<ColumnJobResult> job);

  // --- Streaming.
  // Whether the land around the player is built and shown: no column
  // wanted, no section waiting to be meshed, no mesh job out.
  bool Idle() const;
  void UpdateStreaming(IMeshDevice* device, int32_t syncRadius, float x, float z);
  // The columns kept around the player, 2..16; a new distance plans the
  // area again. The distance kept.
  int32_t SetViewDistance(int32_t columns);
  void UpdateAroundPlayer(int32_t cx, int32_t cz, IMeshDevice* device);
  void FinishColumn(int32_t cx, int32_t cz, SectionGrids& grids);
  void EnsureColumn(int32_t cx, int32_t cz);
  void ReleaseMeshes(IMeshDevice* device);

 private:
  // The books of one edit (false outside the world's height). Displaced
  // cells join `batch` when there is one, else are edited like the cell
  // itself: fully with a device, logged only without.
  bool LogEdit(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice* device, EditBatch* batch = nullptr);
  // Writes the cell into its loaded column's grid; the block it held, or
  // -1 when no grid cell changed (no column, or air into an all-air section).
  int32_t WriteGridCell(Column& column, int32_t x, int32_t y, int32_t z, uint8_t id);
  void WriteEditIntoGrid(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice& device);
};

// Fills the column's height map from its grids.
void ColumnHeightMap(Column& column);
// The section's light-source cells, rebuilt first when stale.
const std::vector<uint16_t>& SectionLightEmitters(const World& world, SectionRecord& section);
// A dry standing point near (x, z) with room for the hero: no bush or trunk
// at arm's length, nor a low bough at his head.
Vector3 FindDryLandSpawn(const World& world, int32_t x, int32_t z);
// Sorts farthest first around a centre column (consumers take from the back).
void SortColumnsByDistance(std::vector<uint64_t>& keys, int32_t cx, int32_t cz);
void SortColumnsByDistance(std::vector<SectionRef>& refs, int32_t cx, int32_t cz);

}  // namespace game
