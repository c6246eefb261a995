#include "structures/dungeon_stamp.h"

#include <gtest/gtest.h>

#include <set>

#include "patch.h"
#include "structures/dungeon_plan.h"
#include "world/keys.h"
#include "worldgen/terrain.h"

namespace game {
namespace {

DungeonDef Def(DungeonStyle style, DungeonFlood flood) {
  DungeonDef d;
  d.id = "t";
  d.style = style;
  d.flood = flood;
  d.wall = block::kStone;
  d.wallAlt = block::kStone;
  d.floor = block::kGravel;
  d.ceiling = block::kDarkStone;
  d.pillar = block::kPlanks;
  d.light = block::kLantern;
  return d;
}

TerrainGenerator StampGen(bool furniture) {
  TerrainGenerator gen;
  TerrainGenerator::Init(gen, 1);
  gen.itemLookup = furniture ? 1 : 0;
  return gen;
}

void StampAll(Patch& patch, const DungeonPlan& plan, bool furniture, bool reversed = false) {
  const TerrainGenerator gen = StampGen(furniture);
  patch.Stamp(
      [&](int32_t ox, int32_t oz, VoxelGrid32** s, const int32_t(*h)[32]) { StampDungeon(gen, plan, ox, oz, s, h); },
      reversed);
}

TEST(DungeonStamp, RoomHollowAndShell) {
  const DungeonDef d = Def(DungeonStyle::Crypt, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.x = 100;
  p.z = 100;
  p.surfaceY = 200;  // the gateway stays out of the way (above the world)
  p.rooms = {{DungeonRoomKind::Chamber, 10, 40, 10, 19, 45, 19, 0}};
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 80; });
  StampAll(patch, p, false);
  EXPECT_EQ(patch.At(12, 40, 12), block::kAir);
  EXPECT_EQ(patch.At(12, 44, 12), block::kAir);
  EXPECT_EQ(patch.At(12, 39, 12), block::kGravel);     // floor
  EXPECT_EQ(patch.At(12, 45, 12), block::kDarkStone);  // ceiling
  EXPECT_EQ(patch.At(9, 41, 12), block::kStone);       // wall
  EXPECT_EQ(patch.At(12, 43, 9), block::kLantern);     // wall light at x0 + 2, y0 + min(3, 3)
  EXPECT_EQ(patch.At(17, 43, 19), block::kLantern);    // x0 + 7 on the far wall
}

TEST(DungeonStamp, ShellsNeverBuildIntoOpenAirOrTrees) {
  const DungeonDef d = Def(DungeonStyle::Crypt, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.surfaceY = 200;
  p.x = 500;
  p.rooms = {{DungeonRoomKind::Chamber, 4, 60, 4, 20, 72, 20, 0}};  // pokes out of ground at 66
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 66; });
  patch.Set(2, 67, 8, block::kWood);    // a trunk beside the wall line
  patch.Set(3, 68, 8, block::kLeaves);  // and its leaves on the wall line
  patch.Set(20, 67, 10, block::kWood);  // a trunk on the wall line
  StampAll(patch, p, false);
  EXPECT_EQ(patch.At(3, 64, 10), block::kStone);  // wall below the ground
  EXPECT_EQ(patch.At(3, 70, 10), block::kAir);    // no wall in the open air
  EXPECT_EQ(patch.At(3, 68, 8), block::kLeaves);  // leaves left standing
  EXPECT_EQ(patch.At(20, 67, 10), block::kWood);  // trunk left standing
  EXPECT_EQ(patch.At(10, 70, 10), block::kAir);   // the room's own hollow is cut all the same
}

