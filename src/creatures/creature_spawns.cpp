// Creatures called up one at a time by other code (ambushes, arena fights,
// boss minions and summoned bosses): no population owns them, their hours
// do not apply and a removed one's record is the first reused.
#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/creature_system.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/vector_math.h"

namespace game {

namespace {

// Result of the search for a place. With pocket set, the spot lies in an enclosed run of water
// whose top is pocketTop, instead of under the open surface at 65.
struct Spot {
  float x = 0, y = 0, z = 0;
  bool pocket = false;
  float pocketTop = 65.0f;
};

}  // namespace

// Searches for a free spot near the position, fills a reused or new record there and activates it
// last. Returns the new id, or 0 for a guest, a type index out of range or a failed search; ids
// start at 1, so 0 is no creature. The list's address is kept in types, so the list must outlive
// its use there.
int32_t CreatureSystem::SpawnOne(const std::vector<CreatureType>& list, const World& world, uint32_t typeIndex,
                                 const Vector3& position, int32_t level, float yaw, float scale) {
  if (guestMode || typeIndex >= list.size()) return 0;
  types = &list;
  if (scale <= 0.0f) scale = 1.0f;
  const CreatureType& type = list[typeIndex];
  // A copy, because P is read again after AppendCreature may have reallocated the records, and
  // position could refer into one of them.
  const Vector3 P = position;
  const bool underground = SurfaceHeightTest(terrain, world, P.x, P.y, P.z);
  const bool water = type.movementType == static_cast<uint8_t>(MovementType::Water);
  const bool air = type.movementType == static_cast<uint8_t>(MovementType::Air);
  const float h = scale * type.height;

  Spot spot;
  bool found = false;
  // Attempt i at distance d in a random direction; the first one stands on P.
  auto around = [&](int i, float d, float& x, float& z) {
    // The angle is drawn even for attempt 0, where the distance is 0, so every attempt costs
    // exactly one draw.
    const float a = 2.0f * kPi * Random();
    const float dist = i == 0 ? 0.0f : d;
    x = P.x + dist * std::sin(a);
    z = P.z + dist * std::cos(a);
  };
  if (!water) {
    for (int i = 0; i < 12 && !found; ++i) {
      float x, z;
      const float a = 2.0f * kPi * Random();
      // Later attempts land 3 to 10 blocks away.
      const float d = i == 0 ? 0.0f : 3.0f + 7.0f * Random();
      x = P.x + d * std::sin(a);
      z = P.z + d * std::cos(a);
      const int32_t bx = Floor(x), bz = Floor(z);
      if (!world.FindColumn(bx, bz)) continue;
      if (underground) {
        // The search starts one block above P and sinks to the floor: from P.y 20.5 it starts at
        // 21 and, with solid rock at 18, stops at 19. A blocked start cell rejects the attempt,
        // and y never sinks below 2.
        int32_t y = Floor(P.y) + 1;
        if (!IsPassable(world.GetBlock(bx, y, bz))) continue;
        while (y >= 3 && IsPassable(world.GetBlock(bx, y - 1, bz))) --y;
        spot = Spot{x, static_cast<float>(y)};
      } else {
        spot = Spot{x, static_cast<float>(world.SurfaceHeight(bx, bz)), z};
      }
      // The underground branch builds its Spot without z, so it is filled in here.
      spot.z = z;
      found = true;
    }
  } else {
    if (underground) {
      for (int i = 0; i < 24 && !found; ++i) {
        float x, z;
        around(i, 1.0f + 0.4f * static_cast<float>(i), x, z);
        int32_t bottom = 0, top = 0;
        if (!CountWaterAbove(world, Floor(x), Floor(P.y) + 1, Floor(z), bottom, top)) continue;
        // Leaves 0.3 under the body and 0.2 over it. For water from 10 to 16 and a height of 1.5,
        // lo is 10.3 and hi 14.3, so the spot is at 11.9, 40 percent of the way up.
        const float lo = static_cast<float>(bottom) + 0.3f, hi = static_cast<float>(top) - h - 0.2f;
        if (lo > hi) continue;
        spot = Spot{x, lo + 0.4f * (hi - lo), z, true, static_cast<float>(top)};
        found = true;
      }
    }
    // Also the fallback when an underground search found no pocket. Distances grow from 0 to 39.25
    // blocks, and the column must hold water at height 64.
    for (int i = 0; i < 48 && !found; ++i) {
      float x, z;
      around(i, 4.0f + 0.75f * static_cast<float>(i), x, z);
      const int32_t bx = Floor(x), bz = Floor(z);
      if (!world.FindColumn(bx, bz) || !IsWaterCell(world.GetBlock(bx, 64, bz))) continue;
      float floorY = 1.3f;
      for (int32_t y = 63; y >= 1; --y)
        if (!IsWaterCell(world.GetBlock(bx, y, bz))) {
          floorY = static_cast<float>(y) + 1.3f;
          break;
        }
      const float top = 65.0f - h - 0.2f;
      if (floorY > top) continue;
      // The drawn depth is measured from the surface to the top of the body: depth 4 and height
      // 1.5 give y 59.5. The next line keeps the body between the bed and the surface.
      float y = 65.0f - (type.depthMin + Random() * (type.depthMax - type.depthMin)) - h;
      y = y < floorY ? floorY : std::min(y, top);
      spot = Spot{x, y, z};
      found = true;
    }
  }
  if (!found) return 0;

  size_t index = creatures.size();
  for (size_t i = 0; i < creatures.size(); ++i)
    if (creatures[i].special && creatures[i].removed) {
      index = i;
      break;
    }
  if (index == creatures.size()) {
    AppendCreature();
  } else {
    // Resetting in place moves no other record, so follow indices stay right. The fresh serial
    // keeps a follower of the old occupant from being linked to the new one.
    creatures[index] = Creature{};
    creatures[index].serial = nextSerial++;
  }
  Creature& c = creatures[index];
  c.special = 1;
  c.typeIndex = typeIndex;
  c.groupId = nextGroupId++;
  c.leader = 1;
  const uint32_t V = static_cast<uint32_t>(type.variantModels.size());
  const float rv = Random();
  // Random can return exactly 1, which would give index V; the modulo turns that into 0. With
  // three variants, 0.7 gives floor(2.1) = 2.
  c.variant = V == 0 ? 0 : static_cast<uint32_t>(std::floor(rv * static_cast<float>(V))) % V;
  AssignIdAndStats(c, type);
  // Must follow AssignIdAndStats, which fills in the type's own level at rank 0; the caller's
  // level and rank 4 replace that.
  c.stats = ScaleCreatureStats(std::clamp(level, 1, 500), 4, Rules(), type.stats.health, type.stats.armor,
                               type.stats.damage, type.stats.regen);
  c.scale = scale;
  SetBodyFromType(c, type);
  c.body.width = type.width * scale;
  c.body.height = type.height * scale;
  c.camera.pitch = 0.0f;
  c.camera.yaw = yaw;
  c.heading = yaw;
  c.wanderTimer = 3.0f * Random();
  const Vector3 at{spot.x, spot.y, spot.z};
  InitFromType(c, type, world, at);
  // A pool's top differs from the default of 65, so the swimmer gets its own waterTop.
  if (spot.pocket) {
    c.body.position = at;
    c.body.position = at;
    c.inPocket = 1;
    c.waterTop = spot.pocketTop;
  }
  if (!air || !underground) {
    c.anchor = c.body.position;
    c.active = 1;
    return c.id;
  }
  // A flyer called up underground hovers in the free space over the floor.
  const int32_t bx = Floor(spot.x), bz = Floor(spot.z);
  // InitFromType has just lifted the flyer above the surface, so its height is worked out again
  // from the cave floor in this column.
  int32_t y0 = Floor(P.y);
  while (y0 >= 3 && IsPassable(world.GetBlock(bx, y0 - 1, bz))) --y0;
  float y = static_cast<float>(y0) + 0.3f;
  for (int k = 0; k < 8; ++k) {
    // Tries 4 blocks over the floor, then lower by halves down to 0.5. With the floor at 10, a
    // ceiling from 13 up and height 1.2, the first fit is 11.5; if nothing fits, y stays 0.3 over
    // the floor.
    const float o = 4.0f - 0.5f * static_cast<float>(k);
    const float base = static_cast<float>(y0) + o;
    bool free = true;
    for (int32_t by = Floor(base); by <= Floor(base + h) && free; ++by) free = IsPassable(world.GetBlock(bx, by, bz));
    if (free) {
      y = base;
      break;
    }
  }
  c.inCave = 1;
  const Vector3 p{spot.x, y, spot.z};
  c.body.position = p;
  c.body.position = p;
  // These three still hold the open-air point from InitFromType and would otherwise draw the flyer
  // out of the cave.
  c.wanderTarget = p;
  c.anchor = p;
  c.previousPosition = p;
  c.active = 1;
  return c.id;
}

}  // namespace game
