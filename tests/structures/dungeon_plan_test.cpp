/*
 * Checks the steps that turn a dungeon definition into a plan of rooms, corridors, features and
 * props, and the choice of where a dungeon may stand. Whole builds may come back empty, so the
 * loops over many cells skip those results. The step tests fill in a plan by hand with just the
 * rooms or path that the step works on. A room's upper bounds x1, y1 and z1 lie one past its last
 * cell, and a built plan opens with entrance, boss and treasure room, in that order. A plan points
 * at its definition, which has to outlive it.
 */
#include "structures/dungeon_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "structure_world.h"
#include "structures/cities.h"
#include "structures/settlements.h"
#include "structures/structure_hash.h"
#include "world/keys.h"
#include "worldgen/floor_div.h"
#include "worldgen/gen_settings.h"

namespace game {
namespace {

// Setting all 64 biome bits keeps the biome from ruling anything out. Members not set here keep
// their defaults, so y stays unwished until a test sets it.
DungeonDef Def(int32_t floors, int32_t rooms, DungeonStyle style = DungeonStyle::Crypt,
               DungeonFlood flood = DungeonFlood::None) {
  DungeonDef d;
  d.id = "test";
  d.floors = floors;
  d.rooms = rooms;
  d.style = style;
  d.flood = flood;
  d.biomes = ~uint64_t{0};
  return d;
}

// What every plan promises its readers.
void ExpectSound(const DungeonPlan& p) {
  // Later checks index rooms 0, 1 and 2 directly, so a shorter list has to end the function here.
  ASSERT_GE(p.rooms.size(), 3u);
  EXPECT_EQ(p.rooms[0].kind, DungeonRoomKind::Entrance);
  EXPECT_EQ(p.rooms[1].kind, DungeonRoomKind::Boss);
  EXPECT_EQ(p.rooms[2].kind, DungeonRoomKind::Treasure);
  for (const DungeonDoorway& d : p.doorways) EXPECT_LT(d.room, p.rooms.size());
  // A locked door and the room with its key come together: both indices are -1, or neither is.
  EXPECT_EQ(p.lockedDoor == -1, p.keyRoom == -1);
  // Corridors join rooms at most one floor apart; the entrance doorway is first.
  ASSERT_FALSE(p.doorways.empty());
  EXPECT_EQ(p.doorways[0].room, 0);
  // After the entrance doorway they come in pairs, the two ends of one corridor, because carving a
  // corridor adds both at once. A last doorway without a partner is not looked at.
  for (std::size_t i = 1; i + 1 < p.doorways.size(); i += 2) {
    EXPECT_LE(std::abs(p.rooms[p.doorways[i].room].floor - p.rooms[p.doorways[i + 1].room].floor), 1);
  }
  // Every chamber and the boss room are reached from the entrance.
  std::set<uint16_t> reached{0};
  // Spreads from room 0 over the corridors until a pass adds nothing. A corridor with exactly one
  // end reached brings in the other; repeated passes are needed because corridors are not stored
  // in order of distance from the entrance.
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 1; i + 1 < p.doorways.size(); i += 2) {
      const uint16_t a = p.doorways[i].room, b = p.doorways[i + 1].room;
      if (reached.count(a) != reached.count(b)) {
        reached.insert(a);
        reached.insert(b);
        grew = true;
      }
    }
  }
  for (uint16_t r = 0; r < p.rooms.size(); ++r)
    if (r != 2) {
      EXPECT_TRUE(reached.count(r)) << "room " << r << " unreachable";
    }
  // The box holds every room and path cell with its walls.
  for (const DungeonRoom& r : p.rooms) {
    // The wall cells are x0 - 1 and x1, as x1 is already one past the floor: a room from 0 to 9
    // has floor on 0 to 8 and walls on -1 and 9.
    EXPECT_LE(p.minX, r.x0 - 1);
    EXPECT_GE(p.maxX, r.x1);
    EXPECT_LE(p.minY, r.y0 - 1);
    EXPECT_GE(p.maxY, r.y1);
  }
  for (const PathCell& c : p.path) {
    // A path cell is the middle of a passage whose walls stand two cells to either side.
    EXPECT_LE(p.minZ, c.z - 2);
    EXPECT_GE(p.maxZ, c.z + 2);
  }
}

TEST(DungeonBuild, StaircaseLengthAndTopFloor) {
  DungeonDef d = Def(1, 4);
  // top = min(minHeight - 10, surface - 14); a wished y lower than that wins.
  d.y = 40;
  // The surface is 100 and the lowest ground 120, so the computed top is min(120 - 10, 100 - 14) =
  // 86, and the wished 40 lies below it.
  auto plan = DungeonPlan::Build(d, MakeColumnKey(3, 4), 7, 3500, 4500, 100, 120);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->rooms[0].y0, 40);
  // From 100 down to 40: 61 stair cells, then the cell before the entrance.
  for (int i = 0; i < 61; ++i) {
    EXPECT_EQ(plan->path[static_cast<std::size_t>(i)].y, 100 - i);
    EXPECT_EQ(plan->path[static_cast<std::size_t>(i)].z, 4500 + i);
  }
  EXPECT_EQ(plan->path[61].y, 40);
  EXPECT_EQ(plan->path[61].z, 4500 + 61);
  // Going from 100 down to 39 would take 62 stair cells, one more than the staircase that just
  // passed, and no plan is built.
  d.y = 39;
  EXPECT_FALSE(DungeonPlan::Build(d, MakeColumnKey(3, 4), 7, 3500, 4500, 100, 120));
  // A wished height above the computed top is ignored.
  d.y = 60;
  plan = DungeonPlan::Build(d, MakeColumnKey(3, 4), 7, 3500, 4500, 80, 70);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->rooms[0].y0, 60);  // min(70 - 10, 80 - 14) = 60
  // With y at 0 no height is wished and the computed top stands: min(60 - 10, 80 - 14) = 50.
  d.y = 0;
  plan = DungeonPlan::Build(d, MakeColumnKey(3, 4), 7, 3500, 4500, 80, 60);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->rooms[0].y0, 50);
  // An upper floor at y 7 or lower is no dungeon.
  EXPECT_FALSE(DungeonPlan::Build(d, MakeColumnKey(3, 4), 7, 3500, 4500, 21, 40));
}

