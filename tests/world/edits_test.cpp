#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "world_fixture.h"

namespace game {
namespace {

using test::MakeFlatWorld;
using test::RecordingDevice;

TEST(EditLog, WordsStaySortedWithOnePerCell) {
  EditLog log;
  log.Set(5, 100, 7, 3);
  log.Set(5, 5, 7, 4);
  log.Set(5, 100, 7, 9);
  log.Set(5, 100, 7, 0);
  log.Set(5, 192, 7, 3);  // outside the world: ignored
  const auto* words = log.Find(MakeColumnKey(0, 0));
  ASSERT_NE(words, nullptr);
  ASSERT_EQ(words->size(), 2u);
  EXPECT_EQ((*words)[0], EditWord(5, 7, 5, 4));
  EXPECT_EQ((*words)[1], EditWord(100, 7, 5, 0));
  EXPECT_LT(EditWord(191, 31, 31, 227), 0x3000000u);
}

TEST(EditLog, TheDigestFollowsTheEditsNotTheirOrder) {
  game::EditLog a, b;
  const int32_t cells[][4] = {{1, 64, 1, 3}, {-40, 70, 900, 5}, {33, 10, -2, 7}, {1, 65, 1, 0}};
  for (const auto& c : cells) a.Set(c[0], static_cast<uint32_t>(c[1]), c[2], static_cast<uint8_t>(c[3]));
  for (int i = 3; i >= 0; --i)
    b.Set(cells[i][0], static_cast<uint32_t>(cells[i][1]), cells[i][2], static_cast<uint8_t>(cells[i][3]));
  EXPECT_EQ(game::EditLogDigest(a), game::EditLogDigest(b));
  b.columns[game::MakeColumnKey(500, 500)];  // an empty column changes nothing
  EXPECT_EQ(game::EditLogDigest(a), game::EditLogDigest(b));
  b.Set(1, 64, 1, 4);  // one block another kind
  EXPECT_NE(game::EditLogDigest(a), game::EditLogDigest(b));
  b.Set(1, 64, 1, 3);
  b.Set(2, 64, 1, 3);  // one block more
  EXPECT_NE(game::EditLogDigest(a), game::EditLogDigest(b));
  EXPECT_NE(game::EditLogDigest(game::EditLog{}), game::EditLogDigest(a));
}

TEST(EditLog, ApplyWritesIntoTheRightSections) {
  EditLog log;
  log.Set(-1, 64, -1, 3);
  log.Set(-32, 0, -5, 7);
  SectionGrids grids = MakeColumnGrids(-1, -1);
  VoxelGrid32* raw[6];
  for (int s = 0; s < 6; ++s) raw[s] = grids[s].get();
  log.ApplyToColumn(-1, -1, raw);
  EXPECT_EQ(grids[2]->Get(31, 0, 31), 3);
  EXPECT_EQ(grids[0]->Get(0, 0, 27), 7);
  EXPECT_EQ(grids[2]->nonAirCount, 1u);
}

// The invariants every edit must keep, checked against recomputations.
void ExpectInvariants(World& w) {
  for (const auto& [key, words] : w.edits.log.columns)
    for (size_t i = 1; i < words.size(); ++i) ASSERT_LT(words[i - 1] >> 8, words[i] >> 8);
  for (auto& [key, column] : w.store.columns) {
    for (const SectionRecord& s : column.sections) {
      if (!s.grid) continue;
      uint32_t count = 0;
      for (uint8_t b : s.grid->blocks) count += b != 0;
      ASSERT_EQ(s.grid->nonAirCount, count);
    }
    uint8_t before[1024];
    std::copy(std::begin(column.heightMap), std::end(column.heightMap), before);
    ColumnHeightMap(column);
    ASSERT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(column.heightMap)));
  }
}

