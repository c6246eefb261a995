/*
 * Draws trees into test columns of 32 by 32 cells and 192 levels and compares the cells with what
 * the roll should give. AllPlacers puts the placers behind one signature, so the tests on column
 * borders, the top of the world and leaf substitutes can loop over them. Those on borders use
 * Scenery, a pure function of the world cell, so that neighbouring columns and a grid centred on
 * the tree see the same ground. The remaining tests take one kind of tree at a time, with rolls
 * whose bits are worked out by hand.
 */
#include "worldgen/tree_placers.h"

#include <gtest/gtest.h>

#include "worldgen/plant_test_column.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "world/blocks.h"
#include "worldgen/gen_hash.h"
#include "worldgen/plant_primitives.h"

namespace game {
namespace {

// Adds a count of one block on a single level, which lets tests check a tier or a puff of leaves
// without knowing each of its cells.
struct TreePlacersColumn : PlantTestColumn {
  int CountOfOnLevel(uint8_t id, int y) const {
    int n = 0;
    for (int z = 0; z < 32; ++z)
      for (int x = 0; x < 32; ++x) n += At(x, y, z) == id;
    return n;
  }
};

// Every placer behind one signature: sections, local base, roll, origin.
using Draw = std::function<void(VoxelGrid32**, int32_t, int32_t, int32_t, uint32_t, int32_t, int32_t)>;
// The name goes into the failure messages, since the loops over the placers would otherwise not
// tell which tree went wrong.
struct Placer {
  const char* name;
  Draw draw;
};

const std::vector<Placer>& AllPlacers() {
  // Built once, on the first call. Placers with extra parameters get them fixed here or derived
  // from the roll: pines are 5 to 13 high and snowy pines 1 to 12, so very short ones are drawn
  // too. Wrappers that leave the last two parameters unnamed belong to placers that take no
  // origin.
  static const std::vector<Placer> kPlacers = {
      {"oak", PlaceOakTree},
      {"birch", PlaceBirchTree},
      {"maple", PlaceMapleTree},
      {"branched oak", PlaceOakTreeBranched},
      {"wide oak", PlaceWideOakTree},
      {"small jungle",
       [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t ox, int32_t oz) {
         PlaceSmallTree(s, x, y, z, r, block::kJungleWood, block::kJungleLeaves, ox, oz);
       }},
      {"small bush", [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t ox,
                        int32_t oz) { PlaceSmallTree(s, x, y, z, r, block::kWood, block::kBushLeaves, ox, oz); }},
      {"bush tree", PlaceBushTree},
      {"dark", PlaceDarkTree},
      {"celestial", PlaceCelestialTree},
      {"large oak", PlaceLargeOakTree},
      {"primordial", PlacePrimordialTree},
      {"jungle", PlaceJungleTree},
      {"mangrove", PlaceMangroveTree},
      {"pine", [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t,
                  int32_t) { PlacePineTree(s, x, y, z, r, 0, static_cast<int32_t>(r % 9u) + 5); }},
      {"snowy pine", [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t,
                        int32_t) { PlacePineTree(s, x, y, z, r, 1, static_cast<int32_t>(r % 12u) + 1); }},
      {"acacia", PlaceAcaciaTree},
      {"dead pine", [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t,
                       int32_t) { PlaceDeadPine(s, x, y, z, r); }},
      {"bare charred", [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t,
                          int32_t) { PlaceBareTree(s, x, y, z, r, block::kCharredWood); }},
      {"stump", [](VoxelGrid32** s, int32_t x, int32_t y, int32_t z, uint32_t r, int32_t,
                   int32_t) { PlaceStump(s, x, y, z, r); }},
  };
  return kPlacers;
}

// A small world for trees to grow in, by world cell: uneven ground of grass
// over stone, shallow water up to level 63 where the ground is low, grass
// tufts and flowers on the dry ground, and a few stone posts that leaves
// must flow around.
int32_t GroundAt(int32_t wx, int32_t wz) {
  // Gives levels 58 to 66. The casts make negative coordinates wrap instead of overflowing in the
  // multiplication.
  return 58 +
         static_cast<int32_t>(Mix(static_cast<uint32_t>(wx) * 73856093u ^ static_cast<uint32_t>(wz) * 19349663u) % 9u);
}

uint8_t Scenery(int32_t wx, int32_t y, int32_t wz) {
  // The order of the tests matters: ground comes first, then water up to level 63, so plants and
  // posts can stand only in cells above the water. With ground at 60, levels 61 to 63 are water
  // and no tuft grows there.
  const int32_t g = GroundAt(wx, wz);
  if (y < g) return block::kStone;
  if (y == g) return block::kGrass;
  if (y <= 63) return block::kWater;
  // The hash leaves out y, so a post is the same from bottom to top.
  const uint32_t h = Mix(static_cast<uint32_t>(wx) * 83492791u ^ static_cast<uint32_t>(wz) * 2654435761u);
  if (y == g + 1) {
    // Tufts are tried before flowers: h = 15 is 1 modulo 7 but also divisible by 3, so it gives a
    // tuft.
    if (h % 3u == 0u) return block::kTallGrass;
    if (h % 7u == 1u) return block::kFlowerRed;
  }
  // A post reaches 12 levels above the ground. Where a tuft or flower took the level just above
  // the ground, the post starts on top of it.
  if (h % 97u == 5u && y <= g + 12) return block::kStone;
  return block::kAir;
}

// The scenery of one column whose cell (0, 0) lies at world (ox, oz), kept
// to be copied into fresh columns.
struct ScenerySnapshot {
  int32_t ox = 0, oz = 0;
  // Six sections of 32768 cells one after another, each in the order of VoxelGrid32::Index, so
  // that a whole section can be copied with one memcpy.
  std::vector<uint8_t> blocks = std::vector<uint8_t>(6 * 32768);
  uint32_t counts[6] = {};
  ScenerySnapshot(int32_t x0, int32_t z0) : ox(x0), oz(z0) {
    for (int s = 0; s < 6; ++s)
      for (int z = 0; z < 32; ++z)
        for (int ly = 0; ly < 32; ++ly)
          for (int x = 0; x < 32; ++x) {
            const uint8_t b = Scenery(ox + x, 32 * s + ly, oz + z);
            blocks[32768 * s + VoxelGrid32::Index(x, ly, z)] = b;
            // Counts the cells that are not air, whose id is taken to be 0 here.
            counts[s] += b != 0;
          }
  }
  void CopyInto(TreePlacersColumn& c) const {
    for (int s = 0; s < 6; ++s) {
      std::memcpy(c.grids[s]->blocks, blocks.data() + 32768 * s, 32768);
      // The count has to travel with the blocks. Without it the grid would claim to be empty and
      // the later CountsExact checks would not hold.
      c.grids[s]->nonAirCount = counts[s];
    }
  }
};

// Rounds down where plain division would round towards zero: -1 and -32 give -1, and -33 gives
// -(64 / 32) = -2. Without this, bases at negative coordinates would be put in the wrong column.
int32_t FloorDiv32(int32_t v) { return v >= 0 ? v / 32 : -((31 - v) / 32); }

// A tree drawn from each of the 3x3 columns around its base joins into the
// tree drawn whole in one grid centred on the base, and nothing else of the
// nine columns changes.
TEST(TreePlacersTest, HalvesFromEveryColumnJoinIntoOneTree) {
  // Draws each tree once in a grid around its base, then once more in each of the nine columns
  // nearby, and compares the columns with the matching part of the whole. This is the rule that
  // lets columns be generated apart: a placer must decide every cell from the roll and world
  // position, whatever column it is drawing into.
  struct Base {
    int32_t wx, wz;
  };
  // Bases beside column borders and corners, at negative and positive
  // coordinates.
  constexpr Base kBases[] = {{1, 30}, {-1, -32}, {31 + 320, 0}, {-320 + 16, 64 + 16}, {30, 31}};
  // All bits clear and all bits set reach the extremes of fields cut from the roll; the mixed
  // rolls fall in between.
  const uint32_t kRolls[] = {0u, 0xFFFFFFFFu, Mix(1u), 0x0000C630u ^ Mix(77u)};
  for (const Base& b : kBases) {
    const int32_t baseY = GroundAt(b.wx, b.wz);
    // Puts the base at local (16, 16) of the whole grid. For the base (1, 30) the grid starts at
    // world (-15, 14), so it crosses column borders.
    const int32_t wholeOx = b.wx - 16, wholeOz = b.wz - 16;
    const ScenerySnapshot wholeScenery(wholeOx, wholeOz);
    const int32_t bcx = FloorDiv32(b.wx), bcz = FloorDiv32(b.wz);
    // The scenery of the nine columns depends only on the base, so it is built once and copied
    // afresh for each placer and roll.
    std::vector<ScenerySnapshot> parts;
    for (int32_t cz = bcz - 1; cz <= bcz + 1; ++cz)
      for (int32_t cx = bcx - 1; cx <= bcx + 1; ++cx) parts.emplace_back(32 * cx, 32 * cz);
    for (const Placer& p : AllPlacers()) {
      for (uint32_t roll : kRolls) {
        SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(b.wx) + "," + std::to_string(b.wz) + " roll " +
                     std::to_string(roll));
        TreePlacersColumn whole;
        wholeScenery.CopyInto(whole);
        p.draw(whole.ptrs, 16, baseY, 16, roll, wholeOx, wholeOz);
        ASSERT_TRUE(whole.CountsExact());
        // The whole tree fits its grid: nothing reached the grid's low edges.
        for (int y = 0; y < 192; ++y)
          for (int i = 0; i < 32; ++i) {
            // Cells at local 0 must still be scenery. A tree reaching them could have been cut off
            // by the grid, and the comparison below would then be against an incomplete tree.
            ASSERT_EQ(whole.At(i, y, 0), Scenery(wholeOx + i, y, wholeOz));
            ASSERT_EQ(whole.At(0, y, i), Scenery(wholeOx, y, wholeOz + i));
          }
        for (const ScenerySnapshot& part : parts) {
          TreePlacersColumn got, want;
          part.CopyInto(got);
          part.CopyInto(want);
          // The local base may lie outside 0 to 31. Seen from the column to the west, the base at
          // world x = 1 is at local 33, and the placer must still draw the part that reaches in.
          p.draw(got.ptrs, b.wx - part.ox, baseY, b.wz - part.oz, roll, part.ox, part.oz);
          ASSERT_TRUE(got.CountsExact());
          for (int z = 0; z < 32; ++z)
            for (int x = 0; x < 32; ++x) {
              // Turns a cell of this column into a cell of the whole grid by way of its world
              // position. Cells outside the whole grid keep their scenery in `want`, so anything
              // drawn there counts as a failure.
              const int32_t lx = part.ox + x - wholeOx, lz = part.oz + z - wholeOz;
              if (lx < 0 || lx >= 32 || lz < 0 || lz >= 32) continue;
              for (int y = 0; y < 192; ++y)
                want.grids[y >> 5]->blocks[VoxelGrid32::Index(x, y & 31, z)] = whole.At(lx, y, lz);
            }
          for (int s = 0; s < 6; ++s) {
            // Sections are compared in one go and searched cell by cell only when they differ. The
            // first wrong cell is reported and the rest skipped, as one misplaced tree would
            // otherwise flood the output.
            if (std::memcmp(got.grids[s]->blocks, want.grids[s]->blocks, 32768) == 0) continue;
            for (int i = 0; i < 32768; ++i)
              if (got.grids[s]->blocks[i] != want.grids[s]->blocks[i]) {
                // Undoes the cell index, in which x runs fastest, then y, then z: i = 1100 is x
                // 12, y 2, z 1.
                ADD_FAILURE() << "column at " << part.ox << "," << part.oz << " cell x " << i % 32 << " y "
                              << 32 * s + (i / 32) % 32 << " z " << i / 1024 << " is " << int(got.grids[s]->blocks[i])
                              << ", want " << int(want.grids[s]->blocks[i]);
                break;
              }
            break;
          }
        }
      }
    }
  }
}

TEST(TreePlacersTest, NothingWrapsBelowFromAboveTheTop) {
  // The same tree drawn 65 levels higher keeps its wood where it stays below
  // 192 and loses the rest; nothing lands under its foot. Leaf shells are
  // thinned by height, so only where leaves may be is compared.
  for (const Placer& p : AllPlacers()) {
    // Both columns start empty, so whatever is found in them was drawn by the placer.
    for (uint32_t roll : {0u, 0xFFFFFFFFu, Mix(5u), Mix(6u)}) {
      SCOPED_TRACE(p.name);
      TreePlacersColumn low, high;
      p.draw(low.ptrs, 15, 120, 16, roll, 64, 64);
      p.draw(high.ptrs, 15, 185, 16, roll, 64, 64);
      ASSERT_TRUE(high.CountsExact());
      int kept = 0;
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x)
          for (int y = 0; y < 192; ++y) {
            const uint8_t got = high.At(x, y, z);
            // Level 184 is one below the base and may be filled, since mangrove roots go that
            // deep. Anything lower would be a part of the tree that wrapped round from above level
            // 191.
            if (y < 184) {
              ASSERT_EQ(got, 0) << x << "," << y << "," << z;
              continue;
            }
            // Levels 184 to 191 of the high tree match levels 119 to 126 of the low one.
            const uint8_t was = low.At(x, y - 65, z);
            ASSERT_EQ(IsTrunkBlock(got), IsTrunkBlock(was)) << x << "," << y << "," << z;
            // A leaf may be missing from the low tree because the thinning depends on height, but
            // where both trees have a block it must be the same one.
            if (got != 0 && !IsTrunkBlock(got)) {
              ASSERT_TRUE(was == got || was == 0) << x << "," << y << "," << z;
            }
            kept += got != 0;
          }
      // Guards against a placer that passes by drawing nothing at all near the top.
      EXPECT_GT(kept, 0);
    }
  }
}

