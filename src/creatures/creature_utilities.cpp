// Small operations the rest of combat leans on: world tests for movement
// and spawning, the launch of a creature's shot, and a creature's reaction
// to a hit (its sound, its shove, its death and the alarm of its group).
#include <algorithm>
#include <cmath>

#include "creatures/creature_kinds.h"
#include "creatures/creature_sounds.h"
#include "creatures/creature_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

// The radius goes into the shot as it stands, while speed and gravity also shape the aim in
// SpawnCreatureProjectile.
struct ProjectileKind {
  float speed, gravity, radius;
};
// Any number outside 1 to 3, 0 included, gets the default, whose zero gravity makes the aim's lift
// vanish so that the shot flies straight.
ProjectileKind ProjectileKindOf(uint8_t kind) {
  switch (kind) {
    case 1:
      return {30.0f, 12.0f, 0.15f};
    case 2:
      return {34.0f, 5.0f, 0.12f};
    case 3:
      return {17.0f, 14.0f, 0.55f};
    default:
      return {16.0f, 0.0f, 0.4f};
  }
}

}  // namespace

// The window takes in its start but not its end, and a start later than the end runs past
// midnight: from 20 to 4, the hours 23 and 3 pass and 4 does not. Equal bounds give an empty
// window.
bool InSpawnHours(float hour, float from, float to) {
  if (from <= to) return from <= hour && hour < to;
  return hour >= from || hour < to;
}

// True when y lies more than six blocks under the height sampled for its column: at height 70,
// 63.9 passes and 64 does not.
bool SurfaceHeightTest(const CreatureTerrain& terrain, const World& world, float x, float y, float z) {
  const TerrainColumnInfo info =
      terrain.Sample(world, static_cast<int32_t>(std::floor(x)), static_cast<int32_t>(std::floor(z)));
  return y < static_cast<float>(info.height - 6);
}

void TickCombatStats(CombatStats& s, float regenDelay, float dt) {
  s.invulnerable = std::max(s.invulnerable - dt, 0.0f);
  s.frozenSeconds = std::max(s.frozenSeconds - dt, 0.0f);
  s.stunSeconds = std::max(s.stunSeconds - dt, 0.0f);
  s.slowSeconds -= dt;
  // Without a running slow the factor and the chill count go back to neutral on every tick, so
  // chills only add up while a slow lasts.
  if (s.slowSeconds <= 0.0f) {
    s.slowFactor = 1.0f;
    s.slowSeconds = 0.0f;
    s.chillCount = 0;
  }
  s.sinceDamage += dt;
  // Healing waits until the delay since the last damage is over, and a body at zero health is left
  // alone, or regeneration would bring the dead back.
  if (s.sinceDamage >= regenDelay && s.regen > 0.0f && s.health > 0.0f)
    s.health = std::min(s.health + s.regen * dt, s.maxHealth);
}

// Finds the run of water through a cell. `lowest` is its bottom water cell and `above` the first
// cell past its top: water from 60 to 63 gives 60 and 64 whichever of its cells is asked about. On
// false both outputs keep their old values.
bool CountWaterAbove(const World& world, int32_t x, int32_t y, int32_t z, int32_t& lowest, int32_t& above) {
  if (!IsWaterCell(world.GetBlock(x, y, z))) return false;
  int32_t bottom = y;
  while (bottom > 1 && IsWaterCell(world.GetBlock(x, bottom - 1, z))) --bottom;
  int32_t top = y + 1;
  while (top < 192 && IsWaterCell(world.GetBlock(x, top, z))) ++top;
  lowest = bottom;
  above = top;
  return true;
}

