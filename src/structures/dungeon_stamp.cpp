// Carving a dungeon plan into the column being generated. Every choice is
// fixed by the plan or by a hash of the block's world coordinates, so the
// columns of one dungeon agree whatever order they are made in.

#include "structures/dungeon_stamp.h"

#include <algorithm>
#include <cstdlib>

#include "structures/dungeon_plan.h"
#include "structures/structure_hash.h"
#include "world/blocks.h"
#include "worldgen/column_gen.h"
#include "worldgen/terrain.h"

namespace game {

namespace {

// Writes the part of a dungeon plan that falls into one 32 x 32 column. Each pass walks a list of
// the plan, skips the pieces out of the column's reach and writes through Writer, which clips to
// the column and decides which blocks may be replaced. StampDungeon sets the order of the passes,
// and that order matters: shells are laid as solid masses, hollows are cut out of them, and
// fittings, props and gates then overwrite what is there. The passes share no state but the blocks
// themselves.
constexpr uint32_t kWallSalt = 0x8C0794ABu;
constexpr uint32_t kCoralSalt = 0x2A3F0E64u;
constexpr uint32_t kAccentSalt = 0xC876881Du;
constexpr uint32_t kOreHeapSalt = 0x66AE01D6u;

// Takes world coordinates and turns them into column-local ones for GenColumn. It borrows the
// sections, heights and plan, so it must not outlive the stamping call. Get and Set do no range
// check of their own; a caller has to test InColumn or Writable first.
struct Writer {
  VoxelGrid32** sections;
  int32_t ox, oz;
  const int32_t (*heights)[32];
  const DungeonPlan& plan;

  bool InColumn(int32_t x, int32_t z) const {
    // The unsigned cast folds both bounds into one comparison. With ox = 64, x = 63 gives -1,
    // which wraps to a huge value and fails, while x = 95 gives 31 and passes.
    return static_cast<uint32_t>(x - ox) <= 31u && static_cast<uint32_t>(z - oz) <= 31u;
  }
  // Near enough to the column (grown by `margin`) to reach it.
  bool Near(int32_t x, int32_t z, int32_t margin) const {
    // The margin must cover the furthest block a piece writes from its anchor, or the piece is cut
    // off at a column border.
    return x >= ox - margin && x <= ox + 31 + margin && z >= oz - margin && z <= oz + 31 + margin;
  }
  bool BoxNear(int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t margin) const {
    // Both corners are inclusive, so callers pass x1 - 1 for a room's interior and x1 for its
    // walls.
    return x1 >= ox - margin && x0 <= ox + 31 + margin && z1 >= oz - margin && z0 <= oz + 31 + margin;
  }
  uint8_t Get(int32_t x, int32_t y, int32_t z) const { return GenColumn::GetBlock(sections, x - ox, y, z - oz); }
  void Set(int32_t x, int32_t y, int32_t z, uint8_t b) const { GenColumn::SetBlock(sections, x - ox, y, z - oz, b); }
  bool Writable(int32_t x, int32_t y, int32_t z) const { return InColumn(x, z) && y >= 3 && y <= 190; }