TEST(DungeonStamp, FloodedRoomsAndDiversAir) {
  for (DungeonFlood flood : {DungeonFlood::All, DungeonFlood::Arena}) {
    const DungeonDef d = Def(DungeonStyle::Sunken, flood);
    DungeonPlan p;
    p.def = &d;
    p.surfaceY = 200;
    p.x = 500;
    p.rooms = {{DungeonRoomKind::Chamber, 2, 40, 2, 11, 45, 11, 0},
               {DungeonRoomKind::Boss, 14, 30, 2, 38, 42, 26, 0},
               {DungeonRoomKind::Chamber, 2, 50, 14, 11, 51, 23, 0}};  // one block high
    p.path = {{5, 60, 28}, {6, 60, 28}, {7, 60, 28}};
    Patch patch(0, 0, 1, 0, [](int32_t, int32_t) { return 90; });
    StampAll(patch, p, false);
    const bool all = flood == DungeonFlood::All;
    EXPECT_EQ(patch.At(5, 42, 5), all ? block::kWater : block::kAir);
    EXPECT_EQ(patch.At(5, 44, 5), block::kAir);  // the top layer of a flooded room keeps its air
    EXPECT_EQ(patch.At(3, 40, 9), all ? block::kBubbleCoral : block::kAir);
    EXPECT_EQ(patch.At(3, 50, 21), block::kAir);     // one block high: all of it is the air layer, and no coral
    EXPECT_EQ(patch.At(20, 41, 10), block::kWater);  // the arena, to the top
    const int32_t cx = 26, cz = 14;
    EXPECT_EQ(patch.At(cx - 5, 30, cz - 5), block::kBubbleCoral);
    EXPECT_EQ(patch.At(cx + 4, 30, cz + 4), block::kBubbleCoral);
    EXPECT_EQ(patch.At(cx - 7, 35, cz - 7), block::kPlanks);  // a pillar of the arena
    EXPECT_EQ(patch.At(cx + 7, 35, cz + 7), block::kPlanks);
    EXPECT_EQ(patch.At(6, 63, 28), all ? block::kWater : block::kAir);  // corridors full, no air layer
  }
}

TEST(DungeonStamp, MineFramesAndRails) {
  const DungeonDef d = Def(DungeonStyle::Mine, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.surfaceY = 200;
  p.x = 500;
  for (int32_t z = 2; z < 14; ++z) p.path.push_back({10, 40, z});   // 12 cells along z
  for (int32_t x = 11; x < 16; ++x) p.path.push_back({x, 40, 13});  // then along x
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 80; });
  StampAll(patch, p, false);
  // Away from the corner, where the second stretch's hollow cuts the walls.
  for (int32_t z = 3; z < 11; ++z) {
    const bool frame = z % 4 == 0;
    EXPECT_EQ(patch.At(8, 41, z) == block::kPlanks, frame) << z;
    EXPECT_EQ(patch.At(12, 41, z) == block::kPlanks, frame) << z;
    EXPECT_EQ(patch.At(10, 44, z) == block::kPlanks, frame) << z;
    EXPECT_EQ(patch.At(10, 40, z), block::kRail) << z;
  }
  // The corner cell gets a rail of its own and no frame.
  EXPECT_EQ(patch.At(10, 40, 13), block::kRail);
  EXPECT_NE(patch.At(8, 41, 13), block::kPlanks);
}

