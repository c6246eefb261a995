// The furnishings of a dungeon's rooms: torches, cobwebs, debris, banners,
// chains, cages, broken pillars, the entrance's link stone and the treasure
// room's altar and sarcophagi.

#include <string_view>
#include <unordered_set>

#include "structures/dungeon_plan.h"
#include "structures/structure_hash.h"
#include "world/blocks.h"

namespace game {

namespace {

using Occupied = std::unordered_set<uint64_t>;

// Packs 20 bits per axis, x highest and y lowest. Masking makes negatives usable, -1 becoming
// 0xFFFFF; keys repeat only for cells 2^20 blocks apart on an axis, far more than a dungeon spans.
uint64_t CellKey(int32_t x, int32_t y, int32_t z) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x) & 0xFFFFFu) << 40) |
         (static_cast<uint64_t>(static_cast<uint32_t>(z) & 0xFFFFFu) << 20) | (static_cast<uint32_t>(y) & 0xFFFFFu);
}

// Both ends are inclusive, so callers with an exclusive room bound must take 1 off.
void Mark(Occupied& occupied, int32_t x0, int32_t x1, int32_t y0, int32_t y1, int32_t z0, int32_t z1) {
  for (int32_t x = x0; x <= x1; ++x)
    for (int32_t z = z0; z <= z1; ++z)
      for (int32_t y = y0; y <= y1; ++y) occupied.insert(CellKey(x, y, z));
}

bool Inside(const DungeonRoom& r, int32_t x, int32_t y, int32_t z) {
  return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1 && z >= r.z0 && z < r.z1;
}

// Every cell of the box inside the room and free: then they are taken and
// the prop is appended with the rotation given.
bool TryPlace(const DungeonRoom& room, Occupied& occupied, DungeonPlan& plan, const char* id, uint8_t sizeX,
              uint8_t sizeZ, uint8_t sizeY, uint8_t light, int32_t x, int32_t y, int32_t z, uint8_t rotation) {
  // All cells are checked before the first is taken, so a refusal leaves both the occupied set and
  // the props as they were.
  for (int32_t k = 0; k < sizeY; ++k)
    for (int32_t j = 0; j < sizeZ; ++j)
      for (int32_t i = 0; i < sizeX; ++i)
        if (!Inside(room, x + i, y + k, z + j) || occupied.count(CellKey(x + i, y + k, z + j)) != 0) return false;
  Mark(occupied, x, x + sizeX - 1, y, y + sizeY - 1, z, z + sizeZ - 1);
  plan.props.push_back({id, x, y, z, rotation, sizeX, sizeZ, sizeY, light, ""});
  return true;
}

// The four walls in visiting order: the prop stands in the interior cell
// next to the wall, turned to face the room.
struct Wall {
  bool alongX;  // the wall runs along x (the z0 and z1 walls)
  uint8_t rotation;
};
// The order must match the cases of WallCell: z0, z1, x0, x1. Wall indices are passed to both.
constexpr Wall kWalls[4] = {{true, 0}, {true, 2}, {false, 1}, {false, 3}};

// The interior cell at `offset` along wall w from x0 or z0.
void WallCell(const DungeonRoom& r, int w, int32_t offset, int32_t& x, int32_t& z) {
  switch (w) {
    case 0:
      x = r.x0 + offset;
      z = r.z0;
      break;
    case 1:
      x = r.x0 + offset;
      z = r.z1 - 1;
      break;
    case 2:
      x = r.x0;
      z = r.z0 + offset;
      break;
    default:
      x = r.x1 - 1;
      z = r.z0 + offset;
      break;
  }
}

int32_t WallLength(const DungeonRoom& r, int w) { return kWalls[w].alongX ? r.x1 - r.x0 : r.z1 - r.z0; }

const char* BannerFor(std::string_view faction) {
  if (faction == "undead" || faction == "cultists") return "war_banner";
  if (faction == "goblins" || faction == "kobolds" || faction == "lizardfolk") return "war_banner_esmeralda";
  return "war_banner_azur";
}