  // Whatever the cell holds.
  void Plain(int32_t x, int32_t y, int32_t z, uint8_t b) const {
    if (Writable(x, y, z)) Set(x, y, z, b);
  }
  // Through the ground, never into open air, water or trees above it.
  void Shell(int32_t x, int32_t y, int32_t z, uint8_t b) const {
    if (!Writable(x, y, z)) return;
    // The check starts one block below the surface height. At height 70, air or leaves at y 69 and
    // above survive, while at y 68 even a cave's air is replaced, which keeps the shell closed
    // underground.
    if (y >= heights[z - oz][x - ox] - 1) {
      const uint8_t c = Get(x, y, z);
      if (c == block::kAir || IsPassable(c) || IsLeafBlock(c) || IsTrunkBlock(c)) return;
    }
    Set(x, y, z, b);
  }
  // Frames sink into walls and ceilings, never hang in the open or cut props.
  void Frame(int32_t x, int32_t y, int32_t z, uint8_t b) const {
    if (!Writable(x, y, z)) return;
    const uint8_t c = Get(x, y, z);
    if (c == block::kAir || IsPassable(c) || c == block::kFurniture || c == block::kFurnitureLight) return;
    Set(x, y, z, b);
  }
  void Rail(int32_t x, int32_t y, int32_t z) const {
    // Writable comes first so that the look at the block below stays at y 2 or higher. The floor
    // must already be stamped, as a rail needs a block under it that is not passable.
    if (!Writable(x, y, z) || Get(x, y, z) != block::kAir || IsPassable(Get(x, y - 1, z))) return;
    Set(x, y, z, block::kRail);
  }
  // The shell layers of a box: floor below, ceiling on top, walls between.
  void ShellCell(int32_t x, int32_t y, int32_t z, int32_t floorY, int32_t ceilingY) const {
    const DungeonDef& d = *plan.def;
    const uint8_t b = y == floorY ? d.floor : y == ceilingY ? d.ceiling : DungeonWallPick(plan, x, y, z);
    Shell(x, y, z, b);
  }
};

// The cross-section of a path cell: offsets across the path up to k.
template <typename Fn>
void CrossSection(PathCellShape shape, int32_t k, Fn&& fn) {
  // A straight path spreads along one axis only, a turn along both: with k = 2 that is 5 columns
  // for a straight cell and 25 for a turn.
  const int32_t kx = shape == PathCellShape::AlongX ? 0 : k;
  const int32_t kz = shape == PathCellShape::AlongZ ? 0 : k;
  for (int32_t dz = -kz; dz <= kz; ++dz)
    for (int32_t dx = -kx; dx <= kx; ++dx) fn(dx, dz);
}

void RoomShells(const Writer& w) {
  for (const DungeonRoom& r : w.plan.rooms) {
    if (!w.BoxNear(r.x0 - 1, r.z0 - 1, r.x1, r.z1, 0)) continue;
    // The upper bounds of a room are exclusive, so x0 = 10 and x1 = 20 mean an interior of 10 to
    // 19 and walls at 9 and 20. The interior is filled with wall stone too, until Hollows cuts it
    // out.
    for (int32_t x = std::max(r.x0 - 1, w.ox); x <= std::min(r.x1, w.ox + 31); ++x)
      for (int32_t z = std::max(r.z0 - 1, w.oz); z <= std::min(r.z1, w.oz + 31); ++z)
        for (int32_t y = r.y0 - 1; y <= r.y1; ++y) w.ShellCell(x, y, z, r.y0 - 1, r.y1);
  }
}

void CorridorShells(const Writer& w) {
  const std::vector<PathCell>& path = w.plan.path;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const PathCell& c = path[i];
    if (!w.Near(c.x, c.z, 2)) continue;
    CrossSection(ClassifyPathCell(w.plan, i), 2, [&](int32_t dx, int32_t dz) {
      // Six layers: the floor, four that Hollows opens, and the ceiling.
      for (int32_t y = c.y - 1; y <= c.y + 4; ++y) w.ShellCell(c.x + dx, y, c.z + dz, c.y - 1, c.y + 4);
    });
  }
}

// Has to follow both shell passes. Corridor shells run into rooms and room walls cross corridors,
// so cutting any space earlier would let a later shell block it; cutting the corridors through the
// room walls is also what opens the doorways.
void Hollows(const Writer& w) {
  const DungeonFlood flood = w.plan.def->flood;
  for (const DungeonRoom& r : w.plan.rooms) {
    if (!w.BoxNear(r.x0, r.z0, r.x1 - 1, r.z1 - 1, 0)) continue;
    const bool boss = r.kind == DungeonRoomKind::Boss;
    for (int32_t y = r.y0; y < r.y1; ++y) {
      uint8_t b = block::kAir;
      if (flood == DungeonFlood::Arena && boss) b = block::kWater;
      // Flooded rooms keep a layer of air under the ceiling, except the arena.
      if (flood == DungeonFlood::All && (boss || y != r.y1 - 1)) b = block::kWater;
      for (int32_t x = std::max(r.x0, w.ox); x <= std::min(r.x1 - 1, w.ox + 31); ++x)
        for (int32_t z = std::max(r.z0, w.oz); z <= std::min(r.z1 - 1, w.oz + 31); ++z) w.Plain(x, y, z, b);
    }
  }
  const uint8_t inside = flood == DungeonFlood::All ? block::kWater : block::kAir;
  const std::vector<PathCell>& path = w.plan.path;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const PathCell& c = path[i];
    if (!w.Near(c.x, c.z, 1)) continue;
    CrossSection(ClassifyPathCell(w.plan, i), 1, [&](int32_t dx, int32_t dz) {
      for (int32_t y = c.y; y <= c.y + 3; ++y) w.Plain(c.x + dx, y, c.z + dz, inside);
    });
  }
}

