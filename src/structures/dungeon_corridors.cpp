// Corridors between rooms, and the vaults and traps along them.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "structures/dungeon_plan.h"
#include "structures/structure_hash.h"

namespace game {

namespace {

int32_t Sign(int32_t v) { return (v > 0) - (v < 0); }

// A candidate corridor's cells, doorways first and last.
bool WalkCorridor(const DungeonPlan& plan, uint32_t a, uint32_t b, const DungeonDoorway& doorA,
                  const DungeonDoorway& doorB, int32_t ax, int32_t az, int32_t bx, int32_t bz, int o,
                  std::vector<PathCell>& cells) {
  const int32_t L1 = o == 1 ? std::abs(bx - ax) : std::abs(bz - az);
  const int32_t L2 = o == 1 ? std::abs(bz - az) : std::abs(bx - ax);
  const int32_t total = L1 + L2;
  // The ramp keeps two cells from the corner and from either end.
  int32_t lo = 2, hi = L1 - 2;
  // The ramp goes on the longer leg, the second only if it is strictly longer. Two cells are kept
  // at each end, so a drop of 14 needs a leg of at least 18.
  if (L1 < L2) {
    lo = L1 + 2;
    hi = total - 2;
  }
  const int32_t yA = plan.rooms[a].y0;
  const int32_t dy = plan.rooms[b].y0 - yA;
  if (dy != 0 && hi - lo < std::abs(dy)) return false;

  cells.clear();
  cells.push_back({doorA.x, doorA.y, doorA.z});
  int32_t x = ax, z = az;
  for (int32_t k = 0; k <= total; ++k) {
    // Level up to step lo, then one block per cell, then level again. With lo 2 and dy -14, step 2
    // is still at yA, step 3 at yA - 1, and step 16 reaches yA - 14.
    const int32_t y = yA + Sign(dy) * std::min(std::max(k - lo, 0), std::abs(dy));
    cells.push_back({x, y, z});
    // First leg along x (o = 1) or z (o = 0), then the other axis.
    if (o == 1) {
      if (x != bx) {
        x += Sign(bx - x);
      } else {
        z += Sign(bz - z);
      }
    } else {
      if (z != bz) {
        z += Sign(bz - z);
      } else {
        x += Sign(bx - x);
      }
    }
  }
  cells.push_back({doorB.x, doorB.y, doorB.z});

  // The doorway cells at both ends are left out of the tests, as they sit in the walls of the two
  // rooms being joined.
  for (std::size_t c = 1; c + 1 < cells.size(); ++c) {
    const PathCell& q = cells[c];
    // Corridors cross or merge at one level, never pass over each other.
    for (const PathCell& p : plan.path) {
      // Cells at the same height pass, which is what lets corridors merge; a height difference of
      // 1 to 6 within three cells sideways rejects the route.
      if (std::abs(q.x - p.x) <= 3 && std::abs(q.z - p.z) <= 3 && std::abs(q.y - p.y) <= 6 && q.y != p.y) {
        return false;
      }
    }
    for (uint32_t r = 0; r < plan.rooms.size(); ++r) {
      if (r == a || r == b) continue;
      const DungeonRoom& room = plan.rooms[r];
      // Tests the corridor's cross-section, two cells to each side and from one below to four
      // above, against the room with its walls.
      if (q.x + 2 >= room.x0 - 1 && q.x - 2 <= room.x1 && q.z + 2 >= room.z0 - 1 && q.z - 2 <= room.z1 &&
          q.y + 4 >= room.y0 - 1 && q.y - 1 <= room.y1) {
        return false;
      }
    }
  }
  return true;
}

// The box tests of the corridor features.
struct TestBox {
  // All bounds are inclusive, unlike those of rooms and vaults, and the order is x, z, y with each
  // pair together.
  int32_t x0, x1, z0, z1, y0, y1;
  bool MeetsCell(const PathCell& p) const {
    return x0 <= p.x + 1 && x1 >= p.x - 1 && z0 <= p.z + 1 && z1 >= p.z - 1 && y0 <= p.y + 4 && y1 >= p.y - 1;
  }
  // Serves rooms and vaults alike: their exclusive upper bound is the wall cell, and the 1 taken
  // off the lower bound adds the opposite wall.
  template <typename Box>
  bool MeetsBox(const Box& r) const {
    return x0 <= r.x1 && x1 >= r.x0 - 1 && z0 <= r.z1 && z1 >= r.z0 - 1 && y0 <= r.y1 && y1 >= r.y0 - 1;
  }
};

bool MeetsRoomOrVault(const DungeonPlan& plan, const TestBox& box) {
  for (const DungeonRoom& r : plan.rooms)
    if (box.MeetsBox(r)) return true;
  for (const DungeonVault& v : plan.vaults)
    if (box.MeetsBox(v)) return true;
  return false;
}

bool BesideRail(const DungeonPlan& plan, const PathCell& c) {
  for (const DungeonRail& rail : plan.rails) {
    if (rail.y != c.y) continue;
    // Starts one cell before the rail and ends one after it, so a rail of length 18 is checked at
    // 20 cells, each with two cells of margin.
    for (int32_t k = -1; k <= rail.length; ++k) {
      if (std::abs(c.x - (rail.x + k * rail.dx)) <= 2 && std::abs(c.z - (rail.z + k * rail.dz)) <= 2) return true;
    }
  }
  return false;
}

// Lays out a 5 by 5 vault beside the corridor. For c at (0, 0), a run along +x and n = (0, 1), the
// interior is x -2 to 2 and z 3 to 7, the opening lies at z 2 and the spot at z 6. The plan
// changes only on success.
bool TryVault(DungeonPlan& plan, const PathCell& c, int32_t dx, int32_t dz, int32_t nx, int32_t nz) {
  const int32_t ax = c.x - 2 * dx + 3 * nx, az = c.z - 2 * dz + 3 * nz;
  const int32_t bx = c.x + 2 * dx + 7 * nx, bz = c.z + 2 * dz + 7 * nz;
  DungeonVault v;
  v.x0 = std::min(ax, bx);
  v.z0 = std::min(az, bz);
  v.x1 = std::max(ax, bx) + 1;
  v.z1 = std::max(az, bz) + 1;
  v.y0 = c.y;
  v.y1 = c.y + 4;
  // Includes the walls. The near wall is two cells from c while MeetsCell counts one cell around
  // the path, so the vault's own straight run does not reject it.
  const TestBox box{v.x0 - 1, v.x1, v.z0 - 1, v.z1, c.y - 1, c.y + 4};
  for (const PathCell& p : plan.path)
    if (box.MeetsCell(p)) return false;
  if (MeetsRoomOrVault(plan, box)) return false;
  v.spotX = c.x + 6 * nx;
  v.spotY = c.y;
  v.spotZ = c.z + 6 * nz;
  int n = 0;
  // Nine cells of the near wall, three wide and three high.
  for (int32_t along = -1; along <= 1; ++along)
    for (int32_t up = 0; up < 3; ++up)
      v.opening[n++] = {c.x + along * dx + 2 * nx, c.y + up, c.z + along * dz + 2 * nz};
  plan.vaults.push_back(v);
  return true;
}

// For m from 0 to 99, a mine splits evenly between kinds 0 and 1; other styles get kinds 0 to 3
// with 28, 27, 25 and 20 in a hundred.
uint8_t TrapKind(DungeonStyle style, uint32_t m) {
  if (style == DungeonStyle::Mine) return m > 49 ? 1 : 0;
  if (m <= 27) return 0;
  if (m <= 54) return 1;
  if (m <= 79) return 2;
  return 3;
}

}  // namespace

void SplitStraightRuns(const std::vector<PathCell>& path, std::vector<PathRun>& runs) {
  runs.clear();
  const std::size_t n = path.size();
  auto step = [&](std::size_t i, int32_t& dx, int32_t& dz) {
    dx = path[i + 1].x - path[i].x;
    dz = path[i + 1].z - path[i].z;
    // A step counts only if it is level and goes to an adjacent cell. Ramps break a run, and so
    // does the jump in the path from the end of one corridor to the start of the next.
    return path[i + 1].y == path[i].y && std::abs(dx) + std::abs(dz) == 1;
  };
  std::size_t i = 0;
  while (i + 1 < n) {
    int32_t dx = 0, dz = 0;
    if (!step(i, dx, dz)) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    int32_t ex = 0, ez = 0;
    while (j + 1 < n && step(j, ex, ez) && ex == dx && ez == dz) ++j;
    runs.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(j - i + 1), dx, dz});
    // The next run starts on the last cell of this one, so a corner cell belongs to both runs and
    // is counted in both.
    i = j;
  }
}