const char* SarcophagusFor(uint8_t wall) {
  if (wall == block::kSandstone) return "sarcophagus_arenisca";
  if (wall == block::kMarble) return "sarcophagus_marmol";
  return "sarcophagus";
}

// One occupied set and one random stream serve all rooms, so an added or removed draw changes
// everything decorated after it. Earlier props win the space.
struct Decorator {
  DungeonPlan& plan;
  Occupied occupied;
  PlanRandom rng;
  const char* banner;
  const char* sarcophagus;

  bool Flooded(const DungeonRoom& r) const {
    const DungeonFlood f = plan.def->flood;
    return f == DungeonFlood::All || (f == DungeonFlood::Arena && r.kind == DungeonRoomKind::Boss);
  }

  // Takes cells before any prop is placed, so nothing lands on them. In the boss room these are
  // four full-height columns, each 4 by 4: relative to the centre they cover -8 to -5 and 5 to 8
  // on both axes.
  void Reserve(const DungeonRoom& r, int32_t cx, int32_t cz) {
    if (r.kind == DungeonRoomKind::Boss) {
      static constexpr int32_t kPillars[4][2] = {{-7, -7}, {6, -7}, {-7, 6}, {6, 6}};
      for (const auto& o : kPillars) {
        Mark(occupied, cx + o[0] - 1, cx + o[0] + 2, r.y0, r.y1 - 1, cz + o[1] - 1, cz + o[1] + 2);
      }
    } else if (r.kind == DungeonRoomKind::Treasure) {
      for (int32_t dx = -2; dx <= 2; dx += 2) occupied.insert(CellKey(cx + dx, r.y0, cz + 2));
      // In a mine the middle of the treasure room is held free as a 4 by 4 by 4 block; Treasure
      // places no altar there in that style.
      if (plan.def->style == DungeonStyle::Mine) Mark(occupied, cx - 2, cx + 1, r.y0, r.y0 + 3, cz - 2, cz + 1);
    }
  }

  // Torches on every wall; returns the value of the step that ended the
  // last wall, the first cobweb test.
  float Torches(const DungeonRoom& r) {
    float last = 0.0f;
    for (int w = 0; w < 4; ++w) {
      const int32_t L = WallLength(r, w);
      // Candidates stand five cells apart and stop short of the far corner: a wall of 9 has only
      // offset 4, one of 24 has 4, 9, 14 and 19.
      for (int32_t t = 4;; t += 5) {
        const uint32_t before = rng.s;
        const float u = rng.Unit();
        if (t >= L - 2) {
          // The ending step is taken back, except on the last wall.
          if (w < 3) rng.s = before;
          last = u;
          break;
        }
        // The number is drawn even in a flooded room, so flooding changes which props appear but
        // not the draws that follow.
        if (u <= 0.6f && !Flooded(r)) {
          int32_t x = 0, z = 0;
          WallCell(r, w, t, x, z);
          TryPlace(r, occupied, plan, "wall_torch", 1, 1, 1, 1, x, r.y0 + 2, z, kWalls[w].rotation);
        }
      }
    }
    return last;
  }

  // The first corner uses the number handed over by Torches instead of drawing one; the other
  // three draw their own. Cobwebs go in the top interior cell of each corner.
  void Cobwebs(const DungeonRoom& r, float first) {
    const int32_t corners[4][2] = {{r.x0, r.z0}, {r.x1 - 1, r.z0}, {r.x0, r.z1 - 1}, {r.x1 - 1, r.z1 - 1}};
    for (int c = 0; c < 4; ++c) {
      const float u = c == 0 ? first : rng.Unit();
      if (u < 0.65f && !Flooded(r)) {
        TryPlace(r, occupied, plan, "cobweb", 1, 1, 1, 0, corners[c][0], r.y1 - 1, corners[c][1], 0);
      }
    }
  }

