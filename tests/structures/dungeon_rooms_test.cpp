// Dungeon rooms at play time on a small flat world: a room seals only when a
// player stands well inside it, its bars come back while it is sealed but
// never on a player, clearing the boss room opens the crypt, and what was
// cleared survives a new session while what was sealed does not.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../world/world_fixture.h"
#include "dungeon_test_plan.h"
#include "structures/dungeon_rooms.h"
#include "world/blocks.h"

namespace game {
namespace {

using test::kFloor;
using test::MakeFlatWorld;
using test::RecordingDevice;
using test::TestPlan;

// Test bench around one plan. events and changes keep growing from call to call, so a test either
// clears them or compares against the running total. The constructor's callback holds this, so a
// rig has to stay at the address where it was built.
struct RoomRig {
  std::unique_ptr<World> world = MakeFlatWorld(1);
  RecordingDevice device;
  DungeonRoomTracker tracker;
  std::shared_ptr<const DungeonPlan> plan = TestPlan();
  std::vector<RoomEvent> events;
  std::vector<GateChange> changes;

  RoomRig() {
    // Ignores the position asked for and reads plan at call time, so the test plan counts as in
    // range wherever the player stands.
    tracker.plansInRange = [this](int32_t, int32_t, int32_t, DungeonPlanList& out) { out.push_back(plan); };
  }
  void Update(const Vector3& p) { UpdateDungeonRooms(tracker, p, *world, device, events, changes); }
  uint8_t At(const Vector3i& c) const { return world->GetBlock(c.x, c.y, c.z); }
  // A doorway is always 12 cells, 3 across by 4 high, so 12 means completely filled and 11 means
  // one cell holds something else.
  int Count(const DungeonDoorway& d, uint8_t b) const {
    Vector3i cells[12];
    DoorwayCells(d, cells);
    return static_cast<int>(
        std::count_if(std::begin(cells), std::end(cells), [&](const Vector3i& c) { return At(c) == b; }));
  }
  // Writes straight to the world, behind the tracker's back: room states stay as they were and
  // nothing is added to changes. That lets a test set up blocks that were there before the tracker
  // looked.
  void Fill(const DungeonDoorway& d, uint8_t b) {
    Vector3i cells[12];
    DoorwayCells(d, cells);
    for (const Vector3i& c : cells) world->EditBlock(c.x, c.y, c.z, b, device);
  }
  // Both at() calls throw if the dungeon isn't tracked yet, so an Update has to come first.
  DungeonRoomState State(uint16_t room) { return tracker.tracked.at(plan->cellKey).roomStates.at(room); }
};

// Cells start at the low corner on the floor and end at the opposite corner three blocks up. With
// 1, 0 the row runs along x, 4 to 6 at z 7; with 0, 0 it runs along z, 6 to 8 at x 5.
TEST(DungeonRooms, DoorwayCellsRunAcrossTheWall) {
  Vector3i cells[12];
  DoorwayCells(test::Door(5, 7, 1, 0), cells);
  EXPECT_EQ(cells[0].x, 4);
  EXPECT_EQ(cells[0].y, kFloor);
  EXPECT_EQ(cells[0].z, 7);
  EXPECT_EQ(cells[11].x, 6);
  EXPECT_EQ(cells[11].y, kFloor + 3);
  DoorwayCells(test::Door(5, 7, 0, 0), cells);
  EXPECT_EQ(cells[0].z, 6);
  EXPECT_EQ(cells[11].z, 8);
  EXPECT_EQ(cells[11].x, 5);
}

TEST(DungeonRooms, AChamberSealsOnceWhenAPlayerStandsWellInside) {
  RoomRig r;
  const DungeonDoorway& door = r.plan->doorways[1];
  // A lantern in the doorway stays where it is.
  r.world->EditBlock(door.x, kFloor + 3, door.z - 1, block::kLantern, r.device);
  // Being in a room and sealing it are separate tests: the tracker already reports room 3 here,
  // yet nothing closes.
  r.Update({1.0f, kFloor, 26.0f});  // one block inside the wall line
  EXPECT_EQ(r.tracker.currentRoom, 3);
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(r.Count(door, block::kIronBars), 0);

  // 0.6 further in is enough, so the sealing limit lies between x 1.0 and x 1.6.
  r.Update({1.6f, kFloor, 26.0f});
  ASSERT_EQ(r.events.size(), 1u);
  const RoomEvent& e = r.events[0];
  EXPECT_EQ(e.arena, 0);
  EXPECT_EQ(e.room, 3);
  EXPECT_EQ(e.cellKey, r.plan->cellKey);
  EXPECT_EQ(e.level, 5);
  EXPECT_EQ(e.faction, "undead");
  EXPECT_EQ(e.boss, "");
  EXPECT_EQ(e.name, "Cripta de prueba");
  EXPECT_FLOAT_EQ(e.centerX, 6.0f);
  EXPECT_FLOAT_EQ(e.floorY, static_cast<float>(kFloor));
  EXPECT_FLOAT_EQ(e.centerZ, 26.0f);
  EXPECT_FLOAT_EQ(e.radius, 5.0f);
  EXPECT_EQ(e.holdsKey, 1);
  // 12 cells less the lantern. The change list has the same 11, so a cell that was kept is not
  // reported as changed.
  EXPECT_EQ(r.Count(door, block::kIronBars), 11);
  EXPECT_EQ(r.At({door.x, kFloor + 3, door.z - 1}), block::kLantern);
  EXPECT_EQ(r.changes.size(), 11u);
  EXPECT_EQ(r.State(3), kRoomSealed);

  // Walks to the centre and back to the same spot, which would raise a second event if sealing
  // looked only at position and not at the room's state.
  r.Update({6.0f, kFloor, 26.0f});
  r.Update({1.6f, kFloor, 26.0f});
  EXPECT_EQ(r.events.size(), 1u) << "a sealed room seals once";
}

TEST(DungeonRooms, TheEntranceAndTheCryptNeverSeal) {
  RoomRig r;
  r.Update({4.5f, kFloor, 4.5f});
  EXPECT_EQ(r.tracker.currentRoom, 0);
  ASSERT_TRUE(r.tracker.currentPlan);
  r.Update({54.5f, kFloor, 4.5f});
  EXPECT_EQ(r.tracker.currentRoom, 2);
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(r.State(0), 0);
  EXPECT_EQ(r.State(2), 0);
  r.Update({4.5f, kFloor, 40.0f});  // outside the box
  EXPECT_FALSE(r.tracker.currentPlan);
  EXPECT_EQ(r.tracker.currentRoom, -1);
}

// The first Update seals room 3 and gives the tracker its nearby list, which CloseGates then works
// from.
TEST(DungeonRooms, BrokenBarsComeBackButNeverOnAPlayer) {
  RoomRig r;
  r.Update({6.0f, kFloor, 26.0f});
  const DungeonDoorway& door = r.plan->doorways[1];
  r.world->EditBlock(door.x, kFloor, door.z, block::kAir, r.device);
  r.world->EditBlock(door.x, kFloor, door.z + 1, block::kAir, r.device);
  r.changes.clear();
  // A player stands in the first cell; the second closes again.
  const std::vector<Vector3> players{{6.0f, kFloor, 26.0f}, {door.x + 0.5f, kFloor, door.z + 0.5f}};
  // The player at +0.5, +0.5 stands in the cell at door.z alone, so the neighbour at door.z + 1 is
  // free to close and is the single change.
  CloseGates(r.tracker, *r.world, players, r.device, r.changes, r.tracker.nearby);
  EXPECT_EQ(r.At({door.x, kFloor, door.z}), block::kAir);
  EXPECT_EQ(r.At({door.x, kFloor, door.z + 1}), block::kIronBars);
  ASSERT_EQ(r.changes.size(), 1u);
  EXPECT_EQ(r.changes[0].block, block::kIronBars);
  // Gone, the player no longer holds it open.
  CloseGates(r.tracker, *r.world, {players[0]}, r.device, r.changes, r.tracker.nearby);
  EXPECT_EQ(r.Count(door, block::kIronBars), 12);
}

TEST(DungeonRooms, ClearingTheBossRoomOpensItAndTheCrypt) {
  RoomRig r;
  r.Fill(r.plan->doorways[3], block::kIronBars);  // the stamper bars the crypt
  r.Fill(r.plan->doorways[4], block::kLockedGate);
  r.Update({32.0f, kFloor, 12.0f});
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].arena, 1);
  EXPECT_EQ(r.events[0].boss, "rey_de_prueba");
  EXPECT_EQ(r.events[0].holdsKey, 0);
  EXPECT_EQ(r.Count(r.plan->doorways[2], block::kIronBars), 12);
  // Drops the changes from sealing, so the count below covers the reopening alone.
  r.changes.clear();
  ReopenClearedRoom(r.tracker, r.plan->cellKey, 1, *r.world, r.device, r.changes);
  EXPECT_EQ(r.Count(r.plan->doorways[2], block::kIronBars), 0);
  EXPECT_EQ(r.Count(r.plan->doorways[3], block::kIronBars), 0);
  // 12 bars from the boss room's own doorway 2 and 12 from the crypt's doorway 3. The locked gates
  // in doorway 4 are not among them.
  EXPECT_EQ(r.changes.size(), 24u);
  EXPECT_EQ(r.State(1), kRoomCleared);
  EXPECT_EQ(r.tracker.cleared.at(r.plan->cellKey), (std::vector<uint16_t>{1}));
  r.Update({32.0f, kFloor, 12.0f});
  EXPECT_EQ(r.events.size(), 1u) << "a cleared room never seals again";
}

