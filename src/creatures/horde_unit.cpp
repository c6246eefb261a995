// One horde unit's step: its combat clocks, the decision to strike or
// shoot, steering down the flow field while keeping off its neighbours and
// the players, and the move over the blocks with a one-block step-up and
// gravity. Nothing here allocates but the two request lists.
#include <algorithm>
#include <cmath>

#include "content/creature_defs/creature_type.h"
#include "creatures/creature_math.h"
#include "creatures/creature_system.h"
#include "creatures/horde_system.h"
#include "world/blocks.h"
#include "world/light.h"
#include "world/world.h"

namespace game {

namespace {

// Whether a ranged unit sees the player: the line from its eyes to the
// player's chest runs through passable blocks only, and is within range.
bool TestSight(const World& world, const HordeUnit& u, const Vector3& player) {
  const Vector3 from{u.position.x, u.position.y + 0.8f * u.height, u.position.z};
  const Vector3 to{player.x, player.y + 1.1f, player.z};
  const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
  const float L = std::sqrt(dx * dx + dy * dy + dz * dz);
  // Written as a negation so that a NaN distance also counts as out of sight.
  if (!(L < u.range)) return false;
  // Samples lie about half a block apart: a 10 block line gets n = 20 and tests points 1 to 19.
  // The two ends are not tested.
  const int32_t n = static_cast<int32_t>(std::floor(2.0f * L));
  for (int32_t i = 1; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    if (!IsPassable(world.GetBlock(Floor(from.x + dx * t), Floor(from.y + dy * t), Floor(from.z + dz * t))))
      return false;
  }
  return true;
}

}  // namespace

// Expects BuildUnitGrid to have run in this pass, as the neighbour search reads its lists.
// `player` is the target the caller chose, and `dt` may span several steps for a far unit. Hits,
// shots and strikes are only queued here.
void HordeSystem::UpdateUnit(uint32_t index, const World& world, const Vector3& player,
                             std::vector<PlayerHitRequest>& hits, std::vector<HordeShotRequest>& shots, float dt) {
  HordeUnit& u = units[index];
  const float toX = player.x - u.position.x, toZ = player.z - u.position.z;
  const float d = std::sqrt(toX * toX + toZ * toZ);
  const float dy = player.y - u.position.y;

  // 1. Combat clocks.
  if (rules != nullptr && dt > 0.0f) TickCombatStats(u.stats, rules->regenDelay, dt);
  // At 0 the wind-up and the walk both stand still; the clamp keeps a negative factor from running
  // them backwards.
  const float slow = std::clamp(u.stats.slowFactor, 0.0f, 1.0f);
  const bool frozen = u.stats.frozenSeconds > 0.0f;

  // 2. Can it strike from here?
  const bool ranged = u.range > 0.0f;
  // Step 10 holds a unit 0.5 * width + 0.55 away from the player, so reach must exceed that or a
  // wide unit could never strike. A width of 2 at scale 1 gives 2.35 instead of the default 1.7.
  const float meleeRange = std::max(0.8f + 0.5f * u.width + 0.55f, reach * u.scale);
  bool canAttack;
  if (!ranged) {
    canAttack = d < meleeRange && std::fabs(dy) < 2.0f;
  } else {
    // The sight line is costly to walk, so its answer is kept for half a second between tests.
    u.sightTimer -= dt;
    if (u.sightTimer <= 0.0f) {
      u.sightTimer = 0.5f;
      u.inSight = TestSight(world, u, player) ? 1 : 0;
    }
    canAttack = u.inSight && d < rangeFactor * u.range;
  }

  // 3.
  u.attackTimer -= dt;
  // These two clocks run on while the unit is frozen; the wind-up below does not, so a frozen unit
  // holds its blow.
  u.attackCooldown -= dt;

  // 4-6. Attack, or steer.
  float wantX = 0.0f, wantZ = 0.0f;
  if (!frozen) {
    // A unit in reach but still cooling down enters here too and does nothing, which keeps it
    // standing instead of steering on.
    if (u.windUp <= 0.0f && canAttack) {
      if (u.attackCooldown <= 0.0f) {
        u.windUp = ranged ? rangedWindup : windup;
        u.attackStarted = 1;
        u.attackTimer = u.windUp + 0.35f;
      }
    } else if (u.windUp > 0.0f) {
      // Once begun, a wind-up runs to its end even if the target leaves; the slow factor stretches
      // it.
      u.windUp -= dt * slow;
      if (u.windUp <= 0.0f) {
        if (!ranged) {
          // Slightly wider than the reach that started the blow, 2.1 against 1.7 by default, so a
          // small step back does not dodge it. A miss still costs the cooldown.
          if (d < meleeRange + 0.4f && std::fabs(dy) < 2.2f) {
            PlayerHitRequest hit;
            hit.attackerId = u.id;
            hit.damage = u.stats.damage;
            hit.level = u.stats.level;
            hit.point = Vector3{u.position.x, u.position.y + 0.5f * u.height, u.position.z};
            hits.push_back(hit);
            strikes.push_back(index);
          }
          // The default 1.3 s becomes about 1.1 to 1.5 s, so neighbours drift out of rhythm.
          u.attackCooldown = (0.85f + 0.3f * Random()) * attackInterval;
        } else {
          // Relies on the kept sight answer and does not test the range again. Without sight no
          // shot is queued, yet the cooldown starts anyway.
          if (u.inSight) {
            HordeShotRequest shot;
            shot.shooterId = u.id;
            shot.typeIndex = static_cast<uint32_t>(u.typeIndex);
            shot.damage = u.stats.damage;
            shot.level = u.stats.level;
            shot.x = u.position.x;
            shot.y = u.position.y;
            shot.z = u.position.z;
            shot.yaw = std::atan2(toX, toZ);
            shot.scale = u.scale;
            shots.push_back(shot);
            u.attackTimer = 0.35f;
          }
          u.attackCooldown = (0.85f + 0.3f * Random()) * rangedInterval;
        }
      }
    } else {
      float dirX = 0.0f, dirZ = 0.0f;
      bool steered = false;
      const int32_t cx = Floor(u.position.x) - gridX0, cz = Floor(u.position.z) - gridZ0;
      const size_t side = static_cast<size_t>(std::max(gridSide, 0));
      // A field not yet built, or of another size than the grid, must not be indexed; the unit
      // then walks straight at its target, as it does outside the grid.
      if (flowField.size() == side * side && cx >= 0 && cz >= 0 && cx < gridSide && cz < gridSide) {
        auto at = [&](int32_t x, int32_t z) {
          if (x < 0 || z < 0 || x >= gridSide || z >= gridSide) return kUnreached;
          return flowField[static_cast<size_t>(z) * side + static_cast<size_t>(x)];
        };
        const uint16_t v = at(cx, cz);
        // Values fall along the way to the goal. At seekDistance or less the unit leaves the field
        // and heads straight for the target.
        if (v != kUnreached && v > seekDistance) {
          uint16_t best = v;
          int32_t bx = 0, bz = 0;
          bool found = false;
          for (int32_t oz = -1; oz <= 1; ++oz) {
            for (int32_t ox = -1; ox <= 1; ++ox) {
              if (ox == 0 && oz == 0) continue;
              const uint16_t w = at(cx + ox, cz + oz);
              // Only a strictly lower cell wins, so from 7 with neighbours 6 and 5 it takes the 5.
              // Unreached cells hold the largest value and can never be chosen.
              if (w >= best) continue;
              // No cutting corners past a closed column.
              if (ox != 0 && oz != 0 && (at(cx + ox, cz) == kUnreached || at(cx, cz + oz) == kUnreached)) continue;
              best = w;
              bx = cx + ox;
              bz = cz + oz;
              found = true;
            }
          }
          if (found) {
            // Aims at the middle of the chosen block, hence the half.
            const float tx = static_cast<float>(gridX0 + bx) + 0.5f - u.position.x;
            const float tz = static_cast<float>(gridZ0 + bz) + 0.5f - u.position.z;
            const float len = std::sqrt(tx * tx + tz * tz);
            if (len >= 0.001f) {
              dirX = tx / len;
              dirZ = tz / len;
              steered = true;
            }
          }
        }
      }
      if (!steered && d > 0.001f) {
        dirX = toX / d;
        dirZ = toZ / d;
      }
      float factor = 1.0f;
      if (IsUnitAhead(index, dirX, dirZ)) {
        // Veer about 50 degrees around the one in front, or creep.
        constexpr float kCos = 0.64f, kSin = 0.77f;
        // Odd and even indexes try opposite sides first, so a crowd parts around whoever blocks
        // it.
        const float first = (index & 1u) ? 1.0f : -1.0f;
        factor = 0.15f;
        for (const float side2 : {first, -first}) {
          const float rx = dirX * kCos - dirZ * kSin * side2, rz = dirX * kSin * side2 + dirZ * kCos;
          if (!IsUnitAhead(index, rx, rz)) {
            dirX = rx;
            dirZ = rz;
            factor = 0.7f;
            break;
          }
        }
      }
      const float k = slow * u.speed * factor * u.stats.speedFactor;
      wantX = dirX * k;
      wantZ = dirZ * k;
    }

    // 7. Separation from neighbours and the player.
    float pushX = 0.0f, pushZ = 0.0f;
    // Units without an entry in the neighbour lists skip this, as reading them would run past the
    // end.
    if (!cellHeads.empty() && index < nextUnit.size()) {
      const int32_t fx = Floor(u.position.x), fz = Floor(u.position.z);
      const int32_t r = neighbourRadius;
      for (int32_t gz = fz - r; gz <= fz + r; ++gz) {
        for (int32_t gx = fx - r; gx <= fx + r; ++gx) {
          // Masking with 255 also works below zero: block -1 maps to 255. Blocks 256 apart share a
          // list, and the distance test below drops such strangers.
          const uint32_t key = (static_cast<uint32_t>(gz & 255) << 8) | static_cast<uint32_t>(gx & 255);
          for (int32_t j = cellHeads[key]; j >= 0; j = nextUnit[static_cast<size_t>(j)]) {
            if (static_cast<uint32_t>(j) == index) continue;
            const HordeUnit& o = units[static_cast<size_t>(j)];
            if (o.removed || std::fabs(o.position.y - u.position.y) > 1.5f) continue;
            // Two units 0.7 wide would keep 0.77 apart, so the default separation of 0.8 decides.
            const float m = std::max((u.width + o.width) * 0.55f, separation);
            const float ox = u.position.x - o.position.x, oz = u.position.z - o.position.z;
            const float o2 = ox * ox + oz * oz;
            if (o2 >= m * m) continue;
            // Two units on one spot have no direction between them, and dividing by the distance
            // would fail. The low index bits pick a diagonal instead.
            if (o2 < 1e-6f) {
              pushX += (index & 1u) ? 0.5f : -0.5f;
              pushZ += (index & 2u) ? 0.5f : -0.5f;
              continue;
            }
            const float ol = std::sqrt(o2);
            // The push has length (m - ol) / m, from 0 at the edge to nearly 1 at contact. At 0.4
            // of 0.8 it is 0.5, which the default pushStrength turns into 2.5 blocks a second.
            const float k = (m - ol) / (ol * m);
            pushX += ox * k;
            pushZ += oz * k;
          }
        }
      }
    }
    {
      const float m = 0.5f * u.width + 0.55f;
      const float ox = -toX, oz = -toZ;
      const float o2 = ox * ox + oz * oz;
      if (std::fabs(dy) < 2.0f && o2 > 1e-6f && o2 < m * m) {
        const float ol = std::sqrt(o2);
        // The same falloff as between units, but twice as strong.
        const float k = 2.0f * (m - ol) / (m * ol);
        pushX += ox * k;
        pushZ += oz * k;
      }
    }
    wantX += pushX * pushStrength;
    wantZ += pushZ * pushStrength;
  }

  // 8. Smoothing and facing.
  const float a = std::min(1.0f, 10.0f * dt);
  // The blend is capped at 1, so a far unit's long step lands on the wanted velocity instead of
  // overshooting it.
  u.velocity.x += (wantX - u.velocity.x) * a;
  u.velocity.z += (wantZ - u.velocity.z) * a;
  // Held at 0, because a step longer than a sixth of a second would otherwise turn the knockback
  // around.
  const float fade = std::max(0.0f, 1.0f - 6.0f * dt);
  u.knockback.x *= fade;
  u.knockback.z *= fade;
  const float moveX = u.velocity.x + u.knockback.x, moveZ = u.velocity.z + u.knockback.z;
  if (!frozen) {
    // Below 0.3 blocks a second (0.09 is its square) the old facing stays, so small pushes do not
    // make a standing unit spin.
    float targetYaw = u.yaw;
    if (canAttack || u.windUp > 0.0f)
      targetYaw = std::atan2(toX, toZ);
    else if (moveX * moveX + moveZ * moveZ > 0.09f)
      targetYaw = std::atan2(moveX, moveZ);
    u.yaw += WrapAngle(targetYaw - u.yaw) * a;
  }

  // 9. Over the blocks, one axis at a time.
  const int32_t foot = Floor(u.position.y + 0.05f);
  const int32_t cells = UnitCells(u.height);
  // A little less than half the body, so a unit does not catch on walls it merely brushes.
  const float half = 0.5f * u.width - 0.05f;
  int32_t f = 0;
  if (moveX != 0.0f) {
    const float nx = u.position.x + moveX * dt;
    const int32_t edge = Floor(nx + (moveX > 0.0f ? half : -half));
    // A new column is entered only if the unit could stand there, a step up included. Otherwise
    // this axis alone stops, and the unit slides along the wall on the other one.
    if (edge == Floor(u.position.x) || FindFreeSpaceAbove(world, edge, Floor(u.position.z), foot, f, cells)) {
      u.position.x = nx;
    } else {
      u.velocity.x = 0.0f;
      u.knockback.x = 0.0f;
    }
  }
  if (moveZ != 0.0f) {
    const float nz = u.position.z + moveZ * dt;
    const int32_t edge = Floor(nz + (moveZ > 0.0f ? half : -half));
    if (edge == Floor(u.position.z) || FindFreeSpaceAbove(world, Floor(u.position.x), edge, foot, f, cells)) {
      u.position.z = nz;
    } else {
      u.velocity.z = 0.0f;
      u.knockback.z = 0.0f;
    }
  }

  // 10. Never inside the player.
  {
    // Measured anew because the move above changed the position. At 0.45 from the player with m =
    // 0.9 the factor is 1, which moves the unit 0.45 outward to exactly 0.9.
    const float px = u.position.x - player.x, pz = u.position.z - player.z;
    const float pd = std::sqrt(px * px + pz * pz);
    const float m = 0.5f * u.width + 0.55f;
    // Out along the line from the player, unless a wall is there.
    if (pd < m && pd > 0.0001f && std::fabs(player.y - u.position.y) < 2.0f)
      MoveUnit(world, u, px * (m / pd - 1.0f), pz * (m / pd - 1.0f));
  }

  // 11. Gravity, landing and the step up.
  if (FindFreeSpaceAbove(world, Floor(u.position.x), Floor(u.position.z), foot, f, cells)) {
    const float ground = static_cast<float>(f);
    // The small margin keeps a standing unit from starting to fall over a rounding error.
    if (u.verticalSpeed > 0.0f || ground + 0.001f < u.position.y) {
      u.verticalSpeed -= 22.0f * dt;
      u.position.y += u.verticalSpeed * dt;
      if (u.verticalSpeed < 0.0f && u.position.y <= ground) {
        u.position.y = ground;
        u.verticalSpeed = 0.0f;
      }
    } else if (ground <= u.position.y) {
      u.verticalSpeed = 0.0f;
    } else {
      u.verticalSpeed = 0.0f;
      // The floor is higher than the feet: climb at 7 blocks a second, about a seventh of a second
      // per block, and stop exactly on top.
      u.position.y = std::min(u.position.y + 7.0f * dt, ground);
    }
  } else if (IsOpenForUnits(world.GetBlock(Floor(u.position.x), foot, Floor(u.position.z)))) {
    // No floor was found but the cell at the feet is open, so the unit falls freely. In a closed
    // cell its height stays as it is.
    u.verticalSpeed -= 22.0f * dt;
    u.position.y += u.verticalSpeed * dt;
  }
  // Fallen out of the world: the unit goes without the puffs and sound of ReactToHordeHit. The
  // record stays in the list, so the caller's loop over indexes is undisturbed.
  if (u.position.y < -16.0f) {
    RemoveUnit(u);
    return;
  }

  // 12. Light, now and then.
  u.lightTimer -= dt;
  if (u.lightTimer <= 0.0f) {
    u.lightTimer = 0.3f;
    // Sampled at the middle of the body and scaled from 0..15 to 0..1, so level 12 becomes 0.8.
    const float cy = u.position.y + 0.5f * u.height;
    u.blockLight = static_cast<float>(SampleBlockLight(world, u.position.x, cy, u.position.z)) / 15.0f;
    u.skyLight = static_cast<float>(SampleSkyLight(world, u.position.x, cy, u.position.z)) / 15.0f;
  }
}

}  // namespace game