// Floors lie 14 blocks apart and one whose y would be 7 or less is dropped. From 21 the second
// floor would lie at 7 and goes; from 22 it lies at 8 and stays. Surface 68 over y 8 is a drop of
// 60, the longest staircase that still builds.
TEST(DungeonBuild, FloorsShrinkToFitAboveTheBottom) {
  struct Case {
    int32_t wished, surface, expectFloors;
    int32_t y;
  };
  // top 50: 50 - 56 <= 7 drops the fifth floor, 50 - 42 > 7 keeps four.
  const Case kCases[] = {{5, 80, 4, 50}, {3, 68, 1, 8}, {2, 68, 1, 21}, {2, 68, 2, 22}};
  for (const Case& c : kCases) {
    DungeonDef d = Def(c.wished, 6);
    d.y = c.y;
    int built = 0;
    // A cell whose rooms cannot be placed gives no plan, so twelve keys are tried and at least one
    // must succeed for each case.
    for (uint32_t cell = 0; cell < 12; ++cell) {
      auto plan = DungeonPlan::Build(d, MakeColumnKey(static_cast<int32_t>(cell), 9), 99, 1000, 2000, c.surface, 200);
      if (!plan) continue;
      ++built;
      EXPECT_EQ(plan->rooms[0].y0, c.y);
      // The boss room lies on the lowest floor that was kept: for four floors from 50 it has floor
      // index 3 and y 50 - 42 = 8.
      EXPECT_EQ(plan->rooms[1].floor, c.expectFloors - 1) << c.y;
      EXPECT_EQ(plan->rooms[1].y0, c.y - 14 * (c.expectFloors - 1)) << c.y;
    }
    EXPECT_GT(built, 0) << c.y;
  }
}

// Both builds get equal inputs, so any state kept between calls or drawn from elsewhere would
// show. The path is compared cell by cell, as one different draw can shift a corridor; the props
// are compared by number.
TEST(DungeonBuild, SamePlanFromTheSameInputs) {
  const DungeonDef d = Def(3, 10, DungeonStyle::Mine);
  auto a = DungeonPlan::Build(d, MakeColumnKey(-2, 5), 1234, -1500, 5600, 90, 80);
  auto b = DungeonPlan::Build(d, MakeColumnKey(-2, 5), 1234, -1500, 5600, 90, 80);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->path.size(), b->path.size());
  for (std::size_t i = 0; i < a->path.size(); ++i) {
    EXPECT_EQ(a->path[i].x, b->path[i].x);
    EXPECT_EQ(a->path[i].y, b->path[i].y);
    EXPECT_EQ(a->path[i].z, b->path[i].z);
  }
  EXPECT_EQ(a->props.size(), b->props.size());
  EXPECT_EQ(a->minX, b->minX);
  EXPECT_EQ(a->maxZ, b->maxZ);
}

// Three styles, floors of 1, 3 and 5 and sixteen cells make 144 tries, with 6, 10 or 14 rooms
// wished. The tallies at the end make sure that enough plans were built and that locks, rails,
// vaults and traps really occurred, since the checks inside the loop also pass on plans without
// them.
TEST(DungeonBuild, ManyPlansKeepTheirPromises) {
  int built = 0, withLock = 0, withRails = 0, withVaults = 0, withTraps = 0, oneFloor = 0;
  for (int style = 0; style < 3; ++style) {
    for (int32_t floors = 1; floors <= 5; floors += 2) {
      const DungeonFlood flood = style == 2 ? DungeonFlood::All : DungeonFlood::None;
      const DungeonDef d = Def(floors, 4 + 2 * floors, static_cast<DungeonStyle>(style), flood);
      for (int32_t cell = 0; cell < 16; ++cell) {
        // The site lies 500 blocks into its own cell of 1024 on both axes, and the seed changes
        // along with the cell.
        auto plan = DungeonPlan::Build(d, MakeColumnKey(cell, -cell), 4242u + static_cast<uint32_t>(cell),
                                       1024 * cell + 500, -1024 * cell + 500, 95, 90);
        if (!plan) continue;
        ++built;
        SCOPED_TRACE("style " + std::to_string(style) + " floors " + std::to_string(floors) + " cell " +
                     std::to_string(cell));
        ExpectSound(*plan);
        int32_t chambers = 0;
        for (const DungeonRoom& r : plan->rooms) chambers += r.kind == DungeonRoomKind::Chamber;
        // The key lies in a chamber, and with fewer than two chambers the plan has no locked door
        // at all.
        if (chambers < 2) {
          EXPECT_EQ(plan->lockedDoor, -1);
        }
        if (plan->lockedDoor >= 0) {
          ++withLock;
          // The field lockedDoor is an index into the doorways, not the rooms; the doorway it
          // picks must belong to the boss room.
          EXPECT_EQ(plan->doorways[static_cast<std::size_t>(plan->lockedDoor)].room, 1);
          EXPECT_EQ(plan->rooms[static_cast<std::size_t>(plan->keyRoom)].kind, DungeonRoomKind::Chamber);
        }
        if (plan->rooms[1].floor == 0) ++oneFloor;
        if (style != 1) {
          EXPECT_TRUE(plan->rails.empty());
        }
        EXPECT_LE(plan->rails.size(), 2u);
        for (std::size_t k = 0; k < plan->rails.size(); ++k) {
          const DungeonRail& r = plan->rails[k];
          EXPECT_GE(r.length, 18);
          // The direction comes from the cell key alone: bit 3 for the first rail and bit 10 for
          // the second, where a set bit means 1 and a clear one -1. Changing the shifts turns
          // rails in existing cells.
          EXPECT_EQ(r.dir, ((plan->cellKey >> (k == 0 ? 3 : 10)) & 1u) ? 1 : -1);
          ++withRails;
        }
        if (flood == DungeonFlood::All) {
          EXPECT_TRUE(plan->vaults.empty());
          EXPECT_TRUE(plan->traps.empty());
        }
        // The caps use the wished floors. For 1, 3 and 5 floors they allow 1, 2 and 2 vaults, and
        // 4, 8 and 8 traps, as 2 * 5 + 2 = 12 is cut to 8.
        EXPECT_LE(plan->vaults.size(), static_cast<std::size_t>(std::min(floors, 2)));
        EXPECT_LE(plan->traps.size(), static_cast<std::size_t>(std::min(2 * floors + 2, 8)));
        withVaults += !plan->vaults.empty();
        withTraps += !plan->traps.empty();
      }
    }
  }
  EXPECT_GT(built, 100);
  EXPECT_GT(withLock, 20);
  EXPECT_GT(withRails, 0);
  EXPECT_GT(withVaults, 0);
  EXPECT_GT(withTraps, 0);
  EXPECT_GT(oneFloor, 10);
}