// Unlike ReopenClearedRoom, a release puts the state back to 0 and records nothing in cleared,
// which is why the next visit raises a second event.
TEST(DungeonRooms, ARoomLeftWithoutAWinSealsAgain) {
  RoomRig r;
  r.Update({32.0f, kFloor, 12.0f});
  ReleaseSealedRoom(r.tracker, r.plan->cellKey, 1, *r.world, r.device, r.changes);
  EXPECT_EQ(r.Count(r.plan->doorways[2], block::kIronBars), 0);
  EXPECT_EQ(r.State(1), 0);
  EXPECT_TRUE(r.tracker.cleared.empty());
  r.Update({32.0f, kFloor, 12.0f});
  EXPECT_EQ(r.events.size(), 2u);
}

// Rooms and vaults share one list per dungeon, kept in the order first recorded; kVaultIdBit tells
// vault 2 from room 2. No plan is tracked here, so ids are taken without a range check.
TEST(DungeonRooms, RecordingClearedIdsKeepsEachOnce) {
  DungeonRoomTracker t;
  RecordClearedRoom(t, 7, 3);
  RecordClearedRoom(t, 7, kVaultIdBit | 2);
  RecordClearedRoom(t, 7, 3);
  RecordClearedRoom(t, 7, 900);  // beyond any plan: kept and saved
  EXPECT_EQ(t.cleared.at(7), (std::vector<uint16_t>{3, kVaultIdBit | 2, 900}));
}

