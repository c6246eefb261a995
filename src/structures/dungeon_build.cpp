// Laying a dungeon out: staircase, fixed rooms, chambers, the corridors
// that join them, the key room and locked doorway, and the mine rails.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "structures/dungeon_plan.h"
#include "structures/structure_hash.h"

namespace game {

namespace {

// Adds 25 for each floor of difference to the straight-line distance between the centres seen from
// above: rooms 30 apart in x, 40 in z and one floor apart cost 50 + 25 = 75.
float Cost(const DungeonRoom& a, const DungeonRoom& b) {
  const float dx = CentreX(b) - CentreX(a);
  const float dz = CentreZ(b) - CentreZ(a);
  return 25.0f * static_cast<float>(std::abs(a.floor - b.floor)) + std::sqrt(dx * dx + dz * dz);
}

void Widen(DungeonPlan& p, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
  p.minX = std::min(p.minX, x0);
  p.minY = std::min(p.minY, y0);
  p.minZ = std::min(p.minZ, z0);
  p.maxX = std::max(p.maxX, x1);
  p.maxY = std::max(p.maxY, y1);
  p.maxZ = std::max(p.maxZ, z1);
}

// The steps share the plan and one random stream, so the order of calls decides the result.
// Staircase and FixedRooms append the entrance, boss and treasure rooms as indices 0, 1 and 2, and
// later code relies on those numbers.
struct Layout {
  DungeonPlan& plan;
  PlanRandom rng;
  int32_t top = 0;
  int32_t floors = 1;
  int32_t zb = 0;
  float cx = 0.0f, cz = 0.0f;  // the entrance's centre
  // Pairs of room indices joined by Connect or ExtraLinks; they must be renumbered whenever a room
  // is erased.
  std::vector<std::pair<uint32_t, uint32_t>> links;

  bool Linked(uint32_t a, uint32_t b) const {
    for (const auto& l : links)
      if ((l.first == a && l.second == b) || (l.first == b && l.second == a)) return true;
    return false;
  }

  // Goes down one block for each step along z. With surfaceY 70, top 50 and p.z 100, the last step
  // is at z 120 (zb), the doorway cell at 121, and the entrance room spans 122 to 130, since its
  // z1 of 131 is exclusive.
  void Staircase() {
    const DungeonPlan& p = plan;
    for (int32_t y = p.surfaceY; y >= top; --y) plan.path.push_back({p.x, y, p.z + p.surfaceY - y});
    zb = p.z + p.surfaceY - top;
    plan.path.push_back({p.x, top, zb + 1});
    plan.doorways.push_back({p.x, top, zb + 1, 1, 0, 0});
    plan.rooms.push_back({DungeonRoomKind::Entrance, p.x - 4, top, zb + 2, p.x + 5, top + 5, zb + 11, 0});
    cx = static_cast<float>(p.x) + 0.5f;
    cz = static_cast<float>(zb) + 6.5f;
  }

  // The boss and treasure rooms on the lowest floor, in one direction from
  // the entrance. Returns the chambers' reach.
  int32_t FixedRooms() {
    const float a = rng.Unit() * 6.2831855f;
    // Ten rooms on two floors give 10 + 12 + 30 = 52; larger dungeons stop at 56. The boss room's
    // centre then lies at 70% of that reach.
    const int32_t R = std::min(plan.def->rooms + 6 * floors + 30, 56);
    const float d = 0.7f * static_cast<float>(R);
    const int32_t px = static_cast<int32_t>(cx + std::sin(a) * d);
    const int32_t pz = static_cast<int32_t>(cz + std::cos(a) * d);
    const int32_t yb = top - 14 * (floors - 1);
    DungeonRoom boss{DungeonRoomKind::Boss, px - 12, yb, pz - 12, px + 12, yb + 12, pz + 12, floors - 1};
    if (floors == 1 && px - 18 < plan.x + 5 && px + 12 > plan.x - 10 && pz - 18 < zb + 11 && pz + 12 > zb - 4 &&
        yb - 1 <= top + 5 && yb + 12 >= top - 1) {
      // One floor only: keep the arena off the entrance.
      const int32_t shift = static_cast<float>(px) >= cx ? 20 : -20;
      // Only the box moves, not px, so anything placed relative to the boss must start from the
      // box.
      boss.x0 += shift;
      boss.x1 += shift;
    }
    plan.rooms.push_back(boss);
    // Continues 22 blocks in the same direction from the middle of the boss box, which already
    // includes the shift above.
    const int32_t tx = static_cast<int32_t>(static_cast<float>(boss.x0 + boss.x1) * 0.5f + std::sin(a) * 22.0f);
    const int32_t tz = static_cast<int32_t>(static_cast<float>(boss.z0 + boss.z1) * 0.5f + std::cos(a) * 22.0f);
    plan.rooms.push_back({DungeonRoomKind::Treasure, tx - 4, yb, tz - 4, tx + 5, yb + 6, tz + 5, floors - 1});
    return R;
  }

