/*
 * Carries section jobs to the worker threads and their meshes back to the device. QueueJob hands
 * over a snapshot, workers leave finished jobs in a shared list, and CollectMeshJobs uploads those
 * that are still current, while RemeshSections does the whole round trip before it returns. The
 * worker queues are shared under one mutex, whereas the section records and jobsInFlight are used
 * here without it. A job counts as in flight until it is uploaded or dropped, so slow uploads also
 * hold back new jobs.
 */
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "world/world.h"

namespace game {

namespace {

double MeshJobsNowMs() {
  using namespace std::chrono;
  // The steady clock does not jump when the system time is set, so differences between two
  // readings are usable as budgets.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Whether a mesh has faces and all of them lie in the grid's first layer,
// at heights 0 and 1.
bool LandInFirstLayer(const SectionMesh& mesh) {
  // all_of is true for an empty range, so a mesh without vertices has to be ruled out first.
  if (mesh.vertices.empty()) return false;
  return std::all_of(mesh.vertices.begin(), mesh.vertices.end(),
                     [](const TerrainVertex& v) { return ((v.packedData >> 6) & 63u) <= 1; });
}

}  // namespace

// Returns false, leaving the section untouched, once 12 jobs are in flight. The caller must then
// keep its request and try again later.
bool World::QueueJob(Column& column, int32_t section) {
  if (meshing.jobsInFlight > 11) return false;
  std::unique_ptr<ColumnJobResult> job = MakeJob(column, section);
  {
    std::lock_guard<std::mutex> lock(meshing.worker.mutex);
    meshing.worker.meshQueue.push_back(std::move(job));
  }
  // Every sleeper, not one: a single signal to a condition variable that
  // several workers wait on can be lost by the C library (glibc bug 25847),
  // and a job queued last would then wait with every worker asleep.
  meshing.worker.workAvailable.notify_all();
  ++meshing.jobsInFlight;
  return true;
}

// The first item is allowed whatever the budget, so a queue moves on even when one item costs more
// than a frame's share. With count 4 and ms 2, work stops after four items, or after one that took
// 2.5 ms.
bool BudgetAllowsMore(const FrameBudget& budget, int32_t taken, double startMs, double nowMs) {
  if (taken == 0) return true;
  return taken < budget.count && nowMs - startMs < budget.ms;
}

void World::CollectMeshJobs(IMeshDevice* device) {
  // The count is read without the lock so that a frame with nothing finished costs no locking. It
  // is reset under the lock together with emptying the list, keeping the two in step.
  if (meshing.worker.finishedCount.load() != 0) {
    std::lock_guard<std::mutex> lock(meshing.worker.mutex);
    meshing.worker.finishedCount.store(0);
    for (auto& j : meshing.worker.finished) meshing.collectedJobs.push_back(std::move(j));
    meshing.worker.finished.clear();
  }
  std::vector<std::unique_ptr<ColumnJobResult>>& waiting = meshing.collectedJobs;
  // Results whose section is gone or was asked for again since cost nothing
  // and go back at once; the rest are uploaded nearest first, within the
  // frame's share, and wait (still in flight) for the next frame.
  size_t kept = 0;
  for (std::unique_ptr<ColumnJobResult>& job : waiting) {
    auto it = store.columns.find(job->key);
    // Checked again on each call, also for results left waiting from earlier frames, because their
    // section may have been unloaded or requested again meanwhile.
    const bool live = it != store.columns.end() && job->section >= 0 && job->section < kSectionsPerColumn &&
                      it->second.sections[job->section].grid &&
                      it->second.sections[job->section].meshStamp == job->stamp;
    if (live) {
      // Closes the gaps in place and keeps the order. Before the first drop this moves a pointer
      // onto itself, which unique_ptr survives.
      waiting[kept++] = std::move(job);
    } else {
      --meshing.jobsInFlight;
      ++meshing.jobsReturned;
      RecycleJob(std::move(job));
    }
  }
  waiting.resize(kept);
  if (waiting.empty()) return;
  const int32_t cx = store.playerColumnX, cz = store.playerColumnZ;
  // Farthest first, so the nearest is at the back, where removal is cheap. The products are 64-bit
  // because a distance of 50000 columns squared already exceeds 32 bits.
  std::stable_sort(waiting.begin(), waiting.end(), [cx, cz](const auto& a, const auto& b) {
    const int64_t dxa = int64_t(ColumnKeyX(a->key)) - cx, dza = int64_t(ColumnKeyZ(a->key)) - cz;
    const int64_t dxb = int64_t(ColumnKeyX(b->key)) - cx, dzb = int64_t(ColumnKeyZ(b->key)) - cz;
    return dxa * dxa + dza * dza > dxb * dxb + dzb * dzb;
  });
  const double start = MeshJobsNowMs();
  int32_t uploaded = 0;
  while (!waiting.empty() && BudgetAllowsMore(meshing.uploadBudget, uploaded, start, MeshJobsNowMs())) {
    std::unique_ptr<ColumnJobResult> job = std::move(waiting.back());
    waiting.pop_back();
    --meshing.jobsInFlight;
    ++meshing.jobsReturned;
    // The lookup needs no test: the loop above kept only jobs whose column and section exist, and
    // nothing here removes a column in between.
    UploadSectionMeshes(store.columns.find(job->key)->second.sections[job->section], *job, device);
    RecycleJob(std::move(job));
    ++uploaded;
  }
}

void World::DispatchRemeshQueue() {
  if (meshing.remeshQueue.empty()) return;
  SortColumnsByDistance(meshing.remeshQueue, store.playerColumnX, store.playerColumnZ);
  const double t1 = MeshJobsNowMs();
  int32_t queued = 0;
  while (!meshing.remeshQueue.empty()) {
    // A copy, not a reference, since the entry is popped further down.
    const SectionRef ref = meshing.remeshQueue.back();
    auto it = store.columns.find(ref.column);
    // Entries for sections that no longer exist are dropped before the budget is asked, so they
    // use up none of its count.
    if (it == store.columns.end() || ref.section >= kSectionsPerColumn || !it->second.sections[ref.section].grid) {
      meshing.remeshQueue.pop_back();
      continue;
    }
    // Either return leaves the entry in the queue, to be taken up by a later call.
    if (!BudgetAllowsMore(meshing.dispatchBudget, queued, t1, MeshJobsNowMs())) return;
    if (!QueueJob(it->second, static_cast<int32_t>(ref.section))) return;
    meshing.remeshQueue.pop_back();
    ++queued;
  }
}

// Queues relight requests in the order they came. Time is checked after an entry is handled, so
// one is tried even with a budget of 0. A refused entry is not counted as consumed and stays at
// the front.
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
  // Removed in one go, as erasing from the front of a vector moves all that follows.
  lighting.relightQueue.erase(lighting.relightQueue.begin(),
                              lighting.relightQueue.begin() + static_cast<std::ptrdiff_t>(consumed));
}

// Remeshes the listed sections and has them uploaded by the time it returns, in batches of up to
// 32. These jobs do not count as in flight. MakeJob's new stamp also outdates a queued job for the
// same section, so an older result cannot replace this one later.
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
      // Two jobs for one section would do the same work twice. Only the current batch is searched,
      // so a repeat in a later batch is meshed again.
      for (const Pending& p : batch) dup |= p.record == &sec;
      if (dup) continue;
      batch.push_back({&sec, MakeJob(it->second, static_cast<int32_t>(ref.section))});
    }
    if (batch.size() == 1) {
      LightAndMeshJob(*batch[0].job);
    } else if (batch.size() > 1) {
      {
        std::lock_guard<std::mutex> lock(meshing.worker.mutex);
        // The queue holds bare pointers while the batch keeps ownership, so no job may be freed
        // before every worker is done with it.
        for (Pending& p : batch) meshing.worker.batchQueue.push_back(p.job.get());
        meshing.worker.batchOutstanding += static_cast<uint32_t>(batch.size());
      }
      meshing.worker.workAvailable.notify_all();
      // The main thread helps instead of idling.
      std::unique_lock<std::mutex> lock(meshing.worker.mutex);
      while (!meshing.worker.batchQueue.empty()) {
        ColumnJobResult* job = meshing.worker.batchQueue.front();
        meshing.worker.batchQueue.pop_front();
        // Unlocked while meshing, or the workers could not take jobs and the batch would run one
        // at a time.
        lock.unlock();
        LightAndMeshJob(*job);
        lock.lock();
        --meshing.worker.batchOutstanding;
      }
      // An empty queue only means that all jobs were taken. The outstanding count reaches 0 when
      // the last one is finished, and only then may the batch be read.
      meshing.worker.batchDone.wait(lock, [this] { return meshing.worker.batchOutstanding == 0; });
    }
    for (Pending& p : batch) {
      UploadSectionMeshes(*p.record, *p.job, device);
      RecycleJob(std::move(p.job));
    }
  }
}