TEST(DungeonStamp, RailOfThirty) {
  const DungeonDef d = Def(DungeonStyle::Mine, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.surfaceY = 200;
  p.x = 500;
  for (int32_t x = -2; x < 40; ++x) p.path.push_back({x, 40, 10});
  p.rails = {{0, 40, 10, 1, 0, 30, 1}};
  Patch patch(-1, 0, 1, 0, [](int32_t, int32_t) { return 80; });
  StampAll(patch, p, false);
  int sideA = 0, sideB = 0;
  std::set<int32_t> posts;
  for (int32_t j = 0; j < 30; ++j) {
    // dir +1 along +x: side A is z + 1, side B z - 1.
    sideA += patch.At(j, 40, 11) == block::kRail;
    sideB += patch.At(j, 40, 9) == block::kRail;
    if (patch.At(j, 41, 11) == block::kPlanks) posts.insert(j);
  }
  EXPECT_EQ(sideA, 30);
  EXPECT_EQ(sideB, 26);  // j = 2 .. 27
  EXPECT_EQ(patch.At(1, 40, 9), block::kAir);
  EXPECT_EQ(patch.At(28, 40, 9), block::kAir);
  EXPECT_EQ(posts, (std::set<int32_t>{5, 11, 17, 23}));
  // The centre line under the rail keeps no rail of its own; beyond it does.
  EXPECT_EQ(patch.At(5, 40, 10), block::kAir);
  EXPECT_EQ(patch.At(35, 40, 10), block::kRail);
}

TEST(DungeonStamp, Traps) {
  const DungeonDef d = Def(DungeonStyle::Crypt, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.surfaceY = 200;
  p.x = 500;
  for (int32_t x = 0; x < 32; ++x) p.path.push_back({x, 40, 16});
  p.traps = {{0, 5, 40, 16, 1, 0, 1}, {1, 12, 40, 16, 1, 0, 1}, {2, 19, 40, 16, 1, 0, 1}, {3, 26, 40, 16, 1, 0, -1}};
  Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 80; });
  Patch bare(0, 0, 0, 0, [](int32_t, int32_t) { return 80; });
  DungeonPlan none = p;
  none.traps.clear();
  StampAll(patch, p, false);
  StampAll(bare, none, false);
  // The pit: cracked cover, air below, spikes except the two cells at +1
  // along the corridor, a wall block under the cover at (1, 0).
  for (int32_t a = -1; a <= 1; ++a) {
    for (int32_t b = -1; b <= 1; ++b) {
      const int32_t X = 5 + a, Z = 16 - b;
      EXPECT_EQ(patch.At(X, 39, Z), block::kCrackedFloor);
      const bool step = a == 1 && b == 0;
      EXPECT_EQ(patch.At(X, 38, Z), step ? block::kStone : block::kAir);
      EXPECT_EQ(patch.At(X, 37, Z), a == 1 && b != 1 ? block::kGravel : block::kSpikes) << a << "," << b;
      EXPECT_EQ(patch.At(X, 36, Z), block::kGravel);
    }
  }
  EXPECT_EQ(patch.At(12, 39, 16), block::kPressurePlate);
  EXPECT_EQ(patch.At(12, 41, 14), block::kDartLauncher);  // z - 2 side dx
  EXPECT_EQ(patch.At(26, 39, 16), block::kPoisonVent);
  // Kind 2 leaves the corridor as it was.
  for (int32_t y = 30; y < 50; ++y)
    for (int32_t z = 12; z < 21; ++z) EXPECT_EQ(patch.At(19, y, z), bare.At(19, y, z)) << y << "," << z;
}

