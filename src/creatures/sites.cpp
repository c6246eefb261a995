// The creatures of buildings: the pass every 1.5 s that keeps the sites
// near the players, drops the far ones and fills the newly reached; the
// garrison or the villagers of one placement; and the line-up of every
// kind of creature in front of a point, a debugging aid.
#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"
#include "structures/templates.h"
#include "world/world.h"
#include "core/vector_math.h"

namespace game {

namespace {

// Height is ignored and the result stays squared, so callers must compare it with squared limits.
float HorizontalSq(float ax, float az, const Vector3& b) {
  const float dx = ax - b.x, dz = az - b.z;
  return dx * dx + dz * dz;
}

bool IsVillagerType(const CreatureType& t) { return t.factionRole == static_cast<uint8_t>(FactionRole::Villager); }

// The faction's types by role (the last in list order wins), the lowest
// role that has one, and its villagers in list order.
struct FactionRoster {
  // Indexed by the role's number; -1 marks a role for which the faction has no type.
  int32_t byRole[7] = {-1, -1, -1, -1, -1, -1, -1};
  int32_t fallback = -1;
  std::vector<uint32_t> villagers;
};

FactionRoster RosterOf(const std::vector<CreatureType>& list, const std::string& faction) {
  FactionRoster r;
  for (size_t t = 0; t < list.size(); ++t) {
    if (list[t].factionId != faction) continue;
    const uint8_t role = list[t].factionRole;
    // The bound keeps a larger role number in the type data from writing past the table.
    if (role < 7) r.byRole[role] = static_cast<int32_t>(t);
    if (IsVillagerType(list[t])) r.villagers.push_back(static_cast<uint32_t>(t));
  }
  for (int32_t role = 0; role < 7 && r.fallback < 0; ++role) r.fallback = r.byRole[role];
  return r;
}

// The order in which a garrison's places after its leader are filled.
constexpr FactionRole kGarrisonRoles[6] = {FactionRole::Warrior, FactionRole::Shooter, FactionRole::Shieldbearer,
                                           FactionRole::Caster,  FactionRole::Warrior, FactionRole::Shooter};

// The unit step out of the door of a placement turned `rotation` times.
void DoorSide(uint8_t rotation, int32_t& dx, int32_t& dz) {
  // One entry per quarter turn; the mask wraps larger values, so 5 turns reads entry 1, {-1, 0}.
  static constexpr int32_t kSides[4][2] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  dx = kSides[rotation & 3][0];
  dz = kSides[rotation & 3][1];
}

// Turns a template column into world blocks and takes the block's centre. The height comes from
// the caller: the template height goes in as 0 and `wy` is dropped.
Vector3 TurnedPoint(const SettlementPlacement& p, int32_t tx, int32_t tz, float y) {
  int32_t wx = 0, wy = 0, wz = 0;
  StructureTemplate::Rotate(p, tx, 0, tz, wx, wy, wz);
  return Vector3{static_cast<float>(wx) + 0.5f, y, static_cast<float>(wz) + 0.5f};
}

}  // namespace

// Appends up to six creatures in one new group, one per marker. UpdateLairs records the site
// before calling this, and that record is what stops the next pass from filling it again.
void CreatureSystem::PopulateSite(const SettlementPlacement& placement, const std::vector<CreatureType>& list,
                                  const World& world) {
  if (placement.tmpl == nullptr) return;
  const StructureTemplate& tmpl = *placement.tmpl;
  types = &list;
  const FactionRoster roster = RosterOf(list, tmpl.faction);
  if (roster.fallback < 0 && roster.villagers.empty()) return;
  const size_t N = tmpl.markers.size();
  // Six is also the length of kGarrisonRoles, so `i` can index that table directly when there is
  // no leader.
  const size_t n = std::min<size_t>(N, 6);
  const uint32_t group = nextGroupId++;
  // Five markers give Leader, Warrior, Shooter, Shieldbearer, Caster; two markers give just
  // Warrior and Shooter. A faction with villagers takes no leader role, as its types are drawn
  // below.
  const bool leaderFirst = N > 2 && roster.villagers.empty();
  for (size_t i = 0; i < n; ++i) {
    FactionRole role = FactionRole::Leader;
    if (!(i == 0 && leaderFirst)) role = kGarrisonRoles[leaderFirst ? (i - 1) % 6 : i];
    int32_t t = roster.byRole[static_cast<size_t>(role)];
    if (t < 0) t = roster.fallback;
    if (!roster.villagers.empty()) {
      // Every creature of a house is one of its faction's villagers.
      const float r = Random();
      const size_t V = roster.villagers.size();
      // A draw of 0.5 among 3 villagers gives floor(1.5) = 1. The remainder brings a draw of
      // exactly 1 back to index 0 instead of one past the end.
      t = static_cast<int32_t>(roster.villagers[static_cast<size_t>(std::floor(r * static_cast<float>(V))) % V]);
    }
    if (t < 0 || static_cast<size_t>(t) >= list.size()) continue;
    const CreatureType& type = list[static_cast<size_t>(t)];

    const Vector3i& point = tmpl.markers[i];
    int32_t wx = 0, wy = 0, wz = 0;
    StructureTemplate::Rotate(placement, point.x, point.y, point.z, wx, wy, wz);
    const Vector3 at{static_cast<float>(wx) + 0.5f, static_cast<float>(wy), static_cast<float>(wz) + 0.5f};

    const size_t index = AppendCreature();
    // Taken after the append, because growing the list may move its elements.
    Creature& c = creatures[index];
    c.typeIndex = static_cast<uint32_t>(t);
    const uint32_t V = static_cast<uint32_t>(type.variantModels.size());
    if (V >= 2) c.variant = static_cast<uint32_t>(std::floor(Random() * static_cast<float>(V))) % V;
    c.groupId = group;
    c.active = 1;
    // The flag goes to the first marker's creature whatever its role, so a pair of warrior and
    // shooter or a house of villagers has a leader too.
    c.leader = i == 0;
    c.id = static_cast<int32_t>(nextId++);
    c.stats = ScaleCreatureStats(type.stats.level, 0, Rules(), type.stats.health, type.stats.armor, type.stats.damage,
                                 type.stats.regen);
    c.camera.yaw = c.heading = 2.0f * kPi * Random();
    c.wanderTimer = 3.0f * Random();
    c.body.width = type.width;
    c.body.height = type.height;
    c.body.walkSpeed = type.speed;
    c.body.swimSpeed = type.speed * 0.5f;
    c.body.floatDepth = type.floatDepth;
    // Flag and key together tie the creature to its site: UpdateLairs uses them to see whether the
    // garrison still lives and to erase it with the site. The flag also keeps it out of the
    // ambient population of the spawn areas.
    c.siteBound = 1;
    c.siteKey = static_cast<uint64_t>(placement.id);
    InitFromType(c, type, world, at);
    // Read back from the body after it was placed at the marker and before a villager may be moved
    // to its day point.
    c.anchor = c.body.position;

    if (IsVillagerType(type)) {
      int32_t dx = 0, dz = 0;
      DoorSide(placement.rotation, dx, dz);
      // Distance from the building's centre to 4 blocks beyond the wall on the door's side. With
      // rotation 0 and sizeZ 10, `e` is 9, so the day point's z is placement.z + 5 + 9 =
      // placement.z + 14.
      const float e = static_cast<float>(dx != 0 ? placement.sizeX : placement.sizeZ) * 0.5f + 4.0f;
      // A sideways shift along the wall, 0 for a draw of 0.5. Swapping `dx` and `dz` in the terms
      // with `j` below makes it perpendicular to the door's direction.
      const float j = 5.0f * Random() - 2.5f;
      const float x = static_cast<float>(placement.x) + static_cast<float>(placement.sizeX) * 0.5f +
                      static_cast<float>(dx) * e + static_cast<float>(dz) * j;
      const float z = static_cast<float>(placement.z) + static_cast<float>(placement.sizeZ) * 0.5f +
                      static_cast<float>(dz) * e + static_cast<float>(dx) * j;
      c.dayPoint = Vector3{x,
                           static_cast<float>(world.SurfaceHeight(static_cast<int32_t>(std::floor(x)),
                                                                  static_cast<int32_t>(std::floor(z)))),
                           z};
      // Exits pair with markers by index. Both door points take the body's height, so they must be
      // set before the daytime placement below changes it.
      if (i < tmpl.exits.size()) {
        const StructureExit& route = tmpl.exits[i];
        c.innerDoorPoint = TurnedPoint(placement, route.doorX, route.doorZ, c.body.position.y);
        c.outerDoorPoint = TurnedPoint(placement, route.outX, route.outZ, c.body.position.y);
      } else {
        c.innerDoorPoint = c.outerDoorPoint = c.body.position;
      }
      // The villager starts outdoors from 6.0 up to but not including 20.0; at other hours it
      // stays at its marker.
      if (hourOfDay >= 6.0f && hourOfDay < 20.0f) InitFromType(c, type, world, c.dayPoint);
    }
    ApplyDangerLevelAndRank(c, type, world);
    // Comes after ApplyDangerLevelAndRank so that these values stand over whatever scale and body
    // size that call leaves.
    if (type.factionId == "city_guards") {
      // Guards of a city are all of one size, whatever the danger.
      c.scale = 1.0f;
      c.body.width = type.width;
      c.body.height = type.height;
    }
  }
}

// Runs in a fixed order: mark sites whose garrison is dead, drop sites out of reach, erase old
// dead, then fill new placements. A site that has a record is not filled again, so dropping the
// record is what lets a building be populated anew.
void CreatureSystem::UpdateLairs(const World& world, const std::vector<CreatureType>& list, const Vector3& playerPos) {
  lairTimer = kSitePassSeconds;
  std::vector<SiteRecord>& records = sites.records;
  for (size_t i = 0; i < records.size();) {
    SiteRecord& site = records[i];
    if (!site.cleared) {
      // `any` keeps a site that got no creatures from counting as cleared. The scan must come
      // before the dead are erased below, since with the last of them gone the site would look
      // like one that was empty from the start.
      bool any = false, alive = false;
      for (const Creature& c : creatures)
        if (c.siteBound && c.siteKey == site.key) {
          any = true;
          alive = alive || !c.removed;
        }
      if (any && !alive) {
        site.cleared = 1;
        site.clearedTime = 0.0f;
      }
    }
    float d2 = HorizontalSq(site.x, site.z, playerPos);
    for (const Vector3& p : remotePlayers) d2 = std::min(d2, HorizontalSq(site.x, site.z, p));
    // A cleared site keeps its record for kSiteClearedSeconds even with the players far away, so
    // leaving and coming back does not refill it early. After that time it still stays while a
    // player is near.
    if (d2 <= kSiteKeepDistanceSq || (site.cleared && site.clearedTime <= kSiteClearedSeconds)) {
      ++i;
      continue;
    }
    const uint64_t key = site.key;
    EraseCreatures([key](const Creature& c) { return c.siteBound && c.siteKey == key; });
    // The last record fills the gap and `i` stays put, so the moved record is examined next. The
    // order of the records is not kept.
    records[i] = records.back();
    records.pop_back();
  }
  // The dead of a site are let go once their death has played.
  EraseCreatures([](const Creature& c) { return c.siteBound && c.removed && c.removedTime > 4.0f; });

  std::vector<SettlementPlacement>& near = sites.scratch;
  near.clear();
  if (!sites.structuresNear) return;
  // Results for the players share one list, so a placement near two of them may appear twice; the
  // key check below skips the second.
  auto gather = [&](const Vector3& p) {
    sites.structuresNear(static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.z)), kSiteReach,
                         near);
  };
  gather(playerPos);
  for (const Vector3& p : remotePlayers) gather(p);
  for (const SettlementPlacement& p : near) {
    if (p.tmpl == nullptr || p.tmpl->faction.empty() || p.tmpl->markers.empty()) continue;
    const int32_t cx = p.x + p.sizeX / 2, cz = p.z + p.sizeZ / 2;
    const uint64_t key = static_cast<uint64_t>(p.id);
    // No record is made while the centre column is missing, so a later pass tries the placement
    // again.
    if (!world.FindColumn(cx, cz)) continue;
    if (std::any_of(records.begin(), records.end(), [key](const SiteRecord& r) { return r.key == key; })) continue;
    // Recorded before populating, and kept even if PopulateSite finds no type for the faction, so
    // the attempt is not repeated on each pass.
    records.push_back(
        SiteRecord{key, static_cast<float>(cx), static_cast<float>(p.y), static_cast<float>(cz), 0, 0.0f});
    PopulateSite(p, list, world);
  }
}

