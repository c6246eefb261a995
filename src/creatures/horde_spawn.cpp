// Spawning horde units and finding them again. Records are never erased: a
// dead unit's record is reused by a later spawn, so indexes stay stable and
// small, and the spawn counter in every id tells a reused record from the
// unit an old id named.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "content/creature_defs/creature_type.h"
#include "creatures/creature_math.h"
#include "creatures/horde_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// Used when SpawnHorde is given no rules, so stat scaling still has something to read. The member
// `rules` stays null in that case, and UpdateUnit then skips the combat tick.
const CombatRules kDefaultCombatRules{};

// The feet height of a new unit at (x, z) near baseY: the first solid block
// going down with two open cells on it, else the first going up.
bool FindSpawnFloor(const World& world, int32_t x, int32_t z, int32_t baseY, int32_t& floor) {
  // Counts the open cells directly above the block being looked at. With baseY 64 and ground at
  // block 63, cells 67 to 64 make it 4, and the feet go to 64.
  int32_t open = 0;
  for (int32_t y = baseY + 3; y >= std::max(baseY - 16, 0); --y) {
    if (IsOpenForUnits(world.GetBlock(x, y, z))) {
      ++open;
      continue;
    }
    if (open >= 2) {
      floor = y + 1;
      return true;
    }
    // A solid block with less than two open cells on it is no place to stand, so the count starts
    // again beneath it.
    open = 0;
  }
  // Reached only when nothing fits down to 16 blocks below, for example when the centre lies deep
  // in rock.
  for (int32_t y = baseY + 3; y <= baseY + 16; ++y) {
    if (!IsOpenForUnits(world.GetBlock(x, y, z)) && IsOpenForUnits(world.GetBlock(x, y + 1, z)) &&
        IsOpenForUnits(world.GetBlock(x, y + 2, z))) {
      floor = y + 1;
      return true;
    }
  }
  return false;
}

}  // namespace

// SpawnHorde resets each record through this constructor and then overwrites these stats. A fresh
// record counts as removed until the spawn clears that flag.
HordeUnit::HordeUnit() {
  stats.level = 1;
  stats.maxHealth = 30.0f;
  stats.health = 30.0f;
  stats.damage = 5.0f;
}

// TestSight asks IsPassable alone, so leaves that are not passable stop a unit's view but not its
// body.
bool IsOpenForUnits(uint8_t block) { return IsPassable(block) || IsLeafBlock(block); }

// The 0.05 forgives a slight excess: 2.04 blocks still fit in 2 cells, while 2.1 needs 3. Two is
// the least, matching FindSpawnFloor.
int32_t UnitCells(float height) { return std::max(2, static_cast<int32_t>(std::ceil(height - 0.05f))); }

// The state must never be 0, because xorshift would stay there. Only the top 24 bits are used,
// which a float holds exactly, so the result cannot round up to 1. Spawning and unit steps share
// this state, so an extra draw anywhere shifts all later ones.
float HordeSystem::Random() {
  uint32_t x = random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  random = x;
  return static_cast<float>(x >> 8) / 16777216.0f;
}

int32_t HordeSystem::FindHorde(std::string_view id) const {
  for (size_t i = 0; i < hordes.size(); ++i)
    if (hordes[i].id == id) return static_cast<int32_t>(i);
  return -1;
}

