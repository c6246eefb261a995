/*
 * Flies shots through the world in fixed steps and settles what they strike. AddShot puts a record
 * in a list; each UpdateShots call tests the stretch a shot covers against blocks and creatures,
 * until it hits a creature, sticks or runs out of life. Impacts gather in the same list and last
 * only until the next call, so the caller must read them in between.
 */
#include "effects/shots.h"

#include <algorithm>
#include <cmath>

#include "content/creature_defs/hit_resolution.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "world/raycast.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kLowestShot = -10.0f;

// A flying shot's step; true when the shot is to be removed now.
bool FlyOneStep(ShotList& list, Shot& s, const World& world, HitContext& context, CreatureSystem* creatures) {
  s.velocity.y -= s.gravity * kSimStep;
  const Vector3 step = s.velocity * kSimStep;
  const float length = Length(step);
  // Too short a step has no direction to divide out. The shot keeps its place, and UpdateShots
  // still runs its life down.
  if (length <= 1e-5f) return false;
  const Vector3 d{step.x / length, step.y / length, step.z / length};

  BlockRayHit block;
  RaycastBlocks(block, world, s.position, d, length);
  int32_t creatureId = 0;
  float creatureDistance = 0.0f;
  const bool creatureHit =
      creatures != nullptr && creatures->Raycast(s.position, d, creatureId, creatureDistance, length);

  // The nearer hit wins: a creature at 0.4 stops the shot before a block at 0.7, while equal
  // distances go to the block.
  if (creatureHit && (!block.hit || block.distance > creatureDistance)) {
    HitCreature(context, static_cast<uint32_t>(creatureId), s.damage, s.attackerLevel, DamageKind::Physical,
                s.position);
    if (s.impactKind != 0)
      list.impacts.push_back(ShotImpact{s.position + d * creatureDistance, d, s.impactKind, s.impactValue});
    return true;
  }
  if (block.hit) {
    const Vector3 point{block.pointX, block.pointY, block.pointZ};
    s.stuck = 1;
    s.life = kStuckShotLife;
    // The shot rests 0.15 past the struck face, but its impact is reported 0.3 before it, outside
    // the block.
    s.position = point + d * 0.15f;
    if (s.impactKind != 0) list.impacts.push_back(ShotImpact{point - d * 0.3f, d, s.impactKind, s.impactValue});
    return s.position.y < kLowestShot;
  }
  s.position = s.position + step;
  return false;
}

}  // namespace

void AddShot(ShotList& list, const Vector3& from, const Vector3& direction, int32_t attackerLevel, uint8_t impactKind,
             float speed, float damage, float gravity, float impactValue) {
  if (list.shots.size() >= kMaxShots) list.shots.erase(list.shots.begin());
  Shot s;
  s.position = from;
  s.velocity = Normalize(direction) * speed;
  s.damage = damage;
  s.attackerLevel = attackerLevel;
  s.gravity = gravity;
  s.life = kShotLife;
  s.impactKind = impactKind;
  s.impactValue = impactValue;
  list.shots.push_back(s);
}

void UpdateShots(ShotList& list, const World& world, HitContext& context, CreatureSystem* creatures) {
  list.impacts.clear();
  auto& shots = list.shots;
  for (size_t i = 0; i < shots.size();) {
    Shot& s = shots[i];
    s.life -= kSimStep;
    bool remove = false;
    if (s.stuck) {
      remove = s.life <= 0.0f || s.position.y < kLowestShot;
    } else {
      remove = FlyOneStep(list, s, world, context, creatures);
      // A shot that stuck in this step has a fresh life, and FlyOneStep has already tested its
      // height.
      if (!remove && !s.stuck) remove = s.life <= 0.0f || s.position.y < kLowestShot;
    }
    if (remove) {
      // The last shot fills the gap and `i` stays put, because that shot has not had its step yet.
      shots[i] = shots.back();
      shots.pop_back();
      continue;
    }
    ++i;
  }
}

std::optional<ReceivedShot> CheckReceivedShot(const Vector3& from, const Vector3& direction, float speed,
                                              float gravity) {
  // A comparison clamp lets NaN through: refuse it before clamping.
  if (!IsFinite(from) || !IsFinite(direction) || !std::isfinite(speed) || !std::isfinite(gravity)) return std::nullopt;
  // Speed 450 becomes 300 and gravity -5 becomes 0. The direction may have any length, as AddShot
  // normalises it.
  return ReceivedShot{from, direction, std::clamp(speed, 0.0f, kMaxReceivedShotSpeed),
                      std::clamp(gravity, 0.0f, kMaxReceivedShotGravity)};
}

bool AddReceivedShot(ShotList& remote, const Vector3& from, const Vector3& direction, float speed, float gravity) {
  const std::optional<ReceivedShot> shot = CheckReceivedShot(from, direction, speed, gravity);
  if (!shot) return false;
  AddShot(remote, shot->from, shot->direction, 1, 0, shot->speed, 0.0f, shot->gravity, 0.0f);
  return true;
}

}  // namespace game
