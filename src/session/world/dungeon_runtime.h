#pragma once

// The session's side of the dungeons, run once a frame before the fixed
// steps: the map pins of dungeons near the hero, the room tracker (rooms
// seal when a player walks in), the defenders that fill a sealed room, the
// end of a won fight (bars lift; a fallen arena opens its crypt and fills
// its chests), the jailer who carries the arena's key and drops it when he
// falls, the bar changes for the LAN peers, and the secret vaults a player
// broke into. Alone or on a LAN host all of it runs; a guest only follows
// which dungeon and room its hero stands in, for the HUD line.
//
// The cleared rooms are the only dungeon state kept in world.json: they are
// restored when the session starts and handed back at every save. A fight
// in progress is not saved: its room loads unsealed.

#include <cstdint>
#include <string>
#include <vector>

#include "content/items/loot.h"
#include "core/vector.h"
#include "structures/dungeon_rooms.h"

namespace game {

struct SessionState;
struct HordeSystem;
struct Horde;

// A fight in a sealed room.
struct DungeonEncounter {
  uint64_t cellKey = 0;
  uint16_t room = 0;
  uint32_t groupId = 0;  // the tag of every defender spawned for it
  uint8_t arena = 0;     // the boss room
  uint32_t bossId = 0;   // a flying or swimming boss spawned as a creature; 0 for none
  int32_t level = 1;
  std::string name;
  // The boss spawned as a horde unit (negative id), 0 for none.
  int32_t bossUnit = 0;
  // What became of the boss: 0 fighting (or none), 1 slain, 2 gone
  // otherwise (taken, despawned): an arena won only by a slain boss.
  uint8_t bossFate = 0;
};

// A defender that carries the arena's key; it falls where he was last seen.
struct KeyHolder {
  int32_t unitId = 0;  // a horde unit: negative, low 16 bits its index
  Vector3 centre;
};

struct SessionDungeons {
  DungeonRoomTracker tracker;
  std::vector<RoomEvent> events;        // rooms sealed this frame
  std::vector<GateChange> gateChanges;  // doorway blocks changed this frame
  std::vector<DungeonEncounter> encounters;
  std::vector<KeyHolder> keyHolders;
  uint32_t nextGroupId = 1;  // 0 is never handed out
  float markerTimer = 0.0f;  // seconds to the next map pin refresh
  float gateTimer = 0.0f;    // to the next pass that puts broken bars back
  float vaultTimer = 0.0f;   // to the next look at the secret vaults
  // world/dungeon_loot.json's tiers and the dungeons' own lists of
  // world/chest_loot.json, read when the session starts.
  TierList cryptLoot;
  ChestLootRules chestLoot;
  DungeonPlanList scratch;  // plans of the pin and vault passes
};

// Session start, once the world and its description exist: the cleared
// rooms of world.json and the loot files.
void StartDungeons(SessionState& state);
// The cleared rooms of the world description into the tracker.
void RestoreClearedRooms(SessionState& state);
// The frame's dungeon work, in its order.
void RunDungeons(SessionState& state);

// The frame's steps, one by one (RunDungeons calls them in this order).
void RefreshDungeonMarkers(SessionState& state);
// False when the rest of the frame's dungeon work is not this machine's
// (paused, a guest, the hero dead).
bool UpdateDungeonRoomsForSession(SessionState& state);
void SpawnRoomDefenders(SessionState& state);
void UpdateDungeonEncounters(SessionState& state);
void UpdateKeyHolders(SessionState& state);
void SendGateChanges(SessionState& state);
void CheckDungeonVaults(SessionState& state);

// The defenders a room asks the horde system for: the horde's count at the
// level (at least 1), at most the rules' room cap (at least 1), and in the
// boss room the escort's share of that, rounded up.
uint32_t DungeonDefenderCount(const HordeSystem& hordes, const Horde& horde, int32_t level, bool arena);

// Fills the crypt chests of a fallen arena that have no container yet from
// the loot tier of `level` (and the dungeon's own list); the number filled.
uint32_t FillCryptChests(SessionState& state, const DungeonPlan& plan, int32_t level);

// "<dungeon> · <room> · Nv <level>" while the hero stands in a dungeon;
// empty otherwise.
std::string DungeonHudLine(const SessionState& state);

// The key's use on a locked gate cell: true when the cell is in the locked
// doorway of a tracked dungeon, whose 3 x 4 gate then opened into `opened`.
bool OpenDungeonLockedDoor(SessionState& state, const Vector3i& cell, std::vector<Vector3i>& opened);

}  // namespace game