  bool ChamberFits(int32_t x0, int32_t y, int32_t z0, int32_t w, int32_t dep, int32_t h) const {
    for (const DungeonRoom& r : plan.rooms) {
      // Boxes clash only when all three axes overlap. Sideways, five cells must stay free: beside
      // a room whose x1 is 20, x0 = 24 is refused and 25 fits. Floors lie 14 apart and the boss
      // room is 12 high, so a chamber one floor up does not clash with it.
      if (x0 - 5 < r.x1 && x0 + w > r.x0 - 5 && z0 - 5 < r.z1 && z0 + dep > r.z0 - 5 && y - 1 <= r.y1 &&
          y + 5 + h >= r.y0 - 1) {
        return false;
      }
    }
    // Clear of the staircase at any height.
    return !(x0 - 2 <= plan.x + 2 && x0 + w + 3 >= plan.x - 1 && z0 - 2 <= zb + 2 && z0 + dep + 3 >= plan.z - 1);
  }

  // Deals the chambers out to the floors in turn: seven over three floors make 3, 2 and 2. A
  // chamber that finds no place in 40 attempts is left out, so there may be fewer than the
  // definition asks for.
  void Chambers(int32_t R) {
    const int32_t ix = static_cast<int32_t>(cx);
    const int32_t iz = static_cast<int32_t>(cz);
    for (int32_t i = 0; i < plan.def->rooms; ++i) {
      const int32_t k = i % floors;
      const int32_t y = top - 14 * k;
      for (int attempt = 0; attempt < 40; ++attempt) {
        const int32_t w = static_cast<int32_t>(rng.Mod(7)) + 9;
        const int32_t dep = static_cast<int32_t>(rng.Mod(7)) + 9;
        // Sides run from 9 to 15 cells. Taking the side off the range keeps the whole chamber
        // within R of the entrance's centre, not just its corner.
        const int32_t x0 = static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(2 * R - w + 1))) - R + ix;
        const int32_t z0 = static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(2 * R - dep + 1))) - R + iz;
        const int32_t h = static_cast<int32_t>(rng.Step() & 1u);
        if (!ChamberFits(x0, y, z0, w, dep, h)) continue;
        plan.rooms.push_back({DungeonRoomKind::Chamber, x0, y, z0, x0 + w, y + 5 + h, z0 + dep, k});
        break;
      }
    }
  }

  // A greedy spanning tree from the entrance; false when the boss room
  // stays out of reach. Rooms nobody reaches are dropped.
  bool Connect() {
    const std::size_t n = plan.rooms.size();
    // failed is indexed by the connected room first. One direction is enough, because a connected
    // room never becomes unconnected again.
    std::vector<uint8_t> connected(n, 0), failed(n * n, 0);
    connected[0] = 1;
    for (;;) {
      bool found = false;
      float best = 0.0f;
      uint32_t bi = 0, bj = 0;
      for (uint32_t i = 0; i < n; ++i) {
        // The treasure room takes no part here; Build joins it to the boss room alone.
        if (!connected[i] || i == 2) continue;
        for (uint32_t j = 0; j < n; ++j) {
          if (connected[j] || j == 2 || failed[i * n + j]) continue;
          if (std::abs(plan.rooms[i].floor - plan.rooms[j].floor) > 1) continue;
          const float cost = Cost(plan.rooms[i], plan.rooms[j]);
          if (!found || cost < best) {
            found = true;
            best = cost;
            bi = i;
            bj = j;
          }
        }
      }
      if (!found) break;
      if (CarveDungeonCorridor(plan, bi, bj)) {
        connected[bj] = 1;
        links.emplace_back(bi, bj);
      } else {
        // A failed pair is not worth retrying: the rooms stay put in this loop and the path only
        // grows, so obstacles never go away. Each pass connects a room or rules out a pair, which
        // ends the loop.
        failed[bi * n + bj] = 1;
      }
    }
    // Runs from the back so that an erase does not move the rooms still to be checked. Index 0 is
    // always connected and needs no check.
    for (std::size_t r = n - 1; r >= 1; --r) {
      if (connected[r] || r == 2) continue;
      if (r == 1) return false;
      plan.rooms.erase(plan.rooms.begin() + static_cast<std::ptrdiff_t>(r));
      // Doorways and links store room indices, so those above the erased room move down by one:
      // after room 3 goes, 5 becomes 4. The erased room has no doorways itself, since they are
      // added only when a corridor succeeds.
      for (DungeonDoorway& d : plan.doorways)
        if (d.room > r) --d.room;
      for (auto& l : links) {
        if (l.first > r) --l.first;
        if (l.second > r) --l.second;
      }
    }
    return true;
  }

  // A few extra corridors between near rooms, for loops.
  void ExtraLinks() {
    for (uint32_t a = 1; a < plan.rooms.size(); ++a) {
      for (uint32_t b = a + 1; b < plan.rooms.size(); ++b) {
        if (a <= 2 || b <= 2 || Linked(a, b)) continue;
        if (std::abs(plan.rooms[a].floor - plan.rooms[b].floor) > 1) continue;
        // Between neighbouring floors 25 of the 34 is already spent, leaving at most 9 blocks
        // between the centres.
        if (Cost(plan.rooms[a], plan.rooms[b]) > 34.0f) continue;
        if (rng.Unit() <= 0.2f && CarveDungeonCorridor(plan, a, b)) links.emplace_back(a, b);
      }
    }
  }

  void KeyAndLock() {
    const DungeonRoom& boss = plan.rooms[1];
    float best = -1.0f;
    int32_t chambers = 0;
    for (uint32_t r = 0; r < plan.rooms.size(); ++r) {
      const DungeonRoom& room = plan.rooms[r];
      if (room.kind != DungeonRoomKind::Chamber) continue;
      ++chambers;
      const float dx = CentreX(room) - CentreX(boss);
      const float dz = CentreZ(room) - CentreZ(boss);
      // Squared distance, so a floor of difference weighs as much as 20 blocks (20 * 20 = 400).
      // The chamber farthest from the boss room gets the key.
      const float v = dx * dx + dz * dz + 400.0f * static_cast<float>(std::abs(room.floor - boss.floor));
      if (v > best) {
        best = v;
        plan.keyRoom = static_cast<int32_t>(r);
      }
    }
    if (!plan.doorways.empty() && chambers >= 2) {
      for (std::size_t d = 0; d < plan.doorways.size(); ++d) {
        // The first doorway of room 1 belongs to the corridor by which Connect reached the boss
        // room; doorways of corridors leading on from it, including the one to the treasure room,
        // come later in the list.
        if (plan.doorways[d].room == 1) {
          plan.lockedDoor = static_cast<int32_t>(d);
          break;
        }
      }
    }
    if (plan.lockedDoor == -1) plan.keyRoom = -1;
  }

  void Rails() {
    if (plan.def->style != DungeonStyle::Mine) return;
    std::vector<PathRun> runs;
    SplitStraightRuns(plan.path, runs);
    // Longest first; equal lengths keep their order along the path.
    std::stable_sort(runs.begin(), runs.end(), [](const PathRun& a, const PathRun& b) { return a.count > b.count; });
    for (const PathRun& run : runs) {
      // Sorted longest first, so the first run that is too short ends the search.
      if (plan.rails.size() >= 2 || run.count < 22) break;
      const PathCell& third = plan.path[run.first + 2];
      const PathCell& fourth = plan.path[run.first + 3];
      // The direction comes from a bit of the cell key, a different one for each rail, and takes
      // nothing from the random stream.
      const int bit = plan.rails.empty() ? 3 : 10;
      plan.rails.push_back({third.x, third.y, third.z, fourth.x - third.x, fourth.z - third.z,
                            static_cast<int32_t>(run.count) - 4, ((plan.cellKey >> bit) & 1u) ? 1 : -1});
    }
  }

  void BoxOfRoomsAndPath() {
    // The upper room bounds are exclusive and so already name the wall cell; only the lower ones
    // need the extra 1. Interior cells 10 to 18 (x0 10, x1 19) give a box from 9 to 19.
    for (const DungeonRoom& r : plan.rooms) Widen(plan, r.x0 - 1, r.y0 - 1, r.z0 - 1, r.x1, r.y1, r.z1);
    for (const PathCell& c : plan.path) Widen(plan, c.x - 2, c.y - 1, c.z - 2, c.x + 2, c.y + 4, c.z + 2);
  }

  void BoxOfFeatures() {
    for (const DungeonVault& v : plan.vaults) Widen(plan, v.x0 - 1, v.y0 - 1, v.z0 - 1, v.x1, v.y1, v.z1);
    for (const DungeonTrap& t : plan.traps) Widen(plan, t.x - 3, t.y - 4, t.z - 3, t.x + 3, t.y + 4, t.z + 3);
  }
};

}  // namespace