// Whether the path cell lies on the centre line of a rail stretch, its two end cells left out
// (length 6 checks j from 1 to 4). MineFittings then leaves out the single middle rail there.
bool OnRail(const DungeonPlan& plan, const PathCell& c) {
  for (const DungeonRail& r : plan.rails) {
    if (r.length <= 2 || r.y != c.y) continue;
    for (int32_t j = 1; j <= r.length - 2; ++j)
      if (c.x == r.x + j * r.dx && c.z == r.z + j * r.dz) return true;
  }
  return false;
}

void MineFittings(const Writer& w) {
  const DungeonPlan& plan = w.plan;
  const uint8_t pillar = plan.def->pillar;
  for (std::size_t i = 0; i < plan.path.size(); ++i) {
    const PathCell& c = plan.path[i];
    if (!w.Near(c.x, c.z, 2)) continue;
    if (!OnRail(plan, c)) w.Rail(c.x, c.y, c.z);
    const PathCellShape s = ClassifyPathCell(plan, i);
    // Frames go by world coordinates, not by the index on the path, so they fall on multiples of
    // 4. The test holds for negative coordinates too, since -8 % 4 is 0.
    const bool frame = (s == PathCellShape::AlongX && c.x % 4 == 0) || (s == PathCellShape::AlongZ && c.z % 4 == 0);
    if (!frame) continue;
    const int32_t ax = s == PathCellShape::AlongZ ? 1 : 0, az = 1 - ax;  // the axis across the path
    for (int32_t y = c.y; y <= c.y + 3; ++y) {
      // Two blocks from the middle is the corridor's wall, and c.y + 4 its ceiling. Frame skips
      // air, so a post does not close a side opening.
      w.Frame(c.x - 2 * ax, y, c.z - 2 * az, pillar);
      w.Frame(c.x + 2 * ax, y, c.z + 2 * az, pillar);
    }
    for (int32_t o = -2; o <= 2; ++o) w.Frame(c.x + o * ax, c.y + 4, c.z + o * az, pillar);
  }
  for (const DungeonRail& r : plan.rails) {
    for (int32_t j = 0; j < r.length; ++j) {
      const int32_t xj = r.x + j * r.dx, zj = r.z + j * r.dz;
      if (!w.Near(xj, zj, 2)) continue;
      // (-dz, dx) is the direction turned by a quarter, and dir picks the side. For dx = 1, dz =
      // 0, dir = 1 this track lies at z + 1 and the second one at z - 1.
      const int32_t sax = xj - r.dir * r.dz, saz = zj + r.dir * r.dx;
      w.Rail(sax, r.y, saz);
      // The second track leaves out two cells at each end.
      if (j > 1 && j < r.length - 2) w.Rail(xj + r.dir * r.dz, r.y, zj - r.dir * r.dx);
      // Posts stand at j = 5, 11, 17 and so on, with at least four cells of the stretch left after
      // them: length 16 gets posts at 5 and 11, length 15 only at 5. Set is called directly, hence
      // the range checks here.
      if (j > 4 && j + 4 < r.length && (j - 5) % 6 == 0 && w.InColumn(sax, saz) && r.y + 1 >= 0 && r.y + 1 <= 191 &&
          w.Get(sax, r.y + 1, saz) == block::kAir) {
        w.Set(sax, r.y + 1, saz, pillar);
      }
    }
  }
  for (const DungeonRoom& r : plan.rooms) {
    if (!w.BoxNear(r.x0, r.z0 - 1, r.x1 - 1, r.z1, 0)) continue;
    for (int32_t x = r.x0; x < r.x1; ++x) {
      if (x % 4 != 0 || x < w.ox || x > w.ox + 31) continue;
      // Each rib is a beam in the ceiling from wall to wall, with a post in both z walls.
      for (int32_t z = r.z0 - 1; z <= r.z1; ++z) w.Frame(x, r.y1, z, pillar);
      for (int32_t y = r.y0; y < r.y1; ++y) {
        w.Frame(x, y, r.z0 - 1, pillar);
        w.Frame(x, y, r.z1, pillar);
      }
    }
  }
}