TEST(TreePlacersTest, OakOnTheTopLevelWritesNothing) {
  TreePlacersColumn c;
  // The base is on level 191, so the first log would go to 192, which no section holds.
  PlaceOakTree(c.ptrs, 16, 191, 16, Mix(3u), 0, 0);
  for (const auto& g : c.grids) EXPECT_EQ(g->nonAirCount, 0u);
}

TEST(TreePlacersTest, PlacersLeaveTheLeafSubstitutesAsTheyFoundThem) {
  for (const Placer& p : AllPlacers()) {
    TreePlacersColumn c;
    {
      // The substitutes belong to the thread and last as long as this scope. A placer may change
      // them while it draws but has to put them back, or the next tree on this thread would come
      // out in the wrong colour.
      ScopedLeafSubstitutes autumn(block::kMapleLeaves, block::kGoldenLeaves);
      p.draw(c.ptrs, 16, 70, 16, Mix(9u), 0, 0);
      EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kMapleLeaves) << p.name;
      EXPECT_EQ(ThreadLeafSubstitutes().forBirchLeaves, block::kGoldenLeaves) << p.name;
    }
    EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kLeaves) << p.name;
    EXPECT_EQ(ThreadLeafSubstitutes().forBirchLeaves, block::kBirchLeaves) << p.name;
    // With both substitutes set, no plain leaf may remain: a placer that wrote these leaves
    // directly, past the substitutes, would be caught here.
    EXPECT_EQ(c.CountOf(block::kLeaves), 0) << p.name;
    EXPECT_EQ(c.CountOf(block::kBirchLeaves), 0) << p.name;
    TreePlacersColumn plain;
    // Draws once more without a scope, where the defaults must also survive.
    p.draw(plain.ptrs, 16, 70, 16, Mix(9u), 0, 0);
    EXPECT_EQ(ThreadLeafSubstitutes().forLeaves, block::kLeaves) << p.name;
  }
}

