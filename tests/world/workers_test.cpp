#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "world_fixture.h"
#include "core/deadline.h"

namespace game {
namespace {

using test::FlatSource;
using test::MakeFlatWorld;
using test::RecordingDevice;

TEST(ColumnWorker, ThreadCountRule) {
  const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {64, 3}};
  for (auto [h, n] : cases) EXPECT_EQ(ColumnWorkerCount(h), n) << h;
}

#if defined(__linux__)
// A game held to fewer processors than the machine has (by taskset, or a
// container's share) starts the workers those processors allow, so that
// they do not crowd the frame off its cores; the land still comes in.
TEST(ColumnWorker, WorkersFollowTheProcessorsTheGameMayUse) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(UsableProcessors(), static_cast<unsigned>(CPU_COUNT(&all)));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  size_t threads = 0;
  bool idle = false;
  unsigned seen = 0;
  std::thread held([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) return;
    seen = UsableProcessors();
    auto w = std::make_unique<World>(9u, test::FlatFactory());
    threads = w->meshing.worker.threads.size();
    w->store.viewDistance = 3;
    RecordingDevice device;
    const auto until = ::game::test::DeadlineIn(std::chrono::seconds(120));
    do {
      w->UpdateStreaming(&device, 0, 16.0f, 16.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!(w->Idle() && w->store.columns.size() == 37u) && std::chrono::steady_clock::now() < until);
    idle = w->Idle() && w->store.columns.size() == 37u;
    w->ReleaseMeshes(&device);
  });
  held.join();
  EXPECT_EQ(seen, 1u);
  EXPECT_EQ(threads, static_cast<size_t>(ColumnWorkerCount(1)));
  EXPECT_TRUE(idle);
}
#endif

// A source that notes, per generated column, how many mesh jobs were done by then.
struct OrderSource : FlatSource {
  std::atomic<uint32_t>* finished = nullptr;
  std::vector<std::pair<int32_t, uint32_t>>* seen = nullptr;
  std::mutex* m = nullptr;
  void GenerateColumn(int32_t cx, int32_t cz, VoxelGrid32* grids[6]) override {
    std::lock_guard<std::mutex> lock(*m);
    seen->push_back({cx, finished->load()});
    (void)cz;
    (void)grids;
  }
};

TEST(ColumnWorker, PriorityBatchUrgentMeshThenRest) {
  std::mutex m;
  std::vector<std::pair<int32_t, uint32_t>> seen;
  ColumnWorker worker;
  worker.hardwareThreadsOverride = 1;
  worker.makeSource = [&](uint32_t) {
    auto s = std::make_unique<OrderSource>();
    s->finished = &worker.finishedCount;
    s->seen = &seen;
    s->m = &m;
    return s;
  };
  for (int i = 1; i <= 3; ++i) worker.generateQueue.push_back(MakeColumnKey(i, 0));
  worker.urgentCount = 2;
  for (int i = 0; i < 5; ++i) {
    auto job = std::make_unique<ColumnJobResult>();
    job->section = i;
    worker.meshQueue.push_back(std::move(job));
  }
  worker.Start(7);
  for (int spin = 0; spin < 2000; ++spin) {
    {
      std::lock_guard<std::mutex> lock(worker.mutex);
      if (worker.generated.size() == 3) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  worker.Stop();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::pair<int32_t, uint32_t>{1, 0}));
  EXPECT_EQ(seen[1], (std::pair<int32_t, uint32_t>{2, 0}));
  EXPECT_EQ(seen[2], (std::pair<int32_t, uint32_t>{3, 5}));
}