// Returns how many units were really placed, which may be less than `count`: tries too near the
// player or without a floor are lost, and there are at most four tries per wanted unit.
uint32_t HordeSystem::SpawnHorde(const World& world, const std::vector<CreatureType>& typeList,
                                 const CombatRules* combatRules, const Vector3& centre, const Vector3& player,
                                 int32_t hordeIndex, int32_t level, uint32_t count, uint32_t tag, float radius) {
  if (hordeIndex < 0 || static_cast<size_t>(hordeIndex) >= hordes.size()) return 0;
  // Only the pointer is kept and UpdateUnit reads through it later, so the rules must outlive this
  // call.
  rules = combatRules;
  level = std::max(level, 1);
  struct Candidate {
    uint32_t typeIndex;
    float runningWeight;
  };
  std::vector<Candidate> candidates;
  float total = 0.0f;
  for (const HordeUnitDef& def : hordes[static_cast<size_t>(hordeIndex)].units) {
    if (def.fromLevel > level || def.typeIndex >= typeList.size()) continue;
    // Running totals turn weights 1 and 3 into 1 and 4; a draw of 0.5 then picks the first type
    // and 2.5 the second.
    total += def.weight;
    candidates.push_back({def.typeIndex, total});
  }
  if (candidates.empty()) return 0;
  const int32_t baseY = Floor(centre.y + 0.05f);
  // One number serves the whole call and becomes part of every id made below. Calls that returned
  // early do not use one up.
  const uint32_t s = spawnCounter;
  spawnCounter += 1;
  // Makes the next UpdateHordes rebuild the floor grid instead of waiting for its timer.
  gridValid = 0;
  const CombatRules& combat = rules != nullptr ? *rules : kDefaultCombatRules;
  // The cap leaves room in a small circle: with radius 5 the clearance is 3, not the default 5.
  const float clearance = std::min(0.6f * radius, spawnClearance);
  uint32_t spawned = 0;
  size_t cursor = 0;
  for (uint64_t attempt = 0; attempt < 4ull * count && spawned < count; ++attempt) {
    // Every slot before the cursor is known to be live, so the search for a free record goes on
    // from the last one filled.
    size_t slot = cursor;
    while (slot < units.size() && !units[slot].removed) ++slot;
    if (slot == units.size() && units.size() >= maxUnits) break;
    const float a = 2.0f * std::numbers::pi_v<float> * Random();
    // The square root spreads units evenly over the area: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the disc.
    const float d = std::sqrt(Random()) * radius;
    const float x = centre.x + d * std::cos(a), z = centre.z + d * std::sin(a);
    const float px = x - player.x, pz = z - player.z;
    if (std::sqrt(px * px + pz * pz) < clearance) continue;
    int32_t floor = 0;
    if (!FindSpawnFloor(world, Floor(x), Floor(z), baseY, floor)) continue;
    const float w = Random() * total;
    // The last candidate stands if rounding leaves no running total above the draw.
    uint32_t typeIndex = candidates.back().typeIndex;
    for (const Candidate& c : candidates) {
      if (c.runningWeight > w) {
        typeIndex = c.typeIndex;
        break;
      }
    }
    const CreatureType& type = typeList[typeIndex];
    if (slot == units.size()) units.emplace_back();
    HordeUnit& u = units[slot];
    // Wipes what the record's former unit left behind, such as its timers, knockback and pose, so
    // it must come before any field is set.
    u = HordeUnit{};
    u.position = Vector3{x, static_cast<float>(floor), z};
    u.yaw = std::atan2(player.x - x, player.z - z);
    u.typeIndex = static_cast<int32_t>(typeIndex);
    u.speed = ((2.0f * Random() - 1.0f) * speedJitter + 1.0f) * type.speed;
    const BaseStats& base = type.stats;
    if (type.isBoss) {
      // A boss type with a level of its own, 2 or more, keeps it; otherwise it takes the horde's
      // level.
      const int32_t bossLevel = base.level >= 2 ? base.level : level;
      u.stats = ScaleCreatureStats(bossLevel, 4, combat, base.health, base.armor, base.damage, base.regen);
      u.scale = type.bossScale;
    } else {
      const bool veteran = Random() < veteranChance;
      u.stats = ScaleCreatureStats(level, veteran ? 1 : 0, combat, base.health, base.armor, base.damage, base.regen);
      u.scale = veteran ? 1.12f : 1.0f;
    }
    u.width = type.width * u.scale;
    u.height = type.height * u.scale;
    u.range = (type.rangedKind != 0 && type.rangedRange > 0.0f) ? type.rangedRange : 0.0f;
    const uint32_t n = static_cast<uint32_t>(type.variantModels.size());
    if (n > 0) u.variant = static_cast<uint32_t>(std::floor(Random() * static_cast<float>(n))) % n;
    // Random starting clocks keep units spawned together from striking, sampling light and testing
    // sight in the same step.
    u.attackCooldown = Random() * (u.range > 0.0f ? rangedInterval : attackInterval);
    u.lightTimer = 0.3f * Random();
    u.sightTimer = 0.5f * Random();
    u.removed = 0;
    // Spawn 3 in slot 5 gives 0x80030005, negative as an int32_t. The slot has 16 bits, so the
    // unit list must not outgrow 65536 records.
    u.id = static_cast<int32_t>(0x80000000u | ((s << 16) & 0x7FFF0000u) | static_cast<uint32_t>(slot));
    u.tag = tag;
    liveUnits += 1;
    spawned += 1;
    cursor = slot;
  }
  gridValid = 0;
  return spawned;
}

