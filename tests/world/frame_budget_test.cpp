// The main thread's share of each frame for land work: a budget of items
// and of time, at least one item a frame, the nearest column first, and
// every waiting result applied in the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "world_fixture.h"

namespace game {
namespace {

using test::MakeFlatWorld;
using test::RecordingDevice;

TEST(FrameBudget, OneMoreItemWhileBothCountAndTimeAllow) {
  struct Case {
    int32_t count;
    double ms;
    int32_t taken;
    double elapsedMs;
    bool more;
  };
  const Case cases[] = {
      {8, 1.0, 0, 0.0, true},    // the first item always
      {8, 1.0, 0, 50.0, true},   // even after a long stall
      {0, 0.0, 0, 0.0, true},    // and with an empty budget
      {0, 0.0, 1, 0.0, false},   // but no second one then
      {8, 1.0, 7, 0.5, true},    // under both
      {8, 1.0, 8, 0.5, false},   // the count spent exactly
      {8, 1.0, 9, 0.5, false},   // and over it
      {8, 1.0, 3, 0.999, true},  // the time nearly spent
      {8, 1.0, 3, 1.0, false},   // spent exactly
      {8, 1.0, 3, 1.5, false},   // and over
  };
  for (const Case& c : cases) {
    const FrameBudget budget{c.count, c.ms};
    EXPECT_EQ(BudgetAllowsMore(budget, c.taken, 100.0, 100.0 + c.elapsedMs), c.more)
        << c.count << " " << c.ms << " " << c.taken << " " << c.elapsedMs;
  }
}

// Column coordinates around the origin in a scrambled order, each with its
// squared distance.
struct Waiting {
  int32_t cx, cz;
  int64_t d2;
};

std::vector<Waiting> ScrambledColumns(int n) {
  std::vector<Waiting> all;
  for (int32_t cz = -3; cz <= 3; ++cz)
    for (int32_t cx = -3; cx <= 3; ++cx) all.push_back({cx, cz, int64_t(cx) * cx + int64_t(cz) * cz});
  // A fixed shuffle: every 17th of the 49, which visits them all.
  std::vector<Waiting> out;
  for (int i = 0; i < n; ++i) out.push_back(all[(static_cast<size_t>(i) * 17 + 5) % all.size()]);
  return out;
}

TEST(FrameBudget, MeshResultsAreUploadedNearestFirstWithinTheFramesShare) {
  struct Case {
    int waiting;
    FrameBudget budget;
    int perFrame;  // what a frame may take
  };
  const Case cases[] = {
      {5, {8, 1e9}, 8},   // fewer than the budget: all in one frame
      {8, {8, 1e9}, 8},   // exactly the budget
      {9, {8, 1e9}, 8},   // one over: a second frame
      {20, {3, 1e9}, 3},  // many frames
      {7, {1, 1e9}, 1},   // one a frame
      {6, {0, 1e9}, 1},   // an empty count still moves one a frame
      {6, {12, 0.0}, 1},  // no time at all: one a frame, never none
      {49, {12, 1e9}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waiting << " waiting, budget " << c.budget.count << " / " << c.budget.ms);
    auto w = MakeFlatWorld(3);
    RecordingDevice device;
    w->store.playerColumnX = 0;
    w->store.playerColumnZ = 0;
    w->meshing.uploadBudget = c.budget;
    const std::vector<Waiting> columns = ScrambledColumns(c.waiting);
    for (const Waiting& col : columns) {
      auto job = w->MakeJob(*w->ColumnAt(col.cx, col.cz), 2);
      LightAndMeshJob(*job);
      w->meshing.collectedJobs.push_back(std::move(job));
      ++w->meshing.jobsInFlight;
    }
    std::vector<bool> shown(columns.size(), false);
    int64_t farthestSoFar = -1;
    int frames = 0;
    while (std::find(shown.begin(), shown.end(), false) != shown.end()) {
      ASSERT_LT(frames, c.waiting + 1) << "results left waiting for ever";
      w->CollectMeshJobs(&device);
      ++frames;
      int64_t nearestNow = INT64_MAX, farthestNow = -1;
      int now = 0;
      for (size_t i = 0; i < columns.size(); ++i) {
        if (shown[i] || !w->ColumnAt(columns[i].cx, columns[i].cz)->sections[2].meshed) continue;
        shown[i] = true;
        ++now;
        nearestNow = std::min(nearestNow, columns[i].d2);
        farthestNow = std::max(farthestNow, columns[i].d2);
      }
      EXPECT_GE(now, 1) << "frame " << frames;
      EXPECT_LE(now, c.perFrame) << "frame " << frames;
      // Nothing shown this frame is nearer than something shown before it.
      EXPECT_GE(nearestNow, farthestSoFar) << "frame " << frames;
      farthestSoFar = std::max(farthestSoFar, farthestNow);
    }
    EXPECT_EQ(frames, (c.waiting + c.perFrame - 1) / c.perFrame);
    EXPECT_EQ(w->meshing.jobsInFlight, 0u);
    EXPECT_TRUE(w->meshing.collectedJobs.empty());
    w->ReleaseMeshes(&device);
  }
}

}  // namespace
}  // namespace game