TEST(DungeonRooms, ANewSessionFindsSealedRoomsOpenAndClearedRoomsCleared) {
  RoomRig r;
  // What the last session left: bars of a sealed chamber and of the boss
  // room, and the boss room and a vault recorded as cleared.
  r.Fill(r.plan->doorways[1], block::kIronBars);
  r.Fill(r.plan->doorways[2], block::kIronBars);
  r.Fill(r.plan->doorways[3], block::kIronBars);
  // Recorded before the first Update, so the clearings are already there when the dungeon becomes
  // tracked.
  RecordClearedRoom(r.tracker, r.plan->cellKey, 1);
  RecordClearedRoom(r.tracker, r.plan->cellKey, kVaultIdBit | 0);
  // The entrance is away from both barred rooms, so their bars go because the dungeon is tracked,
  // not because anyone walked in.
  r.Update({4.5f, kFloor, 4.5f});
  EXPECT_EQ(r.Count(r.plan->doorways[1], block::kIronBars), 0);
  EXPECT_EQ(r.Count(r.plan->doorways[2], block::kIronBars), 0);
  EXPECT_EQ(r.Count(r.plan->doorways[3], block::kIronBars), 12) << "the crypt's own bars are the stamper's";
  EXPECT_EQ(r.State(1), kRoomCleared);
  EXPECT_EQ(r.State(3), 0);
  r.Update({32.0f, kFloor, 12.0f});
  EXPECT_TRUE(r.events.empty());
  r.Update({6.0f, kFloor, 26.0f});
  EXPECT_EQ(r.events.size(), 1u) << "the chamber seals again";
}