TEST(ColumnWorker, GeneratorsRebuiltOncePerPublication) {
  std::atomic<int> made{0};
  auto w = std::make_unique<World>(
      1u,
      [&](uint32_t) {
        made.fetch_add(1);
        return std::make_unique<FlatSource>();
      },
      1);
  EXPECT_EQ(made.load(), 1);  // the world's own
  EXPECT_EQ(w->meshing.worker.publishedEpoch, 2u);
  RecordingDevice device;
  auto waitGenerated = [&](size_t n) {
    for (int spin = 0; spin < 3000; ++spin) {
      {
        std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
        if (w->meshing.worker.generated.size() >= n) return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  {
    std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
    for (int i = 0; i < 4; ++i) w->meshing.worker.generateQueue.push_back(MakeColumnKey(50 + i, 0));
  }
  w->meshing.worker.workAvailable.notify_all();
  waitGenerated(4);
  EXPECT_EQ(made.load(), 2);
  w->meshing.worker.pendingParams.hasItemLookup = 1;
  w->meshing.worker.PublishParams();
  {
    std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
    for (int i = 0; i < 2; ++i) w->meshing.worker.generateQueue.push_back(MakeColumnKey(60 + i, 0));
  }
  w->meshing.worker.workAvailable.notify_all();
  waitGenerated(6);
  EXPECT_EQ(made.load(), 3);
  // Columns of the old epoch are dropped by the main thread.
  w->meshing.worker.generatedCount.store(1);
  w->UpdateStreaming(&device, 0, 0.5f, 0.5f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(w->store.readyColumns.count(MakeColumnKey(50 + i, 0)), 0u);
}

TEST(ColumnWorker, StopWhileGeneratingFreesTheColumnUnseen) {
  std::atomic<int> inside{0};
  auto w = std::make_unique<World>(
      1u,
      [&](uint32_t) {
        auto s = std::make_unique<FlatSource>();
        s->generating = &inside;
        s->delayMs = 100;
        return s;
      },
      1);
  {
    std::lock_guard<std::mutex> lock(w->meshing.worker.mutex);
    w->meshing.worker.generateQueue.push_back(MakeColumnKey(3, 3));
  }
  w->meshing.worker.workAvailable.notify_all();
  for (int spin = 0; spin < 1000 && inside.load() == 0; ++spin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  w->meshing.worker.Stop();
  EXPECT_TRUE(w->meshing.worker.generated.empty());
  EXPECT_TRUE(w->meshing.worker.threads.empty());
  w->meshing.worker.Stop();  // a second stop finds nothing to do
}

TEST(Streaming, ReplanAroundTheOrigin) {
  auto w = MakeFlatWorld(0);
  w->store.columns.clear();
  w->meshing.worker.Stop();  // keep the queue for inspection
  w->store.playerColumnX = 0;
  w->store.playerColumnZ = 0;
  RecordingDevice device;
  w->UpdateAroundPlayer(0, 0, &device);
  EXPECT_EQ(w->store.wantedColumns.size(), 137u);
  EXPECT_EQ(w->store.wantedColumns.back(), MakeColumnKey(0, 0));
  ASSERT_FALSE(w->meshing.worker.generateQueue.empty());
  EXPECT_EQ(w->meshing.worker.generateQueue.front(), MakeColumnKey(0, 0));
  EXPECT_EQ(w->meshing.worker.urgentCount, 21u);

  // Unloading keeps the keep area: (7, 3) goes, (7, 2) and (4, 6) stay.
  for (auto [x, z] : {std::pair{7, 3}, {7, 2}, {4, 6}}) w->EnsureColumn(x, z);
  w->UpdateAroundPlayer(0, 0, &device);
  EXPECT_EQ(w->ColumnAt(7, 3), nullptr);
  EXPECT_NE(w->ColumnAt(7, 2), nullptr);
  EXPECT_NE(w->ColumnAt(4, 6), nullptr);

  // Another player's disc comes after all of ours.
  w->store.extraColumns.push_back({20, 0});
  w->UpdateAroundPlayer(0, 0, &device);
  EXPECT_EQ(w->store.wantedColumns.size(), 137u + 97);
  for (int i = 0; i < 97; ++i) EXPECT_GE(ColumnKeyX(w->store.wantedColumns[i]), 15);
  // Finished out there, the column waits unmeshed until the player comes near.
  w->EnsureColumn(20, 0);
  EXPECT_EQ(w->ColumnAt(20, 0)->meshDeferred, 1);
}

TEST(Streaming, FinishedColumnsDropEmptySections) {
  auto w = MakeFlatWorld(0);
  w->store.columns.clear();
  w->meshing.remeshQueue.clear();
  w->EnsureColumn(0, 0);
  Column* c = w->ColumnAt(0, 0);
  EXPECT_NE(c->sections[2].grid, nullptr);
  for (int s = 3; s < 6; ++s) EXPECT_EQ(c->sections[s].grid, nullptr);
  EXPECT_EQ(w->meshing.remeshQueue.size(), 3u);
  EXPECT_EQ(c->heightMap[0], 65);
  EXPECT_EQ(c->meshDeferred, 0);
}

TEST(Streaming, WholePipelineMeshesEveryColumnAndReleasesIt) {
  auto w = std::make_unique<World>(9u, test::FlatFactory(), 2);
  w->store.viewDistance = 2;
  w->meshing.lodFrom = 2;
  RecordingDevice device;
  // Frames until everything is built; generous for slow sanitizer builds.
  const auto until = ::game::test::DeadlineIn(std::chrono::seconds(120));
  for (int frame = 0; std::chrono::steady_clock::now() < until; ++frame) {
    w->UpdateStreaming(&device, 0, 16.0f, 16.0f);
    if (frame > 0 && w->store.wantedColumns.empty() && w->meshing.remeshQueue.empty() && w->meshing.jobsInFlight == 0 &&
        w->lighting.relightQueue.empty())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(w->store.columns.size(), 21u);  // dx * dx + dz * dz <= 6
  for (const auto& [key, column] : w->store.columns)
    for (const SectionRecord& s : column.sections)
      if (s.grid) {
        EXPECT_TRUE(s.meshed);
        EXPECT_TRUE(device.live.count(s.meshes[0].id));
      }
  w->ReleaseMeshes(&device);
  EXPECT_TRUE(device.live.empty());
  EXPECT_TRUE(w->store.columns.empty());
}

// A world nobody draws (the dedicated server's) streams and finishes every
// column as a drawn one does, and an edit reaches its grid, but the meshes
// its jobs hand over are empty: no vertex is ever built for them.
TEST(Streaming, AWorldNobodyDrawsFinishesEveryColumnWithoutBuildingAVertex) {
  for (const uint8_t drawn : {uint8_t{1}, uint8_t{0}}) {
    SCOPED_TRACE(drawn ? "drawn" : "nobody draws");
    auto w = std::make_unique<World>(9u, test::FlatFactory(), 2);
    w->store.viewDistance = 2;
    w->meshing.lodFrom = 2;
    w->meshing.drawn = drawn;
    RecordingDevice device;
    const auto until = ::game::test::DeadlineIn(std::chrono::seconds(120));
    while (!(w->Idle() && w->store.columns.size() == 21u) && std::chrono::steady_clock::now() < until) {
      w->UpdateStreaming(&device, 0, 16.0f, 16.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(w->store.columns.size(), 21u);
    ASSERT_TRUE(w->Idle());
    w->EditBlock(3, 70, 3, block::kStone, device);
    w->RemeshSections({SectionRef{MakeColumnKey(0, 0), 2}}, &device);
    EXPECT_EQ(w->GetBlock(3, 70, 3), block::kStone);
    size_t sections = 0, vertices = 0;
    for (const auto& [key, column] : w->store.columns)
      for (const SectionRecord& s : column.sections)
        if (s.grid) {
          ++sections;
          EXPECT_TRUE(s.meshed);
        }
    for (const auto& [id, count] : device.vertexCounts) vertices += count;
    EXPECT_GT(sections, 21u);
    if (drawn)
      EXPECT_GT(vertices, 0u);
    else
      EXPECT_EQ(vertices, 0u);
    w->ReleaseMeshes(&device);
  }
}

// Far from the player a section keeps only its coarse meshes; as the
// player flies on, the sections coming near get their full-detail meshes
// back before they are drawn in full, and those left behind let theirs go.
// Every column still arrives and the world comes to rest.
TEST(Streaming, FarSectionsKeepOnlyCoarseMeshesUntilThePlayerComesNear) {
  auto w = std::make_unique<World>(9u, test::FlatFactory(), 2);
  w->store.viewDistance = 8;
  w->meshing.lodFrom = 2;
  w->meshing.lodFarFrom = 4;
  RecordingDevice device;
  auto settle = [&](float x) {
    const auto until = ::game::test::DeadlineIn(std::chrono::seconds(120));
    do {
      w->UpdateStreaming(&device, 0, x, 16.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!(w->Idle() && w->store.wantedColumns.empty()) && std::chrono::steady_clock::now() < until);
    ASSERT_TRUE(w->Idle());
  };
  // Every meshed section: a live full mesh, or none and a live coarse one,
  // as its distance from the player's column asks. (A section with no
  // coarse mesh, near the start or with no land to draw, keeps its own.)
  auto check = [&](int32_t playerCx, int32_t keptUpTo, int32_t leftFrom) {
    size_t full = 0, coarseOnly = 0;
    for (const auto& [key, column] : w->store.columns) {
      const int32_t away = std::max(std::abs(ColumnKeyX(key) - playerCx), std::abs(ColumnKeyZ(key)));
      for (const SectionRecord& s : column.sections) {
        if (!s.grid) continue;
        ASSERT_TRUE(s.meshed);
        if (s.fullMeshLeftOut) {
          ++coarseOnly;
          EXPECT_EQ(s.meshes[0].id, 0u);
          EXPECT_TRUE(s.meshes[1].indexCount != 0 && device.live.count(s.meshes[1].id));
          EXPECT_GE(away, leftFrom);
        } else {
          EXPECT_TRUE(device.live.count(s.meshes[0].id));
          if (s.meshes[1].indexCount == 0) continue;
          ++full;
          EXPECT_LE(away, keptUpTo);
        }
      }
    }
    EXPECT_GT(full, 0u);
    EXPECT_GT(coarseOnly, 0u);
  };
  settle(16.0f);
  // Built at rest: full meshes nearer than lodFrom + kFullMeshMargin.
  check(0, 3, 4);
  // Flown three columns along +X: the nearer ones got theirs back; one
  // column's more is kept behind.
  settle(3 * 32.0f + 16.0f);
  check(3, 4, 4);
  for (int32_t cx = 1; cx <= 5; ++cx)
    for (const SectionRecord& s : w->store.columns.at(MakeColumnKey(cx, 0)).sections) {
      EXPECT_FALSE(s.fullMeshLeftOut) << cx;
    }
  size_t behind = 0;
  for (const SectionRecord& s : w->store.columns.at(MakeColumnKey(-2, 0)).sections) behind += s.fullMeshLeftOut;
  EXPECT_GT(behind, 0u);
  w->ReleaseMeshes(&device);
  EXPECT_TRUE(device.live.empty());
}

TEST(MeshJobs, StaleStampsAreDroppedAndInFlightIsCapped) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  Column* c = w->ColumnAt(0, 0);
  ASSERT_TRUE(w->QueueJob(*c, 1));
  auto newer = w->MakeJob(*c, 1);  // makes the queued one stale
  for (int spin = 0; spin < 3000 && w->meshing.worker.finishedCount.load() == 0; ++spin)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  w->CollectMeshJobs(&device);
  EXPECT_EQ(w->meshing.jobsInFlight, 0u);
  EXPECT_TRUE(device.created.empty());
  EXPECT_FALSE(c->sections[1].meshed);
  w->meshing.jobsInFlight = 12;
  EXPECT_FALSE(w->QueueJob(*c, 1));
  w->meshing.jobsInFlight = 0;
}

TEST(MeshJobs, RemeshBatchesAndPool) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  const SectionRef a{MakeColumnKey(0, 0), 1};
  std::vector<SectionRef> list(33, SectionRef{MakeColumnKey(9, 9), 1});  // unloaded: skipped
  list[0] = a;
  list[5] = a;
  w->RemeshSections(list, &device);
  EXPECT_EQ(device.created.size(), 1u);
  list[32] = a;  // a second batch
  list[1] = {MakeColumnKey(1, 0), 2};
  list[2] = {MakeColumnKey(0, 0), 7};  // beyond the column: skipped
  device.created.clear();
  w->RemeshSections(list, &device);
  EXPECT_EQ(device.created.size(), 3u);
  w->RemeshSections(list, nullptr);  // no device: nothing at all
  EXPECT_EQ(device.created.size(), 3u);

  for (int i = 0; i < 30; ++i) w->RecycleJob(std::make_unique<ColumnJobResult>());
  EXPECT_EQ(w->meshing.jobPool.size(), 24u);
}

TEST(MeshJobs, UploadBuildsDecorations) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  // Chests: open all round faces +z; wall at -x faces +x; at the section edge faces -x.
  w->EditBlock(10, 65, 10, block::kChest, device);
  w->EditBlock(20, 65, 10, block::kChest, device);
  w->EditBlock(19, 65, 10, block::kStone, device);
  w->EditBlock(31, 65, 20, block::kChest, device);
  ASSERT_TRUE(w->TryPlaceObject(PlacedObject{5, 65, 5, 3, 0, 2, 1, 1}, false, device));
  w->EditBlock(2, 65, 2, block::kKelp, device);
  w->EditBlock(2, 66, 2, block::kKelp, device);
  SectionRecord& s = w->ColumnAt(0, 0)->sections[2];
  std::map<int, int> facing;
  int furniture = 0;
  for (const BlockEntity& e : s.blockEntities) {
    if (e.block == block::kChest) facing[e.x] = e.facing;
    if (e.block == block::kFurniture) ++furniture;
  }
  EXPECT_EQ(facing[10], 0);
  EXPECT_EQ(facing[20], 1);
  EXPECT_EQ(facing[31], 3);
  EXPECT_EQ(furniture, 1);
  std::vector<PlantInstance> kelp;
  for (int v : {13, 14})
    for (const PlantInstance& p : s.plantInstances[v]) kelp.push_back(p);
  ASSERT_EQ(kelp.size(), 2u);
  EXPECT_EQ(kelp[0].x, kelp[1].x);
  EXPECT_EQ(kelp[0].z, kelp[1].z);
  EXPECT_EQ(kelp[0].scale, 0.125f);

  // A lower-detail mesh without indices replaces an old handle with the empty one.
  s.meshes[1] = device.CreateMesh(SectionMesh{});
  const uint64_t old = s.meshes[1].id;
  w->RemeshSections({{MakeColumnKey(0, 0), 2}}, &device);
  EXPECT_EQ(s.meshes[1].id, 0u);
  EXPECT_EQ(device.live.count(old), 0u);
}

}  // namespace
}  // namespace game
