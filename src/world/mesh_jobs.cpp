#include <algorithm>
#include <chrono>
#include <cstring>

#include "core/hash.h"
#include "world/world.h"

namespace game {

namespace {

double MeshJobsNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline uint32_t PositionHash(int32_t x, int32_t y, int32_t z) {
  return Mix((static_cast<uint32_t>(x) * kHashX) ^ (static_cast<uint32_t>(y) * kHashY) ^
             (static_cast<uint32_t>(z) * kHashZ));
}

// Decoration variant of a plant block, -1 when the block is no plant.
int PlantVariant(uint8_t b, uint32_t h) {
  switch (b) {
    case block::kTallGrass:
      return 0 + (h & 1);
    case block::kFlowerRed:
      return 2;
    case block::kFlowerYellow:
      return 3;
    case block::kPebbles:
      return 4 + (h & 1);
    case block::kMushroomRed:
      return 6;
    case block::kMushroomBrown:
      return 7;
    case block::kDryTallGrass:
      return 8 + (h & 1);
    case block::kDeadBush:
      return 10;
    case block::kSeaGrass:
      return 11 + (h & 1);
    case block::kKelp:
      return 13 + (h & 1);
    case block::kFlowerBlue:
      return 15;
    case block::kFlowerWhite:
      return 16;
    case block::kFlowerPink:
      return 17;
    default:
      return -1;
  }
}

// A model block faces an open side whose opposite side is closed.
uint8_t ModelFacing(const VoxelGrid32& g, int x, int y, int z, uint32_t h) {
  constexpr int kDir[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  auto open = [&](int k) {
    const int nx = x + kDir[k][0], nz = z + kDir[k][1];
    if (nx < 0 || nx > 31 || nz < 0 || nz > 31) return -1;  // beyond the section
    return IsPassable(g.Get(nx, y, nz)) ? 1 : 0;
  };
  int first = -1;
  for (int k = 0; k < 4; ++k) {
    if (open(k) != 1) continue;
    if (first < 0) first = k;
    if (open((k + 2) & 3) != 1) return static_cast<uint8_t>(k);
  }
  return static_cast<uint8_t>(first >= 0 ? first : static_cast<int>(h & 3));
}

}  // namespace

bool World::QueueJob(Column& column, int32_t section) {
  if (meshing.jobsInFlight > 11) return false;
  std::unique_ptr<ColumnJobResult> job = MakeJob(column, section);
  {
    std::lock_guard<std::mutex> lock(meshing.worker.mutex);
    meshing.worker.meshQueue.push_back(std::move(job));
  }
  meshing.worker.workAvailable.notify_one();
  ++meshing.jobsInFlight;
  return true;
}

void World::CollectMeshJobs(IMeshDevice* device) {
  if (meshing.worker.finishedCount.load() != 0) {
    std::lock_guard<std::mutex> lock(meshing.worker.mutex);
    meshing.worker.finishedCount.store(0);
    for (auto& j : meshing.worker.finished) meshing.collectedJobs.push_back(std::move(j));
    meshing.worker.finished.clear();
  }
  std::vector<std::unique_ptr<ColumnJobResult>> jobs;
  jobs.swap(meshing.collectedJobs);
  for (auto& job : jobs) {
    --meshing.jobsInFlight;
    auto it = store.columns.find(job->key);
    if (it != store.columns.end() && job->section >= 0 && job->section < kSectionsPerColumn) {
      SectionRecord& sec = it->second.sections[job->section];
      if (sec.grid && sec.meshStamp == job->stamp) UploadSectionMeshes(sec, *job, device);
    }
    RecycleJob(std::move(job));
  }
}

void World::DispatchRemeshQueue() {
  if (meshing.remeshQueue.empty()) return;
  SortColumnsByDistance(meshing.remeshQueue, store.playerColumnX, store.playerColumnZ);
  const double t1 = MeshJobsNowMs();
  while (!meshing.remeshQueue.empty()) {
    const SectionRef ref = meshing.remeshQueue.back();
    auto it = store.columns.find(ref.column);
    if (it == store.columns.end() || ref.section >= kSectionsPerColumn || !it->second.sections[ref.section].grid) {
      meshing.remeshQueue.pop_back();
      continue;
    }
    if (!QueueJob(it->second, static_cast<int32_t>(ref.section))) return;
    meshing.remeshQueue.pop_back();
    if (MeshJobsNowMs() - t1 >= 1.4) return;
  }
}

void World::PumpPending(double budgetMs) {
  const double t = MeshJobsNowMs();
  size_t consumed = 0;
  while (consumed < lighting.relightQueue.size()) {
    const SectionRef ref = lighting.relightQueue[consumed];
    auto it = store.columns.find(ref.column);
    if (it != store.columns.end() && ref.section < kSectionsPerColumn && it->second.sections[ref.section].grid) {
      if (!QueueJob(it->second, static_cast<int32_t>(ref.section))) break;
    }
    ++consumed;
    if (MeshJobsNowMs() - t >= budgetMs) break;
  }
  lighting.relightQueue.erase(lighting.relightQueue.begin(),
                              lighting.relightQueue.begin() + static_cast<std::ptrdiff_t>(consumed));
}

void World::RemeshSections(const std::vector<SectionRef>& list, IMeshDevice* device) {
  if (!device) return;
  struct Pending {
    SectionRecord* record;
    std::unique_ptr<ColumnJobResult> job;
  };
  std::vector<Pending> batch;
  for (size_t start = 0; start < list.size(); start += 32) {
    batch.clear();
    const size_t end = std::min(list.size(), start + 32);
    for (size_t i = start; i < end; ++i) {
      const SectionRef& ref = list[i];
      if (ref.section >= kSectionsPerColumn) continue;
      auto it = store.columns.find(ref.column);
      if (it == store.columns.end()) continue;
      SectionRecord& sec = it->second.sections[ref.section];
      if (!sec.grid) continue;
      bool dup = false;
      for (const Pending& p : batch) dup |= p.record == &sec;
      if (dup) continue;
      batch.push_back({&sec, MakeJob(it->second, static_cast<int32_t>(ref.section))});
    }
    if (batch.size() == 1) {
      LightAndMeshJob(*batch[0].job);
    } else if (batch.size() > 1) {
      {
        std::lock_guard<std::mutex> lock(meshing.worker.mutex);
        for (Pending& p : batch) meshing.worker.batchQueue.push_back(p.job.get());
        meshing.worker.batchOutstanding += static_cast<uint32_t>(batch.size());
      }
      meshing.worker.workAvailable.notify_all();
      // The main thread helps instead of idling.
      std::unique_lock<std::mutex> lock(meshing.worker.mutex);
      while (!meshing.worker.batchQueue.empty()) {
        ColumnJobResult* job = meshing.worker.batchQueue.front();
        meshing.worker.batchQueue.pop_front();
        lock.unlock();
        LightAndMeshJob(*job);
        lock.lock();
        --meshing.worker.batchOutstanding;
      }
      meshing.worker.batchDone.wait(lock, [this] { return meshing.worker.batchOutstanding == 0; });
    }
    for (Pending& p : batch) {
      UploadSectionMeshes(*p.record, *p.job, device);
      RecycleJob(std::move(p.job));
    }
  }
}

void World::UploadSectionMeshes(SectionRecord& section, const ColumnJobResult& job, IMeshDevice* device) {
  device->DestroyMesh(section.meshes[0]);
  section.meshes[0] = device->CreateMesh(job.fullMesh);
  device->DestroyMesh(section.meshes[1]);
  section.meshes[1] = job.lod1Mesh.indices.empty() ? MeshHandle{} : device->CreateMesh(job.lod1Mesh);
  device->DestroyMesh(section.meshes[2]);
  section.meshes[2] = job.lod2Mesh.indices.empty() ? MeshHandle{} : device->CreateMesh(job.lod2Mesh);
  section.meshFaces[0] = job.fullMesh.faces;
  section.meshFaces[1] = job.lod1Mesh.faces;
  section.meshFaces[2] = job.lod2Mesh.faces;
  std::memcpy(section.faceConnectivity, job.fullMesh.faceLinks, 6);
  section.meshed = 1;
  for (auto& list : section.plantInstances) list.clear();
  section.blockEntities.clear();
  const VoxelGrid32* g = section.grid.get();
  if (!g || g->nonAirCount == 0) return;

  for (int y = 0; y < 32; ++y)
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) {
        const uint8_t b = g->Get(x, y, z);
        if (b == 0) continue;
        const int32_t wx = g->columnX * 32 + x, wy = g->sectionY * 32 + y, wz = g->columnZ * 32 + z;
        if (b == block::kCrop || b == block::kRail || b == block::kRailSwitch) {
          section.blockEntities.push_back({wx, wy, wz, b, 0, 0xFFFF});
        } else if (b == block::kFurniture || b == block::kFurnitureLight) {
          const PlacedObject* o = ObjectAt(wx, wy, wz);
          if (o && o->x == wx && o->y == wy && o->z == wz)
            section.blockEntities.push_back({wx, wy, wz, b, o->facing, o->item});
        } else if (IsModelBlock(b)) {
          section.blockEntities.push_back({wx, wy, wz, b, ModelFacing(*g, x, y, z, PositionHash(wx, wy, wz)), 0xFFFF});
        } else {
          const uint32_t h = PositionHash(wx, wy, wz);
          const int variant = PlantVariant(b, h);
          if (variant < 0) continue;
          PlantInstance inst;
          if (b == block::kKelp) {
            // One offset per stalk: the hash leaves the height out.
            const uint32_t k = Mix((static_cast<uint32_t>(wx) * kHashX) ^ (static_cast<uint32_t>(wz) * kHashZ));
            const float ox = (static_cast<float>((k >> 4) & 255) / 255.0f) * 0.12f - 0.06f;
            const float oz = (static_cast<float>((k >> 12) & 255) / 255.0f) * 0.12f - 0.06f;
            inst = {static_cast<float>(wx) + ox, static_cast<float>(wy), static_cast<float>(wz) + oz, 0.125f};
          } else {
            const float sc = ((static_cast<float>((h >> 20) & 255) / 255.0f) * 0.24f + 0.88f) * 0.125f;
            const float ox = (static_cast<float>((h >> 4) & 255) / 255.0f) * 0.24f - 0.12f;
            const float oz = (static_cast<float>((h >> 12) & 255) / 255.0f) * 0.24f - 0.12f;
            const float c = (1.0f - 8.0f * sc) / 2.0f;
            inst = {static_cast<float>(wx) + c + ox, static_cast<float>(wy), static_cast<float>(wz) + c + oz, sc};
          }
          section.plantInstances[variant].push_back(inst);
        }
      }
}

void World::RecycleJob(std::unique_ptr<ColumnJobResult> job) {
  for (SectionMesh* m : {&job->fullMesh, &job->lod1Mesh, &job->lod2Mesh}) {
    std::vector<TerrainVertex>().swap(m->vertices);
    std::vector<uint32_t>().swap(m->indices);
    m->faces = MeshFaceRanges{};
    std::memset(m->faceLinks, 0x3F, 6);
  }
  if (meshing.jobPool.size() <= 23) meshing.jobPool.push_back(std::move(job));
}

}  // namespace game