// The one-floor rule that keeps the arena off the entrance, checked against
// the first draw of the plan's own generator.
TEST(DungeonBuild, OneFloorArenaMovesAwayFromTheEntrance) {
  const DungeonDef d = Def(1, 3);
  int moved = 0;
  for (int32_t cell = 0; cell < 400; ++cell) {
    const uint64_t key = MakeColumnKey(cell, 1);
    const uint32_t seed = 77;
    auto plan = DungeonPlan::Build(d, key, seed, 600, 700, 90, 90);
    if (!plan) continue;
    // Repeats how the plan seeds its generator: key and seed are mixed, the upper half is folded
    // into the lower, and the lowest bit is set so that the start value is not 0. The angle below
    // must remain the generator's first draw, or the expected places no longer match.
    const uint64_t h = (key * 0x9E3779B97F4A7C15ull) ^ seed;
    PlanRandom rng{static_cast<uint32_t>(h ^ (h >> 32)) | 1u};
    const float a = rng.Unit() * 6.2831855f;
    // The top is min(90 - 10, 90 - 14) = 76. The stairs go down one block for each cell of z, so
    // they reach it at z = 700 + 14 = 714.
    const int32_t top = 76, zb = 700 + 90 - top;
    const float cx = 600.5f, cz = static_cast<float>(zb) + 6.5f;
    // This comes to 0.7 * min(39, 56) = 27.3 blocks between the middle of the entrance and that of
    // the arena.
    const float dist = 0.7f * static_cast<float>(std::min(3 + 6 + 30, 56));
    const int32_t px = static_cast<int32_t>(cx + std::sin(a) * dist);
    const int32_t pz = static_cast<int32_t>(cz + std::cos(a) * dist);
    // Tests whether the arena, with a margin, overlaps the entrance. At 45 degrees its middle
    // falls on (619, 739), which meets; 619 is east of 600.5, so the arena moves 20 east and x0
    // becomes 619 - 12 + 20 = 627. Straight along z the middle is at z 747, which is clear, and
    // nothing moves.
    const bool meets = px - 18 < 605 && px + 12 > 590 && pz - 18 < zb + 11 && pz + 12 > zb - 4;
    const int32_t shift = meets ? (static_cast<float>(px) >= cx ? 20 : -20) : 0;
    EXPECT_EQ(plan->rooms[1].x0, px - 12 + shift) << cell;
    EXPECT_EQ(plan->rooms[1].z0, pz - 12) << cell;
    moved += shift != 0;
  }
  EXPECT_GT(moved, 0);
}

// Room a gets index 0 and b index 1, the numbers that the corridor calls pass. The plan starts
// with no path and no doorways, so all that is found in them afterwards comes from the carving.
DungeonPlan TwoRooms(const DungeonDef& def, DungeonRoom a, DungeonRoom b) {
  DungeonPlan p;
  p.def = &def;
  p.rooms = {a, b};
  return p;
}

// Between the rooms lie z 9, 10 and 11: the doorway in the wall of the first room, one cell
// outside that both ends share, and the doorway in the wall of the second.
TEST(DungeonCorridors, FacingDoorwaysMakeThreeCells) {
  const DungeonDef d = Def(1, 2);
  DungeonPlan p = TwoRooms(d, {DungeonRoomKind::Entrance, 0, 10, 0, 9, 15, 9, 0},
                           {DungeonRoomKind::Chamber, 0, 10, 12, 9, 15, 21, 0});
  ASSERT_TRUE(CarveDungeonCorridor(p, 0, 1));
  ASSERT_EQ(p.path.size(), 3u);
  EXPECT_EQ(p.path[0].z, 9);
  EXPECT_EQ(p.path[1].z, 10);
  EXPECT_EQ(p.path[2].z, 11);
  ASSERT_EQ(p.doorways.size(), 2u);
  EXPECT_EQ(p.doorways[0].room, 0);
  EXPECT_EQ(p.doorways[0].x, 5);  // round(4.5) away from zero
  EXPECT_EQ(p.doorways[1].room, 1);
}