TEST(DungeonStamp, FurnitureOrLampPosts) {
  const DungeonDef d = Def(DungeonStyle::Crypt, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.x = 500;
  p.surfaceY = 200;
  p.rooms = {{DungeonRoomKind::Entrance, 2, 40, 2, 11, 45, 11, 0},
             {DungeonRoomKind::Treasure, 14, 40, 2, 23, 46, 11, 0}};
  p.props = {{"altar", 4, 40, 4, 1, 2, 1, 1, 1, ""}};
  for (bool furniture : {false, true}) {
    Patch patch(0, 0, 0, 0, [](int32_t, int32_t) { return 80; });
    StampAll(patch, p, furniture);
    int furnitureBlocks = 0;
    for (int32_t x = 0; x < 32; ++x)
      for (int32_t z = 0; z < 32; ++z)
        for (int32_t y = 30; y < 60; ++y) {
          const uint8_t b = patch.At(x, y, z);
          furnitureBlocks += b == block::kFurniture || b == block::kFurnitureLight;
        }
    EXPECT_EQ(furnitureBlocks, furniture ? 2 : 0);
    // The entrance's lamp post at its centre, the treasure room's before its chests.
    EXPECT_EQ(patch.At(6, 41, 6) == block::kSeaLantern, !furniture);
    EXPECT_EQ(patch.At(18, 41, 5) == block::kLantern, !furniture);
    EXPECT_EQ(patch.At(16, 40, 8), block::kChest);
    if (furniture) {
      // Rotation 1: the second cell of a 2-wide prop lies at (x, z - 1).
      EXPECT_EQ(patch.At(4, 40, 4), block::kFurnitureLight);
      EXPECT_EQ(patch.At(4, 40, 3), block::kFurnitureLight);
    }
  }
}

TEST(DungeonStamp, SameWorldInAnyColumnOrder) {
  DungeonDef d = Def(DungeonStyle::Mine, DungeonFlood::None);
  d.ore = 25;
  d.oreAlt = 24;
  d.floors = 2;
  d.rooms = 8;
  std::shared_ptr<const DungeonPlan> plan;
  for (int32_t cell = 0; cell < 20 && (!plan || plan->rails.empty()); ++cell) {
    plan = DungeonPlan::Build(d, MakeColumnKey(cell, 0), 5, 0, 0, 90, 88);
  }
  ASSERT_TRUE(plan);
  auto ground = [](int32_t x, int32_t z) { return 85 + (x * 7 + z * 3) % 6; };
  const int32_t c0x = Patch::Floor(plan->minX), c1x = Patch::Floor(plan->maxX);
  const int32_t c0z = Patch::Floor(plan->minZ), c1z = Patch::Floor(plan->maxZ);
  Patch forward(c0x, c0z, c1x, c1z, ground), backward(c0x, c0z, c1x, c1z, ground), twice(c0x, c0z, c1x, c1z, ground);
  StampAll(forward, *plan, true);
  StampAll(backward, *plan, true, true);
  StampAll(twice, *plan, true);
  StampAll(twice, *plan, true);
  EXPECT_TRUE(forward.Same(backward));
  EXPECT_TRUE(forward.Same(twice));
  for (const auto& [key, c] : forward.columns) EXPECT_TRUE(c->blocks.CountsExact());
  // The gateway at the top of the staircase.
  EXPECT_EQ(forward.At(plan->x - 2, plan->surfaceY + 2, plan->z - 1), block::kPlanks);
  EXPECT_EQ(forward.At(plan->x, plan->surfaceY + 5, plan->z - 1), block::kStone);
  EXPECT_EQ(forward.At(plan->x + 2, plan->surfaceY + 6, plan->z - 1), block::kLantern);
  if (plan->lockedDoor >= 0) {
    const DungeonDoorway& w = plan->doorways[static_cast<std::size_t>(plan->lockedDoor)];
    EXPECT_EQ(forward.At(w.x, w.y + 2, w.z), block::kLockedGate);
  }
}

TEST(DungeonStamp, ClassifyPathCells) {
  const DungeonDef d = Def(DungeonStyle::Crypt, DungeonFlood::None);
  DungeonPlan p;
  p.def = &d;
  p.path = {{0, 5, 0}, {0, 5, 1}, {1, 5, 1}, {2, 5, 1}, {9, 5, 9}, {9, 6, 10}};
  const PathCellShape want[] = {PathCellShape::AlongZ, PathCellShape::Turn,   PathCellShape::AlongX,
                                PathCellShape::AlongX, PathCellShape::AlongZ, PathCellShape::AlongZ};
  for (std::size_t i = 0; i < p.path.size(); ++i) EXPECT_EQ(ClassifyPathCell(p, i), want[i]) << i;
  DungeonPlan lone;
  lone.def = &d;
  lone.path = {{0, 0, 0}};
  EXPECT_EQ(ClassifyPathCell(lone, 0), PathCellShape::Turn);
}

}  // namespace
}  // namespace game