// Replaces a section's meshes and draw data with those of a finished job. Old meshes are released
// before their handles are overwritten, since the handle is what names them to the device.
void World::UploadSectionMeshes(SectionRecord& section, ColumnJobResult& job, IMeshDevice* device) {
  device->DestroyMesh(section.meshes[0]);
  // The full mesh is left out only when a half-resolution one can stand in and the column is
  // beyond full range.
  const bool full = job.lod1Mesh.indices.empty() || FullMeshWanted(ColumnKeyX(job.key), ColumnKeyZ(job.key));
  section.meshes[0] = full ? device->CreateMesh(job.fullMesh) : MeshHandle{};
  section.fullMeshLeftOut = full ? 0 : 1;
  section.fullMeshAsked = 0;
  device->DestroyMesh(section.meshes[1]);
  section.meshes[1] = job.lod1Mesh.indices.empty() ? MeshHandle{} : device->CreateMesh(job.lod1Mesh);
  device->DestroyMesh(section.meshes[2]);
  section.meshes[2] = job.lod2Mesh.indices.empty() ? MeshHandle{} : device->CreateMesh(job.lod2Mesh);
  // The coarse grid is shifted up one block, so this section's layer 0 belongs to the top row of
  // the section below. Land that lies only there leaves this section's own coarse mesh empty.
  section.landInCoarseBelow = job.buildLod1 && job.lod1Mesh.indices.empty() && LandInFirstLayer(job.fullMesh);
  section.meshFaces[0] = job.fullMesh.faces;
  section.meshFaces[1] = job.lod1Mesh.faces;
  section.meshFaces[2] = job.lod2Mesh.faces;
  std::memcpy(section.faceConnectivity, job.fullMesh.faceLinks, 6);
  std::memcpy(section.solidTileLayers, job.solidTileLayers, sizeof section.solidTileLayers);
  section.meshed = 1;
  ++meshing.meshChanges;
  // The lists were made by the job; the section's old ones go back with it.
  for (int v = 0; v < kPlantVariants; ++v) section.plantInstances[v].swap(job.things.plants[v]);
  section.blockEntities.swap(job.things.entities);
  // A furniture cell shows the object whose origin it is, or nothing.
  std::erase_if(section.blockEntities, [this](BlockEntity& e) {
    if (e.block != block::kFurniture && e.block != block::kFurnitureLight) return false;
    const PlacedObject* o = ObjectAt(e.x, e.y, e.z);
    if (!o || o->x != e.x || o->y != e.y || o->z != e.z) return true;
    e.facing = o->facing;
    e.item = o->item;
    return false;
  });
}