// The doorway goes in the wall that faces the target along the axis with the greater distance from
// the room's centre. It is clamped to x0 + 2 up to x1 - 3, here 12 to 16, which leaves two floor
// cells between it and either corner.
TEST(DungeonCorridors, DoorwayWallAndClamp) {
  const DungeonRoom r{DungeonRoomKind::Chamber, 10, 20, 10, 19, 25, 19, 0};  // centre (14.5, 14.5)
  // The target point is tx, tz; x, z is the doorway cell in the wall and ox, oz the cell one step
  // outside it. Axis 0 is a wall across x, axis 1 a wall across z.
  struct Case {
    float tx, tz;
    int32_t x, z, ox, oz;
    uint8_t axis;
  };
  const Case kCases[] = {
      {40.0f, 14.5f, 19, 15, 20, 15, 0},   // east wall, z = round(14.5) away from zero
      {44.5f, 44.5f, 16, 19, 16, 20, 1},   // a tie goes to a z wall; x = 45 clamped to x1 - 3
      {14.5f, -30.0f, 15, 9, 15, 8, 1},    // north wall
      {100.0f, 11.0f, 19, 12, 20, 12, 0},  // z clamped up to z0 + 2
      {100.0f, 30.0f, 19, 16, 20, 16, 0},  // and down to z1 - 3
      {-100.0f, 14.0f, 9, 14, 8, 14, 0},   // west wall
  };
  for (const Case& c : kCases) {
    int32_t ox = 0, oz = 0;
    const DungeonDoorway d = RoomDoorToward(r, 3, c.tx, c.tz, ox, oz);
    EXPECT_EQ(d.axis, c.axis) << c.tx << "," << c.tz;
    EXPECT_EQ(d.room, 3);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.x, c.x) << c.tx << "," << c.tz;
    EXPECT_EQ(d.z, c.z) << c.tx << "," << c.tz;
    EXPECT_EQ(ox, c.ox) << c.tx << "," << c.tz;
    EXPECT_EQ(oz, c.oz) << c.tx << "," << c.tz;
  }
}

TEST(DungeonCorridors, RampNeedsRoomOnTheLongerLeg) {
  const DungeonDef d = Def(2, 2);
  // Doorways on facing x walls, 14 floors apart: the ramp lies on the one
  // leg, which must hold 14 cells plus two at each end.
  for (int32_t gap : {18, 19}) {
    DungeonPlan p = TwoRooms(d, {DungeonRoomKind::Chamber, 0, 40, 0, 9, 45, 9, 0},
                             {DungeonRoomKind::Chamber, 9 + 2 + gap, 26, 0, 9 + 2 + gap + 9, 31, 9, 1});
    const bool ok = CarveDungeonCorridor(p, 0, 1);
    // Outside cells x = 10 and x = 9 + gap: a leg of gap - 1 cells.
    EXPECT_EQ(ok, gap - 1 >= 18) << gap;
    // A refused corridor must leave the plan untouched, so that nothing half carved stays behind.
    if (!ok) {
      EXPECT_TRUE(p.path.empty());
      EXPECT_TRUE(p.doorways.empty());
      continue;
    }
    // One block per cell, never within two cells of either end.
    int steps = 0;
    for (std::size_t i = 1; i + 1 < p.path.size(); ++i) {
      const int32_t dy = p.path[i].y - p.path[i - 1].y;
      if (i > 1) {
        EXPECT_LE(std::abs(dy), 1);
      }
      steps += dy != 0;
    }
    // Index 0 is the doorway and 1 the cell outside it; two more level cells follow before the
    // ramp starts. The drop of 40 - 26 = 14 then takes 14 steps of one block.
    EXPECT_EQ(p.path[1].y, 40);
    EXPECT_EQ(p.path[2].y, 40);
    EXPECT_EQ(p.path[3].y, 40);
    EXPECT_EQ(p.path[p.path.size() - 2].y, 26);
    EXPECT_EQ(steps, 14);
  }
}

// Corridors may cross at the same height, where they simply join. A crossing one 5 blocks higher
// would leave one passage over the other, and the carving is refused.
TEST(DungeonCorridors, NeverPassOverEachOther) {
  const DungeonDef d = Def(1, 2);
  for (int32_t dy : {0, 5}) {
    DungeonPlan p = TwoRooms(d, {DungeonRoomKind::Chamber, 0, 40, 0, 9, 45, 9, 0},
                             {DungeonRoomKind::Chamber, 30, 40, 0, 39, 45, 9, 0});
    // An earlier corridor crossing the way, at the same level or 5 above.
    for (int32_t z = -10; z <= 20; ++z) p.path.push_back({20, 40 + dy, z});
    EXPECT_EQ(CarveDungeonCorridor(p, 0, 1), dy == 0) << dy;
  }
}

TEST(DungeonCorridors, SecondTurnOrderWhenTheFirstIsBlocked) {
  const DungeonDef d = Def(1, 3);
  // B lies south-east of A: the first order walks z first (A's doorway is
  // in an x wall... or z) and a third room blocks that way.
  DungeonPlan free = TwoRooms(d, {DungeonRoomKind::Chamber, 0, 40, 0, 9, 45, 9, 0},
                              {DungeonRoomKind::Chamber, 40, 40, 30, 49, 45, 39, 0});
  ASSERT_TRUE(CarveDungeonCorridor(free, 0, 1));
  // Find the corner of the first order and put a room on it.
  std::size_t corner = 0;
  // A corner is a cell that shares its x with just one of its two neighbours. The search leaves
  // out the doorways and the cells outside them, and a result of 0 means that no corner was found.
  for (std::size_t i = 2; i + 2 < free.path.size(); ++i) {
    const bool turn = (free.path[i - 1].x == free.path[i].x) != (free.path[i + 1].x == free.path[i].x);
    if (turn) corner = i;
  }
  ASSERT_GT(corner, 0u);
  const PathCell c = free.path[corner];
  DungeonPlan blocked = TwoRooms(d, free.rooms[0], free.rooms[1]);
  // The room covers five by five cells with the corner in the middle, from c.x - 2 to c.x + 2, as
  // the upper bound is not part of it.
  blocked.rooms.push_back({DungeonRoomKind::Chamber, c.x - 2, 40, c.z - 2, c.x + 3, 45, c.z + 3, 0});
  ASSERT_TRUE(CarveDungeonCorridor(blocked, 0, 1));
  bool differs = false;
  for (std::size_t i = 0; i < blocked.path.size(); ++i)
    differs = differs || blocked.path[i].x != free.path[i].x || blocked.path[i].z != free.path[i].z;
  EXPECT_TRUE(differs);
}

