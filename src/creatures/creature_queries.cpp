// What the rest of the game asks of the creatures in space: the first body
// along a ray, the bodies near a point, a swing's cone, a blast's push, a
// creature's shot and the debris of a death. Every query is a plain pass
// over the vector: a few hundred records do not need a spatial index.
#include <algorithm>
#include <cmath>

#include "creatures/creature_system.h"

namespace game {

namespace {

// Corners are arrays so that the queries can loop over the axes. The box is never turned with the
// creature's yaw.
struct Box {
  float lo[3], hi[3];
};

// Whether the record takes part in queries, and its box.
bool QueryBox(const CreatureSystem& system, const Creature& c, Box& box) {
  // The type index is checked against the list because the size comes from the type, not from the
  // record's body. The position is the middle of the feet, so the box grows upward from it.
  if (!c.active || c.removed || system.types == nullptr || c.typeIndex >= system.types->size()) return false;
  const CreatureType& t = (*system.types)[c.typeIndex];
  const float hw = 0.5f * t.width * c.scale;
  const float h = t.height * c.scale;
  box = Box{{c.body.position.x - hw, c.body.position.y, c.body.position.z - hw},
            {c.body.position.x + hw, c.body.position.y + h, c.body.position.z + hw}};
  return true;
}

}  // namespace

// Clips the ray against the three pairs of box planes and keeps the nearest entry. The distance is
// in multiples of the direction's length, so it is in blocks only for a unit vector. On a miss the
// outputs keep their old values. Horde members are not searched, unlike in CollectInRadius.
bool CreatureSystem::Raycast(const Vector3& origin, const Vector3& direction, int32_t& outId, float& outDistance,
                             float maxDistance) {
  float best = maxDistance;
  bool found = false;
  int32_t foundId = 0;
  const float o[3] = {origin.x, origin.y, origin.z};
  const float d[3] = {direction.x, direction.y, direction.z};
  for (const Creature& c : creatures) {
    Box box;
    if (!QueryBox(*this, c, box)) continue;
    // Starting the exit at the best hit so far rejects farther boxes early. An entry of 0 means
    // the ray starts inside the box.
    float tEnter = 0.0f, tExit = best;
    bool missed = false;
    for (int a = 0; a < 3 && !missed; ++a) {
      // A ray parallel to this pair of planes would divide by almost zero; it can only hit if it
      // already starts between them.
      if (std::fabs(d[a]) < 1e-6f) {
        missed = o[a] < box.lo[a] || o[a] > box.hi[a];
        continue;
      }
      float t1 = (box.lo[a] - o[a]) / d[a];
      float t2 = (box.hi[a] - o[a]) / d[a];
      if (t1 > t2) std::swap(t1, t2);
      tEnter = std::max(tEnter, t1);
      tExit = std::min(tExit, t2);
      missed = tEnter > tExit;
    }
    if (missed) continue;
    best = tEnter;
    found = true;
    foundId = c.id;
  }
  if (found) {
    outId = foundId;
    outDistance = best;
  }
  return found;
}

// Measures to the nearest point of the box, not to its centre, so a wide creature is reached at
// its edge. Ids are appended without clearing the vector, and the hordes add theirs to it.
void CreatureSystem::CollectInRadius(const Vector3& centre, std::vector<int32_t>& ids, float radius) {
  const float p[3] = {centre.x, centre.y, centre.z};
  for (const Creature& c : creatures) {
    Box box;
    if (!QueryBox(*this, c, box)) continue;
    float d2 = 0.0f;
    for (int a = 0; a < 3; ++a) {
      const float q = std::clamp(p[a], box.lo[a], box.hi[a]);
      d2 += (p[a] - q) * (p[a] - q);
    }
    if (d2 <= radius * radius) ids.push_back(c.id);
  }
  hordes.CollectInRadius(centre, ids, radius);
}

// Gathers ids first and hits afterwards, looking up each centre again by id, so a creature that
// can no longer be found is passed over. Returns how many hits dealt damage, not how many
// creatures stood in the cone.
int32_t HitCreaturesInCone(HitContext& hit, const Vector3& origin, const Vector3& direction, int32_t hitArgument,
                           const std::function<bool(const Vector3&, const Vector3&)>& skip, float radius,
                           float coneDegrees, float damage) {
  auto* system = dynamic_cast<CreatureSystem*>(hit.creatures);
  if (system == nullptr) return 0;
  std::vector<int32_t> ids;
  system->CollectInRadius(origin, ids, radius);
  const float L = std::sqrt(direction.x * direction.x + direction.z * direction.z);
  // The cone is level: the vertical part of the direction is dropped, and a straight up or down
  // look falls back to +z.
  const float ax = L < 0.0001f ? 0.0f : direction.x / L;
  const float az = L < 0.0001f ? 1.0f : direction.z / L;
  const float half = coneDegrees * 0.5f * 3.14159265f / 180.0f;
  // Comparing cosines avoids an angle per target: a 90 degree cone needs at least cos 45, about
  // 0.707. Past a full circle the cosine would rise again, so the limit is fixed at -1.
  const float limit = half > 3.14159265f ? -1.0f : std::cos(half);
  int32_t count = 0;
  for (int32_t id : ids) {
    Vector3 c;
    if (!system->CenterOf(id, c)) continue;
    const float vx = c.x - origin.x, vz = c.z - origin.z;
    const float D = std::sqrt(vx * vx + vz * vz);
    // Within 0.3 the bearing means little and the division could be by zero, so such a target
    // passes whatever its direction.
    if (D > 0.3f && (vx * ax + vz * az) / D < limit) continue;
    if (skip && skip(origin, c)) continue;
    const HitResult r = HitCreature(hit, static_cast<uint32_t>(id), damage, hitArgument, DamageKind::Physical, origin);
    if (r.dealt > 0.0f) ++count;
  }
  return count;
}

void CreatureSystem::PushAway(const Vector3& centre, float radius, float push, float swirl, float lift) {
  if (radius <= 0.0f) return;
  for (Creature& c : creatures) {
    if (!c.active) continue;
    const float vx = c.body.position.x - centre.x, vy = c.body.position.y - centre.y, vz = c.body.position.z - centre.z;
    const float dist = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (dist >= radius) continue;
    // The effect falls off in a straight line: at distance 4 of radius 10 it is 0.6, so a push of
    // 10 adds 6.
    const float f = 1.0f - dist / radius;
    const float h = std::sqrt(vx * vx + vz * vz);
    // At the very centre there is no outward direction, so +x stands in for it. Swirl acts at a
    // right angle to this vector.
    const float nx = h > 0.001f ? vx / h : 1.0f;
    const float nz = h > 0.001f ? vz / h : 0.0f;
    const float ix = (push * nx - swirl * nz) * f;
    const float iz = (push * nz + swirl * nx) * f;
    const float iy = lift * f;
    // Fliers and swimmers take the impulse straight into their velocity; the others collect it in
    // knockback, which is capped.
    if (c.airOrWater) {
      c.velocity.x += ix;
      c.velocity.y += iy;
      c.velocity.z += iz;
      c.perched = 0;
      continue;
    }
    c.knockback.x += ix;
    c.knockback.z += iz;
    const float kh = std::sqrt(c.knockback.x * c.knockback.x + c.knockback.z * c.knockback.z);
    // Scales both parts together to keep the direction: (12, 16) has length 20 and becomes (8.4,
    // 11.2).
    if (kh > 14.0f) {
      c.knockback.x *= 14.0f / kh;
      c.knockback.z *= 14.0f / kh;
    }
    c.body.velocity.y = std::min(c.body.velocity.y + iy, 12.0f);
    if (iy > 0.0f) c.body.onGround = 0;
  }
}

// The timer and the sound follow only a shot that was really launched.
void CreatureSystem::ShootProjectile(Creature& shooter, const CreatureType& type) {
  const bool launched =
      SpawnCreatureProjectile(*this, type.rangedKind, type.projectileModel, shooter.id, shooter.stats.level, type.width,
                              type.height, shooter.stats.damage, shooter.body.position.x, shooter.body.position.y,
                              shooter.body.position.z, shooter.camera.yaw);
  if (!launched) return;
  shooter.attackTimer = 0.35f;
  if (type.rangedKind == static_cast<uint8_t>(RangedKind::Lightning))
    PlaySound(SoundNamed("lightning_zap"), shooter.body.position, 0.95f, 1.2f, 3.0f, 45.0f);
}

void CreatureSystem::EmitDeathBurst(Creature& c) {
  // Set before the early return, so it is marked even when no debris can be sent out.
  c.shatterPending = 1;
  if (!outlets.debris || types == nullptr || c.typeIndex >= types->size()) return;
  const CreatureType& t = (*types)[c.typeIndex];
  const uint8_t colour =
      (c.typeIndex < typeColour.size() && typeColour[c.typeIndex] != 0) ? typeColour[c.typeIndex] : uint8_t{2};
  const float w = t.width, h = t.height;
  // A body 1 wide and 2 high gives 20 + 8 = 28 pieces, sent as 9 in each of three bursts at a
  // quarter, half and three quarters of its height. The total never exceeds 48.
  const int32_t total = static_cast<int32_t>(std::min(w * w * h * 10.0f, 40.0f) + 8.0f);
  const float size = std::clamp(t.voxelSize / 0.1f, 0.3f, 2.0f);
  for (int k = 0; k < 3; ++k)
    outlets.debris(
        Vector3{c.body.position.x, c.body.position.y + (0.25f + 0.25f * static_cast<float>(k)) * h, c.body.position.z},
        colour, total / 3, size);
}

}  // namespace game