TEST(TreePlacersTest, AutumnOakBirchAndLargeOakTakeTheSubstitutedColours) {
  struct Case {
    const char* name;
    std::function<void(VoxelGrid32**)> draw;
    AutumnTree tree;
    uint8_t plain, coloured;
  };
  const Case kCases[] = {
      {"oak", [](VoxelGrid32** s) { PlaceOakTree(s, 16, 70, 16, 7u, 0, 0); }, AutumnTree::kOak, block::kLeaves,
       block::kMapleLeaves},
      {"birch", [](VoxelGrid32** s) { PlaceBirchTree(s, 16, 70, 16, 7u, 0, 0); }, AutumnTree::kBirch,
       block::kBirchLeaves, block::kGoldenLeaves},
      {"branched", [](VoxelGrid32** s) { PlaceOakTreeBranched(s, 16, 70, 16, 7u, 0, 0); }, AutumnTree::kBranchedOak,
       block::kLeaves, block::kGoldenLeaves},
      {"large oak", [](VoxelGrid32** s) { PlaceLargeOakTree(s, 16, 70, 16, 7u, 0, 0); }, AutumnTree::kLargeOak,
       block::kLeaves, block::kGoldenLeaves},
  };
  for (const Case& c : kCases) {
    TreePlacersColumn plain, autumn;
    c.draw(plain.ptrs);
    {
      // Here the scope is given the kind of tree and picks the colour itself: maple leaves for the
      // oak and golden leaves for the other three.
      ScopedLeafSubstitutes scope(c.tree);
      c.draw(autumn.ptrs);
    }
    // Makes sure there are enough leaves for the comparison to mean something.
    ASSERT_GT(plain.CountOf(c.plain), 20) << c.name;
    for (int z = 0; z < 32; ++z)
      for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 32; ++x) {
          // Only the leaf colour may change. Trunks, shape and thinning have to be identical cell
          // by cell.
          const uint8_t want = plain.At(x, y, z) == c.plain ? c.coloured : plain.At(x, y, z);
          ASSERT_EQ(autumn.At(x, y, z), want) << c.name;
        }
  }
}

// Height of the trunk of `wood` standing on (x, y, z).
int TrunkHeight(const TreePlacersColumn& c, int x, int y, int z, uint8_t wood) {
  // Counts upwards from y + 1 and does not look at y itself, where the ground would be. The count
  // ends at the first other block or at level 191.
  int h = 0;
  while (y + h + 1 < 192 && c.At(x, y + h + 1, z) == wood) ++h;
  return h;
}