// Picks the wall facing the target by the larger offset; a tie goes to the z walls. The doorway
// lies in the wall itself, and (ox, oz) receives the cell just outside it, where the corridor
// starts.
DungeonDoorway RoomDoorToward(const DungeonRoom& room, uint16_t index, float tx, float tz, int32_t& ox, int32_t& oz) {
  const float dx = tx - CentreX(room);
  const float dz = tz - CentreZ(room);
  DungeonDoorway d;
  d.y = room.y0;
  d.room = index;
  if (std::fabs(dx) > std::fabs(dz)) {
    // Keeps two interior cells between the doorway and either corner: for z0 10 and z1 19 it stays
    // within 12 to 16.
    d.z = std::min(std::max(static_cast<int32_t>(std::lround(tz)), room.z0 + 2), room.z1 - 3);
    d.x = dx > 0.0f ? room.x1 : room.x0 - 1;
    ox = dx > 0.0f ? room.x1 + 1 : room.x0 - 2;
    oz = d.z;
    d.axis = 0;
  } else {
    d.x = std::min(std::max(static_cast<int32_t>(std::lround(tx)), room.x0 + 2), room.x1 - 3);
    d.z = dz > 0.0f ? room.z1 : room.z0 - 1;
    oz = dz > 0.0f ? room.z1 + 1 : room.z0 - 2;
    ox = d.x;
    d.axis = 1;
  }
  return d;
}