TEST(EditBlock, RandomEditsKeepLogCountsAndHeightMaps) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  std::mt19937 rng(7);
  const uint8_t palette[] = {0, 0, 0, 3, 48, 7, 8, 59, 9, 2, 47, 26};
  std::map<std::tuple<int, int, int>, uint8_t> expected;
  for (int i = 0; i < 160; ++i) {
    const int x = int(rng() % 96) - 32, z = int(rng() % 96) - 32;
    // Mostly near the surface, sometimes anywhere including the borders of the world.
    const int y = i % 5 == 0 ? int(rng() % 194) - 1 : 56 + int(rng() % 16);
    const uint8_t id = palette[rng() % sizeof palette];
    if (i % 4 == 0)
      w->LogBlockEdit(x, y, z, id);
    else
      w->EditBlock(x, y, z, id, device);
    if (y >= 0 && y < 192) expected[{x, y, z}] = id;
    if (i % 4 == 0) {
      // Without a device only the log changes: replay it like a reload would.
      Column* c = w->ColumnAt(ColumnOf(x), ColumnOf(z));
      if (c && y >= 0 && y < 192) w->EditBlock(x, y, z, id, device);
    }
  }
  ExpectInvariants(*w);
  for (const auto& [pos, id] : expected)
    EXPECT_EQ(w->GetBlock(std::get<0>(pos), std::get<1>(pos), std::get<2>(pos)), id);
  size_t words = 0;
  for (const auto& [key, list] : w->edits.log.columns) words += list.size();
  EXPECT_EQ(words, expected.size());
  // Every mesh the world made is still alive or was released exactly once.
  for (const auto& [key, column] : w->store.columns)
    for (const SectionRecord& s : column.sections)
      if (s.meshes[0].id) {
        EXPECT_TRUE(device.live.count(s.meshes[0].id));
      }
}

TEST(EditBlock, EdgeEditRebuildsFourSections) {
  auto w = MakeFlatWorld(1);
  RecordingDevice device;
  // lx = 0, ly = 31, lz = 31 in column (0, 0), section 1.
  w->EditBlock(0, 63, 31, 0, device);
  EXPECT_EQ(device.created.size(), 4u);
  const uint64_t own = MakeColumnKey(0, 0);
  EXPECT_TRUE(w->store.columns[own].sections[1].meshed);
  EXPECT_TRUE(w->store.columns[own].sections[2].meshed);
  EXPECT_TRUE(w->store.columns[MakeColumnKey(-1, 0)].sections[1].meshed);
  EXPECT_TRUE(w->store.columns[MakeColumnKey(0, 1)].sections[1].meshed);
  // Top of section 5 lists section 6, which is skipped.
  device.created.clear();
  w->EditBlock(5, 191, 5, 3, device);
  EXPECT_EQ(device.created.size(), 1u);
}

TEST(EditBlock, AirIntoAnEmptySectionMakesNoGrid) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  Column* c = w->ColumnAt(0, 0);
  ASSERT_EQ(c->sections[4].grid, nullptr);
  w->EditBlock(3, 140, 3, 0, device);
  EXPECT_EQ(c->sections[4].grid, nullptr);
  w->EditBlock(3, 140, 3, 3, device);
  ASSERT_NE(c->sections[4].grid, nullptr);
  EXPECT_EQ(c->sections[4].grid->nonAirCount, 1u);
}

TEST(Objects, FootprintsByRotation) {
  std::vector<Vector3i> cells;
  ObjectFootprintCells(PlacedObject{10, 64, 10, 1, 1, 2, 1, 1}, cells);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], (Vector3i{10, 64, 10}));
  EXPECT_EQ(cells[1], (Vector3i{10, 64, 9}));
  ObjectFootprintCells(PlacedObject{0, 0, 0, 1, 3, 2, 2, 1}, cells);
  EXPECT_EQ(cells[3], (Vector3i{-1, 0, 1}));  // rot 3: (-v, u) for u = 1, v = 1
  ObjectFootprintCells(PlacedObject{0, 0, 0, 1, 0, 0, 2, 1}, cells);
  EXPECT_TRUE(cells.empty());
}