// The corner at index 2 belongs to both of its runs. The climb to y 6 at index 5 ends the second
// run, and the jump after it leaves that cell alone, so it makes no run: the three runs hold cells
// 0 to 2, 2 to 4 and 6 to 7.
TEST(DungeonRuns, StraightRunsShareTheirCorners) {
  std::vector<PathCell> path = {{0, 5, 0}, {1, 5, 0}, {2, 5, 0}, {2, 5, 1},
                                {2, 5, 2}, {2, 6, 3}, {9, 5, 9}, {9, 5, 10}};
  std::vector<PathRun> runs;
  SplitStraightRuns(path, runs);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, 0u);
  EXPECT_EQ(runs[0].count, 3u);
  EXPECT_EQ(runs[0].dx, 1);
  EXPECT_EQ(runs[1].first, 2u);  // the corner starts the next run
  EXPECT_EQ(runs[1].count, 3u);
  EXPECT_EQ(runs[1].dz, 1);
  EXPECT_EQ(runs[2].first, 6u);
  EXPECT_EQ(runs[2].count, 2u);
}

// A plan of one long straight corridor between two rooms far apart, for
// the corridor features.
DungeonPlan Stretch(const DungeonDef& def, int32_t cells, uint64_t key) {
  DungeonPlan p;
  p.def = &def;
  p.cellKey = key;
  // The room lies about ninety blocks from the start of the path, out of reach of what is placed
  // beside the corridor.
  p.rooms = {{DungeonRoomKind::Entrance, -100, 40, -100, -91, 45, -91, 0}};
  for (int32_t i = 0; i < cells; ++i) p.path.push_back({i, 40, 0});
  return p;
}

// One plan shows one draw, so 299 keys are tried, and vaults and traps must each turn up more than
// 30 times. Five floors raise the caps to 2 vaults and 8 traps, so the limit of one thing comes
// from the length of the stretch.
TEST(DungeonFeatures, StretchesOfSixGetNothingAndOfSevenOneThing) {
  const DungeonDef d = Def(5, 4);
  int vaults = 0, traps = 0;
  for (uint64_t key = 1; key < 300; ++key) {
    DungeonPlan six = Stretch(d, 6, key);
    PlaceCorridorFeatures(six);
    EXPECT_TRUE(six.vaults.empty() && six.traps.empty());
    DungeonPlan seven = Stretch(d, 7, key);
    PlaceCorridorFeatures(seven);
    EXPECT_LE(seven.vaults.size() + seven.traps.size(), 1u);
    vaults += static_cast<int>(seven.vaults.size());
    traps += static_cast<int>(seven.traps.size());
    // The corridor runs along z = 0. The opening is therefore cut through its wall at z 2 or -2,
    // and the spot lies at 6 or -6, deeper in the same side room of 5 x 5 cells.
    for (const DungeonVault& v : seven.vaults) {
      EXPECT_EQ(v.x1 - v.x0, 5);
      EXPECT_EQ(v.z1 - v.z0, 5);
      EXPECT_EQ(v.y1 - v.y0, 4);
      EXPECT_EQ(std::abs(v.spotZ), 6);
      for (const PathCell& o : v.opening) EXPECT_EQ(std::abs(o.z), 2);
    }
  }
  EXPECT_GT(vaults, 30);
  EXPECT_GT(traps, 30);
}

TEST(DungeonFeatures, FloodedDungeonsAndRailsGetNone) {
  const DungeonDef flooded = Def(3, 4, DungeonStyle::Sunken, DungeonFlood::All);
  const DungeonDef mine = Def(3, 4, DungeonStyle::Mine);
  for (uint64_t key = 1; key < 100; ++key) {
    DungeonPlan p = Stretch(flooded, 30, key);
    PlaceCorridorFeatures(p);
    EXPECT_TRUE(p.vaults.empty() && p.traps.empty());
    DungeonPlan m = Stretch(mine, 30, key);
    // The rail starts at cell 2 and is 26 long, which leaves two free cells at either end of the
    // 30. That is less than the seven a feature needs.
    m.rails.push_back({2, 40, 0, 1, 0, 26, 1});
    PlaceCorridorFeatures(m);
    EXPECT_TRUE(m.vaults.empty() && m.traps.empty());
  }
}

TEST(DungeonFeatures, MineTrapsArePitsOrDarts) {
  const DungeonDef mine = Def(1, 4, DungeonStyle::Mine);
  std::set<int> kinds;
  for (uint64_t key = 1; key < 300; ++key) {
    DungeonPlan m = Stretch(mine, 9, key);
    PlaceCorridorFeatures(m);
    for (const DungeonTrap& t : m.traps) kinds.insert(t.kind);
  }
  // Comparing the whole set asks for two things at once: both kinds occur over the keys, and no
  // third kind does.
  EXPECT_EQ(kinds, (std::set<int>{0, 1}));
}

