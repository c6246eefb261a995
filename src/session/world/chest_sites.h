#pragma once

// Where a generated chest stands decides its loot on the first opening: a
// chest in a room of a dungeon near the players rolls the "dungeon_room"
// table at the dungeon's level, with the dungeon's own list; the crypt's
// chests wait for the fight that fills them and a vault's chest for its
// wall to be broken. A chest in a settlement takes its building's table (or
// its faction's), any other the underwater table under water and the
// default table elsewhere, at the danger level of its column.

#include "core/vector.h"

namespace game {

struct SessionState;
struct ChestLootSite;

// Always true: the site of the chest, skip set for the crypt's and the
// vaults' chests.
bool ChestSiteAt(const SessionState& state, const Vector3i& cell, ChestLootSite& site);

}  // namespace game
