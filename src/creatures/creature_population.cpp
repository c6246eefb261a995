// The populations of the spawn areas: every type's whole count of records,
// made once per area in groups and left dormant, and the placement of a
// group near its player where the ground, the climate and the water suit
// its type, or in a cave of its stratum when the player is underground.
#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/creature_system.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/vector_math.h"

namespace game {

namespace {

// No group is placed closer than this to any player, so nothing appears in
// plain sight.
constexpr float kKeepFromPlayers = 36.0f;

bool IsAir(const CreatureType& t) { return t.movementType == static_cast<uint8_t>(MovementType::Air); }
bool IsWaterMover(const CreatureType& t) { return t.movementType == static_cast<uint8_t>(MovementType::Water); }

// The mask holds one bit per biome, and a match on either the base biome or the finer one is
// enough. The bounds checks come first because shifting by 64 or more is undefined.
bool BiomeFits(const CreatureType& t, uint32_t baseBiome, uint32_t biome) {
  return (baseBiome < 64 && (t.spawnBiomes >> baseBiome) & 1u) || (biome < 64 && (t.spawnBiomes >> biome) & 1u);
}

// Both ranges include their ends, and both must hold along with the biome.
bool ClimateFits(const CreatureType& t, uint32_t baseBiome, uint32_t biome, float temperature, float humidity) {
  return BiomeFits(t, baseBiome, biome) && temperature >= t.temperatureMin && temperature <= t.temperatureMax &&
         humidity >= t.humidityMin && humidity <= t.humidityMax;
}

// One above the highest cell below 64 that is not water, plus 0.3; 1.3
// when the water reaches down to height 1.
float SeaFloor(const World& world, int32_t x, int32_t z) {
  // Air counts as not water too, so a column with air at 63 gives 64.3. The caller rejects spots
  // that leave too little depth.
  for (int32_t y = 63; y >= 1; --y)
    if (!IsWaterCell(world.GetBlock(x, y, z))) return static_cast<float>(y) + 1.3f;
  return 1.3f;
}

}  // namespace

// Sets the full-grown size. PlaceGroup shrinks width and height afterwards for a juvenile, so
// calling this later would undo that.
void SetBodyFromType(Creature& c, const CreatureType& type) {
  c.body.width = type.width;
  c.body.height = type.height;
  c.body.walkSpeed = type.speed;
  c.body.swimSpeed = type.speed * (type.swimmer ? 0.8f : 0.5f);
  c.body.floatDepth = type.floatDepth;
}

// Fills the shared spawnArea that PlaceGroup reads, so it must run before any placement for that
// area. Point 0 has to stay the centre, because PlaceGroup gives that index its own radius. Angle
// 0 points along +z.
void CreatureSystem::SampleSpawnArea(const World& world, const Vector3& centre) {
  int n = 0;
  auto put = [&](float angleDeg, float distance) {
    const float a = angleDeg * kPi / 180.0f;
    SpawnPoint& p = spawnArea.points[n++];
    p.x = centre.x + distance * std::sin(a);
    p.z = centre.z + distance * std::cos(a);
    const TerrainColumnInfo info = terrain.Sample(world, Floor(p.x), Floor(p.z));
    p.baseBiome = info.baseBiome;
    p.biome = info.biome;
    p.temperature = info.temperature;
    p.humidity = info.humidity;
  };
  put(0.0f, 0.0f);
  // The rings add 8, 12 and 16 points to the centre, 37 in all, which the points array must hold.
  // The counts grow with the distance, so neighbours on a ring stay about 35, 42 and 45 blocks
  // apart along the arc.
  for (int k = 0; k < 8; ++k) put(static_cast<float>(k) * 45.0f, 45.0f);
  for (int k = 0; k < 12; ++k) put(15.0f + static_cast<float>(k) * 30.0f, 80.0f);
  for (int k = 0; k < 16; ++k) put(static_cast<float>(k) * 22.5f, 115.0f);
}

// SampleSpawnArea can only write to the shared member, so the local player's sample is put aside
// and restored around the call. The area's sampled flag is not touched here, and
// PlaceGroupForPlayer refuses the area until it is set.
void CreatureSystem::SamplePlayerSpawnArea(PlayerSpawnArea& area, const World& world) {
  const SpawnAreaSample saved = spawnArea;
  SampleSpawnArea(world, area.position);
  area.sample = spawnArea;
  spawnArea = saved;
}

// Appends dormant records for the whole count of each type, then tries to place each group at
// once. Owner 0 has its area sampled here; another owner's area must already be sampled, or its
// groups stay dormant.
void CreatureSystem::CreatePopulation(const std::vector<CreatureType>& list, const World& world, const Vector3& anchor,
                                      uint8_t ownerKey) {
  if (ownerKey == 0) SampleSpawnArea(world, anchor);
  uint32_t g = nextGroupId;
  for (uint32_t ti = 0; ti < list.size(); ++ti) {
    const CreatureType& type = list[ti];
    const int32_t count = type.spawnCount;
    if (count <= 0) continue;
    // At least 1, or the loop below would never advance. A count of 10 in groups of 4 makes groups
    // of 4, 4 and 2.
    const int32_t group = std::max(type.spawnGroup, 1);
    for (int32_t done = 0; done < count; done += group) {
      const int32_t n = std::min(count - done, group);
      const uint32_t V = static_cast<uint32_t>(type.variantModels.size());
      const float rv = Random();
      // One draw serves the group, so its members share a variant. The modulo brings a draw of
      // exactly 1 back to variant 0 instead of one past the end.
      const uint32_t variant = V == 0 ? 0 : static_cast<uint32_t>(std::floor(rv * static_cast<float>(V))) % V;
      for (int32_t k = 0; k < n; ++k) {
        const size_t index = AppendCreature();
        // Taken only after the append, since a growing vector can move its records. The previous
        // member is reached by index below for the same reason.
        Creature& c = creatures[index];
        c.ownerKey = ownerKey;
        c.typeIndex = ti;
        c.variant = variant;
        c.groupId = g;
        // Trail members form a chain: each follows the record made just before it, and the first
        // follows nobody. The serial goes with the index because a slot alone does not tell a
        // record from a later one in the same place.
        if (type.behavior == static_cast<uint8_t>(CreatureBehavior::Trail) && k > 0) {
          c.followIndex = static_cast<int32_t>(index - 1);
          c.followSerial = creatures[index - 1].serial;
        }
        c.leader = k == 0;
        c.id = static_cast<int32_t>(nextId++);
        c.stats = ScaleCreatureStats(std::max(type.stats.level, 1), 0, Rules(), type.stats.health, type.stats.armor,
                                     type.stats.damage, type.stats.regen);
        c.body.position = anchor;
        c.body.position = anchor;
        SetBodyFromType(c, type);
        const float yaw = 2.0f * kPi * Random();
        c.camera.yaw = yaw;
        c.heading = yaw;
        c.wanderTimer = 3.0f * Random();
        c.active = 0;
      }
      // A group outside its hours, or one that finds no spot, stays in the list as dormant
      // records.
      if (InSpawnHours(hourOfDay, type.spawnHourFrom, type.spawnHourTo)) {
        const uint8_t placed =
            ownerKey != 0 ? PlaceGroupForPlayer(g, ownerKey, list, world) : PlaceGroup(g, list, world, anchor);
        if (placed) ActivateGroup(g);
      }
      g += 1;
    }
  }
  nextGroupId = g;
}

// Placement and waking are separate steps: PlaceGroup sets positions but never the active flag.
// Removed records are left out, so waking a group does not bring back its dead.
void CreatureSystem::ActivateGroup(uint32_t groupId) {
  for (Creature& c : creatures)
    if (c.groupId == groupId && !c.removed) c.active = 1;
}

// Only the flag changes, so sleeping members keep their place and stats.
void CreatureSystem::SleepGroup(uint32_t groupId) {
  for (Creature& c : creatures)
    if (c.groupId == groupId && !c.removed) c.active = 0;
}

// Whether a spot is far enough from every player: the local one (the
// system's target outside a movement step) and the others.
static bool FarFromPlayers(const CreatureSystem& cs, float x, float z) {
  // Height is ignored, so a player far above or below the spot still blocks it.
  auto near = [&](const Vector3& p) {
    const float dx = x - p.x, dz = z - p.z;
    return dx * dx + dz * dz < kKeepFromPlayers * kKeepFromPlayers;
  };
  if (near(cs.targetPosition)) return false;
  for (const Vector3& p : cs.remotePlayers)
    if (near(p)) return false;
  return true;
}

// Narrows the sampled points to those whose climate suits the type, then tries random spots around
// them. Returns 0 before any record is changed if no spot is found; on 1 the members are placed,
// but the caller must still activate them. The first record's type speaks for the whole group.
uint8_t CreatureSystem::PlaceGroup(uint32_t groupId, const std::vector<CreatureType>& list, const World& world,
                                   const Vector3& anchor) {
  const Creature* first = nullptr;
  for (const Creature& c : creatures)
    if (c.groupId == groupId) {
      first = &c;
      break;
    }
  if (first == nullptr || first->typeIndex >= list.size()) return 0;
  const CreatureType& type = list[first->typeIndex];
  // The cave result is returned as it is, so a failed cave search does not fall back to the
  // surface.
  if (type.spawnCaves != 0 && SurfaceHeightTest(terrain, world, anchor.x, anchor.y, anchor.z))
    return PlaceGroupInCave(groupId, list, type, world, anchor);

  const bool air = IsAir(type), water = IsWaterMover(type);
  int kept[kSpawnPointCount];
  int K = 0;
  for (int i = 0; i < kSpawnPointCount; ++i) {
    const SpawnPoint& p = spawnArea.points[i];
    if (!type.swimmer && !air && p.baseBiome == 0) continue;
    if (!ClimateFits(type, p.baseBiome, p.biome, p.temperature, p.humidity)) continue;
    // Indices are kept instead of points because index 0 is treated differently when the radius is
    // drawn.
    kept[K++] = i;
  }
  if (K == 0) return 0;

  bool found = false;
  Vector3 spot;
  for (int pass = 0; pass < 2 && !found; ++pass) {
    // Each pass draws a point afresh and may draw the same one twice, which makes at most 32 tries
    // in all. The modulo guards against a draw of exactly 1.
    const int pi = kept[static_cast<uint32_t>(std::floor(Random() * static_cast<float>(K))) % static_cast<uint32_t>(K)];
    const SpawnPoint& P = spawnArea.points[pi];
    for (int attempt = 0; attempt < 16 && !found; ++attempt) {
      const float a = 2.0f * kPi * Random();
      const float rr = Random();
      // Around the centre the spot lies 45 to 85 blocks out, around another point 4 to 24. A point
      // on the 45 ring can thus yield a spot 21 blocks from the centre, which is why the distance
      // to players is still checked.
      const float radius = pi == 0 ? 45.0f + 40.0f * rr : 4.0f + 20.0f * rr;
      const float x = P.x + radius * std::sin(a);
      const float z = P.z + radius * std::cos(a);
      if (!FarFromPlayers(*this, x, z)) continue;
      const int32_t bx = Floor(x), bz = Floor(z);
      if (!world.FindColumn(bx, bz)) continue;
      // The column is sampled again because the climate at the spot can differ from that at the
      // chosen point.
      const TerrainColumnInfo s = terrain.Sample(world, bx, bz);
      if (s.baseBiome == 0 && !air && !water && !type.swimmer) continue;
      if (!ClimateFits(type, s.baseBiome, s.biome, s.temperature, s.humidity)) continue;
      if (water) {
        if (!IsWaterCell(world.GetBlock(bx, 64, bz))) continue;
        const float floorY = SeaFloor(world, bx, bz);
        // The highest foot position that keeps the body 0.2 under the surface at 65. With height
        // 1, depths 2 to 6 and a draw of 0.5, y is 65 - 4 - 1 = 60, within a floor of 50.3 and a
        // top of 63.8.
        const float top = 65.0f - type.height - 0.2f;
        if (top - floorY < 0.2f || 65.0f - floorY < 0.5f * type.depthMin) continue;
        float y = 65.0f - (type.depthMin + Random() * (type.depthMax - type.depthMin)) - type.height;
        y = y < floorY ? floorY : std::min(top, y);
        spot = Vector3{static_cast<float>(bx) + 0.5f, y, static_cast<float>(bz) + 0.5f};
        found = true;
        continue;
      }
      const int32_t h = world.SurfaceHeight(bx, bz);
      // A height of at least 1 keeps the read of the cell below from going under 0.
      if (h < 1 || h > 185) continue;
      if (!air) {
        const uint8_t b0 = world.GetBlock(bx, h - 1, bz), b1 = world.GetBlock(bx, h, bz),
                      b2 = world.GetBlock(bx, h + 1, bz);
        // A swimmer needs water at h and a passable cell above. A walker needs firm ground that is
        // neither leaf nor water, and two free dry cells: with h = 70 the ground is cell 69 and
        // the body stands in 70 and 71.
        const bool ok = type.swimmer ? (IsPassable(b2) && IsWaterCell(b1))
                                     : (!IsPassable(b0) && !IsLeafBlock(b0) && !IsWaterCell(b0) && h > 63 &&
                                        !IsWaterCell(b1) && !IsWaterCell(b2) && IsPassable(b1) && IsPassable(b2));
        if (!ok) continue;
      }
      // A flier over ground lower than 64 starts at 64.
      spot = Vector3{static_cast<float>(bx) + 0.5f, static_cast<float>(air ? std::max(h, 64) : h),
                     static_cast<float>(bz) + 0.5f};
      found = true;
    }
  }
  if (!found) return 0;

  for (Creature& c : creatures) {
    if (c.groupId != groupId || c.typeIndex >= list.size()) continue;
    const CreatureType& t = list[c.typeIndex];
    AssignIdAndStats(c, t);
    c.inCave = 0;
    float jx = 1.2f * Random() - 0.6f;
    float jz = 1.2f * Random() - 0.6f;
    // The spot's own cell is free, its neighbours need not be: a walker
    // whose shifted box would stand in a rock stands on the spot itself.
    if (!air && !water && BoxCollidesWithBlocks(world, t.width, t.height, spot.x + jx, spot.y, spot.z + jz))
      jx = jz = 0.0f;
    InitFromType(c, t, world, Vector3{spot.x + jx, spot.y, spot.z + jz});
    ApplyDangerLevelAndRank(c, t, world);
    // A record placed earlier as a juvenile still carries the small scale, so it is reset before
    // the new draw.
    c.scale = 1.0f;
    c.juvenile = 0;
    const bool grownUp =
        c.leader || c.siteBound || c.special || t.temper == static_cast<uint8_t>(CreatureTemper::Hostile) || t.isBoss;
    if (!grownUp && juvenileChance > 0.0f && Random() < juvenileChance) {
      c.scale = 0.55f;
      c.juvenile = 1;
    }
    // Kept equal to the type's size times scale, the same product QueryBox uses, so the moving
    // body and the box that is hit agree. A juvenile of a type 2 high is 1.1 high.
    c.body.width = t.width * c.scale;
    c.body.height = t.height * c.scale;
  }
  return 1;
}

// Looks for a floor with enough open air near the anchor's height. As in PlaceGroup, a 0 leaves
// the records unchanged and a 1 leaves activation to the caller.
uint8_t CreatureSystem::PlaceGroupInCave(uint32_t groupId, const std::vector<CreatureType>& list,
                                         const CreatureType& type, const World& world, const Vector3& anchor) {
  const bool flies = IsAir(type);
  const int32_t tall = static_cast<int32_t>(std::ceil(type.height));
  // Fliers get two cells of headroom: height 1.5 rounds up to 2 and needs 4. Others need at least
  // 2.
  const int32_t need = std::max(flies ? tall + 2 : tall, 2);
  // Cells to check on each side of the centre column. The cast cuts off the fraction, so width 1.4
  // gives 0 and width 1.5 gives 1, a 3 by 3 footprint.
  const int32_t reach = static_cast<int32_t>(0.5f * type.width + 0.25f);
  const int32_t ay = Floor(anchor.y);
  bool found = false;
  int32_t x = 0, y = 0, z = 0;
  for (int attempt = 0; attempt < 32 && !found; ++attempt) {
    const float a = 2.0f * kPi * Random();
    const float d = 12.0f + 28.0f * Random();
    x = Floor(anchor.x + d * std::sin(a));
    z = Floor(anchor.z + d * std::cos(a));
    if (!world.FindColumn(x, z)) continue;
    const int32_t H = terrain.Sample(world, x, z).height;
    // Scans downward, staying 6 below the terrain height, and takes the first floor that fits.
    // With the anchor at 40 and terrain at 45 it runs from 39 down to 26.
    for (y = std::min(ay + 10, H - 6); y >= std::max(ay - 14, 3); --y) {
      const uint8_t below = world.GetBlock(x, y - 1, z);
      if (IsPassable(below) || IsWaterCell(below) || world.GetBlock(x, y, z) != block::kAir) continue;
      bool clear = true;
      for (int32_t dy = 0; dy < need && clear; ++dy)
        for (int32_t dz = -reach; dz <= reach && clear; ++dz)
          for (int32_t dx = -reach; dx <= reach && clear; ++dx)
            clear = world.GetBlock(x + dx, y + dy, z + dz) == block::kAir;
      if (!clear) continue;
      // One bit per stratum; a floor in the wrong one is passed over and the scan goes on lower.
      if (!((type.spawnCaves >> terrain.CaveStratum(x, y, z)) & 1u)) continue;
      found = true;
      break;
    }
  }
  if (!found) return 0;

  for (Creature& c : creatures) {
    if (c.groupId != groupId || c.typeIndex >= list.size()) continue;
    const CreatureType& t = list[c.typeIndex];
    AssignIdAndStats(c, t);
    const bool narrow = t.width < 1.0f;
    const float jx = narrow ? 1.2f * Random() - 0.6f : 0.0f;
    const float jz = narrow ? 1.2f * Random() - 0.6f : 0.0f;
    InitFromType(c, t, world,
                 Vector3{static_cast<float>(x) + 0.5f + jx, static_cast<float>(y), static_cast<float>(z) + 0.5f + jz});
    c.inCave = 1;
    if (IsAir(t) || IsWaterMover(t)) {
      const float kx = narrow ? 1.2f * Random() - 0.6f : 0.0f;
      const float kz = narrow ? 1.2f * Random() - 0.6f : 0.0f;
      // Spare height for the draw, with 0.3 kept below and 0.2 above. Height 1.5 in 4 cells leaves
      // 2.0, so the feet start 0.3 to 2.3 up and the head stays under 3.8.
      const float room = std::max(static_cast<float>(need) - t.height - 0.2f, 0.3f) - 0.3f;
      const float py = static_cast<float>(y) + 0.3f + Random() * room;
      const Vector3 p{static_cast<float>(x) + 0.5f + kx, py, static_cast<float>(z) + 0.5f + kz};
      c.body.position = p;
      c.body.position = p;
      // The wander target, anchor and previous position move along with the body; otherwise they
      // would still refer to the spot given to InitFromType.
      c.wanderTarget = p;
      c.anchor = p;
      c.previousPosition = p;
    }
    ApplyDangerLevelAndRank(c, t, world);
  }
  return 1;
}

// Lends the player's sample to PlaceGroup through the shared member, and puts the old one back
// whether or not placement worked. An unknown key or an unsampled area gives 0.
uint8_t CreatureSystem::PlaceGroupForPlayer(uint32_t groupId, uint8_t ownerKey, const std::vector<CreatureType>& list,
                                            const World& world) {
  for (const PlayerSpawnArea& area : playerAreas) {
    if (area.playerKey != ownerKey) continue;
    if (!area.sampled) return 0;
    const SpawnAreaSample saved = spawnArea;
    spawnArea = area.sample;
    const uint8_t placed = PlaceGroup(groupId, list, world, area.position);
    spawnArea = saved;
    return placed;
  }
  return 0;
}

// The anchor counts only for owner 0; another owner's group is placed around the position stored
// in that player's area.
uint8_t CreatureSystem::PlaceGroupForOwner(uint32_t groupId, uint8_t ownerKey, const std::vector<CreatureType>& list,
                                           const World& world, const Vector3& anchor) {
  return ownerKey == 0 ? PlaceGroup(groupId, list, world, anchor) : PlaceGroupForPlayer(groupId, ownerKey, list, world);
}

}  // namespace game
