/*
 * Seals dungeon rooms with iron bars when a player walks well inside, and opens them again once
 * the room is cleared or released. UpdateDungeonRooms serves one position and
 * RefreshNearbyDungeons the peers; both refresh a plan list from time to time, have
 * TrackDungeonRooms create the room states, then call SealRoomOnEntry. The states share one map
 * keyed by cell, where the low byte holds the sealed mark and the high byte the cleared one.
 * Tracking has to come before sealing, because a dungeon without room states cannot seal.
 */
#include "structures/dungeon_rooms.h"

#include <algorithm>
#include <cmath>

#include "world/blocks.h"
#include "world/world.h"
#include "worldgen/generator_source.h"

namespace game {

namespace {

// Plan lists are rebuilt every this many calls (once a frame: about twice
// a second).
constexpr float kRefreshCalls = 30.0f;
// More tracked dungeons than this and the far, quiet ones are let go.
constexpr size_t kTrackedLimit = 64;
// A player must stand this far inside a room on both axes to seal it.
constexpr float kSealDepth = 1.5f;

int32_t FloorOf(float v) { return static_cast<int32_t>(std::floor(v)); }

bool Seals(DungeonRoomKind kind) { return kind == DungeonRoomKind::Chamber || kind == DungeonRoomKind::Boss; }

// State 0x0001 is sealed; 0x0101 was sealed and then cleared, so it no longer counts.
bool IsSealed(DungeonRoomState state) { return (state & 0xFF) == 1 && (state >> 8) == 0; }

bool Usable(const TrackedDungeon& t) {
  return t.plan && !t.roomStates.empty() && t.roomStates.size() == t.plan->rooms.size();
}

bool ListHolds(const DungeonPlanList& list, uint64_t key) {
  return std::any_of(list.begin(), list.end(), [key](const auto& p) { return p && p->cellKey == key; });
}

// The first plan of the list whose box holds the position.
const std::shared_ptr<const DungeonPlan>* PlanAt(const DungeonPlanList& list, const Vector3& p) {
  for (const auto& plan : list)
    if (plan && PlanHolds(*plan, p)) return &plan;
  return nullptr;
}

// Lets go of the dungeons near nobody with no sealed room.
void PruneTracked(DungeonRoomTracker& t) {
  // A sealed dungeon is kept even when nobody is near: without its entry ReleaseSealedRoom and
  // ReopenClearedRoom would return early and leave the bars standing. Cleared rooms can go, as
  // TrackDungeonRooms restores them from the cleared lists. The map can therefore stay above the
  // limit.
  if (t.tracked.size() <= kTrackedLimit) return;
  for (auto it = t.tracked.begin(); it != t.tracked.end();) {
    const bool near = ListHolds(t.nearby, it->first) || ListHolds(t.remote, it->first);
    const auto& states = it->second.roomStates;
    const bool sealed = std::any_of(states.begin(), states.end(), IsSealed);
    if (!near && !sealed)
      it = t.tracked.erase(it);
    else
      ++it;
  }
}

}  // namespace

// Three cells across the wall by four up. With axis 1 at (10, 20, 5) that is x 9 to 11, y 20 to
// 23, z 5; with axis 0 the width runs along z instead.
void DoorwayCells(const DungeonDoorway& d, Vector3i out[12]) {
  int n = 0;
  for (int32_t t = -1; t <= 1; ++t)
    for (int32_t h = 0; h <= 3; ++h)
      out[n++] = d.axis == 1 ? Vector3i{d.x + t, d.y + h, d.z} : Vector3i{d.x, d.y + h, d.z + t};
}

bool PlanHolds(const DungeonPlan& plan, const Vector3& p) {
  // The box names blocks inclusively and the last block reaches one unit further, so a maxX of 15
  // holds positions up to 16.0.
  return static_cast<float>(plan.minX) <= p.x && p.x <= static_cast<float>(plan.maxX + 1) &&
         static_cast<float>(plan.minZ) <= p.z && p.z <= static_cast<float>(plan.maxZ + 1) &&
         static_cast<float>(plan.minY) <= p.y && p.y <= static_cast<float>(plan.maxY + 1);
}

// Gives the index of the first room around the position, or -1. The floor layer at y0 - 1 counts
// as inside but the walls do not, so a player standing in a doorway is in no room.
int32_t RoomHolding(const DungeonPlan& plan, const Vector3& p) {
  for (size_t i = 0; i < plan.rooms.size(); ++i) {
    const DungeonRoom& r = plan.rooms[i];
    if (static_cast<float>(r.x0) <= p.x && p.x < static_cast<float>(r.x1) && static_cast<float>(r.z0) <= p.z &&
        p.z < static_cast<float>(r.z1) && static_cast<float>(r.y0 - 1) <= p.y && p.y < static_cast<float>(r.y1))
      return static_cast<int32_t>(i);
  }
  return -1;
}

void FindDungeonPlans(const DungeonRoomTracker& tracker, World& world, int32_t x, int32_t z, int32_t radius,
                      DungeonPlanList& out) {
  // A plansInRange callback, when set, replaces the world's generator entirely. The generator
  // route appends its plans, so callers clear the list first.
  if (tracker.plansInRange) {
    tracker.plansInRange(x, z, radius, out);
    return;
  }
  if (TerrainGenerator* gen = WorldTerrainGenerator(world)) DungeonPlansInRange(*gen, x, z, radius, out);
}

void UpdateDungeonRooms(DungeonRoomTracker& t, const Vector3& p, World& world, IMeshDevice& device,
                        std::vector<RoomEvent>& events, std::vector<GateChange>& gateChanges) {
  t.nearbyCountdown -= 1.0f;
  if (t.nearbyCountdown <= 0.0f) {
    t.nearbyCountdown = kRefreshCalls;
    t.nearby.clear();
    FindDungeonPlans(t, world, FloorOf(p.x), FloorOf(p.z), kRoomTrackRange, t.nearby);
    TrackDungeonRooms(t, t.nearby, world, device, gateChanges);
    PruneTracked(t);
  }
  t.currentPlan.reset();
  t.currentRoom = -1;
  if (const auto* plan = PlanAt(t.nearby, p)) {
    t.currentPlan = *plan;
    t.currentRoom = SealRoomOnEntry(t, *plan, p, world, device, events, gateChanges);
  }
}

void RefreshNearbyDungeons(DungeonRoomTracker& t, World& world, IMeshDevice& device, const std::vector<Vector3>& peers,
                           std::vector<RoomEvent>& events, std::vector<GateChange>& gateChanges) {
  if (peers.empty()) {
    t.remote.clear();
    return;
  }
  t.remoteCountdown -= 1.0f;
  if (t.remoteCountdown <= 0.0f) {
    t.remoteCountdown = kRefreshCalls;
    t.remote.clear();
    DungeonPlanList found;
    for (const Vector3& q : peers) {
      found.clear();
      FindDungeonPlans(t, world, FloorOf(q.x), FloorOf(q.z), kRoomTrackRange, found);
      // Peers close together find the same dungeons, so the cell key keeps a plan from being
      // listed twice.
      for (auto& plan : found)
        if (plan && !ListHolds(t.remote, plan->cellKey)) t.remote.push_back(std::move(plan));
    }
    TrackDungeonRooms(t, t.remote, world, device, gateChanges);
  }
  for (const Vector3& q : peers) {
    if (const auto* plan = PlanAt(t.remote, q)) SealRoomOnEntry(t, *plan, q, world, device, events, gateChanges);
  }
}

void TrackDungeonRooms(DungeonRoomTracker& t, const DungeonPlanList& plans, World& world, IMeshDevice& device,
                       std::vector<GateChange>& gateChanges) {
  for (const auto& plan : plans) {
    if (!plan || t.tracked.count(plan->cellKey) != 0) continue;
    TrackedDungeon& d = t.tracked[plan->cellKey];
    d.plan = plan;
    d.roomStates.assign(plan->rooms.size(), 0);
    if (const auto c = t.cleared.find(plan->cellKey); c != t.cleared.end()) {
      for (const uint16_t id : c->second)
        if (id < d.roomStates.size()) d.roomStates[id] = kRoomCleared;
    }
    // Bars a sealed room left behind when the game was saved go: its state
    // was not saved, so it is no longer sealed.
    for (const DungeonDoorway& door : plan->doorways) {
      // Bars in a treasure room's doorways stay, since ReopenClearedRoom removes them when the
      // boss room is cleared.
      if (door.room < plan->rooms.size() && Seals(plan->rooms[door.room].kind))
        OpenGates(door, world, device, gateChanges);
    }
  }
}

// Returns the room's index whether or not it seals, and -1 outside the rooms or without usable
// states. Sealing raises one event; a room let go by ReleaseSealedRoom can seal and raise it
// again.
int32_t SealRoomOnEntry(DungeonRoomTracker& t, const std::shared_ptr<const DungeonPlan>& planPtr, const Vector3& p,
                        World& world, IMeshDevice& device, std::vector<RoomEvent>& events,
                        std::vector<GateChange>& gateChanges) {
  if (!planPtr) return -1;
  const DungeonPlan& plan = *planPtr;
  auto found = t.tracked.find(plan.cellKey);
  if (found == t.tracked.end()) found = t.tracked.emplace(plan.cellKey, TrackedDungeon{planPtr, {}}).first;
  TrackedDungeon& d = found->second;
  if (d.roomStates.empty() || d.roomStates.size() != plan.rooms.size()) return -1;
  const int32_t i = RoomHolding(plan, p);
  if (i < 0) return -1;
  const DungeonRoom& r = plan.rooms[static_cast<size_t>(i)];
  if (!Seals(r.kind)) return i;
  // The margin keeps bars from closing on a player still at the doorway: with x0 = 10 and x1 = 17,
  // x must lie between 11.5 and 15.5.
  const bool deepInside = static_cast<float>(r.x0) + kSealDepth < p.x && p.x < static_cast<float>(r.x1) - kSealDepth &&
                          static_cast<float>(r.z0) + kSealDepth < p.z && p.z < static_cast<float>(r.z1) - kSealDepth;
  DungeonRoomState& state = d.roomStates[static_cast<size_t>(i)];
  if (!deepInside || (state & 0xFF) == 1) return i;
  state = static_cast<DungeonRoomState>((state & 0xFF00) | 1);
  for (const DungeonDoorway& door : plan.doorways) {
    if (door.room != static_cast<uint16_t>(i)) continue;
    Vector3i cells[12];
    DoorwayCells(door, cells);
    for (const Vector3i& c : cells) {
      // Just air is replaced, so a locked gate or another block in the doorway survives, and
      // gateChanges lists the cells that were filled.
      if (world.GetBlock(c.x, c.y, c.z) != block::kAir) continue;
      world.SetIronBars(c.x, c.y, c.z, device);
      gateChanges.push_back({c.x, c.y, c.z, block::kIronBars});
    }
  }
  RoomEvent e;
  e.arena = r.kind == DungeonRoomKind::Boss ? 1 : 0;
  e.cellKey = plan.cellKey;
  e.room = static_cast<uint16_t>(i);
  if (plan.def != nullptr) {
    e.level = plan.def->level;
    e.faction = plan.def->faction;
    if (e.arena) e.boss = plan.def->boss;
    e.name = plan.def->name;
  }
  e.centerX = static_cast<float>(r.x0 + r.x1) * 0.5f;
  e.floorY = static_cast<float>(r.y0);
  e.centerZ = static_cast<float>(r.z0 + r.z1) * 0.5f;
  // Half the shorter side less one block of clearance: a 7 by 9 room gives 3.5 - 1 = 2.5.
  e.radius = static_cast<float>(std::min(r.x1 - r.x0, r.z1 - r.z0)) * 0.5f - 1.0f;
  e.holdsKey = plan.keyRoom == i ? 1 : 0;
  events.push_back(std::move(e));
  return i;
}

// Writes both the cleared list, which outlasts the tracked entry, and the live state if the
// dungeon is tracked. Repeated calls add the id once.
void RecordClearedRoom(DungeonRoomTracker& t, uint64_t cellKey, uint16_t id) {
  std::vector<uint16_t>& list = t.cleared[cellKey];
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  const auto it = t.tracked.find(cellKey);
  if (it != t.tracked.end() && id < it->second.roomStates.size()) it->second.roomStates[id] = kRoomCleared;
}

void ReopenClearedRoom(DungeonRoomTracker& t, uint64_t cellKey, uint16_t room, World& world, IMeshDevice& device,
                       std::vector<GateChange>& gateChanges) {
  const auto it = t.tracked.find(cellKey);
  if (it == t.tracked.end() || room >= it->second.roomStates.size()) return;
  const std::shared_ptr<const DungeonPlan> plan = it->second.plan;  // kept alive while the maps change
  it->second.roomStates[room] = static_cast<DungeonRoomState>(it->second.roomStates[room] | 0x100);
  RecordClearedRoom(t, cellKey, room);
  if (!plan) return;
  for (const DungeonDoorway& door : plan->doorways)
    if (door.room == room) OpenGates(door, world, device, gateChanges);
  // Clearing the boss room also takes the bars from the treasure doorways. A locked gate stays,
  // because OpenGates removes iron bars alone.
  if (room < plan->rooms.size() && plan->rooms[room].kind == DungeonRoomKind::Boss) {
    for (const DungeonDoorway& door : plan->doorways) {
      if (door.room < plan->rooms.size() && plan->rooms[door.room].kind == DungeonRoomKind::Treasure)
        OpenGates(door, world, device, gateChanges);
    }
  }
}

// Undoes a seal without clearing: the state returns to 0 and nothing is recorded, so the next deep
// entry seals the room again. Rooms that are unsealed or cleared are left alone.
void ReleaseSealedRoom(DungeonRoomTracker& t, uint64_t cellKey, uint16_t room, World& world, IMeshDevice& device,
                       std::vector<GateChange>& gateChanges) {
  const auto it = t.tracked.find(cellKey);
  if (it == t.tracked.end() || room >= it->second.roomStates.size() || !IsSealed(it->second.roomStates[room])) return;
  it->second.roomStates[room] = 0;
  if (!it->second.plan) return;
  for (const DungeonDoorway& door : it->second.plan->doorways)
    if (door.room == room) OpenGates(door, world, device, gateChanges);
}

void OpenGates(const DungeonDoorway& doorway, World& world, IMeshDevice& device, std::vector<GateChange>& gateChanges) {
  Vector3i cells[12];
  DoorwayCells(doorway, cells);
  for (const Vector3i& c : cells) {
    if (world.GetBlock(c.x, c.y, c.z) != block::kIronBars) continue;
    world.EditBlock(c.x, c.y, c.z, block::kAir, device);
    gateChanges.push_back({c.x, c.y, c.z, block::kAir});
  }
}

// Fills air left in the doorways of sealed rooms with bars. A cell a player stands in is skipped,
// and a later call can fill it once the player has moved.
void CloseGates(DungeonRoomTracker& t, World& world, const std::vector<Vector3>& positions, IMeshDevice& device,
                std::vector<GateChange>& gateChanges, const DungeonPlanList& plans) {
  for (const auto& plan : plans) {
    if (!plan) continue;
    const auto it = t.tracked.find(plan->cellKey);
    if (it == t.tracked.end() || !Usable(it->second)) continue;
    const std::vector<DungeonRoomState>& states = it->second.roomStates;
    for (const DungeonDoorway& door : plan->doorways) {
      if (door.room >= states.size() || !IsSealed(states[door.room])) continue;
      Vector3i cells[12];
      DoorwayCells(door, cells);
      for (const Vector3i& c : cells) {
        if (world.FindColumn(c.x, c.z) && world.GetBlock(c.x, c.y, c.z) != block::kAir) continue;
        const float cx = static_cast<float>(c.x) + 0.5f, cz = static_cast<float>(c.z) + 0.5f;
        const float y = static_cast<float>(c.y);
        // A player 1.9 tall with feet at q.y would overlap the cell.
        const bool occupied = std::any_of(positions.begin(), positions.end(), [&](const Vector3& q) {
          // For a cell at y 20, feet at 18.5 block it, as the head reaches 20.4, while feet at
          // 18.0 or 21 do not. The 0.85 is half a cell plus 0.35 to each side.
          return std::fabs(q.x - cx) < 0.85f && std::fabs(q.z - cz) < 0.85f && q.y > y - 1.9f && q.y < y + 1.0f;
        });
        if (occupied) continue;
        world.SetIronBars(c.x, c.y, c.z, device);
        gateChanges.push_back({c.x, c.y, c.z, block::kIronBars});
      }
    }
  }
}

// Searches the tracked dungeons, near or far, so an untracked one is not found. cellKey is written
// just on a hit.
bool FindLockedDoorAt(const DungeonRoomTracker& t, const Vector3i& cell, uint64_t& cellKey) {
  for (const auto& [key, d] : t.tracked) {
    if (!d.plan || d.plan->lockedDoor < 0 || static_cast<size_t>(d.plan->lockedDoor) >= d.plan->doorways.size())
      continue;
    Vector3i cells[12];
    DoorwayCells(d.plan->doorways[static_cast<size_t>(d.plan->lockedDoor)], cells);
    if (std::any_of(std::begin(cells), std::end(cells),
                    [&](const Vector3i& c) { return c.x == cell.x && c.y == cell.y && c.z == cell.z; })) {
      cellKey = key;
      return true;
    }
  }
  return false;
}

// Clears the locked gates of the doorway in one go, leaving room states untouched. Iron bars in
// the same cells stay, so a sealed boss room does not open this way.
void OpenLockedDoor(DungeonRoomTracker& t, uint64_t cellKey, World& world, IMeshDevice& device,
                    std::vector<GateChange>& opened) {
  const auto it = t.tracked.find(cellKey);
  if (it == t.tracked.end() || !it->second.plan) return;
  const DungeonPlan& plan = *it->second.plan;
  if (plan.lockedDoor < 0 || static_cast<size_t>(plan.lockedDoor) >= plan.doorways.size()) return;
  Vector3i cells[12];
  DoorwayCells(plan.doorways[static_cast<size_t>(plan.lockedDoor)], cells);
  for (const Vector3i& c : cells) {
    if (world.GetBlock(c.x, c.y, c.z) != block::kLockedGate) continue;
    world.EditBlock(c.x, c.y, c.z, block::kAir, device);
    opened.push_back({c.x, c.y, c.z, block::kAir});
  }
}

}  // namespace game