TEST(DungeonRooms, AnInertDungeonNeverSeals) {
  RoomRig r;
  // Only two room states, while the plan has a room 3. Such an entry is left alone: even at the
  // centre of room 3 the current room stays -1.
  r.tracker.tracked[r.plan->cellKey] = TrackedDungeon{r.plan, {0, 0}};
  // The long countdown and the hand-filled list keep Update working from this entry instead of
  // looking up dungeons afresh.
  r.tracker.nearbyCountdown = 100.0f;
  r.tracker.nearby = {r.plan};
  r.Update({6.0f, kFloor, 26.0f});
  EXPECT_TRUE(r.events.empty());
  EXPECT_EQ(r.tracker.currentRoom, -1);
}

TEST(DungeonRooms, TheLockedDoorOpensWholeOnce) {
  RoomRig r;
  const DungeonDoorway& locked = r.plan->doorways[4];
  // Gets the dungeon tracked; finding and opening the door both go through the tracker.
  r.Update({4.5f, kFloor, 4.5f});
  r.Fill(locked, block::kLockedGate);
  // Swaps one of the 12 gate cells for stone, which must survive, leaving 11 to open.
  r.world->EditBlock(locked.x + 1, kFloor + 3, locked.z, block::kStone, r.device);
  Vector3i cells[12];
  DoorwayCells(locked, cells);
  uint64_t key = 0;
  // Any cell of the doorway will do, not just the first. The miss below is at kFloor + 4, one
  // above the top row.
  EXPECT_TRUE(FindLockedDoorAt(r.tracker, cells[5], key));
  EXPECT_EQ(key, r.plan->cellKey);
  EXPECT_FALSE(FindLockedDoorAt(r.tracker, {locked.x, kFloor + 4, locked.z}, key));
  std::vector<GateChange> opened;
  OpenLockedDoor(r.tracker, 12345, *r.world, r.device, opened);
  EXPECT_TRUE(opened.empty()) << "an untracked dungeon";
  OpenLockedDoor(r.tracker, r.plan->cellKey, *r.world, r.device, opened);
  EXPECT_EQ(opened.size(), 11u);
  EXPECT_EQ(r.Count(locked, block::kLockedGate), 0);
  EXPECT_EQ(r.At({locked.x + 1, kFloor + 3, locked.z}), block::kStone);
  OpenLockedDoor(r.tracker, r.plan->cellKey, *r.world, r.device, opened);
  EXPECT_EQ(opened.size(), 11u) << "nothing is left the second time";
}

TEST(DungeonRooms, PeersSealRoomsOnTheHost) {
  RoomRig r;
  // No Update runs here: the peer's position alone seals room 3. The later call with no positions
  // empties remote again.
  RefreshNearbyDungeons(r.tracker, *r.world, r.device, {{6.0f, kFloor, 26.0f}}, r.events, r.changes);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].room, 3);
  EXPECT_EQ(r.tracker.remote.size(), 1u);
  RefreshNearbyDungeons(r.tracker, *r.world, r.device, {}, r.events, r.changes);
  EXPECT_TRUE(r.tracker.remote.empty());
}

TEST(DungeonRooms, FarQuietDungeonsAreLetGoPastSixtyFour) {
  RoomRig r;
  DungeonPlanList many;
  for (uint64_t k = 1; k <= 70; ++k) many.push_back(TestPlan(k << 32));
  // Tracking by itself lets nothing go, so all 70 are still held until the Update below.
  TrackDungeonRooms(r.tracker, many, *r.world, r.device, r.changes);
  // Set by hand so that this dungeon is no longer quiet; dropping it would lose track of a room
  // that is still sealed.
  r.tracker.tracked.at(5ull << 32).roomStates[3] = kRoomSealed;
  EXPECT_EQ(r.tracker.tracked.size(), 70u);
  r.Update({4.5f, kFloor, 4.5f});
  // Left: the dungeon near the player and the one with a sealed room.
  EXPECT_EQ(r.tracker.tracked.size(), 2u);
  EXPECT_EQ(r.tracker.tracked.count(r.plan->cellKey), 1u);
  EXPECT_EQ(r.tracker.tracked.count(5ull << 32), 1u);
}

}  // namespace
}  // namespace game
