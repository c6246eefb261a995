#pragma once

// The complete layout of one dungeon: the staircase down from the surface,
// the rooms on up to five floors, the corridors between them with their
// doorways, the props, the mine rails, the traps, the hidden vaults and the
// box of every block the dungeon may change. A plan is pure data, made once
// per dungeon cell on a generator thread and then only read: by the column
// stamper, and at play time by the room tracker (doorways, rooms, the
// locked doorway and the key room), the trap system (traps) and the
// minecarts (rails). Everything in it follows from its definition, its cell,
// the world seed and its site.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "structures/dungeon_defs.h"

namespace game {

struct TerrainGenerator;

enum class DungeonRoomKind : uint8_t { Entrance = 0, Chamber = 1, Boss = 2, Treasure = 3 };

// Boxes are half-open interiors x0 <= x < x1 (and likewise y, z); the walls
// stand at x0 - 1 and x1, the floor at y0 - 1, the ceiling at y1.
struct DungeonRoom {
  DungeonRoomKind kind = DungeonRoomKind::Chamber;
  int32_t x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  int32_t floor = 0;  // 0 is the upper floor
};

inline float CentreX(const DungeonRoom& r) { return static_cast<float>(r.x0 + r.x1) * 0.5f; }
inline float CentreZ(const DungeonRoom& r) { return static_cast<float>(r.z0 + r.z1) * 0.5f; }

// A doorway cell in a wall of its room, at the room's y0. Axis 0: the wall
// at x0 - 1 or x1, the corridor leaves along x; axis 1: the wall at z0 - 1
// or z1, leaving along z. Bars and gates fill its 3 x 4 cells.
struct DungeonDoorway {
  int32_t x = 0, y = 0, z = 0;
  uint8_t axis = 0;
  uint8_t unused = 0;
  uint16_t room = 0;
};

// A cell of a corridor's centre line at floor level; the corridor is three
// cells wide and four high around it.
struct PathCell {
  int32_t x = 0, y = 0, z = 0;
};

// A furniture piece of a room: its model id (static text), the lowest corner
// of its box, quarter turns and box size; `light` marks a glowing top layer.
struct DungeonProp {
  const char* id = "";
  int32_t x = 0, y = 0, z = 0;
  uint8_t rotation = 0;
  uint8_t sizeX = 1, sizeZ = 1, sizeY = 1;
  uint8_t light = 0;
  const char* extra = "";
};

struct DungeonRail {
  int32_t x = 0, y = 0, z = 0;  // first rail cell
  int32_t dx = 0, dz = 0;       // unit step along the rail
  int32_t length = 0;           // cells
  int32_t dir = 1;              // +1 or -1: the way a cart runs
};

// Kind 0 pit, 1 darts, 2 a trap that lives at play time only, 3 poison vent.
struct DungeonTrap {
  uint8_t kind = 0;
  int32_t x = 0, y = 0, z = 0;  // a corridor cell
  int32_t dx = 0, dz = 0;       // the corridor's step there
  int32_t side = 1;             // +1 or -1
};

// A hidden 5 x 5 x 4 room beside a corridor: its interior box, the chest's
// cell, and the nine wall cells between corridor and vault (three columns,
// back, level and forward, each from the floor up).
struct DungeonVault {
  int32_t x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  int32_t spotX = 0, spotY = 0, spotZ = 0;
  PathCell opening[9];
};

struct DungeonPlan {
  const DungeonDef* def = nullptr;  // the definition list lives as long as the process
  uint64_t cellKey = 0;
  int32_t x = 0, z = 0;  // where the staircase starts
  int32_t surfaceY = 0;
  // Inclusive box of every block the dungeon may change.
  int32_t minX = 1073741824, minY = 1073741824, minZ = 1073741824;
  int32_t maxX = -1073741824, maxY = -1073741824, maxZ = -1073741824;
  std::vector<DungeonRoom> rooms;  // 0 entrance, 1 boss room, 2 treasure room, then chambers
  std::vector<DungeonDoorway> doorways;
  std::vector<PathCell> path;  // the staircase, then every corridor as carved
  std::vector<DungeonProp> props;
  std::vector<DungeonRail> rails;
  std::vector<DungeonTrap> traps;
  std::vector<DungeonVault> vaults;
  int32_t lockedDoor = -1;  // the boss room's doorway shut by a locked gate, or -1
  int32_t keyRoom = -1;     // the chamber that holds the key, or -1

  // Lays the dungeon out; empty when none fits the site.
  static std::shared_ptr<const DungeonPlan> Build(const DungeonDef& def, uint64_t cellKey, uint32_t worldSeed,
                                                  int32_t x, int32_t z, int32_t surfaceY, int32_t minHeight);
  // The dungeon of 1024-block cell (cellX, cellZ), kept in the generator's
  // cache; empty when the cell has none.
  static std::shared_ptr<const DungeonPlan> ForCell(TerrainGenerator& gen, int32_t cellX, int32_t cellZ);
};

// Whether a dungeon may stand at block column (x, z) for where it lies: its
// zone distance (`km`, kilometres from the world centre over the zone
// distance) above 0.25, and no settlement within 24 blocks.
bool DungeonSiteClear(TerrainGenerator& gen, int32_t x, int32_t z, float& km);

// Appends every dungeon whose box meets the square of half-side `radius`
// around block column (x, z).
void DungeonPlansInRange(TerrainGenerator& gen, int32_t x, int32_t z, int32_t radius,
                         std::vector<std::shared_ptr<const DungeonPlan>>& plans);

// A maximal stretch of two or more path cells that step one cell along x or
// z in the same direction at the same height; a corner cell ends one run
// and starts the next.
struct PathRun {
  uint32_t first = 0;
  uint32_t count = 0;
  int32_t dx = 0, dz = 0;
};
void SplitStraightRuns(const std::vector<PathCell>& path, std::vector<PathRun>& runs);

// The pieces of the layout, in the order Build runs them.
DungeonDoorway RoomDoorToward(const DungeonRoom& room, uint16_t index, float tx, float tz, int32_t& ox, int32_t& oz);
bool CarveDungeonCorridor(DungeonPlan& plan, uint32_t a, uint32_t b);
void PlaceCorridorFeatures(DungeonPlan& plan);
void DecorateDungeon(DungeonPlan& plan);
// The decoration's placement test: every cell of the box (sizes along x, z
// and y) inside the room's interior and not in `occupied`; then the cells
// are taken and the prop is appended unturned.
bool PlaceDungeonProp(const DungeonRoom& room, std::unordered_set<uint64_t>& occupied, DungeonPlan& plan,
                      const char* id, uint8_t sizeX, uint8_t sizeZ, uint8_t sizeY, uint8_t light, int32_t x, int32_t y,
                      int32_t z);

}  // namespace game