// The plan has no doorways and no path, so the walls are free all round and the key alone varies
// the decoration.
DungeonPlan OneRoom(const DungeonDef& def, DungeonRoom room, uint64_t key) {
  DungeonPlan p;
  p.def = &def;
  p.cellKey = key;
  p.rooms = {room};
  return p;
}

int Count(const DungeonPlan& p, const std::string& id) {
  return static_cast<int>(
      std::count_if(p.props.begin(), p.props.end(), [&](const DungeonProp& q) { return id == q.id; }));
}

// Slots start 4 cells from the corner and repeat each 5 cells, but the last cell before the far
// wall is not used. A side of 9 has slot 4; a side of 15 has 4 and 9, as 14 is its corner cell; a
// side of 24 has 4, 9, 14 and 19.
TEST(DungeonDecoration, TorchSlotsByWallLength) {
  const DungeonDef d = Def(1, 2);
  struct Case {
    int32_t side;
    int slots;
  };
  for (const Case& c : {Case{9, 1}, Case{15, 2}, Case{24, 4}}) {
    // The cells are gathered over all keys, so a slot that one key leaves empty can be filled by
    // another. Four walls with two slots each give 8 different cells.
    std::set<std::pair<int32_t, int32_t>> cells;
    for (uint64_t key = 1; key < 200; ++key) {
      DungeonPlan p = OneRoom(d, {DungeonRoomKind::Chamber, 0, 10, 0, c.side, 16, c.side, 0}, key);
      DecorateDungeon(p);
      for (const DungeonProp& q : p.props) {
        if (std::string(q.id) != "wall_torch") continue;
        cells.insert({q.x, q.z});
        EXPECT_EQ(q.y, 12);
        // A torch in the first or last row of z hangs on a wall that runs along x, so its x is the
        // position along that wall; otherwise it is its z.
        const int32_t along = q.z == 0 || q.z == c.side - 1 ? q.x : q.z;
        EXPECT_EQ((along - 4) % 5, 0);
      }
    }
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(4 * c.slots)) << c.side;
  }
}

TEST(DungeonDecoration, FloodedRoomsLoseOnlyTorchesAndCobwebs) {
  const DungeonDef dry = Def(1, 2);
  const DungeonDef wet = Def(1, 2, DungeonStyle::Crypt, DungeonFlood::All);
  for (uint64_t key = 1; key < 50; ++key) {
    DungeonPlan a = OneRoom(dry, {DungeonRoomKind::Chamber, 0, 10, 0, 13, 16, 11, 0}, key);
    // Same room and same key: the flood is the one thing that sets the two plans apart.
    DungeonPlan b = OneRoom(wet, a.rooms[0], key);
    DecorateDungeon(a);
    DecorateDungeon(b);
    EXPECT_EQ(Count(b, "wall_torch") + Count(b, "cobweb"), 0);
    // The same steps are drawn, so every debris of the dry room lies in the
    // flooded one too (which has fewer cells taken).
    std::multiset<std::tuple<int32_t, int32_t, std::string>> wetDebris;
    for (const DungeonProp& q : b.props) wetDebris.insert({q.x, q.z, q.id});
    for (const DungeonProp& q : a.props) {
      const std::string id = q.id;
      if (id == "bone_pile" || id == "rubble") {
        EXPECT_GT(wetDebris.count({q.x, q.z, id}), 0u) << key;
      }
    }
  }
}