// Each row repeats a trunk formula next to its placer and is tried with the same 24 mixed rolls. A
// dark tree with roll 4 has its low two bits clear and 1 in the next two, so it is 13 + 1 = 14
// high, while roll 5 gives 9 + 1 = 10.
TEST(TreePlacersTest, TrunkHeightsFollowTheRoll) {
  struct Case {
    const char* name;
    std::function<void(VoxelGrid32**, uint32_t)> draw;
    uint8_t wood;
    std::function<int(uint32_t)> height;
  };
  const Case kCases[] = {
      {"oak", [](VoxelGrid32** s, uint32_t r) { PlaceOakTree(s, 16, 60, 16, r, 0, 0); }, block::kWood,
       [](uint32_t r) { return int(r % 3u) + 6; }},
      {"maple", [](VoxelGrid32** s, uint32_t r) { PlaceMapleTree(s, 16, 60, 16, r, 0, 0); }, block::kMapleWood,
       [](uint32_t r) { return int(r % 3u) + 6; }},
      {"branched", [](VoxelGrid32** s, uint32_t r) { PlaceOakTreeBranched(s, 16, 60, 16, r, 0, 0); }, block::kWood,
       [](uint32_t r) { return int(r % 3u) + 7; }},
      {"wide", [](VoxelGrid32** s, uint32_t r) { PlaceWideOakTree(s, 16, 60, 16, r, 0, 0); }, block::kWood,
       [](uint32_t r) { return 7 + int(r & 1u); }},
      {"small",
       [](VoxelGrid32** s, uint32_t r) {
         PlaceSmallTree(s, 16, 60, 16, r, block::kPineWood, block::kPineLeaves, 0, 0);
       },
       block::kPineWood, [](uint32_t r) { return 4 + int(r & 1u); }},
      {"bush", [](VoxelGrid32** s, uint32_t r) { PlaceBushTree(s, 16, 60, 16, r, 0, 0); }, block::kWood,
       [](uint32_t r) { return int(r % 3u) + 6; }},
      {"dark", [](VoxelGrid32** s, uint32_t r) { PlaceDarkTree(s, 16, 60, 16, r, 0, 0); }, block::kDarkWood,
       [](uint32_t r) { return int((r >> 2) & 3u) + ((r & 3u) == 0u ? 13 : 9); }},
      {"celestial", [](VoxelGrid32** s, uint32_t r) { PlaceCelestialTree(s, 16, 60, 16, r, 0, 0); },
       block::kCelestialWood, [](uint32_t r) { return int(r & 3u) + 7; }},
      {"large oak", [](VoxelGrid32** s, uint32_t r) { PlaceLargeOakTree(s, 16, 60, 16, r, 0, 0); }, block::kWood,
       [](uint32_t r) { return int(r & 3u) + 14; }},
      {"primordial", [](VoxelGrid32** s, uint32_t r) { PlacePrimordialTree(s, 16, 60, 16, r, 0, 0); },
       block::kPrimordialWood, [](uint32_t r) { return int(r % 9u) + 22; }},
      {"jungle", [](VoxelGrid32** s, uint32_t r) { PlaceJungleTree(s, 16, 60, 16, r, 0, 0); }, block::kJungleWood,
       [](uint32_t r) { return int(r % 6u) + 15; }},
      {"acacia", [](VoxelGrid32** s, uint32_t r) { PlaceAcaciaTree(s, 16, 60, 16, r, 0, 0); }, block::kAcaciaWood,
       [](uint32_t r) { return 5 + int((r >> 2) & 1u); }},
      {"dead pine", [](VoxelGrid32** s, uint32_t r) { PlaceDeadPine(s, 16, 60, 16, r); }, block::kPineWood,
       [](uint32_t r) { return int(r & 3u) + 6; }},
      {"bare", [](VoxelGrid32** s, uint32_t r) { PlaceBareTree(s, 16, 60, 16, r, block::kDarkWood); }, block::kDarkWood,
       [](uint32_t r) { return int(r % 5u) + 4; }},
      {"stump", [](VoxelGrid32** s, uint32_t r) { PlaceStump(s, 16, 60, 16, r); }, block::kWood,
       [](uint32_t r) { return 1 + int(r & 1u); }},
  };
  for (const Case& c : kCases) {
    for (uint32_t i = 0; i < 24; ++i) {
      const uint32_t roll = Mix(i * 2654435761u + 17u);
      TreePlacersColumn col;
      c.draw(col.ptrs, roll);
      const int h = TrunkHeight(col, 16, 60, 16, c.wood);
      const int want = c.height(roll);
      EXPECT_EQ(h, want) << c.name << " roll " << roll;
      // The base cell is the ground the tree stands on, so placers start one level above it. The
      // column was empty, so it must still be air.
      EXPECT_EQ(col.At(16, 60, 16), 0) << c.name;
    }
  }
}

TEST(TreePlacersTest, BirchBarkSpotsFollowTheWorldCell) {
  for (uint32_t roll : {0u, 1u, 2u}) {
    TreePlacersColumn a, b;
    // The origin (320, -64) puts local (5, 9) at world (325, -55), the cell the expected hash
    // below is taken from.
    PlaceBirchTree(a.ptrs, 5, 70, 9, roll, 320, -64);
    PlaceBirchTree(b.ptrs, 5, 70, 9, roll, 320, -64);
    const int height = int(roll % 3u) + 7;
    for (int i = 1; i <= height; ++i) {
      // About one log in four carries a mark. As the hash takes world coordinates, a birch keeps
      // its marks whichever column draws it.
      const uint8_t want = CellHash(325, 70 + i, -55, 0x5384540Fu) % 4u == 0u ? block::kBirchMark : block::kBirchWood;
      EXPECT_EQ(a.At(5, 70 + i, 9), want);
      EXPECT_EQ(b.At(5, 70 + i, 9), want);
    }
    // The trunk ends at 70 + height, so the next cell up must not be wood.
    EXPECT_NE(a.At(5, 71 + height, 9), block::kBirchWood);
    // The crown starts below the top of the trunk: a tall narrow blob.
    EXPECT_EQ(a.At(5, 70 + height + 2, 9), block::kBirchLeaves);
  }
}

TEST(TreePlacersTest, MapleStubSideBlobAndTopBlobFollowBitFour) {
  struct Case {
    uint32_t roll;
    int stubX, sideX, topX, topZ;
    uint8_t topLeaf;
  };
  // roll 0: H 6, bit 4 clear, bit 5 clear, (0 >> 8) mod 3 = 0: golden top.
  // roll 0x10 | 0x100: bit 4 set; (1 mod 3) = 1: maple top.
  // roll 0x30 | 0x200 | 1: bit 4 and 5 set, (2 mod 3): maple top, H 7.
  constexpr Case kCases[] = {
      {0x0u, 15, 14, 17, 15, block::kGoldenLeaves},
      {0x110u, 17, 18, 15, 15, block::kMapleLeaves},
      {0x231u, 17, 18, 15, 17, block::kMapleLeaves},
  };
  // Bit 4 puts the stub and the side blob on the same side and the top blob's core on the opposite
  // one: clear gives x 15 and 14 against 17, set gives 17 and 18 against 15. Bit 5 moves the top
  // blob from z 15 to 17.
  for (const Case& c : kCases) {
    TreePlacersColumn col;
    PlaceMapleTree(col.ptrs, 16, 60, 16, c.roll, 0, 0);
    // The height comes from the whole roll: 0x110 is 272, which leaves 2 modulo 3, so that trunk
    // is 8 high.
    const int top = 60 + int(c.roll % 3u) + 6;
    EXPECT_EQ(TrunkHeight(col, 16, 60, 16, block::kMapleWood), top - 60);
    EXPECT_EQ(col.At(c.stubX, top - 2, 16), block::kMapleWood);
    EXPECT_EQ(col.At(c.sideX, top - 1, 16), block::kMapleLeaves);  // the side blob's core
    // Above the main blob's reach only the top blob's core is left.
    EXPECT_EQ(col.At(c.topX, top + 4, c.topZ), c.topLeaf);
    // Golden leaves can come only from the top blob, so finding any at all must go with a golden
    // top.
    EXPECT_EQ(col.CountOf(block::kGoldenLeaves) > 0, c.topLeaf == block::kGoldenLeaves);
  }
}