uint32_t HordeSystem::SpawnAhead(const World& world, const std::vector<CreatureType>& typeList,
                                 const CombatRules* combatRules, const Vector3& point, uint32_t hordeIndex,
                                 int32_t level, uint32_t count, float dirX, float dirZ) {
  const float len = std::sqrt(dirX * dirX + dirZ * dirZ);
  if (len > 0.001f) {
    dirX /= len;
    dirZ /= len;
  } else {
    dirX = 0.0f;
    dirZ = 1.0f;
  }
  // With the default distance 26 and spread 10, units appear 16 to 36 blocks from the point.
  const Vector3 centre{point.x + dirX * spawnDistance, point.y, point.z + dirZ * spawnDistance};
  return SpawnHorde(world, typeList, combatRules, centre, point, static_cast<int32_t>(hordeIndex), level, count, 0,
                    spawnSpread);
}

void HordeSystem::DropUnits() {
  for (HordeUnit& u : units) u.removed = 1;
  liveUnits = 0;
  // Shots still waiting would otherwise be launched for units that are gone.
  shotRequests.clear();
}

HordeUnit* HordeSystem::FindUnit(int32_t id) {
  return const_cast<HordeUnit*>(static_cast<const HordeSystem&>(*this).FindUnit(id));
}

const HordeUnit* HordeSystem::FindUnit(int32_t id) const {
  if (id >= 0) return nullptr;
  const size_t index = static_cast<uint32_t>(id) & 0xFFFFu;
  if (index >= units.size()) return nullptr;
  const HordeUnit& u = units[index];
  // Comparing the whole id catches reuse: once spawn 7 takes slot 5, the old 0x80030005 no longer
  // equals 0x80070005.
  return (u.removed || u.id != id) ? nullptr : &u;
}

// `out` is left untouched when the id names no live unit.
bool HordeSystem::CenterOf(int32_t id, Vector3& out) const {
  const HordeUnit* u = FindUnit(id);
  if (u == nullptr) return false;
  out = Vector3{u->position.x, u->position.y + 0.5f * u->height, u->position.z};
  return true;
}

// Measures to the nearest point of the unit's box, not its centre, so a wide body is caught by its
// edge. Ids are appended; `out` is not cleared first.
void HordeSystem::CollectInRadius(const Vector3& point, std::vector<int32_t>& out, float radius) const {
  if (liveUnits == 0) return;
  const float r2 = radius * radius;
  for (const HordeUnit& u : units) {
    if (u.removed) continue;
    const float half = 0.5f * u.width;
    const float cx = std::clamp(point.x, u.position.x - half, u.position.x + half);
    const float cy = std::clamp(point.y, u.position.y, u.position.y + u.height);
    const float cz = std::clamp(point.z, u.position.z - half, u.position.z + half);
    const float dx = point.x - cx, dy = point.y - cy, dz = point.z - cz;
    if (dx * dx + dy * dy + dz * dz <= r2) out.push_back(u.id);
  }
}

void HordeSystem::RemoveUnit(HordeUnit& unit) {
  // A second removal must not lower liveUnits again, since UpdateHordes skips its unit work when
  // that count is 0.
  if (unit.removed) return;
  unit.removed = 1;
  if (liveUnits > 0) liveUnits -= 1;
}

}  // namespace game
