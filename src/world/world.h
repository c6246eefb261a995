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
#include "world/terrain_source.h"
#include "world/vector.h"
#include "world/voxel_grid.h"
#include "world/workers.h"

namespace game {

// Height of the world and the sections of a column.
constexpr int32_t kWorldHeight = 192;
constexpr int32_t kSectionsPerColumn = 6;
constexpr int32_t kNoPlayerColumn = -999999;

// A plant decoration: world position of the model's corner and its size.
struct PlantInstance {
  float x = 0, y = 0, z = 0, scale = 0;
};

// A block of a section drawn as a model.
struct BlockEntity {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;
  uint8_t facing = 0;
  uint16_t item = 0xFFFF;
};

constexpr int kPlantVariants = 18;

struct SectionRecord {
  std::unique_ptr<VoxelGrid32> grid;  // null while the section is all air
  MeshHandle meshes[3];               // full detail, half, quarter
  std::vector<PlantInstance> plantInstances[kPlantVariants];
  std::vector<BlockEntity> blockEntities;
  std::vector<uint16_t> emitters;  // cell indices of light sources, ascending
  uint8_t emittersValid = 0;
  uint32_t meshStamp = 0;
  uint8_t faceConnectivity[6] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
  uint8_t meshed = 0;
};

struct Column {
  SectionRecord sections[kSectionsPerColumn];
  uint8_t heightMap[32 * 32] = {};  // z * 32 + x: one above the highest light blocker
  uint8_t meshDeferred = 0;
};

struct ColumnCoord {
  int32_t cx = 0, cz = 0;
};

// The loaded block world of one play session.
struct World {
  // Rendering factors, set by the session from its graphics settings.
  float plantDistance = 1.0f;
  float plantDensity = 1.0f;
  std::vector<ColumnCoord> extraColumns;
  uint8_t replanRequested = 0;
  std::unique_ptr<TerrainSource> generator;
  Vector3 spawn;
  uint32_t seed = 0;
  uint8_t farLife = 0;
  int32_t viewDistance = 6;
  int32_t playerColumnX = kNoPlayerColumn;
  int32_t playerColumnZ = kNoPlayerColumn;
  std::vector<uint64_t> wantedColumns;
  ColumnWorker worker;
  std::unordered_map<uint64_t, SectionGrids> readyColumns;
  std::vector<SectionRef> remeshQueue;
  uint32_t jobStamp = 0;
  uint64_t jobsInFlight = 0;
  std::vector<std::unique_ptr<ColumnJobResult>> collectedJobs;
  std::vector<std::unique_ptr<ColumnJobResult>> jobPool;
  std::unordered_map<uint64_t, Column> columns;
  EditLog editLog;
  ObjectIndex objects;
  std::function<uint32_t(const std::string&)> itemIdByName;
  std::vector<RemovedObject> removedObjects;
  std::unordered_map<uint64_t, CropRecord> crops;
  std::vector<Vector3i> changedCells;
  MeshHandle plantMeshes[kPlantVariants];
  uint8_t plantMeshesBuilt = 0;
  // Job options: cave culling switch of the terrain pass and the near and
  // far lower-detail distances (never below 0).
  uint8_t caveCulling = 1;
  int32_t lodFrom = 0;
  int32_t lodFarFrom = 0;
  uint32_t drawnSections = 0;
  uint8_t lightingEnabled = 1;
  BlockEmission emission[256];
  std::vector<SectionRef> relightQueue;
  std::vector<uint8_t> probeIds;
  std::vector<uint8_t> probeLight;
  LevelQueues probeQueues;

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

  // --- Edits.
  void EditBlock(int32_t x, int32_t y, int32_t z, uint8_t id, IMeshDevice* device);
  void SetIronBars(int32_t x, int32_t y, int32_t z, IMeshDevice* device) {
    EditBlock(x, y, z, block::kIronBars, device);
  }
  bool PlantCrop(const Vector3i& cell, uint16_t crop, uint64_t time, IMeshDevice* device);
  bool TryPlaceObject(const PlacedObject& object, bool lightOnTop, IMeshDevice* device);
  static bool PlaceObject(ObjectIndex& index, const PlacedObject& object);
  static PlacedObject* ObjectAt(ObjectIndex& index, int32_t x, int32_t y, int32_t z);
  PlacedObject* ObjectAt(int32_t x, int32_t y, int32_t z) { return ObjectAt(objects, x, y, z); }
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
  bool QueueJob(Column& column, int32_t section);
  void CollectMeshJobs(IMeshDevice* device);
  void DispatchRemeshQueue();
  void PumpPending(double budgetMs);
  void RemeshSections(const std::vector<SectionRef>& list, IMeshDevice* device);
  void UploadSectionMeshes(SectionRecord& section, const ColumnJobResult& job, IMeshDevice* device);
  void RecycleJob(std::unique_ptr<ColumnJobResult> job);

  // --- Streaming.
  void UpdateStreaming(IMeshDevice* device, int32_t syncRadius, float x, float z);
  void UpdateAroundPlayer(int32_t cx, int32_t cz, IMeshDevice* device);
  void FinishColumn(int32_t cx, int32_t cz, SectionGrids& grids);
  void EnsureColumn(int32_t cx, int32_t cz);
  void ReleaseMeshes(IMeshDevice* device);
};

// Fills the column's height map from its grids.
void ColumnHeightMap(Column& column);
// The section's light-source cells, rebuilt first when stale.
const std::vector<uint16_t>& SectionLightEmitters(const World& world, SectionRecord& section);
// A dry standing point near (x, z).
Vector3 FindDryLandSpawn(const World& world, int32_t x, int32_t z);
// Sorts farthest first around a centre column (consumers take from the back).
void SortColumnsByDistance(std::vector<uint64_t>& keys, int32_t cx, int32_t cz);
void SortColumnsByDistance(std::vector<SectionRef>& refs, int32_t cx, int32_t cz);

}  // namespace game