TEST(TreePlacersTest, DarkTreesAreBigOneTimeInFourWithDrapesOnTheirRing) {
  int bigSeen = 0, smallSeen = 0;
  for (uint32_t i = 0; i < 40; ++i) {
    const uint32_t roll = Mix(i + 100u);
    // The low two bits choose the size, so one roll in four is big; the next two bits add 0 to 3
    // to the height.
    const bool big = (roll & 3u) == 0u;
    (big ? bigSeen : smallSeen) += 1;
    TreePlacersColumn col;
    PlaceDarkTree(col.ptrs, 16, 60, 16, roll, 0, 0);
    const int top = 60 + int((roll >> 2) & 3u) + (big ? 13 : 9);
    for (int y = 61; y <= top; ++y) {
      EXPECT_EQ(col.At(16, y, 16), block::kDarkWood);
      // The cell diagonal to the base tells the trunks apart: a big tree's trunk is two cells wide
      // and fills it, a small one's leaves it empty until just under the top.
      const uint8_t beside = col.At(17, y, 17);
      if (big) {
        EXPECT_EQ(beside, block::kDarkWood);
      } else if (y < top - 1) {
        EXPECT_EQ(beside, block::kAir);
      }
    }
    // Two levels under the crown's lowest leaves only drapes hang.
    const int lo = big ? 16 : 4, hi = big ? 25 : 9;
    // Leaves this low must lie on a ring around the base: 4 to 5 cells out for a big tree (squared
    // distance 16 to 25) and 2 to 3 for a small one (4 to 9).
    for (int y = top - 5; y <= top - 2; ++y)
      for (int z = 0; z < 32; ++z)
        for (int x = 0; x < 32; ++x) {
          if (col.At(x, y, z) != block::kDarkLeaves) continue;
          const int d2 = (x - 16) * (x - 16) + (z - 16) * (z - 16);
          EXPECT_GE(d2, lo);
          EXPECT_LE(d2, hi);
        }
  }
  // Without both sizes among the 40 rolls, half of the checks above would never have run.
  EXPECT_GT(bigSeen, 0);
  EXPECT_GT(smallSeen, 0);
}