  void Debris(const DungeonRoom& r) {
    // One piece per 45 cells of floor plus 0 to 2: a 9 by 9 chamber tries 1 to 3, the 24 by 24
    // boss room 12 to 14. A try that hits an occupied cell is not repeated.
    const int32_t count = (r.x1 - r.x0) * (r.z1 - r.z0) / 45 + static_cast<int32_t>(rng.Mod(3));
    for (int32_t n = 0; n < count; ++n) {
      // Leaves the cells along the walls free: a side of 9 gives offsets 1 to 7.
      const int32_t x = r.x0 + 1 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(r.x1 - r.x0 - 2)));
      const int32_t z = r.z0 + 1 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(r.z1 - r.z0 - 2)));
      const uint8_t rotation = static_cast<uint8_t>(rng.Step() & 3u);
      const char* id = rng.Unit() < 0.55f ? "bone_pile" : "rubble";
      TryPlace(r, occupied, plan, id, 1, 1, 1, 0, x, r.y0, z, rotation);
    }
  }

  void Entrance(const DungeonRoom& r, int32_t cx, int32_t cz) {
    // Tried in this order, so the stone stands in the centre if it can, then beside it, then on a
    // diagonal. If all nine are taken, there is none.
    static constexpr int32_t kOffsets[9][2] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                                               {2, 2}, {-2, 2}, {2, -2}, {-2, -2}};
    for (const auto& o : kOffsets) {
      if (TryPlace(r, occupied, plan, "link_stone", 1, 1, 2, 1, cx + o[0], r.y0, cz + o[1], 0)) return;
    }
  }

  void Treasure(const DungeonRoom& r, int32_t cx, int32_t cz) {
    if (plan.def->style != DungeonStyle::Mine) TryPlace(r, occupied, plan, "altar", 2, 1, 1, 1, cx, r.y0, cz - 1, 0);
    // Each is two cells long in z. The columns x0 + 1 and x1 - 2 mirror each other, one free cell
    // from either side wall, because x1 is exclusive.
    TryPlace(r, occupied, plan, sarcophagus, 1, 2, 1, 0, r.x0 + 1, r.y0, r.z0 + 1, 0);
    TryPlace(r, occupied, plan, sarcophagus, 1, 2, 1, 0, r.x1 - 2, r.y0, r.z0 + 1, 0);
  }

  void Banners(const DungeonRoom& r, bool boss) {
    static constexpr int32_t kShifts[5] = {0, 2, -2, 3, -3};
    for (int w = 0; w < 4; ++w) {
      // The boss room gets a banner on each wall that has space, without a draw; a chamber's wall
      // gets one with a chance of about 30%.
      if (!boss && rng.Unit() > 0.3f) continue;
      const int32_t middle = WallLength(r, w) / 2;
      // Moves sideways from the middle until the banner fits, which gets it past a narrow
      // obstacle. A doorway near the middle can block all five positions, leaving the wall bare.
      for (int32_t shift : kShifts) {
        int32_t x = 0, z = 0;
        WallCell(r, w, middle + shift, x, z);
        if (TryPlace(r, occupied, plan, banner, 1, 1, 2, 0, x, r.y0 + 1, z, kWalls[w].rotation)) break;
      }
    }
  }

  void Chains(const DungeonRoom& r) {
    if (rng.Unit() >= 0.5f) return;
    const int w = static_cast<int>(rng.Step() & 3u);
    // Stays off the corners: a wall of 9 gives 1 to 7.
    const int32_t along = 1 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(WallLength(r, w) - 2)));
    int32_t x = 0, z = 0;
    WallCell(r, w, along, x, z);
    TryPlace(r, occupied, plan, "wall_chains", 1, 1, 2, 0, x, r.y0 + 1, z, kWalls[w].rotation);
  }

  void Cages(const DungeonRoom& r, bool boss) {
    int wanted = 0;
    if (boss) {
      wanted = r.y1 - r.y0 > 5 ? 2 : 0;
    } else {
      // The draw comes before the height test, so low chambers use up a number too. Chambers are 5
      // or 6 high, and only those of 6 can have a cage.
      wanted = rng.Unit() < 0.35f && r.y1 - r.y0 > 5 ? 1 : 0;
    }
    for (int c = 0; c < wanted; ++c) {
      for (int attempt = 0; attempt < 6; ++attempt) {
        // Keeps two cells from the walls: a side of 9 gives offsets 2 to 6. The cage fills the two
        // cells under the ceiling.
        const int32_t z = r.z0 + 2 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(r.z1 - r.z0 - 4)));
        const int32_t x = r.x0 + 2 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(r.x1 - r.x0 - 4)));
        if (TryPlace(r, occupied, plan, "hanging_cage", 1, 1, 2, 0, x, r.y1 - 2, z, 0)) break;
      }
    }
  }

  void BrokenPillars(const DungeonRoom& r) {
    if (rng.Unit() >= 0.4f) return;
    // Six tries at a random spot away from the walls; if all are occupied, the room goes without.
    for (int attempt = 0; attempt < 6; ++attempt) {
      const int32_t z = r.z0 + 1 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(r.z1 - r.z0 - 2)));
      const int32_t x = r.x0 + 1 + static_cast<int32_t>(rng.Mod(static_cast<uint32_t>(r.x1 - r.x0 - 2)));
      if (TryPlace(r, occupied, plan, "broken_pillar", 1, 1, 2, 0, x, r.y0, z, 0)) return;
    }
  }

  void Room(const DungeonRoom& r) {
    const int32_t cx = (r.x0 + r.x1) / 2;
    const int32_t cz = (r.z0 + r.z1) / 2;
    Reserve(r, cx, cz);
    // Torches runs first, as its result is the argument. Fixed pieces such as the altar come after
    // the debris and so may find their cells taken.
    Cobwebs(r, Torches(r));
    Debris(r);
    switch (r.kind) {
      case DungeonRoomKind::Entrance:
        Entrance(r, cx, cz);
        break;
      case DungeonRoomKind::Treasure:
        Treasure(r, cx, cz);
        break;
      case DungeonRoomKind::Chamber:
      case DungeonRoomKind::Boss: {
        const bool boss = r.kind == DungeonRoomKind::Boss;
        Banners(r, boss);
        Chains(r);
        Cages(r, boss);
        if (!boss) BrokenPillars(r);
        break;
      }
    }
  }
};

}  // namespace

