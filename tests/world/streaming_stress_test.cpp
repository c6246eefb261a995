// The column workers and the streaming under churn: the player's area
// planned again every frame, urgent columns beside the player, sections
// meshed again after edits and after a received world's edited columns,
// every per-frame share at its smallest, one to four workers. Each round
// settles, and every job handed out comes back once.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/log.h"

#include "world_fixture.h"

namespace game {
namespace {

using test::RecordingDevice;

constexpr int32_t kGround = 10;

// Low flat land (a single section), each column after a short random wait,
// so that the workers and the main thread meet in ever new orders.
struct ShakySource : TerrainSource {
  void Configure(const GeneratorParams&) override {}
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override {
    thread_local std::minstd_rand rng(static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
    const uint32_t wait = rng() % 4;
    if (wait) std::this_thread::sleep_for(std::chrono::microseconds(40 * wait));
    for (int y = 0; y <= kGround; ++y) {
      const uint8_t b = y == kGround ? test::kGrass : (y >= kGround - 3 ? test::kDirt : block::kStone);
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) grids[0]->Set(x, y, z, b);
    }
    (void)cx;
    (void)cz;
  }
  Vector3 FindSpawnPoint() override { return Vector3{16.5f, kGround + 1.0f, 16.5f}; }
};

std::unique_ptr<World> MakeShakyWorld(unsigned threads) {
  auto w = std::make_unique<World>(
      7u, [](uint32_t) { return std::make_unique<ShakySource>(); }, 1);
  w->meshing.worker.Stop();
  w->meshing.worker.threadCount = threads;
  w->meshing.worker.Start(7u);
  w->meshing.finishBudget = FrameBudget{1, 0.0};
  w->meshing.uploadBudget = FrameBudget{1, 0.0};
  w->meshing.dispatchBudget = FrameBudget{1, 0.0};
  w->SetViewDistance(2);
  return w;
}

// What the streaming and the workers hold, for a round that did not settle.
std::string Counts(World& w) {
  std::ostringstream out;
  out << "wanted " << w.store.wantedColumns.size() << ", ready " << w.store.readyColumns.size() << ", remesh "
      << w.meshing.remeshQueue.size() << ", jobs " << w.meshing.jobsInFlight << ", collected "
      << w.meshing.collectedJobs.size();
  std::lock_guard<std::mutex> lock(w.meshing.worker.mutex);
  out << ", generate queue " << w.meshing.worker.generateQueue.size() << " (urgent " << w.meshing.worker.urgentCount
      << "), generated " << w.meshing.worker.generated.size() << ", mesh queue " << w.meshing.worker.meshQueue.size()
      << ", finished " << w.meshing.worker.finished.size() << ", batch " << w.meshing.worker.batchQueue.size();
  return out.str();
}

// Frames without a pause until the world is idle, at most `seconds`.
bool SettleWithin(World& w, RecordingDevice& device, float x, float z, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    w.UpdateStreaming(&device, 0, x, z);
    if (w.Idle()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

TEST(StreamingStress, EveryRoundSettlesWithEveryJobBackOnce) {
  constexpr int kRounds = 4;
  constexpr int kChurnFrames = 8;
  for (unsigned threads = 1; threads <= 4; ++threads) {
    SCOPED_TRACE(testing::Message() << threads << " workers");
    auto w = MakeShakyWorld(threads);
    RecordingDevice device;
    std::minstd_rand rng(1234u + threads);
    auto pick = [&rng](int n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    for (int round = 0; round < kRounds; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      const int32_t baseX = (round % 4) * 3, baseZ = (round % 3) * -2;
      float x = 0.0f, z = 0.0f;
      for (int frame = 0; frame < kChurnFrames; ++frame) {
        // The player steps among the columns around the round's centre, or
        // the area is planned again where it stands: new requests each frame.
        if (pick(3) != 0) {
          x = static_cast<float>((baseX + pick(3) - 1) * 32 + pick(32)) + 0.5f;
          z = static_cast<float>((baseZ + pick(3) - 1) * 32 + pick(32)) + 0.5f;
        } else {
          w->store.replanRequested = 1;
        }
        if (pick(12) == 0) w->SetViewDistance(2 + pick(2));
        const int32_t px = static_cast<int32_t>(std::floor(x)), pz = static_cast<int32_t>(std::floor(z));
        switch (pick(5)) {
          case 0:  // one block, on a column border: a batch of sections
            if (w->FindColumn(px, pz)) w->EditBlock(px & ~31, kGround, pz, pick(2) ? block::kStone : 0, device);
            break;
          case 1: {  // a blast across two columns
            EditBatch batch;
            const int32_t ex = (px & ~31) - 2;
            for (int32_t i = 0; i < 4; ++i) batch.cells.push_back({ex + i, kGround, pz, 0});
            batch.low = Vector3i{ex, kGround, pz};
            batch.high = Vector3i{ex + 3, kGround, pz};
            w->EditBlocks(batch, device);
            break;
          }
          case 2:  // a received world's edit in a column not built yet
            w->LogBlockEdit(px + 32 * (pick(5) - 2), kGround, pz + 32 * (pick(5) - 2), block::kStone);
            break;
          case 3:  // a section meshed again, as settings or a received world ask
            for (auto& [key, column] : w->store.columns)
              if (pick(8) == 0) w->meshing.remeshQueue.push_back({key, 0});
            break;
          default:
            break;
        }
        w->UpdateStreaming(&device, pick(2), x, z);
        if (pick(4) == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ASSERT_TRUE(SettleWithin(*w, device, x, z, 60.0)) << Counts(*w);
      // Idle means nothing is out: no job queued, running, finished or
      // waiting for its upload, and every column of the area is built.
      EXPECT_TRUE(w->meshing.collectedJobs.empty());
      {
        std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
        EXPECT_TRUE(w->meshing.worker.meshQueue.empty());
        EXPECT_TRUE(w->meshing.worker.finished.empty());
        EXPECT_TRUE(w->meshing.worker.batchQueue.empty());
        EXPECT_EQ(w->meshing.worker.batchOutstanding, 0u);
      }
      const int32_t cx = ColumnOf(static_cast<int32_t>(std::floor(x)));
      const int32_t cz = ColumnOf(static_cast<int32_t>(std::floor(z)));
      const int32_t v = w->store.viewDistance;
      for (int32_t dz = -v; dz <= v; ++dz)
        for (int32_t dx = -v; dx <= v; ++dx) {
          if (dx * dx + dz * dz > v * v + v) continue;
          const Column* column = w->ColumnAt(cx + dx, cz + dz);
          ASSERT_NE(column, nullptr) << cx + dx << " " << cz + dz;
          EXPECT_EQ(column->sections[0].meshed, 1) << cx + dx << " " << cz + dz;
        }
      if (HasFailure()) return;
    }
    w->ReleaseMeshes(&device);
    EXPECT_EQ(w->meshing.jobsInFlight, 0u);
  }
}

// What a lost signal or a dropped result leaves behind, made on purpose: a
// mesh job queued with no worker woken, and the generate requests gone
// while their columns are still wanted. The land comes all the same.
TEST(StreamingStress, LostWakeUpsAndDroppedRequestsStillSettle) {
  for (unsigned threads = 1; threads <= 3; ++threads) {
    SCOPED_TRACE(testing::Message() << threads << " workers");
    auto w = MakeShakyWorld(threads);
    RecordingDevice device;
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      const float x = static_cast<float>(round * 3 * 32) + 0.5f, z = 0.5f;
      w->UpdateStreaming(&device, 0, x, z);  // the area planned, its requests handed out
      {
        // The requests are lost before any worker takes them.
        std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
        w->meshing.worker.generateQueue.clear();
        w->meshing.worker.urgentCount = 0;
      }
      ASSERT_FALSE(w->store.wantedColumns.empty());
      // Let every worker fall asleep, then queue a job without waking one.
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      Column* own = w->ColumnAt(ColumnOf(static_cast<int32_t>(x)), 0);
      ASSERT_NE(own, nullptr);
      {
        std::unique_ptr<ColumnJobResult> job = w->MakeJob(*own, 0);
        std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
        w->meshing.worker.meshQueue.push_back(std::move(job));
      }
      ++w->meshing.jobsInFlight;
      ASSERT_TRUE(SettleWithin(*w, device, x, z, 60.0)) << Counts(*w);
      EXPECT_NE(w->ColumnAt(ColumnOf(static_cast<int32_t>(x)) + 2, 0), nullptr);
      EXPECT_EQ(own->sections[0].meshed, 1);
      if (HasFailure()) return;
    }
  }
}

// True once every worker has waited for work for a tenth of a second on
// end (a worker woken just before still counts as waiting until it runs),
// within `seconds`.
bool AllAsleepWithin(World& w, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  auto quietSince = Clock::now();
  for (;;) {
    bool asleep = false;
    {
      std::lock_guard<std::mutex> lock(w.meshing.worker.mutex);
      asleep = w.meshing.worker.threadsAsleep == w.meshing.worker.threads.size();
    }
    const auto now = Clock::now();
    if (!asleep) quietSince = now;
    if (now - quietSince >= std::chrono::milliseconds(100)) return true;
    if (now >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Frames without a pause until the world is idle, at most `seconds`; whether
// the streaming found work stranded on the way.
bool SettleSeeingStranded(World& w, RecordingDevice& device, float x, float z, double seconds, bool& stranded) {
  stranded = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    w.UpdateStreaming(&device, 0, x, z);
    stranded = stranded || w.meshing.strandedSinceMs >= 0.0;
    if (w.Idle()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// A mesh job queued with every worker asleep and nothing else that would
// wake one: the area is built, no column is wanted, nothing waits to be
// meshed again, so no request of the streaming's own comes to the rescue.
// The streaming finds the work stranded and has it done all the same, and
// says so in the log once, however often it happens.
TEST(StreamingStress, AJobStrandedWhileEveryWorkerSleepsIsDoneAndLoggedOnce) {
  const std::string stranded = "Mundo: trabajo esperando con los ";
  for (unsigned threads = 1; threads <= 2; ++threads) {
    SCOPED_TRACE(testing::Message() << threads << " workers");
    auto w = MakeShakyWorld(threads);
    RecordingDevice device;
    const float x = 0.5f, z = 0.5f;
    ASSERT_TRUE(SettleWithin(*w, device, x, z, 60.0)) << Counts(*w);
    ASSERT_TRUE(w->store.wantedColumns.empty());
    const std::string mark = "prueba: trabajo varado con " + std::to_string(threads) + " hilos";
    Log("%s", mark.c_str());
    Column* own = w->ColumnAt(0, 0);
    ASSERT_NE(own, nullptr);
    // Until the work was found stranded twice (a worker woken before the job
    // came may still take it: that round strands nothing).
    int strandings = 0;
    for (int round = 0; round < 8 && strandings < 2; ++round) {
      SCOPED_TRACE(testing::Message() << "round " << round);
      ASSERT_TRUE(AllAsleepWithin(*w, 60.0));
      {
        std::unique_ptr<ColumnJobResult> job = w->MakeJob(*own, 0);
        std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
        w->meshing.worker.meshQueue.push_back(std::move(job));
      }
      ++w->meshing.jobsInFlight;
      bool seen = false;
      ASSERT_TRUE(SettleSeeingStranded(*w, device, x, z, 60.0, seen)) << Counts(*w);
      strandings += seen ? 1 : 0;
      EXPECT_EQ(w->meshing.jobsInFlight, 0u);
      EXPECT_EQ(own->sections[0].meshed, 1);
    }
    ASSERT_EQ(strandings, 2);
    // The lines since the mark: the strandings told once.
    const std::vector<std::string> lines = RecentLogLines();
    size_t from = lines.size();
    while (from > 0 && lines[from - 1].find(mark) == std::string::npos) --from;
    ASSERT_GT(from, 0u) << "the mark left the log's memory";
    int told = 0;
    for (size_t i = from; i < lines.size(); ++i) told += lines[i].find(stranded) != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1);
    w->ReleaseMeshes(&device);
  }
}

}  // namespace
}  // namespace game
