/*
 * Keeps the columns around the player loaded, and those around the extra columns. UpdateStreaming
 * is the step to call regularly: it makes a new plan when the player changes column, takes in
 * generated columns, builds the nearest ones within a budget, then turns to mesh jobs and light.
 * Columns go from wantedColumns through the worker's queue to readyColumns, and FinishColumn makes
 * them part of the world. wantedColumns is kept with its nearest keys at the end, while requests
 * to the workers run nearest first. Fields of the worker that other threads touch are used here
 * under its mutex, apart from the atomic generatedCount.
 */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <deque>
#include <unordered_set>

#include "core/log.h"
#include "world/world.h"

namespace game {

namespace {

// A steady clock, so changes to the system time cannot disturb the budgets and waits measured with
// it.
double StreamingNowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Squared column distance, widened so that far-apart keys cannot overflow.
inline int64_t Dist2(int32_t x, int32_t z, int32_t cx, int32_t cz) {
  const int64_t dx = int64_t(x) - cx, dz = int64_t(z) - cz;
  return dx * dx + dz * dz;
}
inline int64_t Dist2(uint64_t key, int32_t cx, int32_t cz) { return Dist2(ColumnKeyX(key), ColumnKeyZ(key), cx, cz); }

// Wider by one column than the disc that gets loaded, so stepping back and forth over a column
// border does not unload and rebuild the rim. At view distance 8, columns load up to a squared
// distance of 72 and stay up to 90.
bool InKeepArea(const World& w, int32_t x, int32_t z) {
  const int32_t v = w.store.viewDistance;
  return Dist2(x, z, w.store.playerColumnX, w.store.playerColumnZ) <= (v + 1) * (v + 1) + (v + 1);
}

// The keep area, or near one of the extra columns.
bool InRange(const World& w, int32_t x, int32_t z) {
  if (InKeepArea(w, x, z)) return true;
  // The same margin applies here: UpdateAroundPlayer asks for columns below 31 around an extra
  // column, and they are kept below 43.
  for (const ColumnCoord& e : w.store.extraColumns)
    if (Dist2(x, z, e.cx, e.cz) < 43) return true;
  return false;
}

// Work that waits while every worker sleeps would wait for ever. Each
// change to the queues wakes the sleepers, so it should never last; should
// it last a quarter of a second all the same, it is logged once, the
// workers are woken again and a waiting mesh job is run here, so that the
// loading and the land around the player never stop.
void MindStrandedWork(World& w, double nowMs) {
  ColumnWorker& k = w.meshing.worker;
  std::unique_ptr<ColumnJobResult> job;
  {
    std::lock_guard<std::mutex> lock(k.mutex);
    const bool stranded = !k.threads.empty() && k.threadsAsleep == k.threads.size() &&
                          (!k.meshQueue.empty() || !k.generateQueue.empty() || !k.batchQueue.empty());
    // Any moment without stranded work restarts the wait; -1 means that no wait is running.
    if (!stranded) {
      w.meshing.strandedSinceMs = -1.0;
      return;
    }
    if (w.meshing.strandedSinceMs < 0.0) w.meshing.strandedSinceMs = nowMs;
    if (nowMs - w.meshing.strandedSinceMs < 250.0) return;
    // Restarts the wait, so while the state lasts this acts about every quarter of a second, not
    // on each call.
    w.meshing.strandedSinceMs = -1.0;
    if (!w.meshing.strandedLogged) {
      w.meshing.strandedLogged = 1;
      Log("Mundo: trabajo esperando con los %zu hilos dormidos (cola de generación %zu, %llu urgentes; cola de mallas "
          "%zu): se despiertan",
          k.threads.size(), k.generateQueue.size(), static_cast<unsigned long long>(k.urgentCount), k.meshQueue.size());
    }
    if (!k.meshQueue.empty()) {
      job = std::move(k.meshQueue.front());
      k.meshQueue.pop_front();
    }
  }
  k.workAvailable.notify_all();
  if (!job) return;
  // Runs after the lock is released, so the workers can take other work meanwhile. The job has
  // left the queue already, and no worker can pick it up a second time.
  LightAndMeshJob(*job);
  w.meshing.collectedJobs.push_back(std::move(job));
}

// Hands the workers the columns to generate, nearest first: the urgent
// ones beside the player come before any mesh job. Sleeping workers wake.
void RequestColumns(World& w, std::deque<uint64_t> requests, int32_t cx, int32_t cz) {
  // Expects the nearest request first, since counting stops at the first one beyond 6: an offset
  // of (2, 1) gives 5 and counts, (2, 2) gives 8 and ends it.
  uint64_t urgent = 0;
  for (uint64_t key : requests) {
    if (Dist2(key, cx, cz) > 6) break;
    ++urgent;
  }
  {
    std::lock_guard<std::mutex> lock(w.meshing.worker.mutex);
    // Replaces the whole queue. Earlier requests not yet taken are gone, so the caller must pass
    // everything it still wants.
    w.meshing.worker.generateQueue = std::move(requests);
    w.meshing.worker.urgentCount = std::min<uint64_t>(urgent, w.meshing.worker.generateQueue.size());
  }
  w.meshing.worker.workAvailable.notify_all();
}

// Once the workers hold no column at all (none queued, none being made,
// none waiting to be taken), every wanted column that is neither built nor
// ready is asked for again: a wanted column is always requested, whatever
// result was dropped or request replaced on the way. Whether a wanted
// column turned out built already (the list wants cleaning).
bool RequestForgottenColumns(World& w, int32_t cx, int32_t cz) {
  if (w.store.wantedColumns.empty()) return false;
  {
    // The lock ends with this block because RequestColumns takes the same mutex, and locking it
    // twice on one thread would hang.
    std::lock_guard<std::mutex> lock(w.meshing.worker.mutex);
    const ColumnWorker& k = w.meshing.worker;
    if (!k.generateQueue.empty() || !k.generatingColumns.empty() || !k.generated.empty()) return false;
  }
  std::deque<uint64_t> again;
  bool built = false;
  // Backwards through a farthest-first list, which gives RequestColumns the nearest-first order it
  // needs.
  for (size_t i = w.store.wantedColumns.size(); i-- > 0;) {
    const uint64_t key = w.store.wantedColumns[i];
    if (w.store.columns.count(key) != 0)
      built = true;
    else if (w.store.readyColumns.count(key) == 0)
      again.push_back(key);
  }
  if (!again.empty()) RequestColumns(w, std::move(again), cx, cz);
  return built;
}

}  // namespace

void SortColumnsByDistance(std::vector<uint64_t>& keys, int32_t cx, int32_t cz) {
  // Farthest first, so consumers work from the end and can drop the nearest entry cheaply. Keys at
  // equal distance come in no fixed order.
  std::sort(keys.begin(), keys.end(), [cx, cz](uint64_t a, uint64_t b) { return Dist2(a, cx, cz) > Dist2(b, cx, cz); });
}

void SortColumnsByDistance(std::vector<SectionRef>& refs, int32_t cx, int32_t cz) {
  std::sort(refs.begin(), refs.end(), [cx, cz](const SectionRef& a, const SectionRef& b) {
    const int64_t da = Dist2(a.column, cx, cz), db = Dist2(b.column, cx, cz);
    if (da != db) return da > db;
    // Within a column the higher section sorts first, which puts the lowest one nearest the end.
    return a.section > b.section;
  });
}

int32_t World::SetViewDistance(int32_t columns) {
  const int32_t view = std::clamp(columns, 2, 16);
  if (view != store.viewDistance) {
    store.viewDistance = view;
    // Forgetting the player's column makes the next UpdateStreaming see a change and plan again
    // with the new distance.
    store.playerColumnX = store.playerColumnZ = kNoPlayerColumn;
  }
  return view;
}

bool World::Idle() const {
  // A wanted key stays listed until its column is built or a new plan drops it, so an empty list
  // covers the generation side too.
  return store.wantedColumns.empty() && meshing.remeshQueue.empty() && meshing.jobsInFlight == 0;
}

void World::UpdateStreaming(IMeshDevice* device, int32_t syncRadius, float x, float z) {
  if (!device) return;
  // floor rather than a plain cast, which would round -0.5 to 0 and put the player in the wrong
  // block.
  const int32_t bx = static_cast<int32_t>(std::floor(x)), bz = static_cast<int32_t>(std::floor(z));
  const int32_t cx = ColumnOf(bx), cz = ColumnOf(bz);
  if (cx != store.playerColumnX || cz != store.playerColumnZ || store.replanRequested) {
    store.replanRequested = 0;
    store.playerColumnX = cx;
    store.playerColumnZ = cz;
    UpdateAroundPlayer(cx, cz, device);
  }

  // Looking at the counter first avoids the lock when nothing has arrived. The swap keeps the
  // locked part short, and the results are sorted out afterwards.
  if (meshing.worker.generatedCount.load() != 0) {
    std::vector<GeneratedColumn> taken;
    {
      std::lock_guard<std::mutex> lock(meshing.worker.mutex);
      meshing.worker.generatedCount.store(0);
      taken.swap(meshing.worker.generated);
    }
    for (GeneratedColumn& g : taken) {
      // Drops results from another epoch, columns built in the meantime and columns the player has
      // left behind.
      if (g.epoch != meshing.worker.publishedEpoch || ColumnAt(g.cx, g.cz) || !InRange(*this, g.cx, g.cz)) continue;
      store.readyColumns[MakeColumnKey(g.cx, g.cz)] = std::move(g.sections);
    }
  }
  // A wanted column nobody holds any more (a dropped result, a request
  // replaced) is asked for again; columns built meanwhile leave the list.
  bool made = RequestForgottenColumns(*this, cx, cz);
  const int32_t r = std::min(syncRadius, store.viewDistance);
  for (int32_t dz = -r; dz <= r; ++dz)
    for (int32_t dx = -r; dx <= r; ++dx) {
      // Adding r to r * r rounds the disc: for r 2 the limit is 6, which takes in (2, 1) and
      // leaves out (2, 2).
      if (dx * dx + dz * dz > r * r + r) continue;
      const int32_t ncx = cx + dx, ncz = cz + dz;
      if (ColumnAt(ncx, ncz)) continue;
      auto it = store.readyColumns.find(MakeColumnKey(ncx, ncz));
      if (it != store.readyColumns.end()) {
        SectionGrids grids = std::move(it->second);
        store.readyColumns.erase(it);
        FinishColumn(ncx, ncz, grids);
      } else {
        // Not ready yet, so it is generated here on the calling thread. Columns within syncRadius
        // therefore exist once this loop ends, at the price of a longer call.
        EnsureColumn(ncx, ncz);
      }
      made = true;
    }

  // Nearest first: the wanted list is farthest first.
  int32_t finished = 0;
  const double finishStart = StreamingNowMs();
  // Starts at the nearest key and passes over those not ready. Nothing is erased from the list
  // inside the loop, so the index stays valid; built keys are removed in one go afterwards.
  for (size_t i = store.wantedColumns.size();
       i-- > 0 && BudgetAllowsMore(meshing.finishBudget, finished, finishStart, StreamingNowMs());) {
    auto it = store.readyColumns.find(store.wantedColumns[i]);
    if (it == store.readyColumns.end()) continue;
    SectionGrids grids = std::move(it->second);
    store.readyColumns.erase(it);
    FinishColumn(ColumnKeyX(store.wantedColumns[i]), ColumnKeyZ(store.wantedColumns[i]), grids);
    ++finished;
    made = true;
  }
  if (made)
    store.wantedColumns.erase(std::remove_if(store.wantedColumns.begin(), store.wantedColumns.end(),
                                             [this](uint64_t k) { return store.columns.count(k) != 0; }),
                              store.wantedColumns.end());

  const double t0 = StreamingNowMs();
  MindStrandedWork(*this, t0);
  CollectMeshJobs(device);
  DispatchRemeshQueue();
  const double elapsed = StreamingNowMs() - t0;
  // Relighting gets what is left of 2 ms after the mesh work: 0.5 ms spent leaves 1.5 ms.
  if (elapsed < 2.0 && !lighting.relightQueue.empty()) PumpPending(2.0 - elapsed);
}

void World::UpdateAroundPlayer(int32_t cx, int32_t cz, IMeshDevice* device) {
  const int32_t v = store.viewDistance;
  std::vector<uint64_t> unload;
  for (auto& [key, column] : store.columns) {
    const int32_t x = ColumnKeyX(key), z = ColumnKeyZ(key);
    if (!InRange(*this, x, z)) {
      // The meshes must be destroyed before the column is erased, because the handles go with its
      // records.
      for (SectionRecord& s : column.sections)
        for (MeshHandle& m : s.meshes) device->DestroyMesh(m);
      // Erased after the loop, since removing an entry during the range loop would invalidate its
      // iterator.
      unload.push_back(key);
    } else if (column.meshDeferred && InKeepArea(*this, x, z)) {
      // A column built without meshes for an extra place has come into the keep area, so its
      // sections are queued now.
      column.meshDeferred = 0;
      for (uint32_t s = 0; s < kSectionsPerColumn; ++s)
        if (column.sections[s].grid) meshing.remeshQueue.push_back({key, s});
    }
  }
  for (uint64_t key : unload) store.columns.erase(key);
  SettleFullMeshes(device);

  store.wantedColumns.clear();
  for (int32_t dz = -v; dz <= v; ++dz)
    for (int32_t dx = -v; dx <= v; ++dx) {
      if (dx * dx + dz * dz > v * v + v) continue;
      if (!ColumnAt(cx + dx, cz + dz)) store.wantedColumns.push_back(MakeColumnKey(cx + dx, cz + dz));
    }
  SortColumnsByDistance(store.wantedColumns, cx, cz);

  if (!store.extraColumns.empty()) {
    std::vector<uint64_t> extra;
    std::unordered_set<uint64_t> seen;
    for (const ColumnCoord& e : store.extraColumns)
      for (int32_t a = -5; a <= 5; ++a)
        for (int32_t b = -5; b <= 5; ++b) {
          if (a * a + b * b >= 31) continue;
          const int32_t x = e.cx + b, z = e.cz + a;
          // The disc around the player is in the list already; `seen` handles overlap between the
          // extra places.
          if (Dist2(x, z, cx, cz) <= v * v + v || ColumnAt(x, z)) continue;
          const uint64_t key = MakeColumnKey(x, z);
          if (seen.insert(key).second) extra.push_back(key);
        }
    // The front is the end served last, so the extra columns come after the player's own. They are
    // not sorted, but with a view distance of 2 or more they lie beyond 6 and cannot disturb the
    // urgent count.
    store.wantedColumns.insert(store.wantedColumns.begin(), extra.begin(), extra.end());
  }

  for (auto it = store.readyColumns.begin(); it != store.readyColumns.end();) {
    if (!InRange(*this, ColumnKeyX(it->first), ColumnKeyZ(it->first)))
      it = store.readyColumns.erase(it);
    else
      ++it;
  }

  std::deque<uint64_t> requests;
  for (size_t i = store.wantedColumns.size(); i-- > 0;)
    if (!store.readyColumns.count(store.wantedColumns[i])) requests.push_back(store.wantedColumns[i]);
  RequestColumns(*this, std::move(requests), cx, cz);
}

void World::FinishColumn(int32_t cx, int32_t cz, SectionGrids& grids) {
  if (ColumnAt(cx, cz)) return;
  Column column;
  VoxelGrid32* raw[6];
  for (int s = 0; s < kSectionsPerColumn; ++s) raw[s] = grids[s].get();
  // The edits go in before anything below looks at the blocks: the furniture check, the test for
  // empty sections and the height map all depend on them.
  edits.log.ApplyToColumn(cx, cz, raw);

  if (placed.itemIdByName) {
    std::vector<StructurePlacement> placements;
    generator->StructurePlacements(cx, cz, placements);
    for (const StructurePlacement& p : placements) {
      // An object belongs to the column that holds its position; the others are skipped, which
      // also keeps the index into `raw` valid.
      if (ColumnOf(p.x) != cx || ColumnOf(p.z) != cz || p.y < 0 || p.y > kWorldHeight - 1) continue;
      // An object already recorded at this place is kept.
      if (ObjectAt(p.x, p.y, p.z)) continue;
      const VoxelGrid32* g = raw[p.y >> 5];
      // Reads the block after the edits, so a piece whose block was replaced by something else
      // gets no object.
      const uint8_t b = g ? g->Get(LocalOf(p.x), p.y & 31, LocalOf(p.z)) : 0;
      if (b != block::kFurniture && b != block::kFurnitureLight) continue;
      const uint32_t item = placed.itemIdByName(p.item);
      if ((item & 0xFFFF) == 0xFFFF) continue;
      PlaceObject(placed.objects,
                  PlacedObject{p.x, p.y, p.z, static_cast<uint16_t>(item), p.facing, p.width, p.depth, p.height});
    }
  }

  for (int s = 0; s < kSectionsPerColumn; ++s) {
    // Empty sections above the lowest lose their grid, so users of a section test for null first.
    // `raw` must not be used from here on.
    if (s > 0 && grids[s] && grids[s]->nonAirCount == 0) grids[s].reset();
    column.sections[s].grid = std::move(grids[s]);
  }
  ColumnHeightMap(column);
  // Columns beyond the keep area that were built for an extra place wait for their meshes until
  // UpdateAroundPlayer finds them inside it.
  column.meshDeferred =
      (!store.extraColumns.empty() && store.playerColumnX != kNoPlayerColumn && !InKeepArea(*this, cx, cz)) ? 1 : 0;
  const uint64_t key = MakeColumnKey(cx, cz);
  // From here `placed` is the stored column and hides the member of that name; `column` has been
  // moved from.
  Column& placed = store.columns.emplace(key, std::move(column)).first->second;
  ++store.columnsBuilt;
  if (!placed.meshDeferred)
    for (uint32_t s = 0; s < kSectionsPerColumn; ++s)
      if (placed.sections[s].grid) meshing.remeshQueue.push_back({key, s});

  if (lighting.enabled == 0) return;
  const int32_t X0 = cx * 32, X1 = X0 + 31, Z0 = cz * 32, Z1 = Z0 + 31;
  // Looks for emitters in the new column and its eight neighbours, as light can cross the borders
  // either way.
  for (int32_t ncz = cz - 1; ncz <= cz + 1; ++ncz)
    for (int32_t ncx = cx - 1; ncx <= cx + 1; ++ncx) {
      Column* c = ColumnAt(ncx, ncz);
      if (!c) continue;
      for (int s = 0; s < kSectionsPerColumn; ++s) {
        SectionRecord& sec = c->sections[s];
        const std::vector<uint16_t>& list = SectionLightEmitters(*this, sec);
        for (uint16_t e : list) {
          // The emitter number is also its index into blocks: 2149 = 2 * 1024 + 3 * 32 + 5 means x
          // 5, y 3, z 2.
          const int32_t ex = ncx * 32 + (e & 31), ey = s * 32 + ((e >> 5) & 31), ez = ncz * 32 + (e >> 10);
          if (ex < X0 - 14 || ex > X0 + 45 || ez < Z0 - 14 || ez > Z0 + 45) continue;
          // A light of level 10 reaches r = 9 cells. Level 0 gives -1, which means that nothing
          // shines there.
          const int32_t r = lighting.emission[sec.grid->blocks[e]].level - 1;
          if (r == -1) continue;
          bool counts;
          if (ex < X0 || ex > X1 || ez < Z0 || ez > Z1) {
            // Steps from the emitter to the column along x and z, added because light spreads cell
            // by cell. With r 9, gaps of 4 and 5 still count, 4 and 6 do not.
            const int32_t gx = ex < X0 ? X0 - ex : (ex > X1 ? ex - X1 : 0);
            const int32_t gz = ez < Z0 ? Z0 - ez : (ez > Z1 ? ez - Z1 : 0);
            counts = gx + gz <= r;
          } else {
            // Inside the column an emitter counts when its reach touches the rim. With r 9, local
            // x 8 touches it, while 12 spans 3 to 21 and does not.
            counts = ex - r <= X0 || ex + r >= X1 || ez - r <= Z0 || ez + r >= Z1;
          }
          if (counts) RelightBox(ex - r, ey - r, ez - r, ex + r, ey + r, ez + r, key);
        }
      }
    }
}

// Generates and finishes a column on the calling thread without the workers; `raw` borrows the
// grids that `grids` owns.
void World::EnsureColumn(int32_t cx, int32_t cz) {
  if (ColumnAt(cx, cz)) return;
  SectionGrids grids = MakeColumnGrids(cx, cz);
  VoxelGrid32* raw[6];
  for (int s = 0; s < 6; ++s) raw[s] = grids[s].get();
  generator->GenerateColumn(cx, cz, raw);
  FinishColumn(cx, cz, grids);
}

void World::ReleaseMeshes(IMeshDevice* device) {
  if (device) {
    for (auto& [key, column] : store.columns)
      for (SectionRecord& s : column.sections)
        for (MeshHandle& m : s.meshes) device->DestroyMesh(m);
    for (MeshHandle& m : meshing.plantMeshes) device->DestroyMesh(m);
    // The plant meshes are marked as not built, so the destroyed ones do not pass for usable.
    meshing.plantMeshesBuilt = 0;
  }
  store.columns.clear();
  store.readyColumns.clear();
  meshing.remeshQueue.clear();
  std::deque<std::unique_ptr<ColumnJobResult>> queued;
  {
    // The waiting jobs are swapped out under the lock and recycled after it. A job a worker has
    // already taken is not touched here.
    std::lock_guard<std::mutex> lock(meshing.worker.mutex);
    queued.swap(meshing.worker.meshQueue);
  }
  // These jobs will not come back from a worker, so they are taken off the count here; otherwise
  // Idle would never be true again.
  meshing.jobsInFlight -= queued.size();
  meshing.jobsReturned += queued.size();
  for (auto& j : queued) RecycleJob(std::move(j));
}

}  // namespace game
