#pragma once

// Where a chest stands in a dungeon decides its loot on the first opening:
// a chest in a room of a dungeon near the players rolls the "dungeon_room"
// table at the dungeon's level; the crypt's chests wait for the fight that
// fills them and a vault's chest for its wall to be broken. Chests outside
// dungeons get no loot from here.

#include "core/vector.h"

namespace game {

struct SessionState;
struct ChestLootSite;

// Always true: the site of the chest (skip for any chest that is not in a
// dungeon room, in the crypt or in a vault).
bool DungeonChestSite(const SessionState& state, const Vector3i& cell, ChestLootSite& site);

}  // namespace game