// Launches a shot at the system's target. Returns false, with nothing added and no random number
// drawn, when the list is full or the target is under half a block from the muzzle.
bool SpawnCreatureProjectile(CreatureSystem& system, uint8_t kind, uint16_t model, int32_t shooterId, int32_t level,
                             float width, float height, float damage, float x, float y, float z, float yaw) {
  if (system.projectiles.size() > kMaxCreatureProjectiles - 1) return false;
  const ProjectileKind k = ProjectileKindOf(kind);
  const float o = 0.3f + 0.5f * width;
  const Vector3 start{x + std::sin(yaw) * o, y + 0.75f * height, z + std::cos(yaw) * o};
  const Vector3 target{system.targetPosition.x, system.targetPosition.y + 1.1f, system.targetPosition.z};
  const float tx = target.x - start.x, ty = target.y - start.y, tz = target.z - start.z;
  const float d = std::sqrt(tx * tx + ty * ty + tz * tz);
  if (d < 0.5f) return false;
  // The scatter grows with distance: at 20 blocks s is 0.6, so the aim strays up to 0.6 sideways
  // and half of that in height, for draws from 0 to 1.
  const float s = 0.03f * d;
  const float r1 = system.Random();
  const float r2 = system.Random();
  const float r3 = system.Random();
  const float t = d / k.speed;
  const float ax = tx + (2.0f * r1 * s - s);
  // The aim is raised by the fall expected during the flight: kind 1 at 30 blocks flies for one
  // second and aims 6 higher. Scaling to the launch speed afterwards makes this an approximation.
  const float ay = ty + (k.gravity / 2.0f) * t * t + (2.0f * r2 * s - s) / 2.0f;
  const float az = tz + (2.0f * r3 * s - s);
  const float len = std::sqrt(ax * ax + ay * ay + az * az);
  CreatureProjectile p;
  p.position = start;
  p.velocity = len > 0.0f ? Vector3{ax / len * k.speed, ay / len * k.speed, az / len * k.speed} : Vector3{};
  p.gravity = k.gravity;
  p.radius = k.radius;
  p.damage = damage;
  p.level = level;
  p.lifetime = 5.0f;
  p.spin = 0.0f;
  p.shooterId = shooterId;
  p.model = model;
  p.kind = kind;
  system.projectiles.push_back(p);
  return true;
}

void CreatureSystem::ReactToCreatureHit(int32_t id, Vector3 point, bool killed, bool push) {
  ReactToHit(id, point, killed, push);
}

// Negative ids are horde units and take their own path. A creature of unknown type still dies or
// is shoved, but makes no sound and alarms nobody.
void CreatureSystem::ReactToHit(int32_t id, const Vector3& point, bool killed, bool direct) {
  if (id < 0) {
    ReactToHordeHit(id, point, killed, direct);
    return;
  }
  Creature* c = FindCreature(id);
  if (c == nullptr) return;
  const CreatureType* type = (types != nullptr && c->typeIndex < types->size()) ? &(*types)[c->typeIndex] : nullptr;
  const CreatureKind kind = ClassifyCreatureKind(type);
  const uint32_t groupId = c->groupId;
  const bool passive = type != nullptr && type->temper == static_cast<uint8_t>(CreatureTemper::Passive);
  const Vector3 at = c->body.position;
  if (killed) {
    c->lastHitFrom = point;
    EmitDeathBurst(*c);
    // The dead creature is only flagged and stays in the list, so the group loop below must skip
    // removed members.
    c->removed = 1;
    c->killed = 1;
    c->active = 0;
    c->removedTime = 0.0f;
    if (type != nullptr) PlayDeathSound(*this, at, kind);
  } else {
    if (direct) {
      float dx = at.x - point.x, dz = at.z - point.z;
      const float len = std::sqrt(dx * dx + dz * dz);
      // A blow from almost the same spot has no usable direction; leaving the tiny offset unscaled
      // avoids a division by zero and gives next to no sideways shove.
      if (len > 0.01f) {
        dx /= len;
        dz /= len;
      }
      // Bodies marked airOrWater take the shove in their velocity, with a little lift. The others
      // gather it in `knockback`, which UpdateWalker turns into movement.
      if (c->airOrWater) {
        c->velocity.x += 3.0f * dx;
        c->velocity.y += 1.5f;
        c->velocity.z += 3.0f * dz;
      } else {
        c->knockback.x += 3.0f * dx;
        c->knockback.z += 3.0f * dz;
      }
    }
    if (type == nullptr) return;
    PlayHurtSound(*this, at, kind);
  }
  if (type == nullptr) return;
  // The group hears it: prey scatters from the blow, hunters turn on it.
  for (Creature& m : creatures) {
    if (m.groupId != groupId || m.removed || !m.active) continue;
    // A struck survivor matches its own group id and is alarmed here too. The timers are set, not
    // added to, so further hits renew the alarm without piling it up.
    m.fleeFrom = Vector3{point.x, m.fleeFrom.y, point.z};
    if (passive) {
      m.fleeTimer = 5.0f;
    } else {
      m.aggroTimer = 12.0f;
      m.leashTimer = 8.0f;
    }
  }
}

}  // namespace game
