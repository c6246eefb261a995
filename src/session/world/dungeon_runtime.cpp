/*
 * Drives the dungeons once a frame and keeps the state that the fights, the HUD line and the map
 * pins share. The room update refills the lists of sealed rooms and changed doorway blocks; the
 * fights consume the first and add to the second, which then goes to the peers. That order has to
 * hold, or changes would be lost when the lists are next cleared. A paused game, a guest or a dead
 * hero stops the frame's work after the room update.
 */
#include "session/world/dungeon_runtime.h"

#include <cmath>

#include "app/shell.h"
#include "content/items/item_content.h"
#include "session/session_state.h"
#include "session/support/site_marker.h"
#include "world/world.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr float kMarkerSeconds = 2.0f;
constexpr float kGateSeconds = 0.5f;
constexpr float kVaultSeconds = 1.0f;
// Dungeons whose entrance lies this close get their map pin refreshed.
constexpr int32_t kMarkerRange = 64;
// Counted in calls, not seconds: the guest's countdown drops by 1 each time.
constexpr float kGuestRefreshCalls = 30.0f;

// Rounds down for negative coordinates too: -0.5 lies in block -1, where a bare cast would give 0.
int32_t FloorOf(float v) { return static_cast<int32_t>(std::floor(v)); }

// Counts a timer down by the frame's time; true (and the timer set again)
// when its work is due.
bool TimerDue(float& timer, float dt, float period) {
  // A timer starting at 0 is due on its first call. The overshoot is dropped, so after a long
  // frame the work runs once and does not catch up.
  timer -= dt;
  if (timer > 0.0f) return false;
  timer = period;
  return true;
}

void PinSite(SessionState& s, const DungeonPlan& plan) {
  if (plan.def == nullptr) return;
  UpdateSiteMapMarker(&s.saving.map,
                      MapSite{plan.def->name, plan.x, plan.z, plan.minX, plan.minZ, plan.maxX, plan.maxZ});
}

// A guest follows where its hero stands without sealing anything.
void FollowAsGuest(SessionState& s) {
  DungeonRoomTracker& t = s.dungeons.tracker;
  const Vector3 p = s.hero.body.position;
  t.nearbyCountdown -= 1.0f;
  if (t.nearbyCountdown <= 0.0f) {
    t.nearbyCountdown = kGuestRefreshCalls;
    t.nearby.clear();
    FindDungeonPlans(t, *s.world.world, FloorOf(p.x), FloorOf(p.z), kRoomTrackRange, t.nearby);
  }
  // Cleared on every call, so a hero who walked out of the dungeon leaves no stale room behind for
  // the HUD line.
  t.currentPlan.reset();
  t.currentRoom = -1;
  for (const auto& plan : t.nearby) {
    if (!plan || !PlanHolds(*plan, p)) continue;
    t.currentPlan = plan;
    t.currentRoom = RoomHolding(*plan, p);
    break;
  }
}

// Leaves the list empty unless this machine is the host.
void PeerPlaces(SessionState& s, std::vector<Vector3>& out) {
  out.clear();
  if (LanRoleOf(s.events.lan) != LanRole::Host) return;
  std::vector<PeerPosition> peers;
  LanOf(s).PeerPositions(peers);
  for (const PeerPosition& p : peers) out.push_back(p.position);
}

// The dungeon line's pattern for a room: the dungeon's name, the room and
// the level; a chamber carries its number.
const char* RoomLinePattern(DungeonRoomKind kind) {
  switch (kind) {
    case DungeonRoomKind::Entrance:
      return "{0} · Atrio · Nv {1}";
    case DungeonRoomKind::Chamber:
      return "{0} · Sala {2} · Nv {1}";
    case DungeonRoomKind::Boss:
      return "{0} · Arena del jefe · Nv {1}";
    case DungeonRoomKind::Treasure:
      return "{0} · Cripta · Nv {1}";
  }
  return "{0} · Nv {1}";
}

}  // namespace

void StartDungeons(SessionState& s) {
  SessionDungeons& d = s.dungeons;
  // Everything from an earlier session goes first, so the cleared rooms must be restored after
  // this. They come before the loot files because a missing mods folder or item content returns
  // early.
  d = SessionDungeons{};
  RestoreClearedRooms(s);
  const std::wstring mods = s.app.shell != nullptr ? s.app.shell->modsFolder : std::wstring();
  if (mods.empty() || s.app.itemContent == nullptr) return;
  const ItemRegistry& items = s.app.itemContent->items;
  LoadDungeonLoot(d.cryptLoot, mods + L"\\world\\dungeon_loot.json", items, s.problems);
  LoadChestLoot(d.chestLoot, mods + L"\\world\\chest_loot.json", items, s.problems);
}

void RestoreClearedRooms(SessionState& s) {
  for (const ClearedDungeon& c : s.world.info.dungeonsCleared)
    for (const uint16_t id : c.rooms) RecordClearedRoom(s.dungeons.tracker, c.key, id);
}