// Runs after Hollows, so below the surface a vault's shell replaces carved space wherever the two
// overlap.
void Vaults(const Writer& w) {
  for (const DungeonVault& v : w.plan.vaults) {
    if (!w.BoxNear(v.x0 - 1, v.z0 - 1, v.x1, v.z1, 0)) continue;
    for (int32_t x = v.x0 - 1; x <= v.x1; ++x) {
      for (int32_t z = v.z0 - 1; z <= v.z1; ++z) {
        for (int32_t y = v.y0 - 1; y <= v.y1; ++y) {
          if (x >= v.x0 && x < v.x1 && z >= v.z0 && z < v.z1 && y >= v.y0 && y < v.y1) {
            w.Plain(x, y, z, block::kAir);
          } else {
            w.ShellCell(x, y, z, v.y0 - 1, v.y1);
          }
        }
      }
    }
    // The opening lies over cells written above, so the cracked wall has to be placed after the
    // sweep.
    for (const PathCell& o : v.opening) w.Plain(o.x, o.y, o.z, block::kCrackedWall);
    w.Plain(v.spotX, v.spotY, v.spotZ, block::kChest);
  }
}

void Pit(const Writer& w, const DungeonTrap& t) {
  const uint8_t floor = w.plan.def->floor;
  auto column = [&](int32_t a, int32_t b, int32_t& X, int32_t& Z) {
    // a counts along the trap's direction and b across it. For dx = 1, dz = 0, the cell a = 1, b =
    // 1 is (t.x + 1, t.z - 1).
    X = t.x + a * t.dx + b * t.dz;
    Z = t.z + a * t.dz - b * t.dx;
  };
  for (int32_t a = -1; a <= 1; ++a) {
    for (int32_t b = -1; b <= 1; ++b) {
      int32_t X = 0, Z = 0;
      column(a, b, X, Z);
      const bool step = a == 1 && b == 0;
      w.Plain(X, t.y - 1, Z, block::kCrackedFloor);
      // One step of wall stone to climb out by.
      w.Plain(X, t.y - 2, Z, step ? DungeonWallPick(w.plan, X, t.y - 2, Z) : block::kAir);
      // Seven of the nine cells get spikes. The step stands on plain floor, and so does the cell
      // beside it (a = 1, b = -1), which leaves a spot to climb from.
      w.Plain(X, t.y - 3, Z, (a == 1 && (b == 0 || b == -1)) ? floor : block::kSpikes);
      w.Plain(X, t.y - 4, Z, floor);
    }
  }
  for (int32_t a = -2; a <= 2; ++a) {
    for (int32_t b = -2; b <= 2; ++b) {
      // Keeps only the ring of 16 cells around the pit. Its lining stops at t.y - 2, so the floor
      // around the cracked blocks stays as it was.
      if (std::abs(a) != 2 && std::abs(b) != 2) continue;
      int32_t X = 0, Z = 0;
      column(a, b, X, Z);
      for (int32_t y = t.y - 4; y <= t.y - 2; ++y) w.Shell(X, y, Z, DungeonWallPick(w.plan, X, y, Z));
    }
  }
}

