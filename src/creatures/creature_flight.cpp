// Creatures that fly or swim steer their own velocity toward a target
// point instead of walking a body: flyers keep above the ground (or out of
// the rock in caves) and may rest on flowers, swimmers keep below the
// water's surface and never leave the water.
#include <algorithm>
#include <cmath>

#include "creatures/creature_math.h"
#include "creatures/creature_kinds.h"
#include "creatures/creature_system.h"
#include "world/blocks.h"
#include "world/world.h"
#include "core/sim_step.h"

namespace game {

namespace {

bool IsFlower(uint8_t b) { return b == block::kFlowerRed || b == block::kFlowerYellow; }
float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

// Chooses where a flyer heads next. In the open it may pick a flower, otherwise a point at flying
// height; in a cave it samples around its anchor and falls back to the anchor itself. UpdateFlyer
// relies on the flower flag set here to decide whether arriving means perching.
void CreatureSystem::PickFlightTarget(Creature& c, const CreatureType& type, const World& world) {
  c.targetIsFlower = 0;
  if (!c.inCave) {
    // The behaviour is tested first, so other types use up no random number here. If all 40
    // columns lack a flower, the search falls through to an ordinary target.
    if (type.behavior == static_cast<uint8_t>(CreatureBehavior::Flowers) && Random() < 0.75f) {
      for (int i = 0; i < 40; ++i) {
        const int32_t x = Floor(c.body.position.x + 20.0f * Random() - 10.0f);
        const int32_t z = Floor(c.body.position.z + 20.0f * Random() - 10.0f);
        const int32_t h = world.SurfaceHeight(x, z);
        if (IsFlower(world.GetBlock(x, h, z))) {
          // The point lies inside the flower's own cell, so a perched creature, placed exactly
          // here, finds the flower again by flooring its position.
          c.wanderTarget =
              Vector3{static_cast<float>(x) + 0.5f, static_cast<float>(h) + 0.42f, static_cast<float>(z) + 0.5f};
          c.targetIsFlower = 1;
          return;
        }
      }
    }
    const bool hover = type.behavior == static_cast<uint8_t>(CreatureBehavior::Hover);
    // Hovering types stay within 3.5 blocks of their anchor on each axis; the others drift up to 8
    // from where they are now, so their range is not bound to a home.
    const Vector3 base = hover ? c.anchor : c.body.position;
    const float side = hover ? 7.0f : 16.0f;
    const float x = base.x + side * Random() - side / 2.0f;
    const float z = base.z + side * Random() - side / 2.0f;
    // Ground below 64 counts as 64. With a surface at 50, a height range of 2 to 6 and a draw of
    // 0.5, the target is 64 + 2 + 2 = 68.
    const float ground = static_cast<float>(std::max(world.SurfaceHeight(Floor(x), Floor(z)), 64));
    const float y = ground + type.flyHeightMin + Random() * (type.flyHeightMax - type.flyHeightMin);
    c.wanderTarget = Vector3{x, y, z};
    return;
  }
  // Rounded up so that a partly filled top cell is tested too: a height of 1.3 gives 2, and the
  // loop below checks three cells.
  const int32_t tall = static_cast<int32_t>(std::ceil(type.height * c.scale));
  for (int i = 0; i < 8; ++i) {
    const float x = c.anchor.x + 12.0f * Random() - 6.0f;
    const float y = c.anchor.y + 4.5f * Random() - 2.0f;
    const float z = c.anchor.z + 12.0f * Random() - 6.0f;
    const int32_t bx = Floor(x), by = Floor(y), bz = Floor(z);
    // Keeps cave flyers well under the surface: with a terrain height of 40, cell 36 is the
    // highest accepted.
    if (by >= terrain.Sample(world, bx, bz).height - 3) continue;
    if (IsWaterCell(world.GetBlock(bx, by, bz))) continue;
    bool free = true;
    for (int32_t yy = by; yy <= by + tall && free; ++yy) free = IsPassable(world.GetBlock(bx, yy, bz));
    if (!free) continue;
    c.wanderTarget = Vector3{x, y, z};
    return;
  }
  c.wanderTarget = c.anchor;
}

// Chooses a swimming target that leaves room for the body between floor and surface. Open water is
// probed at level 64, a pocket by the extent of its own water column. When eight tries fail the
// target is the creature's own position, which UpdateSwimmer sees as reached, so an idle swimmer
// tries again on its next step.
void CreatureSystem::PickSwimTarget(Creature& c, const CreatureType& type, const World& world) {
  if (!c.inPocket) {
    for (int i = 0; i < 8; ++i) {
      const float x = c.body.position.x + 18.0f * Random() - 9.0f;
      const float z = c.body.position.z + 18.0f * Random() - 9.0f;
      const int32_t bx = Floor(x), bz = Floor(z);
      if (!IsWaterCell(world.GetBlock(bx, 64, bz))) continue;
      // Used when the water reaches down to level 1. Otherwise the first dry cell below sets the
      // floor, 0.3 above its top face.
      float floorY = 1.3f;
      for (int32_t y = 63; y >= 1; --y)
        if (!IsWaterCell(world.GetBlock(bx, y, bz))) {
          floorY = static_cast<float>(y) + 1.3f;
          break;
        }
      // The highest base position that keeps the creature's top 0.2 below level 65.
      const float top = 65.0f - type.height - 0.2f;
      if (floorY > top) continue;
      // Depth is measured from level 65 to the creature's top: depth 3 and height 1 give 61. The
      // result is then held between floor and top, which the test above has shown to be in order.
      float y = 65.0f - (type.depthMin + Random() * (type.depthMax - type.depthMin)) - type.height;
      y = y < floorY ? floorY : std::min(y, top);
      c.wanderTarget = Vector3{x, y, z};
      return;
    }
    c.wanderTarget = c.body.position;
    return;
  }
  const float H = type.height * c.scale;
  const int32_t cy = Floor(c.body.position.y + 0.5f * H);
  for (int i = 0; i < 8; ++i) {
    const float x = c.body.position.x + 14.0f * Random() - 7.0f;
    const float z = c.body.position.z + 14.0f * Random() - 7.0f;
    int32_t bottom = 0, top = 0;
    if (!CountWaterAbove(world, Floor(x), cy, Floor(z), bottom, top)) continue;
    // With a bottom of 10, a top of 14 and a height of 1, the base may lie between 10.3 and 12.8.
    // Where the lower bound passes the upper, the body does not fit.
    const float lo = static_cast<float>(bottom) + 0.3f, hi = static_cast<float>(top) - H - 0.2f;
    if (lo > hi) continue;
    c.wanderTarget = Vector3{x, lo + Random() * (hi - lo), z};
    return;
  }
  c.wanderTarget = c.body.position;
}

// Moves a flyer by one step. A perched one only waits; otherwise a target is settled, by attack or
// wandering, a wanted velocity is derived from it, the real velocity eases toward that, and the
// new position is corrected against the ground or cave walls before it is stored.
void CreatureSystem::UpdateFlyer(Creature& c, const CreatureType& type, const World& world) {
  if (c.perched) {
    c.velocity = Vector3{};
    c.wanderTimer -= kSimStep;
    // While perched, the wander timer holds the rest time. Losing the flower ends the rest early.
    if (c.wanderTimer > 0.0f &&
        IsFlower(world.GetBlock(Floor(c.body.position.x), Floor(c.body.position.y), Floor(c.body.position.z))))
      return;
    c.perched = 0;
    PickFlightTarget(c, type, world);
    return;
  }
  const float t = c.anim.time;
  const float H = type.height * c.scale;
  float throttle = 1.0f;
  const bool attacking = c.special && c.aggroTimer > 0.0f && c.fleeTimer <= 0.0f && c.moveToTimer <= 0.0f;
  if (attacking) {
    c.targetIsFlower = 0;
    const Vector3 T = targetPosition;
    const float d =
        Length(T.x - c.body.position.x, T.y + 1.0f - (c.body.position.y + H / 2.0f), T.z - c.body.position.z);
    const float reach = 0.5f * type.width * c.scale + 1.4f;
    const CreatureKind kind = ClassifyCreatureKind(&type);
    const bool insect = kind == CreatureKind::Crawler || kind == CreatureKind::FlyingInsect;
    // The creature holds still while winding up, and the hit is decided only when the timer runs
    // out. Distance is measured again then, with 0.6 of slack, so a player who has moved far
    // enough is missed.
    if (c.windUp > 0.0f) {
      c.windUp -= kSimStep;
      c.wanderTarget = c.body.position;
      throttle = 0.0f;
      if (c.windUp <= 0.0f) {
        c.attackCooldown = 1.4f;
        if (d <= reach + 0.6f) {
          hitRequests.push_back(
              PlayerHitRequest{c.id, c.stats.damage, c.stats.level,
                               Vector3{c.body.position.x, c.body.position.y + H / 2.0f, c.body.position.z}, 0, 0});
          if (insect) PlaySound(SoundNamed("insect_chitter"), c.body.position, 0.9f, 1.15f, 2.0f, 28.0f);
        }
      }
    } else if (c.attackCooldown > 0.49f) {
      // A strike sets the cooldown to 1.4, so the flyer circles 7 blocks out until 0.49 is left
      // and then closes in. The group id shifts the angle, which spreads creatures with different
      // ids around the circle.
      const float a = 0.9f * t + static_cast<float>(c.groupId);
      c.wanderTarget = Vector3{T.x + 7.0f * std::cos(a), T.y + 3.0f + type.flyHeightMin, T.z + 7.0f * std::sin(a)};
    } else {
      // Aims the middle of the body at the point that the distance above is measured to, so
      // closing in really brings it into reach.
      c.wanderTarget = Vector3{T.x, T.y + 1.0f - H / 2.0f, T.z};
      throttle = 1.35f;
      if (d <= reach && c.attackCooldown <= 0.0f) {
        c.windUp = 0.45f;
        c.attackStarted = 1;
        c.attackTimer = 0.75f;
        if (kind == CreatureKind::Ghost) PlaySound(SoundNamed("ghost_wail"), c.body.position, 0.95f, 1.0f, 3.0f, 40.0f);
        if (kind == CreatureKind::Beast)
          PlaySound(SoundNamed("beast_roar"), c.body.position, 0.85f, 1.15f, 2.0f, 30.0f);
        if (insect) PlaySound(SoundNamed("insect_attack"), c.body.position, 0.95f, 1.05f, 2.0f, 32.0f);
      }
    }
  }
  Vector3 to{c.wanderTarget.x - c.body.position.x, c.wanderTarget.y - c.body.position.y,
             c.wanderTarget.z - c.body.position.z};
  float dist = Length(to.x, to.y, to.z);
  // The group id offsets the phase, so flyers with different ids do not bob in unison.
  const float p = static_cast<float>(c.groupId) * 1.7f + t;
  float k = throttle;
  if (c.targetIsFlower) {
    // Snapping to the exact target keeps the perched test in the flower's cell.
    if (dist < 0.2f) {
      c.perched = 1;
      c.body.position = c.wanderTarget;
      c.wanderTimer = 3.0f + 6.0f * Random();
      return;
    }
    // Slows down over the last 1.2 blocks, 0.6 away giving 0.5, but keeps a quarter so it still
    // arrives. Attacking has cleared the flower flag, so throttle is 1 here and the clamp bounds
    // stay in order.
    k = std::clamp(dist / 1.2f, 0.25f, throttle);
  } else if (!attacking && dist < 0.5f) {
    // The old offset is nearly zero by now, so direction and distance must be worked out again for
    // the new target. Attackers skip this because their target is set anew in each step.
    PickFlightTarget(c, type, world);
    to = Vector3{c.wanderTarget.x - c.body.position.x, c.wanderTarget.y - c.body.position.y,
                 c.wanderTarget.z - c.body.position.z};
    dist = Length(to.x, to.y, to.z);
    k = c.targetIsFlower ? std::max(0.25f, dist / 1.2f) : throttle;
  }
  Vector3 want{};
  // Guards the division when the creature is practically on its target, as it is during a wind-up.
  if (dist > 0.05f) {
    const float s = k * type.speed * throttle / dist;
    want = Vector3{to.x * s, to.y * s, to.z * s};
  }
  const float amp = type.behavior == static_cast<uint8_t>(CreatureBehavior::Flowers) ? 0.9f : 0.5f;
  want.x += amp * k * std::sin(2.3f * p);
  // Unlike the sideways sway, the bob is not scaled by k, so a creature winding up still floats.
  want.y += 0.6f * amp * std::sin(3.1f * p);
  want.z += amp * k * std::cos(1.9f * p);
  // Closes about 4.9% of the gap per step, leaving about 5% after one second. The figure is tied
  // to 60 steps a second, as are the divisions by 60 below.
  constexpr float kApproach = 0.048770607f;  // 1 - e^(-3/60)
  c.velocity.x += (want.x - c.velocity.x) * kApproach;
  c.velocity.y += (want.y - c.velocity.y) * kApproach;
  c.velocity.z += (want.z - c.velocity.z) * kApproach;
  Vector3 n{c.body.position.x + c.velocity.x / 60.0f, c.body.position.y + c.velocity.y / 60.0f,
            c.body.position.z + c.velocity.z / 60.0f};
  if (!c.inCave) {
    // Attackers and flower seekers may go lower than cruising flyers, whose limit is 1.2 for a
    // minimum flying height of 2. For a flower at level 64 or above, 0.3 stays under the 0.42 of
    // its target, so it can be reached.
    const float clearance = c.targetIsFlower ? 0.3f : (attacking ? 0.4f : 0.6f * type.flyHeightMin);
    const float floorY = static_cast<float>(std::max(world.SurfaceHeight(Floor(n.x), Floor(n.z)), 64)) + clearance;
    if (n.y < floorY) {
      n.y = floorY;
      if (c.velocity.y < 0.0f) c.velocity.y = 0.0f;
    }
    const uint8_t b = world.GetBlock(Floor(n.x), Floor(n.y), Floor(n.z));
    // Leaves may be flown through. Any other solid cell cancels the move: the creature climbs in
    // its own column instead and picks a new target.
    if (!IsPassable(b) && !IsLeafBlock(b)) {
      n = Vector3{c.body.position.x, c.body.position.y + type.speed / 60.0f, c.body.position.z};
      PickFlightTarget(c, type, world);
    }
  } else {
    if (n.y < -1.0f) {
      n.y = -1.0f;
      if (c.velocity.y < 0.0f) c.velocity.y = 0.0f;
    }
    // Tests the single column under the body's centre from base to top; width is not considered.
    auto blocked = [&](float x, float y, float z) {
      for (int32_t by = Floor(y); by <= Floor(y + H); ++by)
        if (!IsPassable(world.GetBlock(Floor(x), by, Floor(z)))) return true;
      return false;
    };
    // A move is refused only if the present place is free, so a creature already inside rock can
    // still work its way out.
    if (blocked(n.x, n.y, n.z) && !blocked(c.body.position.x, c.body.position.y, c.body.position.z)) {
      n = c.body.position;
      c.velocity = Vector3{};
      PickFlightTarget(c, type, world);
    }
  }
  c.body.position = n;
  // Below 0.05 blocks a second the flat direction is mostly noise, so the old facing is kept.
  if (c.velocity.x * c.velocity.x + c.velocity.z * c.velocity.z > 0.05f * 0.05f)
    c.camera.yaw = std::atan2(c.velocity.x, c.velocity.z);
}

// Moves a swimmer by one step. An ordered destination comes before fleeing, fleeing before
// attacking, and wandering is last. Whatever the goal, the move is accepted only into water.
void CreatureSystem::UpdateSwimmer(Creature& c, const CreatureType& type, const World& world) {
  const float h = type.height;
  const Vector3 P = targetPosition;
  const float d = Length(P.x - c.body.position.x, P.y + 0.6f - (c.body.position.y + h / 2.0f), P.z - c.body.position.z);
  const float cruise = 0.55f * type.speed, full = type.speed;
  // Two heights are tested, so a player wading with only the feet under still counts as in the
  // water.
  const bool playerInWater = IsWaterCell(world.GetBlock(Floor(P.x), Floor(P.y + 0.3f), Floor(P.z))) ||
                             IsWaterCell(world.GetBlock(Floor(P.x), Floor(P.y + 1.0f), Floor(P.z)));
  // Renewed on each step in range, so the chase outlasts the last sighting by the timer alone.
  if (type.temper == static_cast<uint8_t>(CreatureTemper::Hostile) && playerInWater && d < 14.0f) c.aggroTimer = 1.0f;
  float s = cruise;
  if (c.moveToTimer > 0.0f) {
    c.wanderTarget = c.moveToPoint;
  } else if (c.fleeTimer > 0.0f) {
    const float ax = c.body.position.x - c.fleeFrom.x, ay = c.body.position.y - c.fleeFrom.y,
                az = c.body.position.z - c.fleeFrom.z;
    const float len = Length(ax, ay, az);
    // The escape point is recomputed 6 blocks ahead in each step, so it keeps receding. If the
    // threat sits at the creature's own position there is no direction, and it heads along +x.
    c.wanderTarget = len <= 0.01f ? Vector3{c.body.position.x + 6.0f, c.body.position.y, c.body.position.z}
                                  : Vector3{c.body.position.x + 6.0f * ax / len, c.body.position.y + 6.0f * ay / len,
                                            c.body.position.z + 6.0f * az / len};
    s = full;
  } else if (c.aggroTimer > 0.0f && playerInWater) {
    c.wanderTarget = Vector3{P.x, P.y + 0.4f - h / 2.0f, P.z};
    const float reach = 0.5f * type.width + 1.2f;
    s = full;
    // As with flyers, the swimmer stops while winding up, and the reach is checked again at the
    // end with 0.5 of slack.
    if (c.windUp > 0.0f) {
      c.windUp -= kSimStep;
      s = 0.0f;
      if (c.windUp <= 0.0f) {
        c.attackCooldown = 1.4f;
        if (d <= reach + 0.5f)
          hitRequests.push_back(
              PlayerHitRequest{c.id, c.stats.damage, c.stats.level,
                               Vector3{c.body.position.x, c.body.position.y + h / 2.0f, c.body.position.z}, 0, 0});
      }
    } else if (d <= reach && c.attackCooldown <= 0.0f) {
      c.windUp = 0.45f;
      c.attackStarted = 1;
      c.attackTimer = 0.75f;
    }
  } else {
    const float dx = c.wanderTarget.x - c.body.position.x, dy = c.wanderTarget.y - c.body.position.y,
                dz = c.wanderTarget.z - c.body.position.z;
    if (Length(dx, dy, dz) < 0.6f) PickSwimTarget(c, type, world);
  }
  const Vector3 to{c.wanderTarget.x - c.body.position.x, c.wanderTarget.y - c.body.position.y,
                   c.wanderTarget.z - c.body.position.z};
  const float len = Length(to.x, to.y, to.z);
  Vector3 want{};
  if (len > 0.05f) want = Vector3{to.x * s / len, to.y * s / len, to.z * s / len};
  const float p = static_cast<float>(c.groupId) * 1.3f + c.anim.time;
  // The sway follows the chosen speed: about 0.14 at cruise, 0.25 at full speed, none during a
  // wind-up. The 0.1 minimum protects against a type with no speed.
  want.x += std::sin(1.1f * p) * 0.25f * s / std::max(type.speed, 0.1f);
  want.y += 0.15f * std::sin(0.7f * p);
  constexpr float kApproach = 0.040810525f;  // 1 - e^(-2.5/60)
  c.velocity.x += (want.x - c.velocity.x) * kApproach;
  c.velocity.y += (want.y - c.velocity.y) * kApproach;
  c.velocity.z += (want.z - c.velocity.z) * kApproach;
  // Keeps the creature's top 0.15 below the water's surface, however fast it is rising.
  const float ceiling = c.waterTop - h - 0.15f;
  Vector3 n{c.body.position.x + c.velocity.x / 60.0f, std::min(c.body.position.y + c.velocity.y / 60.0f, ceiling),
            c.body.position.z + c.velocity.z / 60.0f};
  // Both the middle and the base must be in water, so neither a bank nor a shallow bottom is
  // entered.
  if (IsWaterCell(world.GetBlock(Floor(n.x), Floor(n.y + h / 2.0f), Floor(n.z))) &&
      IsWaterCell(world.GetBlock(Floor(n.x), Floor(n.y), Floor(n.z)))) {
    c.body.position = n;
  } else {
    // A refused move becomes a small rise in place, at least 0.02 unless the ceiling stops it,
    // which lifts a creature off the bottom. It too must end in water.
    const Vector3 m{c.body.position.x, std::min(ceiling, c.body.position.y + std::fabs(c.velocity.y) / 60.0f + 0.02f),
                    c.body.position.z};
    if (IsWaterCell(world.GetBlock(Floor(m.x), Floor(m.y), Floor(m.z)))) c.body.position = m;
    c.velocity.x *= 0.3f;
    c.velocity.y *= 0.3f;
    c.velocity.z *= 0.3f;
    // A chaser or a creature under orders keeps its goal; the others look for a new one instead of
    // pressing on against the obstacle.
    if (c.aggroTimer <= 0.0f && c.moveToTimer <= 0.0f) PickSwimTarget(c, type, world);
  }
  if (c.velocity.x * c.velocity.x + c.velocity.z * c.velocity.z > 0.05f * 0.05f)
    c.camera.yaw = std::atan2(c.velocity.x, c.velocity.z);
}

}  // namespace game
