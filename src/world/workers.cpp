#include "world/workers.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

#include "core/thread_priority.h"
#include "world/keys.h"

namespace game {

unsigned UsableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<unsigned>(n);
  }
#endif
  return std::thread::hardware_concurrency();
}

int ColumnWorkerCount(unsigned h) {
  if (h <= 3) return 1;
  return static_cast<int>(std::min(h - 2, 3u));
}

SectionGrids MakeColumnGrids(int32_t cx, int32_t cz) {
  SectionGrids grids;
  for (int s = 0; s < 6; ++s) {
    grids[s] = std::make_unique<VoxelGrid32>();
    grids[s]->columnX = cx;
    grids[s]->sectionY = s;
    grids[s]->columnZ = cz;
  }
  return grids;
}

void ColumnWorker::PublishParams() {
  std::lock_guard<std::mutex> lock(mutex);
  activeParams = pendingParams;
  ++paramsEpoch;
  publishedEpoch = paramsEpoch;
}

void ColumnWorker::Start(uint32_t seed) {
  pendingParams.seed = seed;
  PublishParams();
  if (!threads.empty()) return;
  const unsigned h = hardwareThreadsOverride ? hardwareThreadsOverride : UsableProcessors();
  const int n = threadCount ? static_cast<int>(threadCount) : ColumnWorkerCount(h);
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = 0;
  }
  for (int i = 0; i < n; ++i) threads.emplace_back([this] { ThreadMain(); });
}

namespace {

// Whether a worker may take something now: a batch item, a mesh job once no
// urgent column is left in the generate queue, or a column to generate.
bool HasWork(const ColumnWorker& w) {
  return !w.batchQueue.empty() || (!w.meshQueue.empty() && w.urgentCount == 0) || !w.generateQueue.empty();
}

}  // namespace

void ColumnWorker::ThreadMain() {
  LowerThisThreadPriority();
  std::unique_ptr<TerrainSource> gen;
  uint32_t genEpoch = 0;
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    // Asleep only while there is nothing to take: every change to the
    // queues that gives a worker something wakes the sleepers.
    while (!stop && !HasWork(*this)) {
      ++threadsAsleep;
      workAvailable.wait(lock);
      --threadsAsleep;
    }
    if (stop) return;
    if (!batchQueue.empty()) {
      ColumnJobResult* job = batchQueue.front();
      batchQueue.pop_front();
      lock.unlock();
      LightAndMeshJob(*job);
      lock.lock();
      if (--batchOutstanding == 0) batchDone.notify_all();
      continue;
    }
    if (!meshQueue.empty() && urgentCount == 0) {
      std::unique_ptr<ColumnJobResult> job = std::move(meshQueue.front());
      meshQueue.pop_front();
      ++meshJobsRunning;
      lock.unlock();
      LightAndMeshJob(*job);
      lock.lock();
      --meshJobsRunning;
      if (stop) return;  // the job goes with it
      finished.push_back(std::move(job));
      finishedCount.fetch_add(1);
      continue;
    }
    const uint64_t key = generateQueue.front();
    generateQueue.pop_front();
    generatingColumns.push_back(key);
    // The last urgent column taken frees the mesh jobs held back for it:
    // the others may be asleep beside them.
    if (urgentCount > 0 && --urgentCount == 0 && !meshQueue.empty()) workAvailable.notify_all();
    const GeneratorParams params = activeParams;
    const uint32_t epoch = paramsEpoch;
    lock.unlock();
    if (!gen || genEpoch != epoch) {
      // New parameters: a fresh generator, built once per publication.
      std::unique_ptr<TerrainSource> fresh = makeSource(params.seed);
      fresh->Configure(params);
      gen = std::move(fresh);
    }
    const int32_t cx = ColumnKeyX(key), cz = ColumnKeyZ(key);
    GeneratedColumn column;
    column.cx = cx;
    column.cz = cz;
    column.epoch = epoch;
    column.sections = MakeColumnGrids(cx, cz);
    VoxelGrid32* raw[6];
    for (int s = 0; s < 6; ++s) raw[s] = column.sections[s].get();
    gen->GenerateColumn(cx, cz, raw);
    lock.lock();
    generatingColumns.erase(std::find(generatingColumns.begin(), generatingColumns.end(), key));
    if (stop) return;  // the column is freed unseen
    generated.push_back(std::move(column));
    generatedCount.fetch_add(1);
    genEpoch = epoch;
  }
}

void ColumnWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = 1;
    generateQueue.clear();
    meshQueue.clear();
    urgentCount = 0;
  }
  workAvailable.notify_all();
  for (std::thread& t : threads) t.join();
  threads.clear();
  std::lock_guard<std::mutex> lock(mutex);
  generated.clear();
  finished.clear();
  finishedCount.store(0);
}

}  // namespace game