// Picks one existing group per type, sorts the groups by width, packs them into rows and then
// moves their members there. No creature is created, so a type without a creature outside the
// sites is left out.
void CreatureSystem::LineUpTypes(const std::vector<CreatureType>& list, const World& world, const Vector3& position,
                                 float yaw) {
  types = &list;
  struct Entry {
    uint32_t type;
    uint32_t group;
    float width, length, across = 0.0f, depth = 0.0f;
  };
  std::vector<Entry> entries;
  for (uint32_t t = 0; t < list.size(); ++t) {
    const Creature* shown = nullptr;
    for (const Creature& c : creatures)
      if (!c.siteBound && c.typeIndex == t && c.active) {
        shown = &c;
        break;
      }
    // Without an active creature of the type, the first one found will do, even asleep or removed.
    for (size_t k = 0; shown == nullptr && k < creatures.size(); ++k)
      if (!creatures[k].siteBound && creatures[k].typeIndex == t) shown = &creatures[k];
    if (shown == nullptr) continue;
    const uint32_t group = shown->groupId;
    const auto members =
        std::count_if(creatures.begin(), creatures.end(), [group](const Creature& c) { return c.groupId == group; });
    const float w = list[t].width;
    // For a width of 1 and 3 members the entry is 1.9 wide and 1.6 * 3 = 4.8 long. The length
    // factor must match `step` below, or groups would run into the next row.
    entries.push_back(Entry{t, group, 0.5f + 1.4f * w, (1.3f * w + 0.3f) * static_cast<float>(members)});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.width < b.width; });

  // Rows of at most 16 blocks, each entry centred in its row.
  float depth = 3.0f;
  // A row takes its first entry unconditionally, so one wider than 16 blocks gets a row to itself
  // and the loop still advances.
  for (size_t first = 0; first < entries.size();) {
    size_t last = first;
    float sum = entries[first].width;
    while (last + 1 < entries.size() && sum + entries[last + 1].width <= 16.0f) sum += entries[++last].width;
    // Widths 2 and 4 sum to 6, so `across` starts at -3 and the entries are centred at -2 and 1.
    float across = -0.5f * sum, longest = 0.0f;
    for (size_t k = first; k <= last; ++k) {
      entries[k].across = across + 0.5f * entries[k].width;
      entries[k].depth = depth;
      across += entries[k].width;
      longest = std::max(longest, entries[k].length);
    }
    // One free block follows the longest group: from depth 3 with a longest of 4.8, the next row
    // starts at 8.8.
    depth += longest + 1.0f;
    first = last + 1;
  }

  const float s = std::sin(yaw), c = std::cos(yaw);
  for (const Entry& e : entries) {
    const CreatureType& type = list[e.type];
    const float step = 1.3f * type.width + 0.3f;
    uint32_t k = 0;
    for (size_t index = 0; index < creatures.size(); ++index) {
      Creature& m = creatures[index];
      if (m.groupId != e.group) continue;
      // Members stand in file, half a step in from the row's start: for width 1 and depth 3 at
      // 3.8, 5.4 and 7.0.
      const float along = step * (static_cast<float>(k) + 0.5f) + e.depth;
      ++k;
      // Rotates row coordinates by the yaw; at yaw 0 `along` runs towards +z and `across` towards
      // +x.
      const float x = position.x + s * along + c * e.across;
      const float z = position.z + c * along - s * e.across;
      const float y = static_cast<float>(
          world.SurfaceHeight(static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(z))));
      // A removed member gets its id and stats afresh before it is placed. Its own type is used,
      // as a group may mix kinds, with the entry's type standing in for an index outside the list.
      if (m.removed) {
        const CreatureType& own = list[m.typeIndex < list.size() ? m.typeIndex : e.type];
        AssignIdAndStats(m, own);
      }
      InitFromType(m, m.typeIndex < list.size() ? list[m.typeIndex] : type, world, Vector3{x, y, z});
      m.active = 1;
      // Half a turn from the given yaw, so the creatures look back towards the point.
      m.camera.yaw = m.heading = yaw + kPi;
    }
  }
}

}  // namespace game