TEST(Objects, BreakingOneCellRemovesTheWholeObject) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  PlacedObject o{4, 65, 4, 77, 0, 2, 1, 2};
  ASSERT_TRUE(w->TryPlaceObject(o, true, device));
  EXPECT_EQ(w->GetBlock(4, 65, 4), block::kFurniture);
  EXPECT_EQ(w->GetBlock(5, 66, 4), block::kFurnitureLight);
  game::ItemStack stack;
  stack.id = 12;
  stack.count = 3;
  w->placed.objects.containers[MakeCellKey(4, 65, 4)].push_back(stack);
  // Overlapping placements fail before any block changes.
  EXPECT_FALSE(w->TryPlaceObject(PlacedObject{5, 65, 4, 1, 0, 1, 1, 1}, false, device));
  EXPECT_FALSE(w->TryPlaceObject(PlacedObject{8, 190, 8, 1, 0, 1, 1, 3}, false, device));
  EXPECT_EQ(w->GetBlock(8, 190, 8), 0);

  w->EditBlock(5, 66, 4, 0, device);
  for (auto [x, y] : {std::pair{4, 65}, {5, 65}, {4, 66}, {5, 66}}) EXPECT_EQ(w->GetBlock(x, y, 4), 0);
  ASSERT_EQ(w->placed.removed.size(), 1u);
  EXPECT_EQ(w->placed.removed[0].cellX, 5);
  EXPECT_EQ(w->placed.removed[0].cellY, 66);
  EXPECT_EQ(w->placed.removed[0].object.item, 77);
  ASSERT_EQ(w->placed.removed[0].items.size(), 1u);
  EXPECT_EQ(w->placed.removed[0].items[0].count, 3);
  EXPECT_TRUE(w->placed.objects.byCell.empty());
  EXPECT_TRUE(w->placed.objects.byOrigin.empty());
  EXPECT_EQ(w->ObjectAt(4, 65, 4), nullptr);
}

TEST(Crops, PlantingAndSupport) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  EXPECT_TRUE(w->PlantCrop({3, 65, 3}, 2, 100, device));
  EXPECT_FALSE(w->PlantCrop({3, 65, 3}, 2, 100, device));
  w->EditBlock(4, 65, 4, 17, device);
  EXPECT_TRUE(w->PlantCrop({4, 65, 4}, 1, 5, device));
  EXPECT_EQ(w->GetBlock(4, 65, 4), block::kCrop);
  w->EditBlock(5, 65, 5, block::kKelp, device);
  EXPECT_FALSE(w->PlantCrop({5, 65, 5}, 1, 5, device));
  EXPECT_FALSE(w->PlantCrop({5, 0, 5}, 1, 5, device));
  // Breaking the ground under a crop takes the crop with it.
  w->EditBlock(3, 64, 3, 0, device);
  EXPECT_EQ(w->GetBlock(3, 65, 3), 0);
  EXPECT_EQ(w->placed.crops.count(MakeCellKey(3, 65, 3)), 0u);
}

// A batch keeps the books a lone edit keeps: the crop over a cleared cell
// and the rest of a struck cupboard go with it, the log takes every cell,
// and only the cells of loaded columns are listed as changed.
TEST(EditBlocks, KeepTheBooksOfLoneEditsAndListLoadedCellsOnly) {
  auto w = MakeFlatWorld(0);
  RecordingDevice device;
  ASSERT_TRUE(w->PlantCrop({3, 65, 3}, 2, 100, device));
  ASSERT_TRUE(w->TryPlaceObject(PlacedObject{8, 65, 8, 77, 0, 1, 1, 2}, false, device));
  w->edits.changedCells.clear();
  EditBatch batch;
  batch.cells = {{3, 64, 3, 0}, {8, 66, 8, block::kStone}, {40, 64, 40, 0}};
  batch.low = Vector3i{3, 64, 3};
  batch.high = Vector3i{40, 66, 40};
  EXPECT_EQ(w->EditBlocks(batch, device), 4);  // the ground, the crop, both cupboard cells
  EXPECT_EQ(w->GetBlock(3, 65, 3), 0);
  EXPECT_EQ(w->placed.crops.count(MakeCellKey(3, 65, 3)), 0u);
  EXPECT_EQ(w->GetBlock(8, 66, 8), block::kStone);
  EXPECT_EQ(w->GetBlock(8, 65, 8), 0);
  ASSERT_EQ(w->placed.removed.size(), 1u);
  EXPECT_EQ(w->placed.removed[0].object.item, 77);
  ASSERT_NE(w->edits.log.Find(MakeColumnKey(1, 1)), nullptr);  // the column not in memory has its edit
  // Displaced cells join the batch at its end.
  const std::vector<Vector3i> listed = {{3, 64, 3}, {8, 66, 8}, {3, 65, 3}, {8, 65, 8}};
  EXPECT_EQ(w->edits.changedCells, listed);
}

TEST(EditBlock, ChangedCellsAreCappedAt8192) {
  auto w = MakeFlatWorld(0);
  for (int i = 0; i < 8200; ++i) w->LogBlockEdit(i % 32, 100 + (i / 1024), (i / 32) % 32, 3);
  EXPECT_EQ(w->edits.changedCells.size(), 8192u);
}

}  // namespace
}  // namespace game