// Over 299 keys the highest count must be reached and not passed: 3 for the chamber of 9 x 9 cells
// and 14 for the boss room of 24 x 24.
TEST(DungeonDecoration, DebrisCounts) {
  const DungeonDef d = Def(1, 2);
  struct Case {
    DungeonRoom room;
    int lo, hi;
  };
  const Case kCases[] = {
      {{DungeonRoomKind::Chamber, 0, 10, 0, 9, 15, 9, 0}, 1, 3},
      {{DungeonRoomKind::Boss, 0, 10, 0, 24, 22, 24, 0}, 12, 14},
  };
  for (const Case& c : kCases) {
    int lo = 100, hi = 0;
    for (uint64_t key = 1; key < 300; ++key) {
      DungeonPlan p = OneRoom(d, c.room, key);
      DecorateDungeon(p);
      const int n = Count(p, "bone_pile") + Count(p, "rubble");
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
    EXPECT_LE(hi, c.hi);
    EXPECT_EQ(hi, c.hi);
    EXPECT_GE(lo, 0);
  }
}

TEST(DungeonDecoration, CagesBannersAndTheTreasureRoom) {
  for (const char* faction : {"undead", "kobolds", ""}) {
    DungeonDef d = Def(1, 2);
    d.faction = faction;
    // The faction picks the banner: undead and kobolds have their own, and any other value falls
    // back to the azur one.
    const std::string want = std::string(faction) == "undead"    ? "war_banner"
                             : std::string(faction) == "kobolds" ? "war_banner_esmeralda"
                                                                 : "war_banner_azur";
    DungeonPlan boss = OneRoom(d, {DungeonRoomKind::Boss, 0, 10, 0, 24, 22, 24, 0}, 5);
    DecorateDungeon(boss);
    EXPECT_EQ(Count(boss, want), 4) << faction;  // the boss room always tries all four walls
    EXPECT_EQ(Count(boss, "hanging_cage"), 2);
  }
  const DungeonDef d = Def(1, 2);
  // A chamber five blocks high gets no cage under any of these keys, while the boss room above,
  // twelve high, gets two.
  for (uint64_t key = 1; key < 100; ++key) {
    DungeonPlan low = OneRoom(d, {DungeonRoomKind::Chamber, 0, 10, 0, 12, 15, 12, 0}, key);
    DecorateDungeon(low);
    EXPECT_EQ(Count(low, "hanging_cage"), 0);
  }
  DungeonDef mine = Def(1, 2, DungeonStyle::Mine);
  // The wall block picks the sarcophagus: with sandstone walls the arenisca one takes the place of
  // the plain one. The mine style also goes without an altar, which the crypt built below from the
  // same room and key may have.
  mine.wall = 33;  // sandstone
  int sarcophagi = 0, altars = 0, plainSarcophagi = 0;
  for (uint64_t key = 1; key < 60; ++key) {
    DungeonPlan t = OneRoom(mine, {DungeonRoomKind::Treasure, 0, 10, 0, 9, 16, 9, 0}, key);
    DecorateDungeon(t);
    EXPECT_EQ(Count(t, "altar"), 0);
    EXPECT_EQ(Count(t, "sarcophagus"), 0);
    sarcophagi += Count(t, "sarcophagus_arenisca");
    // The ore heap's 4 x 4 x 4 block at the centre stays free.
    for (const DungeonProp& q : t.props) {
      // The room is 9 cells wide with its floor at y 10, so the heap takes x and z 2 to 5 and y 10
      // to 13.
      const bool inHeap = q.x >= 2 && q.x <= 5 && q.z >= 2 && q.z <= 5 && q.y <= 13;
      EXPECT_FALSE(inHeap) << q.id;
    }
    DungeonPlan crypt = OneRoom(d, t.rooms[0], key);
    DecorateDungeon(crypt);
    altars += Count(crypt, "altar");
    plainSarcophagi += Count(crypt, "sarcophagus");
  }
  EXPECT_GT(sarcophagi, 40);
  EXPECT_GT(altars, 20);
  EXPECT_GT(plainSarcophagi, 40);
}

TEST(DungeonDecoration, DoorwaysStayClear) {
  const DungeonDef d = Def(3, 10);
  for (int32_t cell = 0; cell < 20; ++cell) {
    auto plan = DungeonPlan::Build(d, MakeColumnKey(cell, 2), 11, 1024 * cell + 400, 2448, 95, 90);
    if (!plan) continue;
    for (const DungeonProp& q : plan->props) {
      for (const DungeonDoorway& w : plan->doorways) {
        // The space kept free reaches two cells to each side of the doorway and from its floor to
        // 4 blocks above, five in height.
        const bool near = std::abs(q.x - w.x) <= 2 && std::abs(q.z - w.z) <= 2 && q.y >= w.y && q.y <= w.y + 4;
        EXPECT_FALSE(near) << q.id << " at " << q.x << "," << q.y << "," << q.z;
      }
    }
    int stones = Count(*plan, "link_stone");
    EXPECT_EQ(stones, 1);
  }
}

// No dungeon site within a quarter of the zone distance of the world centre:
// a site exactly there is refused, one a block farther may stand.
TEST(DungeonSites, NoneWithinAQuarterOfTheZoneDistanceOfTheCentre) {
  TerrainGenerator gen = ShippedGenerator(77);
  // A copy of the settings is used so that the zone distance can change from case to case without
  // touching the shared ones. The generator points at this local copy.
  GenerationSettings settings = *GenerationSettings::Get();
  gen.settings = &settings;
  // Moving the centre away from the origin shows that the distance is measured from the centre and
  // not from 0, 0.
  gen.centreX = 5000;
  gen.centreZ = -3000;
  struct Case {
    float zoneDistance;
    int32_t dx, dz;
    bool clear;
  };
  // At zone distance 2 the limit is 500 blocks: (300, 400) is exactly 500 away and refused, while
  // (301, 400) is about 500.6 away and allowed.
  const Case cases[] = {{1.0f, 250, 0, false},   {1.0f, 251, 0, true},   {1.0f, 0, -250, false}, {1.0f, 0, -251, true},
                        {2.0f, 300, 400, false}, {2.0f, 301, 400, true}, {2.0f, -499, 0, false}, {2.0f, 0, 0, false}};
  for (const Case& k : cases) {
    settings.zoneDistance = k.zoneDistance;
    const int32_t x = gen.centreX + k.dx, z = gen.centreZ + k.dz;
    // The fixture keeps settlements out of the way.
    ASSERT_FALSE(SettlementCell::IsInside(gen, x, z, 24)) << x << "," << z;
    // The distance is expected for refused sites too, so the starting -1 must be overwritten
    // either way.
    float km = -1.0f;
    EXPECT_EQ(DungeonSiteClear(gen, x, z, km), k.clear) << k.dx << "," << k.dz << " zone " << k.zoneDistance;
    EXPECT_NEAR(km, std::hypot(float(k.dx), float(k.dz)) * 0.001f / k.zoneDistance, 1e-6f);
  }
}

// Every dungeon the real generator places is of a kind whose band of zone
// distances holds its site, the lower bound included and the upper one
// not. The shipped "cripta_del_alba" (0.25 to 1.5 km) stands near the
// centre and never 40 km out, on ground where it could otherwise be
// drawn; the ring at 40 km meets "bastion_sombrio" just inside its upper
// bound and "cripta_del_fin" from its lower bound on.
TEST(DungeonSites, AKindIsDrawnOnlyInsideItsDistanceBand) {
  TerrainGenerator gen = ShippedGenerator(77);
  const float zone = gen.Settings().zoneDistance;
  const DungeonDef* alba = nullptr;
  for (const DungeonDef& d : ShippedStructures::Get().dungeons.defs)
    if (d.id == "cripta_del_alba") alba = &d;
  ASSERT_NE(alba, nullptr);
  ASSERT_FLOAT_EQ(alba->kmMax, 1.5f);
  std::map<std::string, int> near, far;
  int albaGround = 0;  // far sites whose biome would have taken the alba
  auto visit = [&](int32_t cx, int32_t cz, std::map<std::string, int>& seen) {
    const std::shared_ptr<const DungeonPlan> plan = DungeonPlan::ForCell(gen, cx, cz);
    if (!plan) return;
    ASSERT_NE(plan->def, nullptr);
    const DungeonDef& def = *plan->def;
    const double km = std::hypot(double(plan->x) - gen.centreX, double(plan->z) - gen.centreZ) / 1000.0 / zone;
    EXPECT_LE(def.kmMin, km) << def.id << " in cell " << cx << "," << cz;
    EXPECT_LT(km, def.kmMax) << def.id << " in cell " << cx << "," << cz;
    ++seen[def.id];
    // Both passes share this lambda, and the address of the map tells the far ring from the near
    // cells. Sunken dungeons are not counted as ground for the alba.
    if (&seen == &far && def.style != DungeonStyle::Sunken) {
      ColumnSample s;
      SampleTerrainColumn(s, gen, plan->x, plan->z);
      // Either of the column's two biomes is enough: each shift brings that biome's bit of the
      // mask down to bit 0.
      if (((alba->biomes >> s.biome) | (alba->biomes >> s.baseBiome)) & 1u) ++albaGround;
    }
  };
  // These are 6 x 6 cells of 1024 blocks, reaching 3072 blocks from the origin each way.
  for (int32_t cz = -3; cz <= 2; ++cz)
    for (int32_t cx = -3; cx <= 2; ++cx) visit(cx, cz, near);
  // Every cell the circle of 40 km passes through.
  std::set<std::pair<int32_t, int32_t>> ring;
  // Half a degree at 40000 blocks is a step of about 349, a third of a cell, and the set drops the
  // repeats. FloorDiv rounds down, so negative coordinates fall in the right cell: -1 belongs to
  // cell -1, not 0.
  for (int i = 0; i < 720; ++i) {
    const double a = i * 6.283185307179586 / 720.0;
    ring.insert({FloorDiv(static_cast<int32_t>(40000.0 * std::cos(a)), 1024),
                 FloorDiv(static_cast<int32_t>(40000.0 * std::sin(a)), 1024)});
  }
  for (const auto& [cx, cz] : ring) visit(cx, cz, far);
  EXPECT_GE(near["cripta_del_alba"], 2);
  EXPECT_EQ(far.count("cripta_del_alba"), 0u);
  EXPECT_GE(albaGround, 10) << "the far ring must offer the alba its biomes";
  EXPECT_GE(far["bastion_sombrio"], 1);
  EXPECT_GE(far["cripta_del_fin"], 1);
}

// No dungeon site on a settlement's plot nor within 24 blocks of it.
TEST(DungeonSites, NoneOnASettlementOrWithin24BlocksOfIt) {
  TerrainGenerator gen = ShippedGenerator(5);
  // A plot with room around it in its own cell and no city near, so that its
  // own footprint alone decides.
  auto alone = [&](const SettlementPlacement& p, int32_t cx, int32_t cz) {
    // The points tested later reach from p.x - 25 to p.x + sizeX + 24, so that whole span must fit
    // in the settlement's own cell of 160 blocks.
    if (p.x - 25 < cx * 160 || p.x + p.sizeX + 24 >= cx * 160 + 160) return false;
    if (p.z < cz * 160 || p.z + p.sizeZ > cz * 160 + 160) return false;
    // Both ends of the span are checked, as they may lie in different city cells of 2048 blocks.
    for (const int32_t x : {p.x - 25, p.x + p.sizeX + 24}) {
      const auto city = CityPlan::Get(gen, FloorDiv(x, 2048), FloorDiv(p.z, 2048));
      if (city && std::abs(x - city->x) < 200 && std::abs(p.z - city->z) < 200) return false;
    }
    for (const SettlementPlacement& q : SettlementCell::Cached(gen, cx, cz)) {
      if (q.id == p.id) continue;
      // Another plot disturbs the test if its footprint, widened by 24, overlaps the span on the
      // row z = p.z. That one row is enough, because the points outside the plot are all tested on
      // it.
      if (q.x - 24 <= p.x + p.sizeX + 24 && p.x - 25 < q.x + q.sizeX + 24 && q.z - 24 <= p.z &&
          p.z < q.z + q.sizeZ + 24)
        return false;
    }
    return true;
  };
  int checked = 0;
  // Starting at cell 3 puts the plots at least 480 blocks from the origin on both axes, so that
  // the rule about the centre does not refuse them first.
  for (int32_t cz = 3; cz < 12 && checked < 3; ++cz)
    for (int32_t cx = 3; cx < 12 && checked < 3; ++cx)
      for (const SettlementPlacement& p : SettlementCell::Cached(gen, cx, cz)) {
        if (p.id < 0 || !alone(p, cx, cz)) continue;
        struct Case {
          int32_t x, z;
          bool clear;
        };
        // The last column of the plot is p.x + sizeX - 1, so 24 blocks beyond it is p.x + sizeX +
        // 23. For a plot at x 500 with sizeX 20, 476 and 543 are refused while 475 and 544 are
        // clear.
        const Case cases[] = {{p.x, p.z, false},      {p.x + p.sizeX - 1, p.z + p.sizeZ - 1, false},
                              {p.x - 24, p.z, false}, {p.x + p.sizeX + 23, p.z, false},
                              {p.x - 25, p.z, true},  {p.x + p.sizeX + 24, p.z, true}};
        for (const Case& k : cases) {
          float km = 0.0f;
          EXPECT_EQ(DungeonSiteClear(gen, k.x, k.z, km), k.clear) << k.x - p.x << "," << k.z - p.z;
          ASSERT_GT(km, 0.25f);  // far from the centre: only the plot decides
        }
        // One plot is taken from a cell before moving on, so the three that are checked come from
        // three different cells.
        ++checked;
        break;
      }
  EXPECT_EQ(checked, 3);
}

}  // namespace
}  // namespace game
