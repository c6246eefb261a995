/*
 * Chooses the loot table, exclusive list, level and power tier for a chest by trying places in a
 * fixed order. Tracked dungeons come first, then the settlement whose footprint covers the column,
 * then open terrain. When a dungeon marks the chest as skipped, the other fields keep whatever the
 * caller had in them.
 */
#include "session/world/chest_sites.h"

#include <vector>

#include "player/containers.h"
#include "session/session_state.h"
#include "structures/settlements.h"
#include "structures/templates.h"
#include "world/blocks.h"

namespace game {

namespace {

constexpr int32_t kSettlementReach = 64;

// The dungeon site of the chest; false when no tracked dungeon has a room
// holding it.
bool DungeonSite(const SessionState& s, const Vector3i& c, ChestLootSite& site) {
  const Vector3 at{static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 0.5f, static_cast<float>(c.z) + 0.5f};
  for (const auto& [key, tracked] : s.dungeons.tracker.tracked) {
    const DungeonPlan* plan = tracked.plan.get();
    if (plan == nullptr || !PlanHolds(*plan, at)) continue;
    // Vault spots are compared before the room lookup, so a vault's chest is skipped whatever room
    // lookup would say.
    for (const DungeonVault& v : plan->vaults) {
      if (v.spotX == c.x && v.spotY == c.y && v.spotZ == c.z) {
        site.skip = true;
        return true;
      }
    }
    const int32_t room = RoomHolding(*plan, at);
    // Inside the plan but in no room, the chest is left to the next dungeon and finally to the
    // surface rules.
    if (room < 0) continue;
    if (plan->rooms[static_cast<size_t>(room)].kind == DungeonRoomKind::Treasure) {
      site.skip = true;
      return true;
    }
    site.table = "dungeon_room";
    site.exclusiveKey = plan->def != nullptr ? plan->def->id : std::string();
    site.level = plan->def != nullptr ? plan->def->level : 1;
    site.powerTier = 2;
    return true;
  }
  return false;
}

}  // namespace

bool ChestSiteAt(const SessionState& s, const Vector3i& c, ChestLootSite& site) {
  site.skip = false;
  if (DungeonSite(s, c, site)) return true;
  const ChestLootRules& rules = s.dungeons.chestLoot;
  std::vector<SettlementPlacement> near;
  if (s.creatures.sites.structuresNear) s.creatures.sites.structuresNear(c.x, c.z, kSettlementReach, near);
  bool inside = false;
  for (const SettlementPlacement& p : near) {
    // The footprint is half open and ignores height: x = 10 with sizeX = 5 covers 10 to 14. The
    // first match wins.
    if (p.tmpl == nullptr || c.x < p.x || c.x >= p.x + p.sizeX || c.z < p.z || c.z >= p.z + p.sizeZ) continue;
    inside = true;
    if (const auto own = rules.structures.find(p.tmpl->id); own != rules.structures.end()) {
      site.table = own->second;
    } else if (const auto faction = rules.factions.find(p.tmpl->faction); faction != rules.factions.end()) {
      site.table = faction->second;
    } else {
      site.table = rules.defaultTable;
    }
    break;
  }
  if (!inside) {
    // Outside settlements, the block directly above the chest decides whether it counts as under
    // water.
    const uint8_t above = s.world.world ? s.world.world->GetBlock(c.x, c.y + 1, c.z) : 0;
    site.table = IsWaterHolding(above) ? rules.underwaterTable : rules.defaultTable;
  }
  site.exclusiveKey.clear();
  site.level = s.creatures.terrain.DistanceDanger(c.x, c.z);
  site.powerTier = 0;
  return true;
}

}  // namespace game
