#pragma once

// A small dungeon for the play-time tests, standing on the grass of the
// flat test world (first air layer at y 65): the entrance, the boss room,
// the crypt and one chamber that holds the key; the boss room has a second,
// locked doorway and the chamber's corridor passes a vault.

#include <cstdint>
#include <memory>
#include <string>

#include "core/paths.h"
#include "structures/dungeon_defs.h"
#include "structures/dungeon_plan.h"

namespace game::test {

inline constexpr int32_t kFloor = 65;  // the flat world's first air layer

inline const DungeonDef& TestDef() {
  static const DungeonDef def = [] {
    DungeonDef d;
    d.id = "cripta_de_prueba";
    d.name = "Cripta de prueba";
    d.faction = "undead";
    d.boss = "rey_de_prueba";
    d.level = 5;
    return d;
  }();
  return def;
}

// The shipped dungeon "cripta_del_alba" read from the mods folder, in the
// language of the file reads at the time, for tests whose dungeon bears a
// real name.
inline DungeonDef ReadDawnCrypt() {
  DungeonTemplates list;
  LoadDungeonDefsFrom(Utf8ToWide(std::string(GH_SOURCE_DIR) + "/mods"), list);
  for (const DungeonDef& d : list.defs)
    if (d.id == "cripta_del_alba") return d;
  return DungeonDef{};
}

// The same, read once in Spanish.
inline const DungeonDef& DawnCrypt() {
  static const DungeonDef def = ReadDawnCrypt();
  return def;
}

inline DungeonRoom Room(DungeonRoomKind kind, int32_t x0, int32_t z0, int32_t x1, int32_t z1, int32_t height) {
  DungeonRoom r;
  r.kind = kind;
  r.x0 = x0;
  r.z0 = z0;
  r.x1 = x1;
  r.z1 = z1;
  r.y0 = kFloor;
  r.y1 = kFloor + height;
  return r;
}

inline DungeonDoorway Door(int32_t x, int32_t z, uint8_t axis, uint16_t room) {
  DungeonDoorway d;
  d.x = x;
  d.y = kFloor;
  d.z = z;
  d.axis = axis;
  d.room = room;
  return d;
}

// The entrance, the boss room, the crypt and one chamber (the key room)
// standing on the grass; the boss room has a second, locked doorway.
inline std::shared_ptr<DungeonPlan> TestPlan(uint64_t cellKey = 0x0000000100000002ull) {
  auto p = std::make_shared<DungeonPlan>();
  p->def = &TestDef();
  p->cellKey = cellKey;
  p->x = 4;
  p->z = 4;
  p->surfaceY = kFloor;
  p->rooms = {Room(DungeonRoomKind::Entrance, 0, 0, 9, 9, 5), Room(DungeonRoomKind::Boss, 20, 0, 44, 24, 12),
              Room(DungeonRoomKind::Treasure, 50, 0, 59, 9, 6), Room(DungeonRoomKind::Chamber, 0, 20, 12, 32, 5)};
  p->doorways = {Door(9, 4, 0, 0), Door(12, 26, 0, 3), Door(19, 12, 0, 1), Door(49, 4, 0, 2), Door(32, 24, 1, 1)};
  DungeonVault v;
  v.x0 = 50;
  v.y0 = kFloor;
  v.z0 = 20;
  v.x1 = 55;
  v.y1 = kFloor + 4;
  v.z1 = 25;
  v.spotX = 52;
  v.spotY = kFloor;
  v.spotZ = 22;
  for (int i = 0; i < 9; ++i) v.opening[i] = PathCell{49, kFloor + i % 3, 21 + i / 3};
  p->vaults = {v};
  p->lockedDoor = 4;
  p->keyRoom = 3;
  p->minX = -1;
  p->minY = kFloor - 1;
  p->minZ = -1;
  p->maxX = 60;
  p->maxY = kFloor + 12;
  p->maxZ = 33;
  return p;
}

// Moves every coordinate of the plan by (dx, dy, dz).
inline void ShiftPlan(DungeonPlan& p, int32_t dx, int32_t dy, int32_t dz) {
  p.x += dx;
  p.z += dz;
  p.surfaceY += dy;
  p.minX += dx;
  p.maxX += dx;
  p.minY += dy;
  p.maxY += dy;
  p.minZ += dz;
  p.maxZ += dz;
  for (DungeonRoom& r : p.rooms) {
    r.x0 += dx;
    r.x1 += dx;
    r.y0 += dy;
    r.y1 += dy;
    r.z0 += dz;
    r.z1 += dz;
  }
  for (DungeonDoorway& d : p.doorways) {
    d.x += dx;
    d.y += dy;
    d.z += dz;
  }
  for (DungeonVault& v : p.vaults) {
    v.x0 += dx;
    v.x1 += dx;
    v.y0 += dy;
    v.y1 += dy;
    v.z0 += dz;
    v.z1 += dz;
    v.spotX += dx;
    v.spotY += dy;
    v.spotZ += dz;
    for (PathCell& c : v.opening) c = PathCell{c.x + dx, c.y + dy, c.z + dz};
  }
}

}  // namespace game::test
