#include <gtest/gtest.h>

#include <random>
#include <set>

#include "world/water.h"
#include "world_fixture.h"

namespace game {
namespace {

using test::MakeFlatWorld;
using test::RecordingDevice;

TEST(WaterKeys, RoundTripAndWake) {
  const uint64_t k = MakeWaterCellKey(-5, 0, 1048575);
  EXPECT_EQ(WaterKeyX(k), -5);
  EXPECT_EQ(WaterKeyY(k), 0);
  EXPECT_EQ(WaterKeyZ(k), 1048575);
  EXPECT_EQ(WaterKeyX(MakeWaterCellKey(-1048576, 191, 7)), -1048576);

  WaterState s;
  WakeWaterAround(s, 3, 192, 3);
  ASSERT_EQ(s.queue.size(), 1u);
  EXPECT_EQ(s.queue[0], MakeWaterCellKey(3, 191, 3));
  WakeWaterAround(s, 3, -1, 3);
  EXPECT_EQ(s.queue.back(), MakeWaterCellKey(3, 0, 3));
  WakeWaterAround(s, 3, 193, 3);
  WakeWaterAround(s, 3, -2, 3);
  EXPECT_EQ(s.queue.size(), 2u);
  WakeWaterAround(s, 3, 100, 3);
  WakeWaterAround(s, 4, 100, 3);  // overlaps: no cell twice
  EXPECT_EQ(s.queue.size(), 2u + 7 + 5);
  EXPECT_EQ(s.queue.size(), s.queued.size());
}

// Runs ticks until the flow rests, checking the invariants after each.
void Settle(WaterState& s, World& w, const std::set<std::tuple<int, int, int>>& still, int maxTicks = 400) {
  std::vector<WaterChange> changes;
  for (int t = 0; t < maxTicks && !s.queue.empty(); ++t) {
    WaterTick(s, w, nullptr, changes, 0.25f);
    ASSERT_EQ(s.queue.size(), s.queued.size());
    std::set<uint64_t> unique(s.queue.begin(), s.queue.end());
    ASSERT_EQ(unique.size(), s.queue.size());
    for (uint64_t k : s.queue) ASSERT_TRUE(s.queued.count(k));
    for (const auto& [k, level] : s.levels) {
      ASSERT_GE(level, 1);
      ASSERT_LE(level, 8);
    }
    for (const auto& [x, y, z] : still) ASSERT_TRUE(IsWaterHolding(w.GetBlock(x, y, z)));
  }
  ASSERT_TRUE(s.queue.empty()) << "the flow never came to rest";
}

int LevelAt(const WaterState& s, int x, int y, int z) {
  auto it = s.levels.find(MakeWaterCellKey(x, y, z));
  return it == s.levels.end() ? 0 : it->second;
}

TEST(Water, SpreadsSevenCellsFromASpringAndRecedes) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  w->EditBlock(0, 65, 0, block::kWater, device);  // a spring: still water
  WaterState s;
  WakeWaterAround(s, 0, 65, 0);
  Settle(s, *w, {{0, 65, 0}});
  // A diamond: the level is the walking distance from the spring, up to 7.
  for (int z = -9; z <= 9; ++z)
    for (int x = -9; x <= 9; ++x) {
      const int d = std::abs(x) + std::abs(z);
      if (d == 0) continue;
      EXPECT_EQ(w->GetBlock(x, 65, z), d <= 7 ? block::kWater : 0) << x << "," << z;
      EXPECT_EQ(LevelAt(s, x, 65, z), d <= 7 ? d : 0) << x << "," << z;
    }

  // Plugging the spring: the flow dries up, nothing of it is left.
  w->EditBlock(0, 65, 0, block::kStone, device);
  s.levels.erase(MakeWaterCellKey(0, 65, 0));
  WakeWaterAround(s, 0, 65, 0);
  Settle(s, *w, {});
  EXPECT_TRUE(s.levels.empty());
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(w->GetBlock(d, 65, 0), 0);
  EXPECT_EQ(w->GetBlock(0, 65, 0), block::kStone);
}

TEST(Water, LakeSideRefillsAndFalls) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  // A pond two wide in x and a dug cell between pond cells.
  w->EditBlock(9, 65, 10, block::kWater, device);
  w->EditBlock(11, 65, 10, block::kWater, device);
  w->EditBlock(10, 64, 10, block::kStone, device);
  WaterState s;
  QueueWaterCell(s, 10, 65, 10);
  std::vector<WaterChange> changes;
  WaterTick(s, *w, nullptr, changes, 0.25f);
  EXPECT_EQ(w->GetBlock(10, 65, 10), block::kWater);
  EXPECT_EQ(LevelAt(s, 10, 65, 10), 0);  // still water: two sources over solid ground
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].block, block::kWater);

  // A hole under flowing water: the column falls one cell per tick to the floor.
  for (int y = 58; y <= 64; ++y) w->EditBlock(12, y, 10, 0, device);
  std::set<std::tuple<int, int, int>> still{{9, 65, 10}, {10, 65, 10}, {11, 65, 10}};
  WakeWaterAround(s, 12, 65, 10);
  Settle(s, *w, still);
  for (int y = 58; y <= 64; ++y) {
    EXPECT_EQ(w->GetBlock(12, y, 10), block::kWater) << y;
    EXPECT_EQ(LevelAt(s, 12, y, 10), 8) << y;
  }
  EXPECT_EQ(LevelAt(s, 12, 65, 10), 1);
}

