#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "world/light_mesh_job.h"
#include "world/terrain_source.h"
#include "world/voxel_grid.h"

namespace game {

// The six section grids of a column, bottom first.
using SectionGrids = std::array<std::unique_ptr<VoxelGrid32>, 6>;

// Six fresh all-air grids with their headers set for column (cx, cz).
SectionGrids MakeColumnGrids(int32_t cx, int32_t cz);

// A freshly generated column on its way to the main thread.
struct GeneratedColumn {
  int32_t cx = 0;
  int32_t cz = 0;
  uint32_t epoch = 0;
  SectionGrids sections;
};

// Worker count for a reported number of hardware threads (0 = unknown).
int ColumnWorkerCount(unsigned hardwareThreads);

// The processors the game may run on: those of its affinity mask where the
// system has one (a game held to two cores of a larger machine, or a
// container given two, has two), else the machine's hardware threads.
unsigned UsableProcessors();

// The world's pool of background threads: generates columns and runs
// light-and-mesh jobs. The main thread exchanges work with it under `mutex`.
struct ColumnWorker {
  std::mutex mutex;
  std::condition_variable workAvailable;
  std::deque<uint64_t> generateQueue;
  uint64_t urgentCount = 0;                 // the first of the queue come before any mesh job
  std::vector<uint64_t> generatingColumns;  // taken from the queue, not yet in `generated`
  uint32_t meshJobsRunning = 0;             // taken from the mesh queue, not yet in `finished`
  uint32_t threadsAsleep = 0;               // waiting on `workAvailable`
  std::vector<GeneratedColumn> generated;
  std::atomic<uint32_t> generatedCount{0};
  uint32_t publishedEpoch = 0;
  std::deque<std::unique_ptr<ColumnJobResult>> meshQueue;
  std::vector<std::unique_ptr<ColumnJobResult>> finished;
  std::atomic<uint32_t> finishedCount{0};
  std::deque<ColumnJobResult*> batchQueue;
  uint32_t batchOutstanding = 0;
  std::condition_variable batchDone;
  GeneratorParams activeParams;
  uint32_t paramsEpoch = 1;
  uint8_t stop = 0;
  std::vector<std::thread> threads;
  GeneratorParams pendingParams;

  TerrainSourceFactory makeSource;       // how each worker builds its generator
  unsigned hardwareThreadsOverride = 0;  // tests: pretend this many (0 = ask the platform)
  unsigned threadCount = 0;              // tests: exactly this many threads (0 = by the hardware)

  ColumnWorker() = default;
  ColumnWorker(const ColumnWorker&) = delete;
  ColumnWorker& operator=(const ColumnWorker&) = delete;
  ~ColumnWorker() { Stop(); }

  void Start(uint32_t seed);
  void PublishParams();
  void ThreadMain();
  void Stop();
};

}  // namespace game