// Gives other code the same placement test with rotation 0. The caller supplies the occupied set
// and must keep using the same one for props to avoid each other.
bool PlaceDungeonProp(const DungeonRoom& room, std::unordered_set<uint64_t>& occupied, DungeonPlan& plan,
                      const char* id, uint8_t sizeX, uint8_t sizeZ, uint8_t sizeY, uint8_t light, int32_t x, int32_t y,
                      int32_t z) {
  return TryPlace(room, occupied, plan, id, sizeX, sizeZ, sizeY, light, x, y, z, 0);
}

void DecorateDungeon(DungeonPlan& plan) {
  // Seeded from the cell key alone, apart from the layout's stream, so the same key, rooms and
  // doorways give the same furnishings.
  const uint64_t h = plan.cellKey * 0x2545F4914F6CDD1Dull;
  Decorator d{plan,
              {},
              PlanRandom{(static_cast<uint32_t>(h >> 32) ^ static_cast<uint32_t>(h) ^ 0xDEC0DEu) | 1u},
              BannerFor(plan.def->faction),
              SarcophagusFor(plan.def->wall)};
  // Nothing stands in the way of a doorway.
  for (const DungeonDoorway& w : plan.doorways) Mark(d.occupied, w.x - 2, w.x + 2, w.y, w.y + 4, w.z - 2, w.z + 2);
  // Has to follow the loop over the doorways, because a prop is refused only for cells already
  // marked.
  for (const DungeonRoom& r : plan.rooms) d.Room(r);
}

}  // namespace game