TEST(Water, PlantsWashAwayAndStoneDropsItsLevel) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  w->EditBlock(0, 65, 0, block::kWater, device);
  w->EditBlock(1, 65, 0, 9, device);  // a flower next to the spring
  w->EditBlock(0, 65, 1, block::kKelp, device);
  WaterState s;
  WakeWaterAround(s, 0, 65, 0);
  Settle(s, *w, {{0, 65, 0}, {0, 65, 1}});
  EXPECT_EQ(w->GetBlock(1, 65, 0), block::kWater);
  EXPECT_EQ(w->GetBlock(0, 65, 1), block::kKelp);

  // A cell with a level whose block became stone loses it and stays stone.
  w->EditBlock(2, 65, 0, block::kStone, device);
  WakeWaterAround(s, 2, 65, 0);
  std::vector<WaterChange> changes;
  WaterTick(s, *w, nullptr, changes, 0.25f);
  EXPECT_EQ(LevelAt(s, 2, 65, 0), 0);
  EXPECT_EQ(w->GetBlock(2, 65, 0), block::kStone);
  // Kelp that somehow holds a level loses it.
  s.levels[MakeWaterCellKey(0, 65, 1)] = 3;
  QueueWaterCell(s, 0, 65, 1);
  WaterTick(s, *w, nullptr, changes, 0.25f);
  EXPECT_EQ(s.levels.count(MakeWaterCellKey(0, 65, 1)), 0u);
  EXPECT_EQ(w->GetBlock(0, 65, 1), block::kKelp);
}

TEST(Water, TickTimingBatchesAndUnloadedColumns) {
  auto w = MakeFlatWorld(0);
  WaterState s;
  std::vector<WaterChange> changes;
  for (int i = 0; i < 500; ++i) QueueWaterCell(s, i % 30, 100, i / 30);
  WaterTick(s, *w, nullptr, changes, 0.0f);
  EXPECT_EQ(s.queue.size(), 500u);
  WaterTick(s, *w, nullptr, changes, 0.25f);
  EXPECT_EQ(s.queue.size(), 116u);
  EXPECT_EQ(s.queue.front(), MakeWaterCellKey(384 % 30, 100, 384 / 30));
  // An empty queue keeps at most one tick of time in hand.
  WaterState idle;
  WaterTick(idle, *w, nullptr, changes, 5.0f);
  EXPECT_EQ(idle.accumulator, 0.25f);
  QueueWaterCell(idle, 200, 70, 200);  // unloaded column: dropped
  WaterTick(idle, *w, nullptr, changes, 0.0f);
  EXPECT_TRUE(idle.queue.empty());
  EXPECT_TRUE(idle.queued.empty());
}

TEST(Water, RandomEditsKeepInvariants) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  std::mt19937 rng(11);
  std::set<std::tuple<int, int, int>> still;
  for (int i = 0; i < 12; ++i) {
    const int x = int(rng() % 40) - 20, z = int(rng() % 40) - 20;
    w->EditBlock(x, 65, z, block::kWater, device);
    still.insert({x, 65, z});
  }
  WaterState s;
  for (const auto& [x, y, z] : still) WakeWaterAround(s, x, y, z);
  for (int round = 0; round < 6; ++round) {
    Settle(s, *w, still);
    // Dig and fill near the flow, the way players do.
    for (int i = 0; i < 10; ++i) {
      const int x = int(rng() % 40) - 20, z = int(rng() % 40) - 20, y = 62 + int(rng() % 4);
      if (still.count({x, y, z})) continue;
      const uint8_t id = rng() % 2 ? 0 : block::kStone;
      w->LogBlockEdit(x, y, z, id);
      w->EditBlock(x, y, z, id, device);
      s.levels.erase(MakeWaterCellKey(x, y, z));
      WakeWaterAround(s, x, y, z);
    }
  }
  Settle(s, *w, still);
  for (const auto& [k, level] : s.levels)
    EXPECT_EQ(w->GetBlock(WaterKeyX(k), WaterKeyY(k), WaterKeyZ(k)), block::kWater);
}

}  // namespace
}  // namespace game