// Returns null when the depth does not suit or the boss room cannot be reached. The plan keeps a
// pointer to def, so def must outlive it.
std::shared_ptr<const DungeonPlan> DungeonPlan::Build(const DungeonDef& def, uint64_t cellKey, uint32_t worldSeed,
                                                      int32_t x, int32_t z, int32_t surfaceY, int32_t minHeight) {
  // With surfaceY 70 and minHeight 62 this is min(52, 56) = 52. A positive def.y can only push the
  // top floor deeper, for example to 40.
  const int32_t t = std::min(minHeight - 10, surfaceY - 14);
  const int32_t top = def.y > 0 ? std::min(t, def.y) : t;
  // A staircase longer than 60 steps, or an upper floor at the bottom of the
  // world, is no dungeon.
  if (surfaceY - top > 60) return nullptr;
  // Floors are given up until the lowest lies above 7: from top 30, three floors would end at 2,
  // so two remain, ending at 16.
  int32_t floors = def.floors;
  while (floors > 1 && top - 14 * (floors - 1) <= 7) --floors;
  if (top <= 7) return nullptr;

  auto plan = std::make_shared<DungeonPlan>();
  plan->def = &def;
  plan->cellKey = cellKey;
  plan->x = x;
  plan->z = z;
  plan->surfaceY = surfaceY;
  const uint64_t h = (cellKey * 0x9E3779B97F4A7C15ull) ^ worldSeed;
  // Setting the lowest bit keeps the seed from being zero.
  Layout layout{*plan, PlanRandom{static_cast<uint32_t>(h ^ (h >> 32)) | 1u}, top, floors, 0, 0.0f, 0.0f, {}};
  layout.Staircase();
  layout.Chambers(layout.FixedRooms());
  if (!layout.Connect()) return nullptr;
  layout.ExtraLinks();
  // Indices 1 and 2 are still valid here, because Connect erases only rooms above them.
  CarveDungeonCorridor(*plan, 1, 2);
  layout.KeyAndLock();
  // Must come before PlaceCorridorFeatures, which keeps vaults and traps away from the rails.
  layout.Rails();
  layout.BoxOfRoomsAndPath();
  PlaceCorridorFeatures(*plan);
  layout.BoxOfFeatures();
  DecorateDungeon(*plan);
  return plan;
}

}  // namespace game