void RefreshDungeonMarkers(SessionState& s) {
  SessionDungeons& d = s.dungeons;
  d.markerTimer -= s.time.frameDtF;
  if (d.markerTimer > 0.0f || s.flags.paused) return;  // paused: it stays due
  d.markerTimer = kMarkerSeconds;
  const int32_t x = FloorOf(s.hero.body.position.x), z = FloorOf(s.hero.body.position.z);
  d.scratch.clear();
  FindDungeonPlans(d.tracker, *s.world.world, x, z, kMarkerRange, d.scratch);
  for (const auto& plan : d.scratch) {
    if (!plan || plan->def == nullptr) continue;
    const int64_t dx = plan->x - x, dz = plan->z - z;
    // Narrows the search to a circle around the hero: offsets of 40 and 49 give 4001 and pass the
    // limit of 4096, while 40 and 50 give 4100 and do not.
    if (dx * dx + dz * dz <= int64_t{kMarkerRange} * kMarkerRange) PinSite(s, *plan);
  }
}

bool UpdateDungeonRoomsForSession(SessionState& s) {
  if (s.flags.paused) return false;
  if (s.flags.isLanGuest) {
    FollowAsGuest(s);
    return false;
  }
  if (s.flags.dead) return false;
  SessionDungeons& d = s.dungeons;
  DungeonRoomTracker& t = d.tracker;
  World& world = *s.world.world;
  IMeshDevice& device = *s.platform.device;
  // Both lists hold one frame's work. Left uncleared, last frame's rooms would get a second set of
  // defenders.
  d.events.clear();
  d.gateChanges.clear();
  const Vector3 hero = s.hero.body.position;
  UpdateDungeonRooms(t, hero, world, device, d.events, d.gateChanges);
  std::vector<Vector3> places;
  PeerPlaces(s, places);
  RefreshNearbyDungeons(t, world, device, places, d.events, d.gateChanges);
  // Bars are put back at intervals, in the dungeons near the hero and those near peers alike. The
  // hero joins the places only here, because the refresh above takes the peers' positions alone.
  if (TimerDue(d.gateTimer, s.time.frameDtF, kGateSeconds)) {
    places.push_back(hero);
    CloseGates(t, world, places, device, d.gateChanges, t.nearby);
    CloseGates(t, world, places, device, d.gateChanges, t.remote);
  }
  if (t.currentPlan) PinSite(s, *t.currentPlan);
  return true;
}

// Bars that fall and bars that lift go to the peers as the block they leave,
// so a guest is kept out of a sealed room as the host is.
void SendGateChanges(SessionState& s) {
  for (const GateChange& c : s.dungeons.gateChanges) LanOf(s).SendBlockSet(c.x, c.y, c.z, c.block);
}

void RunDungeons(SessionState& s) {
  if (!s.world.world || s.platform.device == nullptr) return;
  RefreshDungeonMarkers(s);
  if (!UpdateDungeonRoomsForSession(s)) return;
  SpawnRoomDefenders(s);
  UpdateDungeonEncounters(s);
  UpdateKeyHolders(s);
  // Comes after the fights, since a room that reopens adds its lifted bars to the same list.
  SendGateChanges(s);
  if (TimerDue(s.dungeons.vaultTimer, s.time.frameDtF, kVaultSeconds)) CheckDungeonVaults(s);
}

std::string DungeonHudLine(const SessionState& s) {
  const DungeonRoomTracker& t = s.dungeons.tracker;
  if (!t.currentPlan || t.currentPlan->def == nullptr) return {};
  const DungeonPlan& plan = *t.currentPlan;
  const std::string level = std::to_string(plan.def->level);
  // Between rooms the index is -1, and the line then shows only the dungeon and its level.
  if (t.currentRoom < 0 || static_cast<size_t>(t.currentRoom) >= plan.rooms.size())
    return TrFormat("{0} · Nv {1}", {plan.def->name, level});
  const DungeonRoomKind kind = plan.rooms[static_cast<size_t>(t.currentRoom)].kind;
  // The room number is always passed, though only the chamber's pattern uses it.
  return TrFormat(RoomLinePattern(kind), {plan.def->name, level, std::to_string(t.currentRoom)});
}

bool OpenDungeonLockedDoor(SessionState& s, const Vector3i& cell, std::vector<Vector3i>& opened) {
  uint64_t key = 0;
  // The key is filled in by the last test, so it is valid only once all three have passed.
  if (!s.world.world || s.platform.device == nullptr || !FindLockedDoorAt(s.dungeons.tracker, cell, key)) return false;
  // A list of its own, as the session's is cleared by the next room update. The caller learns the
  // cells through `opened`, which is added to and not emptied first.
  std::vector<GateChange> changes;
  OpenLockedDoor(s.dungeons.tracker, key, *s.world.world, *s.platform.device, changes);
  for (const GateChange& c : changes) opened.push_back({c.x, c.y, c.z});
  return true;
}

}  // namespace game
