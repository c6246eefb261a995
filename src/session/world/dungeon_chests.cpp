/*
 * Looks for the first tracked dungeon whose plan holds the chest and describes its loot site from
 * that. The site starts as skipped, and only a room that is neither the treasure room nor a vault
 * spot clears the flag.
 */
#include "session/world/dungeon_chests.h"

#include "player/containers.h"
#include "session/session_state.h"

namespace game {

bool DungeonChestSite(const SessionState& s, const Vector3i& c, ChestLootSite& site) {
  site.skip = true;
  // The middle of the cell is tested, since its corner could lie on a room's boundary.
  const Vector3 at{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, static_cast<float>(c.z) + 0.5f};
  for (const auto& [key, tracked] : s.dungeons.tracker.tracked) {
    const DungeonPlan* plan = tracked.plan.get();
    if (plan == nullptr || plan->def == nullptr || !PlanHolds(*plan, at)) continue;
    for (const DungeonVault& v : plan->vaults)
      if (v.spotX == c.x && v.spotY == c.y && v.spotZ == c.z) return true;
    const int32_t room = RoomHolding(*plan, at);
    if (room < 0 || plan->rooms[static_cast<size_t>(room)].kind == DungeonRoomKind::Treasure) return true;
    site.skip = false;
    site.table = "dungeon_room";
    site.level = plan->def->level;
    site.powerTier = 0;
    return true;
  }
  return true;
}

}  // namespace game
