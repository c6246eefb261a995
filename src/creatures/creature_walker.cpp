// The legs and the mind of creatures that walk: a move order, flight,
// the chase with its melee blows or shots, following the group's leader,
// or wandering; then the turn, the body's step, the shove of a blow and
// the turn away when stuck.
#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/creature_sounds.h"
#include "creatures/creature_system.h"
#include "creatures/villagers.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/vector_math.h"
#include "core/sim_step.h"

namespace game {

namespace {

// About 80 degrees, so the creature moves almost sideways and still gains a little ground.
constexpr float kSidestep = 1.4f;  // radians off the heading while walking round an obstacle

// Heading 0 points along +z, which is why x comes first in atan2 and why sin goes with x and cos
// with z throughout. Within 0.01 of the point the old heading stays, since the direction would be
// noise.
void TurnToward(Creature& c, const Vector3& p) {
  if (HorizontalDistance(c.body.position, p) > 0.01f)
    c.heading = std::atan2(p.x - c.body.position.x, p.z - c.body.position.z);
}

bool Swimming(const Creature& c) { return c.body.moveMode == 0 && c.body.submersion >= c.body.swimDepth; }

}  // namespace

// One fixed step of a walker. The early stages only choose `heading`, `wantsToMove` and `sprint`,
// and later ones may overrule earlier ones; then the view turns toward the heading and the body
// steps along. `pos` is the place before the step, so every decision uses the same position.
void CreatureSystem::UpdateWalker(Creature& c, const CreatureType& type, const World& world) {
  const CreatureKind kind = ClassifyCreatureKind(&type);
  const Vector3 target = targetPosition;
  const Vector3 pos = c.body.position;

  // 1. The leader of a trail.
  bool nearLeader = false;
  // Filled in only when the leader's index is in range and the leader is active. It is read
  // further down only if `nearLeader` is true.
  Vector3 leaderPos;
  if (c.followIndex >= 0 && static_cast<size_t>(c.followIndex) < creatures.size() &&
      creatures[static_cast<size_t>(c.followIndex)].active) {
    leaderPos = creatures[static_cast<size_t>(c.followIndex)].body.position;
    const float dx = leaderPos.x - pos.x, dy = leaderPos.y - pos.y, dz = leaderPos.z - pos.z;
    nearLeader = std::sqrt(dx * dx + dy * dy + dz * dz) < 6.0f;
  }

  // 2. Directed behaviour.
  bool busy = false, sprint = false, moveOrder = false;
  // A move order outranks flight, and flight outranks the chase. Setting `wanderTimer` to 1 keeps
  // the routine from choosing a new course the moment the order ends.
  if (c.moveToTimer > 0.0f) {
    busy = moveOrder = true;
    TurnToward(c, c.moveToPoint);
    c.wanderTimer = 1.0f;
    // Arrival allows for the body's size: a creature 1 wide stops 2 blocks from the point.
    c.wantsToMove = HorizontalDistance(pos, c.moveToPoint) > 0.5f * type.width + 1.5f;
  } else if (c.fleeTimer > 0.0f) {
    busy = true;
    c.heading = std::atan2(pos.x - c.fleeFrom.x, pos.z - c.fleeFrom.z);
    c.wantsToMove = 1;
    sprint = true;
  } else if (c.aggroTimer > 0.0f) {
    busy = true;
    const float d = HorizontalDistance(pos, target);
    TurnToward(c, target);
    // Odd and even ids sidestep to opposite sides, so a pack splits around an obstacle.
    const float sideSign = (c.id & 1) ? 1.0f : -1.0f;
    if (type.rangedRange <= 0.0f) {
      const float reach = 0.5f * type.width + 1.1f;
      // The heading was aimed at the target again just above, so the offset is added afresh each
      // step and does not build up.
      if (c.sidestepTimer > 0.0f) {
        c.sidestepTimer -= kSimStep;
        c.heading += sideSign * kSidestep;
      } else if (c.stuckTime > 0.5f) {
        c.sidestepTimer = 0.8833333f;
        c.heading += sideSign * kSidestep;
      }
      if (c.windUp > 0.0f) {
        c.wantsToMove = 0;
        c.windUp -= kSimStep;
        // The blow lands only when the wind-up runs out, and the distance is checked again then. A
        // creature 1 wide starts at 1.6 and still hits at up to 2.0, so stepping away in time
        // avoids it. The cooldown starts either way.
        if (c.windUp <= 0.0f) {
          c.attackCooldown = 1.4f;
          if (d <= reach + 0.4f && std::fabs(target.y - pos.y) < type.height + 1.5f) {
            PlayerHitRequest hit;
            hit.attackerId = c.id;
            hit.damage = c.stats.damage;
            hit.level = c.stats.level;
            hit.point = Vector3{pos.x, pos.y + 0.5f * type.height, pos.z};
            // The hit is only queued here as a request. The push after it is the attacker's own
            // lunge along its heading, carried out by the knockback stage.
            hitRequests.push_back(hit);
            c.knockback.x += 4.0f * std::sin(c.heading);
            c.knockback.z += 4.0f * std::cos(c.heading);
            PlayStrikeSound(*this, c, kind);
          }
        }
      } else if (d <= reach && c.attackCooldown <= 0.0f) {
        c.windUp = 0.45f;
        c.wantsToMove = 0;
        c.attackStarted = 1;
        c.attackTimer = 0.75f;
        PlayWindUpSound(*this, c, kind);
      } else {
        // It closes to 0.8 of its reach and then stands, waiting for the cooldown: at a reach of
        // 1.6 it stops 1.28 away.
        c.wantsToMove = d > 0.8f * reach;
        sprint = d > 4.0f;
      }
    } else {
      const float R = type.rangedRange;
      if (c.stuckTime > 0.5f && c.sidestepTimer <= 0.0f) c.sidestepTimer = 0.9f;
      if (c.windUp > 0.0f) {
        c.wantsToMove = 0;
        c.windUp -= kSimStep;
        if (c.windUp <= 0.0f) {
          ShootProjectile(c, type);
          // Between 2.04 and 2.76 seconds for a draw from 0 to 1, so shooters do not stay in step
          // with each other.
          c.attackCooldown = (0.85f + 0.3f * Random()) * 2.4f;
        }
      } else {
        bool walking = true;
        // Distance bands: with a range of 20 it approaches beyond 20, sprinting beyond 26, backs
        // off under 7 and stands to shoot in between. A wind-up that has begun runs to its end
        // whatever the distance becomes.
        if (d > R) {
          c.wantsToMove = 1;
          sprint = d > R + 6.0f;
        } else if (d < 0.35f * R) {
          c.heading += kPi;
          c.wantsToMove = 1;
        } else {
          walking = false;
          c.wantsToMove = 0;
          if (c.attackCooldown <= 0.0f) {
            c.windUp = 0.75f;
            c.attackStarted = 1;
            c.attackTimer = 1.1f;
          }
        }
        if (walking && c.sidestepTimer > 0.0f) {
          c.sidestepTimer -= kSimStep;
          c.heading += sideSign * kSidestep;
        }
      }
    }
  }

  // 3. Villagers keep their day and night, over any directed behaviour.
  const bool villager = type.factionRole == static_cast<uint8_t>(FactionRole::Villager);
  // For anyone but a villager the intent is Directed, so `busy` alone decides whether the routine
  // below runs.
  const VillagerIntent intent = villager ? StepVillager(*this, c, busy, sprint) : VillagerIntent::Directed;

  // 4. Otherwise the creature's own routine.
  if (!busy && intent != VillagerIntent::Routine) {
    const float fromAnchor = HorizontalDistance(pos, c.anchor);
    // The first match wins: a guard's patrol, the way back to an anchor more than 9 blocks off,
    // the leader, then wandering.
    if (c.siteBound && type.factionId == "city_guards") {
      StepGuardPatrol(*this, c, world, villager ? c.dayPoint : c.anchor);
    } else if (c.siteBound && !villager && fromAnchor > 9.0f) {
      TurnToward(c, c.anchor);
      c.wantsToMove = 1;
      c.wanderTimer = 1.0f;
    } else if (nearLeader) {
      TurnToward(c, leaderPos);
      c.wantsToMove = HorizontalDistance(pos, leaderPos) > 1.3f * type.width + 0.05f;
    } else {
      c.wanderTimer -= kSimStep;
      // Walking and standing take turns: 2 to 5.5 seconds of walking on a random heading, then 1.5
      // to 4.5 of rest, for draws from 0 to 1.
      if (c.wanderTimer <= 0.0f) {
        c.wantsToMove = !c.wantsToMove;
        if (c.wantsToMove) {
          c.wanderTimer = 2.0f + 3.5f * Random();
          c.heading = 2.0f * kPi * Random();
        } else {
          c.wanderTimer = 1.5f + 3.0f * Random();
        }
      }
      if (type.behavior == static_cast<uint8_t>(CreatureBehavior::Trail) && c.wantsToMove)
        c.heading += (2.0f * Random() - 1.0f) * 1.5f / 60.0f;
    }
  }

  // 6. Out of the water, toward a shore no more than three blocks up.
  const bool swimming = Swimming(c);
  if (!type.swimmer && swimming) {
    c.shoreSearchTimer -= kSimStep;
    // A search may read 32 columns, eight directions at 2, 4, 6 and 8 blocks, so it runs only
    // every 0.6 seconds. The nearest ring wins, and within a ring the direction faced is tried
    // first.
    if (c.shoreSearchTimer <= 0.0f) {
      c.shoreSearchTimer = 0.6f;
      const int32_t fy = Floor(pos.y);
      bool found = false;
      for (float d = 2.0f; d <= 8.0f && !found; d += 2.0f)
        for (int i = 0; i < 8 && !found; ++i) {
          const float a = c.camera.yaw + static_cast<float>(i) * kPi / 4.0f;
          const int32_t h = world.SurfaceHeight(Floor(pos.x + d * std::sin(a)), Floor(pos.z + d * std::cos(a)));
          if (h > fy && h <= fy + 3) {
            c.heading = a;
            found = true;
          }
        }
    }
    // It keeps swimming even when no shore was found, overruling any earlier decision to stand.
    c.wantsToMove = 1;
    c.wanderTimer = 1.0f;
  }

  // 7. Looking ahead for drops and water.
  if (c.wantsToMove) {
    // The probe follows the way the body faces now, as the heading may still be far from reached.
    const float yaw = c.camera.yaw;
    const int32_t ax = Floor(pos.x + 1.5f * std::sin(yaw)), az = Floor(pos.z + 1.5f * std::cos(yaw));
    const int32_t fy = Floor(pos.y);
    // With the feet at 64 a surface at 61 is accepted and one at 60 is not.
    bool bad = world.SurfaceHeight(ax, az) < fy - 3;
    if (!type.swimmer && !swimming)
      bad = bad || IsWaterCell(world.GetBlock(ax, fy, az)) || IsWaterCell(world.GetBlock(ax, fy - 1, az));
    // Only an idle creature turns back, by 108 to 252 degrees for a draw from 0 to 1; one that is
    // chasing, fleeing or under orders goes on over the edge.
    if (bad && !busy) c.heading = yaw + (0.6f + 0.8f * Random()) * kPi;
  }

  // 8. Turning.
  const float delta = WrapPi(c.heading - c.camera.yaw);
  // The share of the remaining angle closed in each step, about 12.5% for the quick turn and 5.7%
  // for the slow one, so a turn eases out as it nears the heading.
  static const float kQuickTurn = 1.0f - std::exp(-8.0f / 60.0f);
  static const float kSlowTurn = 1.0f - std::exp(-3.5f / 60.0f);
  const float rate = (busy || nearLeader) ? kQuickTurn : kSlowTurn;
  c.camera.yaw += delta * rate;

  // 9. The step.
  const float forward = !c.wantsToMove ? 0.0f : (moveOrder ? 0.5f : 1.0f);
  const bool guard = c.siteBound && type.factionId == "city_guards";
  // Being stuck escalates: a jump after 0.25 seconds, a sidestep in the chase after 0.5, a new
  // heading after 1.2. City guards bound to a site do not jump here.
  const uint8_t jump = c.wantsToMove && c.stuckTime > 0.25f && !guard;
  StepMotionBody(forward, 0.0f, c.body, jump, sprint, c.camera, world);

  // 10. Knockback, blocked by walls, fading fast on the ground.
  if (c.knockback.x * c.knockback.x + c.knockback.z * c.knockback.z > 0.01f) {
    const int32_t fy = Floor(c.body.position.y + 0.1f);
    const float nx = c.body.position.x + c.knockback.x / 60.0f;
    const int32_t bz0 = Floor(c.body.position.z);
    if (IsPassable(world.GetBlock(Floor(nx), fy, bz0)) && IsPassable(world.GetBlock(Floor(nx), fy + 1, bz0)))
      c.body.position.x = nx;
    const float nz = c.body.position.z + c.knockback.z / 60.0f;
    const int32_t bx0 = Floor(c.body.position.x);
    if (IsPassable(world.GetBlock(bx0, fy, Floor(nz))) && IsPassable(world.GetBlock(bx0, fy + 1, Floor(nz))))
      c.body.position.z = nz;
    // Over 60 steps about 0.5% of the shove is left on the ground and about 36% in the air.
    const float fade = c.body.onGround ? 0.9166667f : 0.98333335f;
    c.knockback.x *= fade;
    c.knockback.y *= fade;
    c.knockback.z *= fade;
  }

  // 11. Stuck.
  const float moved = HorizontalDistance(c.body.position, c.previousPosition);
  // Less than 0.3 of a step at the type's speed counts as stuck: at speed 3 a step is 0.05, so the
  // bound is 0.015.
  if (c.wantsToMove && moved < 0.3f * type.speed / 60.0f) {
    c.stuckTime += kSimStep;
    if (c.stuckTime > 1.2f) {
      c.stuckTime = 0.0f;
      c.heading = c.camera.yaw + (0.5f + Random()) * kPi;
    }
  } else {
    c.stuckTime = 0.0f;
  }
}

}  // namespace game