void Traps(const Writer& w) {
  for (const DungeonTrap& t : w.plan.traps) {
    // A pit's lining and a dart launcher both reach two blocks from the trap, within the margin of
    // 3.
    if (!w.Near(t.x, t.z, 3)) continue;
    switch (t.kind) {
      case 0:
        Pit(w, t);
        break;
      case 1:
        w.Plain(t.x, t.y - 1, t.z, block::kPressurePlate);
        // The launcher sits two blocks to one side, chosen by the sign of side, and two above the
        // plate. Kinds without a case here write no blocks.
        w.Plain(t.x + 2 * t.side * t.dz, t.y + 1, t.z - 2 * t.side * t.dx, block::kDartLauncher);
        break;
      case 3:
        w.Plain(t.x, t.y - 1, t.z, block::kPoisonVent);
        break;
      default:
        break;
    }
  }
}

void WallLights(const Writer& w, const DungeonRoom& r) {
  // Three above the lowest layer, or less in a low room: a height of 4 gives y0 + 2, still one
  // below the top layer.
  const int32_t ly = r.y0 + std::min(r.y1 - r.y0 - 2, 3);
  if (ly < 0 || ly > 191) return;
  const uint8_t light = w.plan.def->light;
  auto put = [&](int32_t x, int32_t z) {
    // Skipping air keeps lights from hanging in a dry doorway, which requires the hollows to be
    // cut already.
    if (w.InColumn(x, z) && w.Get(x, ly, z) != block::kAir) w.Set(x, ly, z, light);
  };
  for (int32_t x = r.x0 + 2; x < r.x1 - 1; x += 5) {
    put(x, r.z0 - 1);
    put(x, r.z1);
  }
  for (int32_t z = r.z0 + 2; z < r.z1 - 1; z += 5) {
    put(r.x0 - 1, z);
    put(r.x1, z);
  }
}

void RoomFittings(const Writer& w, bool furniture) {
  const DungeonDef& d = *w.plan.def;
  for (const DungeonRoom& r : w.plan.rooms) {
    if (!w.BoxNear(r.x0 - 1, r.z0 - 1, r.x1, r.z1, 0)) continue;
    WallLights(w, r);
    // About 2 in 100 cells, standing on the floor and one block clear of the walls. Pillars and
    // chests placed below may overwrite them.
    if (d.accent != 0) {
      for (int32_t x = r.x0 + 1; x <= r.x1 - 2; ++x)
        for (int32_t z = r.z0 + 1; z <= r.z1 - 2; ++z)
          if (BlockHash(x, r.y0, z, kAccentSalt) % 100u < 2u) w.Plain(x, r.y0, z, d.accent);
    }
    const int32_t cx = (r.x0 + r.x1) / 2, cz = (r.z0 + r.z1) / 2;
    const bool boss = r.kind == DungeonRoomKind::Boss;
    // Air pockets for divers.
    if (d.flood == DungeonFlood::All && !boss && r.y0 != r.y1 - 1)
      w.Plain(r.x0 + 1, r.y0, r.z1 - 2, block::kBubbleCoral);
    if ((d.flood == DungeonFlood::All || d.flood == DungeonFlood::Arena) && boss) {
      w.Plain(cx - 5, r.y0, cz - 5, block::kBubbleCoral);
      w.Plain(cx + 4, r.y0, cz + 4, block::kBubbleCoral);
    }
    switch (r.kind) {
      case DungeonRoomKind::Boss: {
        // Each pair is the low corner of a 2 x 2 pillar, so the pillars cover cx - 7 to cx - 6 and
        // cx + 6 to cx + 7, at full room height.
        static constexpr int32_t kCorners[4][2] = {{-7, -7}, {6, -7}, {-7, 6}, {6, 6}};
        for (const auto& k : kCorners)
          for (int32_t x = cx + k[0]; x <= cx + k[0] + 1; ++x)
            for (int32_t z = cz + k[1]; z <= cz + k[1] + 1; ++z)
              for (int32_t y = r.y0; y < r.y1; ++y) w.Plain(x, y, z, d.pillar);
        break;
      }
      case DungeonRoomKind::Treasure:
        for (int32_t dx = -2; dx <= 2; dx += 2) w.Plain(cx + dx, r.y0, cz + 2, block::kChest);
        // The ore heap is a 4 x 4 x 4 cube ending at cz + 1, just short of the chest row at cz +
        // 2. Hash values 0 to 11, about 12 in 100, take the second ore.
        if (d.style == DungeonStyle::Mine) {
          if (d.ore == 0) break;
          for (int32_t x = cx - 2; x <= cx + 1; ++x)
            for (int32_t y = r.y0; y <= r.y0 + 3; ++y)
              for (int32_t z = cz - 2; z <= cz + 1; ++z)
                w.Plain(x, y, z, BlockHash(x, y, z, kOreHeapSalt) % 100u <= 11u ? d.oreAlt : d.ore);
        } else if (!furniture) {
          w.Plain(cx, r.y0, cz - 1, d.pillar);
          w.Plain(cx, r.y0 + 1, cz - 1, d.light);
        }
        break;
      case DungeonRoomKind::Entrance:
        // Without furniture PropFootprints does not run, so plain blocks mark the middle of the
        // room instead.
        if (!furniture) {
          w.Plain(cx, r.y0, cz, d.pillar);
          w.Plain(cx, r.y0 + 1, cz, block::kSeaLantern);
        }
        break;
      case DungeonRoomKind::Chamber:
        break;
    }
  }
}

