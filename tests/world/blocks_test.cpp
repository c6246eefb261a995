/*
 * Checks the base layer that world code builds on: which sets a block id belongs to, how column
 * and cell positions are packed into 64-bit keys, how a voxel grid keeps its count and dirty mark,
 * and how eight cells are reduced to one. The expected values are written out as literals, so a
 * changed id or bit layout fails here. The tests share no state. The reduction tests fill their
 * grids through Set and read the outcome through Get and nonAirCount, so they rely on what the
 * grid test establishes.
 */
#include <gtest/gtest.h>

#include "world/blocks.h"
#include "world/keys.h"
#include "world/light_mesh_job.h"
#include "world/voxel_grid.h"

namespace game {
namespace {

TEST(BlockSets, MembershipMatchesTheTable) {
  struct Case {
    uint8_t id;
    bool smallPlant, passable, leaf, trunk, model, lightPassing;
  };
  const Case cases[] = {
      {0, false, true, false, false, false, true},    {3, false, false, false, false, false, false},
      {8, false, true, false, false, false, true},    {9, true, true, false, false, false, true},
      {60, true, true, false, false, false, true},    {7, false, false, true, false, false, true},
      {168, false, false, true, false, false, true},  {6, false, false, false, true, false, false},
      {34, false, false, false, true, false, false},  {52, false, true, false, false, true, true},
      {57, false, false, false, false, true, true},   {188, false, true, false, false, true, true},
      {213, false, true, false, false, true, true},   {47, false, false, false, false, false, true},
      {48, false, false, false, false, false, true},  {51, false, false, false, false, false, true},
      {185, false, false, false, false, true, true},  {227, false, false, false, false, false, false},
      {18, false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    // The cast makes a failure print the id as a number; a uint8_t would be printed as a
    // character.
    SCOPED_TRACE(int(c.id));
    EXPECT_EQ(IsSmallPlant(c.id), c.smallPlant);
    EXPECT_EQ(IsPassable(c.id), c.passable);
    EXPECT_EQ(IsLeafBlock(c.id), c.leaf);
    EXPECT_EQ(IsTrunkBlock(c.id), c.trunk);
    EXPECT_EQ(IsModelBlock(c.id), c.model);
    EXPECT_EQ(IsLightPassing(c.id), c.lightPassing);
  }
  // The table above samples only some ids. The totals over all 256 also catch a block added to or
  // dropped from a set without a row of its own.
  int smalls = 0, passables = 0, models = 0;
  for (int i = 0; i < 256; ++i) {
    smalls += IsSmallPlant(uint8_t(i));
    passables += IsPassable(uint8_t(i));
    models += IsModelBlock(uint8_t(i));
  }
  EXPECT_EQ(smalls, 13);
  EXPECT_EQ(passables, 21);
  EXPECT_EQ(models, 35);
}

TEST(Keys, ColumnKeysUseTwoComplementHalves) {
  EXPECT_EQ(MakeColumnKey(0, 0), 0u);
  // x fills the upper 32 bits and z the lower 32. A negative z must not spill its sign into x, as
  // the case (3, -1) shows.
  EXPECT_EQ(MakeColumnKey(-1, 2), 0xFFFFFFFF00000002ull);
  EXPECT_EQ(MakeColumnKey(3, -1), 0x00000003FFFFFFFFull);
  EXPECT_EQ(ColumnKeyX(MakeColumnKey(-7, 9)), -7);
  EXPECT_EQ(ColumnKeyZ(MakeColumnKey(-7, -9)), -9);
  // Floor division: -1 and -32 in column -1, -33 in column -2.
  EXPECT_EQ(ColumnOf(-1), -1);
  EXPECT_EQ(ColumnOf(-32), -1);
  // Division that rounds toward zero would put -33 in column -1 and -1 in column 0. The local part
  // stays within 0 to 31: -1 is column -1 plus 31.
  EXPECT_EQ(ColumnOf(-33), -2);
  EXPECT_EQ(LocalOf(-1), 31);
  EXPECT_EQ(ColumnKeyOfBlock(-1, 31), MakeColumnKey(-1, 0));
}

// x and z have 24 signed bits each, so 8388607 and -8388608 are the outermost values that come
// back intact. y takes the low 16 bits.
TEST(Keys, CellKeysRoundTrip) {
  const int32_t xs[] = {0, 1, -1, 8388607, -8388608, 12345};
  const int32_t zs[] = {0, -1, 5, 8388607, -8388608};
  for (int32_t x : xs)
    for (int32_t z : zs)
      for (int32_t y : {0, 64, 191}) {
        const uint64_t k = MakeCellKey(x, y, z);
        EXPECT_EQ(CellKeyX(k), x);
        EXPECT_EQ(CellKeyY(k), y);
        EXPECT_EQ(CellKeyZ(k), z);
      }
  EXPECT_EQ(MakeCellKey(-1, 3, -1), 0xFFFFFFFFFFFF0003ull);
}

TEST(VoxelGrid, WritesOutsideTheGridAreSkipped) {
  auto g = std::make_unique<VoxelGrid32>();
  // Cleared by hand so that the check after the first valid write shows that Set raised the mark.
  g->dirty = 0;
  const int bad[][3] = {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {32, 0, 0}, {0, 32, 0}, {0, 0, 32}, {0, -200, 0}};
  for (const auto& p : bad) g->Set(p[0], p[1], p[2], 3);
  EXPECT_EQ(g->nonAirCount, 0u);
  for (uint8_t b : g->blocks) ASSERT_EQ(b, 0);
  g->Set(1, 2, 3, 3);
  EXPECT_EQ(g->nonAirCount, 1u);
  EXPECT_EQ(g->dirty, 1);
  g->dirty = 0;
  g->Set(1, 2, 3, 3);  // same id: still marks dirty
  EXPECT_EQ(g->dirty, 1);
  EXPECT_EQ(g->nonAirCount, 1u);
  // The count follows changes between air and solid: 0 to 3 adds one, 3 to 3 adds nothing, 3 to 0
  // takes one away.
  g->Set(1, 2, 3, 0);
  EXPECT_EQ(g->nonAirCount, 0u);
}

TEST(Downsample, CellRules) {
  struct Case {
    uint8_t ids[8];
    uint8_t expect;
  };
  // In the sixth row, id 2 fills four lower cells for a weight of 4 and id 1 fills four upper
  // cells for 8, so 1 wins. In the seventh, a single upper 1 weighs 2 against 4 and loses.
  const Case cases[] = {
      {{3, 3, 3, 2, 8, 8, 8, 8}, 3},       // four solid: most frequent
      {{3, 3, 8, 8, 9, 9, 9, 9}, 8},       // 2 solid + 2 water, flowers count for nothing
      {{2, 3, 2, 3, 0, 0, 0, 0}, 2},       // tie: the first wins
      {{3, 8, 8, 0, 0, 0, 0, 9}, 0},       // too little
      {{57, 57, 57, 57, 57, 0, 0, 0}, 0},  // model blocks are decoration
      // Cells 2, 3, 6, 7 are the upper layer and count twice: grass over
      // dirt stays grass, dirt under a thin grass corner stays dirt.
      {{2, 2, 1, 1, 2, 2, 1, 1}, 1},
      {{2, 2, 1, 0, 2, 2, 0, 0}, 2},
      {{2, 2, 1, 1, 2, 2, 1, 0}, 1},
  };
  for (const Case& c : cases) {
    auto src = std::make_unique<VoxelGrid32>();
    auto dst = std::make_unique<VoxelGrid32>();
    // Bit 0 of i is x, bit 1 is y and bit 2 is z, which is why cells 2, 3, 6 and 7 form the upper
    // layer.
    for (int i = 0; i < 8; ++i) src->Set(i & 1, (i >> 1) & 1, i >> 2, c.ids[i]);
    DownsampleSection(*src, *dst, 32, 0);
    EXPECT_EQ(dst->Get(0, 0, 0), c.expect);
    EXPECT_EQ(dst->nonAirCount, c.expect ? 1u : 0u);
  }
  // Rows shifted by one: a cell covers heights 31 and 32; height 32 is air
  // for a lone grid and the first layer of the grid above otherwise.
  auto src = std::make_unique<VoxelGrid32>();
  src->Set(0, 31, 0, 3);
  src->Set(1, 31, 0, 3);
  src->Set(0, 31, 1, 3);
  auto above = std::make_unique<VoxelGrid32>();
  for (int i = 0; i < 4; ++i) above->Set(i & 1, 0, i >> 1, 4);
  auto dst = std::make_unique<VoxelGrid32>();
  // Alone, the cell has three stone and five air, one short of the four solid cells it needs, so
  // it becomes air. With the grid above, the four cells of id 4 lie in the upper layer and weigh 8
  // against 3.
  DownsampleSection(*src, *dst, 32, 1);
  EXPECT_EQ(dst->Get(0, 15, 0), 0);
  DownsampleWithAbove(*src, above.get(), *dst, 32, 1);
  EXPECT_EQ(dst->Get(0, 15, 0), 4);  // four of the above's id against three stone
}

}  // namespace
}  // namespace game