TEST(TreePlacersTest, DrapesAndStrandsSkipTrunksAndWaterAndGoOnBelow) {
  struct Case {
    const char* name;
    std::function<void(VoxelGrid32**)> draw;
    uint8_t leaf;
    int firstLevel;  // level of the strand's first cell
  };
  // Small dark tree: roll 1, top = 60 + 9; bush tree: roll 0, top = 66.
  const Case kCases[] = {
      {"dark", [](VoxelGrid32** s) { PlaceDarkTree(s, 16, 60, 16, 1u, 0, 0); }, block::kDarkLeaves, 69},
      {"bush", [](VoxelGrid32** s) { PlaceBushTree(s, 16, 60, 16, 0u, 0, 0); }, block::kBushLeaves, 67},
  };
  for (const Case& c : kCases) {
    // Where strands hang is not written down here, so a first drawing is searched for one that is
    // long enough.
    TreePlacersColumn probe;
    c.draw(probe.ptrs);
    bool found = false;
    for (int z = 0; z < 32 && !found; ++z)
      for (int x = 0; x < 32 && !found; ++x) {
        const int first = c.firstLevel;
        // For the dark tree, levels 67 and 66 must both be leaves: 67 is about to be blocked, and
        // 66 shows whether the strand goes on below it.
        if (probe.At(x, first - 2, z) != c.leaf || probe.At(x, first - 3, z) != c.leaf) continue;
        if (x == 16 && z == 16) continue;
        found = true;
        // The tree is drawn again with wood and water already in the strand's way. Both must stay
        // as they are, and the leaf below them must still appear, so an occupied cell is skipped
        // and does not end the strand.
        TreePlacersColumn col;
        col.Put(x, first - 2, z, block::kWood);
        col.Put(x, first - 1, z, block::kWater);
        c.draw(col.ptrs);
        EXPECT_EQ(col.At(x, first - 2, z), block::kWood) << c.name;
        EXPECT_EQ(col.At(x, first - 1, z), block::kWater) << c.name;
        EXPECT_EQ(col.At(x, first - 3, z), c.leaf) << c.name;
      }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST(TreePlacersTest, CelestialPuffIsAPlusOfFive) {
  // Only bits 4 and 5 of the 0x30 group: one puff at top + 6; H = 7.
  const uint32_t roll = 0x10u;
  TreePlacersColumn col;
  PlaceCelestialTree(col.ptrs, 16, 60, 16, roll, 0, 0);
  const int top = 67;
  // For roll 0x10 this gives 16 + 1 - 2 = 15 and 16 + 0 - 2 = 14, so the puff's centre may sit up
  // to two cells off the trunk in each direction.
  const int px = 16 + int((roll >> 4) % 5u) - 2, pz = 16 + int((roll >> 7) % 5u) - 2;
  EXPECT_EQ(col.CountOfOnLevel(block::kCelestialLeaves, top + 6), 5);
  EXPECT_EQ(col.At(px, top + 6, pz), block::kCelestialLeaves);
  for (const PlantDir& d : kSideDirections) EXPECT_EQ(col.At(px + d.dx, top + 6, pz + d.dz), block::kCelestialLeaves);
  // The puff is one level thick, and the levels of the second and third puff, top + 8 and top +
  // 10, must stay empty with this roll.
  EXPECT_EQ(col.CountOfOnLevel(block::kCelestialLeaves, top + 5), 0);
  EXPECT_EQ(col.CountOfOnLevel(block::kCelestialLeaves, top + 7), 0);
  EXPECT_EQ(col.CountOfOnLevel(block::kCelestialLeaves, top + 8), 0);
  EXPECT_EQ(col.CountOfOnLevel(block::kCelestialLeaves, top + 10), 0);

  TreePlacersColumn three;
  // With these bits set, all three puffs appear. The trunk is 7 + 3 = 10 high, so they lie on
  // levels 76, 78 and 80.
  PlaceCelestialTree(three.ptrs, 16, 60, 16, 0xFFFFu, 0, 0);
  for (int rise : {6, 8, 10}) EXPECT_EQ(three.CountOfOnLevel(block::kCelestialLeaves, 70 + rise), 5) << rise;
}

TEST(TreePlacersTest, LargeOakBranchesLeaveTheFacingCorner) {
  // roll 0: H 14; branch 0 along (+1, +1) from corner (x+1, z+1), branch 1
  // (roll >> 2) & 3 = 0 as well; roll 0x10 turns branch 2 to (+1, +1) too
  // ... pick the roll so that the branches are told apart by direction:
  // branch 0 = 0 (+1,+1), branch 1 = 3 (-1,-1), branch 2 = 1 (-1,+1).
  const uint32_t roll = 0u | (3u << 2) | (1u << 4);
  TreePlacersColumn col;
  // The trunk is two by two with (x, z) as its low corner, so it covers 14 and 15 on both axes.
  // Each branch starts from the corner that faces its way, which is why the offsets below are +2
  // on the positive side but -1 on the negative one.
  const int x = 14, y = 60, z = 14;
  PlaceLargeOakTree(col.ptrs, x, y, z, roll, 0, 0);
  const int top = y + 14;
  for (int h = 1; h <= 14; ++h)
    for (int dx = 0; dx < 2; ++dx)
      for (int dz = 0; dz < 2; ++dz) EXPECT_EQ(col.At(x + dx, y + h, z + dz), block::kWood);
  // Branch 0: (x+2, top-3, z+2), (x+3, top-3, z+3), (x+4, top-2, z+4); blob at top-1.
  EXPECT_EQ(col.At(x + 2, top - 3, z + 2), block::kWood);
  // A branch runs two cells level and climbs on the third: here 71, 71 and 72, with the leaf
  // blob's centre one level above its end.
  EXPECT_EQ(col.At(x + 3, top - 3, z + 3), block::kWood);
  EXPECT_EQ(col.At(x + 4, top - 2, z + 4), block::kWood);
  EXPECT_EQ(col.At(x + 4, top - 1, z + 4), block::kLeaves);
  // Branch 1 from corner (x, z) along (-1, -1) at top - 1.
  EXPECT_EQ(col.At(x - 1, top - 1, z - 1), block::kWood);
  EXPECT_EQ(col.At(x - 2, top - 1, z - 2), block::kWood);
  EXPECT_EQ(col.At(x - 3, top, z - 3), block::kWood);
  // Branch 2 from corner (x, z+1) along (-1, +1) above the trunk top, inside the crown.
  EXPECT_EQ(col.At(x - 1, top + 1, z + 2), block::kWood);
  EXPECT_EQ(col.At(x - 2, top + 1, z + 3), block::kWood);
  EXPECT_EQ(col.At(x - 3, top + 2, z + 4), block::kWood);
  EXPECT_EQ(col.At(x - 3, top + 3, z + 4), block::kLeaves);
  // Flares beside each face at the foot.
  EXPECT_EQ(col.At(x - 1, y + 1, z), block::kWood);
  EXPECT_EQ(col.At(x + 2, y + 1, z + 1), block::kWood);
  EXPECT_EQ(col.At(x + 1, y + 1, z - 1), block::kWood);
  EXPECT_EQ(col.At(x, y + 1, z + 2), block::kWood);
  // A flare is one block high, so the cell on top of it stays empty.
  EXPECT_EQ(col.At(x - 1, y + 2, z), block::kAir);
}

// Each of the eight cells around the trunk has a height of its own, read from bits of the roll
// shifted by its number j. For j = 0 and a roll of 0x1010, the buttress is 257 mod 3 + 2 = 4 high,
// and the root is 1 + 1 + 1 = 3 high because bits 4 and 12 are both set.
TEST(TreePlacersTest, RootsAndButtressesFollowTheirBits) {
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t roll = Mix(i * 31u + 5u);
    TreePlacersColumn primordial, jungle;
    PlacePrimordialTree(primordial.ptrs, 16, 60, 16, roll, 0, 0);
    PlaceJungleTree(jungle.ptrs, 16, 60, 16, roll, 0, 0);
    for (uint32_t j = 0; j < 8; ++j) {
      const int fx = 16 + kTrunkRing[j].dx, fz = 16 + kTrunkRing[j].dz;
      const int buttress = int((roll >> (4 + j)) % 3u) + 2;
      const int root = int(((roll >> (4 + j)) & 1u) + ((roll >> (12 + j)) & 1u)) + 1;
      EXPECT_EQ(TrunkHeight(primordial, fx, 60, fz, block::kPrimordialWood), buttress) << j;
      EXPECT_EQ(TrunkHeight(jungle, fx, 60, fz, block::kJungleWood), root) << j;
    }
  }
}

TEST(TreePlacersTest, ButtressOnASlopeStartsAboveTheTrunkBase) {
  TreePlacersColumn col;
  PlacePrimordialTree(col.ptrs, 16, 60, 16, 0u, 0, 0);
  // Buttresses start at level 61 even where nothing lies under them, so level 60 stays empty all
  // around the trunk.
  for (const PlantDir& d : kTrunkRing) EXPECT_EQ(col.At(16 + d.dx, 60, 16 + d.dz), block::kAir);
}

TEST(TreePlacersTest, JungleTrunkAtTheEdgeKeepsToItsColumn) {
  TreePlacersColumn col;
  // The trunk is wider than one cell and starts at the last x of the column, so a part of it falls
  // outside. Roll 0 gives height 15, and the cells at x = 31 must be complete all the way up.
  PlaceJungleTree(col.ptrs, 31, 60, 10, 0u, 0, 0);
  for (int h = 1; h <= 15; ++h) {
    EXPECT_EQ(col.At(31, 60 + h, 10), block::kJungleWood);
    EXPECT_EQ(col.At(31, 60 + h, 11), block::kJungleWood);
  }
  EXPECT_TRUE(col.CountsExact());
}

TEST(TreePlacersTest, MangroveRootsReachDownToTheFloorOrTheLevelBelowTheBase) {
  struct Case {
    int y;
    int rootFloor;  // where the scenery under each root's end turns to sand
    int deepest;    // lowest root cell
  };
  // The lowest root cell is the highest of three levels: one below the base, one above the sand,
  // and level 1. Base 50 over sand at 40 gives 49, and sand at 55 gives 56. With the base at 1,
  // the level below it would be 0, so the root ends at 1.
  constexpr Case kCases[] = {{50, 40, 49}, {50, 55, 56}, {80, 40, 79}, {1, -1, 1}};
  for (const Case& c : kCases) {
    for (uint32_t roll : {0u, 1u, 2u, 0x20u}) {
      TreePlacersColumn col;
      for (int y = 0; y < 64; ++y)
        for (int z = 0; z < 32; ++z)
          for (int x = 0; x < 32; ++x) {
            // The roots come down three cells from the trunk on the diagonals, at 13 and 19. Only
            // those four shafts get their own floor; elsewhere the sand reaches up to the base.
            const bool rootEnd = (x == 13 || x == 19) && (z == 13 || z == 19);
            const int floor = rootEnd ? c.rootFloor : c.y;
            col.Put(x, y, z, y <= floor ? block::kSand : (y <= 63 ? block::kWater : block::kAir));
          }
      PlaceMangroveTree(col.ptrs, 16, c.y, 16, roll, 0, 0);
      // The tree's crown and roots are measured from level 64 when the base is under water, and
      // from the base itself when it is higher.
      const int y0 = c.y >= 64 ? c.y : 64;
      // For base 50 and roll 2 this is 64 + 3 + 2 + 5 = 74, and the trunk fills all levels from 51
      // up through the water.
      const int top = y0 + 3 + int(roll % 3u) + 5;
      for (int y = c.y + 1; y <= top; ++y) EXPECT_EQ(col.At(16, y, 16), block::kMangroveWood) << y;
      for (const PlantDir& d : kDiagonalDirections) {
        // Each root is an arch that steps one cell out and one level down until it is three cells
        // from the trunk, then drops straight.
        EXPECT_EQ(col.At(16 + d.dx, y0 + 2, 16 + d.dz), block::kMangroveWood);
        EXPECT_EQ(col.At(16 + 2 * d.dx, y0 + 1, 16 + 2 * d.dz), block::kMangroveWood);
        const int rx = 16 + 3 * d.dx, rz = 16 + 3 * d.dz;
        EXPECT_EQ(col.At(rx, y0, rz), block::kMangroveWood);
        for (int y = c.deepest; y < y0; ++y) EXPECT_EQ(col.At(rx, y, rz), block::kMangroveWood) << c.y << ":" << y;
        if (c.deepest >= 1) {
          EXPECT_NE(col.At(rx, c.deepest - 1, rz), block::kMangroveWood) << c.y;
        }
      }
      // Bit 5 of the roll picks the side of the second leaf blob.
      const int sideX = (roll & 0x20u) ? 18 : 14;
      EXPECT_EQ(col.At(sideX, top - 1, 16), block::kMangroveLeaves);
      EXPECT_TRUE(col.CountsExact());
    }
  }
}

TEST(TreePlacersTest, ShortPineIsTwoLogsUnderItsTip) {
  for (uint8_t snowy : {uint8_t{0}, uint8_t{1}}) {
    TreePlacersColumn col;
    // Height 2 leaves no room for tiers: logs on levels 61 and 62, then two tip blocks. Snow
    // replaces the upper one rather than adding a third.
    PlacePineTree(col.ptrs, 16, 60, 16, 0u, snowy, 2);
    EXPECT_EQ(col.At(16, 61, 16), block::kPineWood);
    EXPECT_EQ(col.At(16, 62, 16), block::kPineWood);
    EXPECT_EQ(col.At(16, 63, 16), block::kPineLeaves);
    EXPECT_EQ(col.At(16, 64, 16), snowy ? block::kSnow : block::kPineLeaves);
    EXPECT_EQ(col.CountOf(block::kPineLeaves) + col.CountOf(block::kSnow), snowy ? 2 : 2);
  }
}

// Cells of the level with dx^2 + dz^2 <= limit around (16, 16).
int DiscCells(int limit) {
  // The window of -4 to 4 is enough for limits below 25. Limits 3, 4 and 10 give 9, 13 and 37
  // cells.
  int n = 0;
  for (int dz = -4; dz <= 4; ++dz)
    for (int dx = -4; dx <= 4; ++dx) n += dx * dx + dz * dz <= limit;
  return n;
}

TEST(TreePlacersTest, NinePinesTiersAlternate) {
  // H 9, bit 3 clear: start 63, span 6, scale 0.9. The lowest tier has
  // r = 3.21 (d^2 up to 10.6), the next r = 1.875 (d^2 up to 3.8), the top
  // only its centre, which is the trunk.
  TreePlacersColumn col;
  PlacePineTree(col.ptrs, 16, 60, 16, 0u, 0, 9);
  EXPECT_EQ(TrunkHeight(col, 16, 60, 16, block::kPineWood), 9);
  EXPECT_EQ(col.CountOfOnLevel(block::kPineLeaves, 62), 0);
  // The trunk takes the middle cell of a tier, hence the - 1: 36 leaves on level 63 and 8 on level
  // 64.
  EXPECT_EQ(col.CountOfOnLevel(block::kPineLeaves, 63), DiscCells(10) - 1);
  EXPECT_EQ(col.CountOfOnLevel(block::kPineLeaves, 64), DiscCells(3) - 1);
  EXPECT_EQ(col.CountOfOnLevel(block::kPineLeaves, 69), 0);
  EXPECT_EQ(col.At(16, 70, 16), block::kPineLeaves);
  EXPECT_EQ(col.At(16, 71, 16), block::kPineLeaves);
  EXPECT_EQ(col.CountOf(block::kSnow), 0);

  // Snowy: the part of each tier the tier above leaves open is snow.
  TreePlacersColumn snowy;
  PlacePineTree(snowy.ptrs, 16, 60, 16, 0u, 1, 9);
  // The leaves of level 63 shrink to the 8 that the tier above covers, and the other 37 - 9 = 28
  // cells become snow.
  EXPECT_EQ(snowy.CountOfOnLevel(block::kPineLeaves, 63), DiscCells(3) - 1);
  EXPECT_EQ(snowy.CountOfOnLevel(block::kSnow, 63), DiscCells(10) - DiscCells(3));
  EXPECT_EQ(snowy.At(16, 71, 16), block::kSnow);

  // Bit 3 set lifts the lowest tier one level.
  TreePlacersColumn lifted;
  PlacePineTree(lifted.ptrs, 16, 60, 16, 8u, 0, 9);
  EXPECT_EQ(lifted.CountOfOnLevel(block::kPineLeaves, 63), 0);
  EXPECT_GT(lifted.CountOfOnLevel(block::kPineLeaves, 64), 20);
}

TEST(TreePlacersTest, PineWithItsBaseOutsideStillDrawsItsNeedles) {
  TreePlacersColumn col;
  // The trunk at x = -2 belongs to the next column, but the lowest tier reaches three cells out
  // and so fills cells at x = 0 and 1 here.
  PlacePineTree(col.ptrs, -2, 60, 16, 0u, 0, 9);
  EXPECT_EQ(col.CountOf(block::kPineWood), 0);
  EXPECT_GT(col.CountOfOnLevel(block::kPineLeaves, 63), 0);
}

TEST(TreePlacersTest, AcaciaLeansAndSpreadsItsCanopy) {
  // roll 0: lean (+1, 0), H 5, two lean steps, R 3.4, no second branch.
  TreePlacersColumn col;
  PlaceAcaciaTree(col.ptrs, 16, 60, 16, 0u, 0, 0);
  const int top = 65;
  EXPECT_EQ(TrunkHeight(col, 16, 60, 16, block::kAcaciaWood), 5);
  // The trunk is straight up to 65, then moves one cell sideways with each level for two steps.
  // One more log stands straight on the end and carries the canopy, which is therefore centred on
  // x = 18, not on the base.
  EXPECT_EQ(col.At(17, top + 1, 16), block::kAcaciaWood);
  EXPECT_EQ(col.At(18, top + 2, 16), block::kAcaciaWood);
  EXPECT_EQ(col.At(18, top + 3, 16), block::kAcaciaWood);
  EXPECT_EQ(col.At(18, top + 4, 16), block::kAcaciaLeaves);
  EXPECT_EQ(col.At(18, top + 5, 16), block::kAcaciaLeaves);  // the dome
  // The canopy core (f <= 0.6, d^2 <= 6) is whole; the dome covers d^2 <= 4.
  EXPECT_EQ(col.CountOfOnLevel(block::kAcaciaLeaves, top + 5), DiscCells(4));
  for (int dz = -2; dz <= 2; ++dz)
    for (int dx = -2; dx <= 2; ++dx)
      if (dx * dx + dz * dz <= 6) {
        EXPECT_EQ(col.At(18 + dx, top + 4, 16 + dz), block::kAcaciaLeaves);
      }
  for (int z = 0; z < 32; ++z)
    for (int x = 0; x < 32; ++x)
      if ((x - 18) * (x - 18) + (z - 16) * (z - 16) > 11) {
        EXPECT_EQ(col.At(x, top + 4, z), 0);
      }

  // Bit 3: three lean steps, canopy one level higher; bit 6: a second branch
  // away from the lean.
  TreePlacersColumn two;
  PlaceAcaciaTree(two.ptrs, 16, 60, 16, 0x48u | 2u, 0, 0);  // lean (0, +1)
  EXPECT_EQ(two.At(16, top + 3, 19), block::kAcaciaWood);
  EXPECT_EQ(two.At(16, top + 4, 19), block::kAcaciaWood);
  EXPECT_EQ(two.At(16, top + 5, 19), block::kAcaciaLeaves);
  // The second branch leaves beside the top of the trunk at z = 15, against the lean, and ends a
  // level higher at z = 14, with its own smaller canopy above.
  EXPECT_EQ(two.At(16, top, 15), block::kAcaciaWood);
  EXPECT_EQ(two.At(16, top + 1, 14), block::kAcaciaWood);
  EXPECT_EQ(two.At(16, top + 2, 14), block::kAcaciaLeaves);
  EXPECT_EQ(two.At(16, top + 3, 14), block::kAcaciaLeaves);
}

TEST(TreePlacersTest, DeadPineHasTwoSideBranchesAndNoLeaves) {
  // roll 0: H 6, both branches along (+1, 0).
  // roll (1 << 3) | (2 << 5): d = (-1, 0), e = (0, +1).
  struct Case {
    uint32_t roll;
    int dx, dz, ex, ez;
  };
  // The second roll is 73, whose low two bits are 1, so that trunk is 7 high.
  constexpr Case kCases[] = {{0u, 1, 0, 1, 0}, {(1u << 3) | (2u << 5) | 1u, -1, 0, 0, 1}};
  for (const Case& c : kCases) {
    TreePlacersColumn col;
    PlaceDeadPine(col.ptrs, 16, 60, 16, c.roll);
    const int top = 60 + int(c.roll & 3u) + 6;
    EXPECT_EQ(col.At(16 + c.dx, top - 1, 16 + c.dz), block::kPineWood);
    EXPECT_EQ(col.At(16 + 2 * c.dx, top, 16 + 2 * c.dz), block::kPineWood);
    EXPECT_EQ(col.At(16 + c.ex, top - 3, 16 + c.ez), block::kPineWood);
    EXPECT_EQ(col.At(16 + 2 * c.ex, top - 2, 16 + 2 * c.ez), block::kPineWood);
    // Two branches of two logs each are added to the trunk: 6 + 4 = 10 logs for roll 0 and 7 + 4 =
    // 11 for the other. Even when both point the same way they do not share a cell, as they start
    // two levels apart.
    EXPECT_EQ(col.CountOf(block::kPineWood), top - 60 + 4);
  }
}

TEST(TreePlacersTest, BareTreeBranchesClimbOrSkipALevel) {
  // roll 0: H 4, two branches along (+1, 0), both with the gap (bits 14, 15 clear).
  TreePlacersColumn gap;
  PlaceBareTree(gap.ptrs, 16, 60, 16, 0u, block::kCharredWood);
  // The trunk's top is 64. With the gap, a branch goes from 64 to 66 while moving one cell out, so
  // 65 stays empty; the second branch does the same from 62 to 64.
  EXPECT_EQ(gap.At(17, 64, 16), block::kCharredWood);
  EXPECT_EQ(gap.At(18, 65, 16), block::kAir);
  EXPECT_EQ(gap.At(18, 66, 16), block::kCharredWood);
  EXPECT_EQ(gap.At(17, 62, 16), block::kCharredWood);
  EXPECT_EQ(gap.At(18, 64, 16), block::kCharredWood);
  // Bit 14 set: the first branch is a connected staircase (roll mod 5 = 0).
  TreePlacersColumn stair;
  // The added 1 makes the roll 16385, a multiple of 5, so the trunk is again 4 high and the levels
  // can be compared with those above.
  PlaceBareTree(stair.ptrs, 16, 60, 16, (1u << 14) | 1u, block::kCharredWood);
  EXPECT_EQ(stair.At(17, 64, 16), block::kCharredWood);
  EXPECT_EQ(stair.At(18, 65, 16), block::kCharredWood);
  EXPECT_EQ(stair.At(19, 66, 16), block::kCharredWood);
  // Bit 3 adds a third branch at top - 4, here along direction 7 (-1, -1).
  TreePlacersColumn three;
  PlaceBareTree(three.ptrs, 16, 60, 16, (1u << 3) | (7u << 11) | 1u, block::kWood);
  // With a trunk of 4, top - 4 is the base level itself, so this branch starts beside the ground
  // block at level 60.
  EXPECT_EQ(three.At(15, 60, 15), block::kWood);
  EXPECT_EQ(three.At(14, 62, 14), block::kWood);
  // Four logs of trunk and three branches of two. Bits 11 to 13 hold the direction, so bit 14
  // stays clear and the first branch has its gap.
  EXPECT_EQ(three.CountOf(block::kWood), 4 + 6);
}

TEST(TreePlacersTest, StumpIsOneOrTwoBlocks) {
  for (uint32_t roll : {0u, 1u}) {
    TreePlacersColumn col;
    // Stands in a corner of the column, at the lowest x and the highest z, where a stump must
    // still be drawn whole.
    PlaceStump(col.ptrs, 0, 60, 31, roll);
    EXPECT_EQ(col.CountOf(block::kWood), 1 + int(roll));
    EXPECT_EQ(col.At(0, 61, 31), block::kWood);
  }
}

}  // namespace
}  // namespace game