// The 3 x 4 cells of a doorway, filled with one block.
void FillDoorway(const Writer& w, const DungeonDoorway& d, uint8_t b) {
  for (int32_t t = -1; t <= 1; ++t)
    for (int32_t y = d.y; y <= d.y + 3; ++y) w.Plain(d.x + (d.axis == 1 ? t : 0), y, d.z + (d.axis == 0 ? t : 0), b);
}

void PropFootprints(const Writer& w) {
  for (const DungeonProp& p : w.plan.props) {
    // A prop may reach 4 blocks from its anchor, a size of 5, before a neighbouring column would
    // miss part of it.
    if (!w.Near(p.x, p.z, 4)) continue;
    for (int32_t k = 0; k < p.sizeY; ++k) {
      const uint8_t b = k == p.sizeY - 1 && p.light ? block::kFurnitureLight : block::kFurniture;
      for (int32_t j = 0; j < p.sizeZ; ++j) {
        for (int32_t i = 0; i < p.sizeX; ++i) {
          int32_t ox = i, oz = j;
          // Quarter turns about the anchor cell, not the prop's middle. With sizeX = 3 and
          // rotation 2 the prop covers p.x - 2 to p.x.
          switch (p.rotation & 3) {
            case 1:
              ox = j;
              oz = -i;
              break;
            case 2:
              ox = -i;
              oz = -j;
              break;
            case 3:
              ox = -j;
              oz = i;
              break;
            default:
              break;
          }
          w.Plain(p.x + ox, p.y + k, p.z + oz, b);
        }
      }
    }
  }
}

void Gateway(const Writer& w) {
  const DungeonPlan& p = w.plan;
  // The arch stands one block before the plan's z. Its opening is 3 wide and 5 high and is not
  // cleared here.
  const int32_t ex = p.x, ey = p.surfaceY, ez = p.z - 1;
  for (int32_t y = ey; y <= ey + 4; ++y) {
    w.Plain(ex - 2, y, ez, p.def->pillar);
    w.Plain(ex + 2, y, ez, p.def->pillar);
  }
  for (int32_t x = ex - 2; x <= ex + 2; ++x) w.Plain(x, ey + 5, ez, p.def->wall);
  w.Plain(ex - 2, ey + 6, ez, p.def->light);
  w.Plain(ex + 2, ey + 6, ez, p.def->light);
}