// Adjusts full meshes as the player moves: asks for those left out that are wanted again and frees
// those that are too far.
void World::SettleFullMeshes(IMeshDevice* device) {
  for (auto& [key, column] : store.columns) {
    if (column.meshDeferred) continue;
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    const bool wanted = FullMeshWanted(cx, cz);
    const int32_t away = std::max(std::abs(cx - store.playerColumnX), std::abs(cz - store.playerColumnZ));
    // One column beyond the wanted range. At exactly lodFrom + kFullMeshMargin neither test holds,
    // so stepping back and forth over the border does not build and free a mesh each time.
    const bool far =
        meshing.lodFrom >= 1 && store.playerColumnX != kNoPlayerColumn && away >= meshing.lodFrom + kFullMeshMargin + 1;
    for (uint32_t s = 0; s < kSectionsPerColumn; ++s) {
      SectionRecord& section = column.sections[s];
      if (!section.grid || !section.meshed) continue;
      // fullMeshAsked stops repeated requests while the first is pending, and the upload clears
      // it.
      if (section.fullMeshLeftOut && wanted && !section.fullMeshAsked) {
        section.fullMeshAsked = 1;
        meshing.remeshQueue.push_back({key, s});
      } else if (!section.fullMeshLeftOut && far && section.meshes[0].indexCount != 0 &&
                 section.meshes[1].indexCount != 0) {
        device->DestroyMesh(section.meshes[0]);
        section.fullMeshLeftOut = 1;
        ++meshing.meshChanges;
      }
    }
  }
}

void World::RecycleJob(std::unique_ptr<ColumnJobResult> job) {
  for (SectionMesh* m : {&job->fullMesh, &job->lod1Mesh, &job->lod2Mesh}) {
    // Swapping with an empty vector gives the memory back, which clear() would not, so pooled jobs
    // do not hold on to large meshes.
    std::vector<TerrainVertex>().swap(m->vertices);
    std::vector<uint32_t>().swap(m->indices);
    m->faces = MeshFaceRanges{};
    std::memset(m->faceLinks, 0x3F, 6);
  }
  for (auto& list : job->things.plants) list.clear();
  job->things.entities.clear();
  // The pool holds at most 24 jobs, and one beyond that is destroyed on return.
  if (meshing.jobPool.size() <= 23) meshing.jobPool.push_back(std::move(job));
}

}  // namespace game