// Tries both L-shaped routes and adds path and doorways only once one fits, so on failure the plan
// is unchanged.
bool CarveDungeonCorridor(DungeonPlan& plan, uint32_t a, uint32_t b) {
  const DungeonRoom& ra = plan.rooms[a];
  const DungeonRoom& rb = plan.rooms[b];
  int32_t ax = 0, az = 0, bx = 0, bz = 0;
  const DungeonDoorway doorA = RoomDoorToward(ra, static_cast<uint16_t>(a), CentreX(rb), CentreZ(rb), ax, az);
  const DungeonDoorway doorB = RoomDoorToward(rb, static_cast<uint16_t>(b), CentreX(ra), CentreZ(ra), bx, bz);
  std::vector<PathCell> cells;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // First leaves room a straight out through its doorway; axis 0, a doorway in an x wall, gives
    // o = 1, a first leg along x. The second attempt turns right outside the door.
    const int o = attempt == 0 ? (doorA.axis ^ 1) : doorA.axis;
    if (!WalkCorridor(plan, a, b, doorA, doorB, ax, az, bx, bz, o, cells)) continue;
    plan.path.insert(plan.path.end(), cells.begin(), cells.end());
    plan.doorways.push_back(doorA);
    plan.doorways.push_back(doorB);
    return true;
  }
  return false;
}

void PlaceCorridorFeatures(DungeonPlan& plan) {
  const DungeonDef& def = *plan.def;
  if (def.flood == DungeonFlood::All || plan.path.size() < 2) return;
  const uint64_t h = plan.cellKey * 0xD6E8FEB86659FD93ull;
  // A separate stream, so the number of draws made here does not depend on those made while laying
  // out the rooms.
  PlanRandom rng{(static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h) ^ 0x7A9Bu) | 1u};

  std::vector<PathRun> runs;
  SplitStraightRuns(plan.path, runs);
  // One floor allows 1 vault and 4 traps; three floors reach both limits, 2 and 8. These count the
  // floors in the definition.
  const std::size_t maxVaults = static_cast<std::size_t>(std::min(def.floors, 2));
  const std::size_t maxTraps = static_cast<std::size_t>(std::min(2 * def.floors + 2, 8));

  for (const PathRun& run : runs) {
    if (run.count < 7) continue;
    // One of three cells around the middle. In the shortest run, 7 cells, the offsets are 2 to 4,
    // so at least two cells of the run remain on either side.
    const PathCell c = plan.path[run.first + rng.Mod(3) + run.count / 2 - 1];
    if (BesideRail(plan, c)) continue;
    const int32_t side = (rng.Step() & 1u) ? 1 : -1;
    // Swapping dx and dz turns the run's direction by a quarter; side chooses between left and
    // right.
    const int32_t nx = side * run.dz, nz = -side * run.dx;
    // The chance is drawn only while vaults may still be added. If the vault does not fit, the
    // same cell can still get a trap.
    if (plan.vaults.size() < maxVaults && rng.Unit() < 0.3f && TryVault(plan, c, run.dx, run.dz, nx, nz)) continue;
    if (plan.traps.size() >= maxTraps) continue;
    if (rng.Unit() > 0.8f) continue;
    uint8_t kind = TrapKind(def.style, rng.Mod(100));
    if (kind == 0) {
      // A pit needs solid ground under its cells, clear of rooms, vaults and
      // corridors at other heights.
      const TestBox below{c.x - 2, c.x + 2, c.z - 2, c.z + 2, c.y - 5, c.y - 2};
      bool blocked = MeetsRoomOrVault(plan, below);
      for (const PathCell& p : plan.path) blocked = blocked || (p.y != c.y && below.MeetsCell(p));
      if (blocked) kind = 1;
    }
    plan.traps.push_back({kind, c.x, c.y, c.z, run.dx, run.dz, side});
  }
}

}  // namespace game