// Height is ignored, so cells of a climbing path still count as neighbours; a diagonal step sums
// to 2 and does not.
bool Adjacent(const PathCell& a, const PathCell& b) { return std::abs(a.x - b.x) + std::abs(a.z - b.z) == 1; }

}  // namespace

uint8_t DungeonWallPick(const DungeonPlan& plan, int32_t x, int32_t y, int32_t z) {
  const DungeonDef& d = *plan.def;
  // One roll from 0 to 99 settles the block: 0 to 29 is the second stone, and the top values are
  // ore in a mine (93 and up) or coral in a sunken dungeon (92 and up). A roll of 95 in another
  // style is plain wall. Coral colour takes a second hash with its own salt.
  const uint32_t r = BlockHash(x, y, z, kWallSalt) % 100u;
  if (d.style == DungeonStyle::Mine) {
    if (d.ore != 0 && r >= 93u) return d.ore;
  } else if (d.style == DungeonStyle::Sunken && r >= 92u) {
    static constexpr uint8_t kCorals[4] = {block::kCoralPink, block::kCoralCyan, block::kCoralYellow,
                                           block::kCoralPurple};
    return kCorals[BlockHash(x, y, z, kCoralSalt) & 3u];
  }
  return r <= 29u ? d.wallAlt : d.wall;
}

// The index must be valid. A neighbour in the list that is not one step away counts as a break in
// the path and is ignored; a cell with no true neighbour becomes a Turn and gets the full square.
// From (4, 8) through (5, 8) to (6, 8) is AlongX, but on to (5, 9) is a Turn.
PathCellShape ClassifyPathCell(const DungeonPlan& plan, std::size_t i) {
  const std::vector<PathCell>& path = plan.path;
  const PathCell& c = path[i];
  auto along = [&](const PathCell& n) { return n.x == c.x ? PathCellShape::AlongZ : PathCellShape::AlongX; };
  if (i == 0) {
    if (path.size() == 1 || !Adjacent(path[1], c)) return PathCellShape::Turn;
    return along(path[1]);
  }
  const PathCell& p = path[i - 1];
  const bool P = Adjacent(p, c);
  if (i + 1 < path.size() && Adjacent(path[i + 1], c)) {
    const PathCell& n = path[i + 1];
    if (!P) return along(n);
    return (n.x == c.x) == (p.x == c.x) ? along(n) : PathCellShape::Turn;
  }
  return P ? along(p) : PathCellShape::Turn;
}

void StampDungeon(const TerrainGenerator& gen, const DungeonPlan& plan, int32_t originX, int32_t originZ,
                  VoxelGrid32* sections[6], const int32_t surfaceHeights[32][32]) {
  const Writer w{sections, originX, originZ, surfaceHeights, plan};
  const bool furniture = gen.itemLookup != 0;
  RoomShells(w);
  CorridorShells(w);
  Hollows(w);
  if (plan.def->style == DungeonStyle::Mine) MineFittings(w);
  Vaults(w);
  Traps(w);
  RoomFittings(w, furniture);
  // Bars go in once the hollows are cut, since cutting would remove them.
  for (const DungeonDoorway& d : plan.doorways) {
    if (d.room < plan.rooms.size() && plan.rooms[d.room].kind == DungeonRoomKind::Treasure) {
      FillDoorway(w, d, block::kIronBars);
    }
  }
  if (furniture) PropFootprints(w);
  Gateway(w);
  // A negative index means no locked door. The gate comes last so that no other pass overwrites
  // its cells.
  if (plan.lockedDoor >= 0 && static_cast<std::size_t>(plan.lockedDoor) < plan.doorways.size()) {
    FillDoorway(w, plan.doorways[static_cast<std::size_t>(plan.lockedDoor)], block::kLockedGate);
  }
}

}  // namespace game
