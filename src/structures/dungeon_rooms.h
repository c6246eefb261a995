#pragma once

// What happens to dungeon rooms while a world is played. The tracker
// follows the dungeons near the players, shuts a chamber or the boss room
// with iron bars the first time a player stands well inside it (and hands
// the session an event so that it can fill the room with defenders), keeps
// the bars shut while the room is sealed, opens the room again once the
// session declares it cleared (the boss room also opens the crypt, whose
// doorway the stamper barred) and remembers every cleared room by the
// dungeon's cell key, so that a cleared room never seals twice, also after
// the world was saved and loaded again.
//
// Every operation runs on the main thread with the session's world; the
// plans are shared with the generator threads, which only read them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/vector.h"
#include "structures/dungeon_plan.h"

namespace game {

struct World;
class IMeshDevice;

using DungeonPlanList = std::vector<std::shared_ptr<const DungeonPlan>>;

// Low byte: entered (the room was sealed); high byte: cleared. The values
// that occur are 0, 1 and 257 (a cleared room always counts as entered).
using DungeonRoomState = uint16_t;
inline constexpr DungeonRoomState kRoomSealed = 1;
inline constexpr DungeonRoomState kRoomCleared = 257;
// Cleared ids at and above this mark a vault whose wall was broken.
inline constexpr uint16_t kVaultIdBit = 0x8000;
// Plans within this many blocks of a player are followed.
inline constexpr int32_t kRoomTrackRange = 48;

struct TrackedDungeon {
  std::shared_ptr<const DungeonPlan> plan;
  // One per room of the plan; any other size makes the dungeon inert.
  std::vector<DungeonRoomState> roomStates;
};

// The plans whose box meets the square of half-side `radius` around block
// column (x, z).
using DungeonPlanQuery = std::function<void(int32_t x, int32_t z, int32_t radius, DungeonPlanList& out)>;

struct DungeonRoomTracker {
  std::unordered_map<uint64_t, TrackedDungeon> tracked;
  // Cleared ids of each dungeon: room indices, and kVaultIdBit | vault index.
  std::unordered_map<uint64_t, std::vector<uint16_t>> cleared;
  DungeonPlanList nearby;  // plans near the local player
  std::shared_ptr<const DungeonPlan> currentPlan;
  DungeonPlanList remote;  // plans near the LAN peers (host only)
  float remoteCountdown = 0.0f;
  int32_t currentRoom = -1;
  float nearbyCountdown = 0.0f;
  // Where plans come from; empty: the world's own terrain generator.
  DungeonPlanQuery plansInRange;
};

// A room that was just sealed, for the session to fill with defenders.
struct RoomEvent {
  uint8_t arena = 0;  // the boss room
  uint64_t cellKey = 0;
  uint16_t room = 0;
  int32_t level = 1;
  std::string faction;
  std::string boss;  // the boss room's only
  std::string name;
  float centerX = 0.0f, floorY = 0.0f, centerZ = 0.0f;
  float radius = 0.0f;
  uint8_t holdsKey = 0;  // the room is the plan's key room
};

// One doorway block changed at play time: 51 when bars went in, 0 when bars
// or a locked gate went.
struct GateChange {
  int32_t x = 0, y = 0, z = 0;
  uint8_t block = 0;
};

// The 3 x 4 cells of a doorway, across the wall and from its floor up.
void DoorwayCells(const DungeonDoorway& doorway, Vector3i out[12]);
// Whether a position lies in the plan's box (each axis up to max + 1).
bool PlanHolds(const DungeonPlan& plan, const Vector3& p);
// The first room of the plan that holds the position, -1 for none.
int32_t RoomHolding(const DungeonPlan& plan, const Vector3& p);
// The plans within `radius` of the block column, from the tracker's query
// or the world's generator.
void FindDungeonPlans(const DungeonRoomTracker& tracker, World& world, int32_t x, int32_t z, int32_t radius,
                      DungeonPlanList& out);

void UpdateDungeonRooms(DungeonRoomTracker& tracker, const Vector3& playerPos, World& world, IMeshDevice& device,
                        std::vector<RoomEvent>& events, std::vector<GateChange>& gateChanges);
void RefreshNearbyDungeons(DungeonRoomTracker& tracker, World& world, IMeshDevice& device,
                           const std::vector<Vector3>& peers, std::vector<RoomEvent>& events,
                           std::vector<GateChange>& gateChanges);
void TrackDungeonRooms(DungeonRoomTracker& tracker, const DungeonPlanList& plans, World& world, IMeshDevice& device,
                       std::vector<GateChange>& gateChanges);
int32_t SealRoomOnEntry(DungeonRoomTracker& tracker, const std::shared_ptr<const DungeonPlan>& plan, const Vector3& pos,
                        World& world, IMeshDevice& device, std::vector<RoomEvent>& events,
                        std::vector<GateChange>& gateChanges);
void RecordClearedRoom(DungeonRoomTracker& tracker, uint64_t cellKey, uint16_t id);
void ReopenClearedRoom(DungeonRoomTracker& tracker, uint64_t cellKey, uint16_t room, World& world, IMeshDevice& device,
                       std::vector<GateChange>& gateChanges);
// A sealed room whose fight ended without a win (its boss was taken or went
// away): its bars go and it is untouched again, so that it seals anew when
// a player walks in. Nothing for a room that is not sealed.
void ReleaseSealedRoom(DungeonRoomTracker& tracker, uint64_t cellKey, uint16_t room, World& world, IMeshDevice& device,
                       std::vector<GateChange>& gateChanges);
void CloseGates(DungeonRoomTracker& tracker, World& world, const std::vector<Vector3>& positions, IMeshDevice& device,
                std::vector<GateChange>& gateChanges, const DungeonPlanList& plans);
void OpenGates(const DungeonDoorway& doorway, World& world, IMeshDevice& device, std::vector<GateChange>& gateChanges);

// The tracked dungeon whose locked doorway holds the cell; its cell key in
// `cellKey`, false when none does.
bool FindLockedDoorAt(const DungeonRoomTracker& tracker, const Vector3i& cell, uint64_t& cellKey);
// Opens the boss room's locked doorway of a tracked dungeon: every
// locked_gate of its 3 x 4 cells becomes air and is appended to `opened`
// (block 0). Nothing for a key that is not tracked or a plan without one.
void OpenLockedDoor(DungeonRoomTracker& tracker, uint64_t cellKey, World& world, IMeshDevice& device,
                    std::vector<GateChange>& opened);

}  // namespace game
