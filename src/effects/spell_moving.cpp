// Spell bodies in flight: gravity or steering, movement in probes of at most
// half a block against blocks and creature boxes, the trail, and the impact
// or expiry that ends them with particles, sounds and a reported hit.
#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "effects/effects_system.h"
#include "world/blocks.h"
#include "world/world.h"

namespace game {

namespace {

using audio::kSoundLightningZap;
using audio::kSoundThunder;

// Trail groups a second, which TrailMovingEffect spreads over sixty steps. A meteor gets 7 a step,
// a blizzard shard one every second step.
float TrailRate(uint8_t kind) {
  switch (kind) {
    case spell::kMeteor:
      return 420.0f;
    case spell::kArcaneMissiles:
      return 90.0f;
    case spell::kStarFall:
      return 240.0f;
    case spell::kEmberSpray:
      return 60.0f;
    case spell::kThornVolley:
      return 35.0f;
    case spell::kBlizzard:
      return 30.0f;
    default:
      return 170.0f;
  }
}

// Rounds down rather than toward zero, as negative coordinates need: -0.3 lies in cell -1, but a
// plain cast would give 0.
int32_t Cell(float v) { return static_cast<int32_t>(std::floor(v)); }

Vector3 PerStep(const Vector3& v) { return Vector3{v.x / 60.0f, v.y / 60.0f, v.z / 60.0f}; }

}  // namespace

// Cuts one step's movement into parts shorter than half a block. At 60 blocks a second a step
// covers 1 block, giving 3 probes of 0.33; at 22 it covers 0.37, giving one. The added 1 also
// gives a body at rest a probe, so it is still tested for contact and the division by the count is
// valid.
int EffectProbeCount(const Vector3& velocity) { return static_cast<int>(2.0f * Length(PerStep(velocity))) + 1; }

// Returns true while the body lives on and false once it has ended, when the record at index is
// left as it was before the step. The order is steering, zaps, movement, then impact or expiry,
// and the trail last.
bool EffectsSystem::StepMovingEffect(size_t index, World& world, IRenderDevice* device, DebrisSystem* debris,
                                     CreatureSystem& creatures) {
  // Work on a copy: impacts append to other lists, and the record is written
  // back only when it stays.
  MovingEffect e = movingEffects[index];
  e.phase += 0.15f;
  // Life also runs down while a star waits, but the waiting branch returns before the expiry test.
  // A star's life must therefore cover both the wait and the fall, or it expires soon after it
  // starts to drop.
  e.life -= kEffectStep;

  // A falling star waits in the sky, marking its landing ring.
  if (e.kind == spell::kStarFall && e.timer > 0.0f) {
    e.timer -= kEffectStep;
    if (RandomUnit() < 2.0f / 3.0f) {
      // Phase grows by 0.15 a step, so the sparks' middle angle moves 0.09 radians a step and
      // circles the ring in about 70 steps, with a scatter of 0.3 to either side.
      const float a = 0.6f * RandomUnit() - 0.3f + 0.6f * e.phase;
      const float vy = 0.6f * RandomUnit() + 0.4f;
      const float life = 0.15f * RandomUnit() + 0.2f;
      const float size = 0.05f * RandomUnit() + 0.07f;
      EmitParticle(
          particle::kEmber,
          Vector3{e.anchor.x + e.radius * std::cos(a), e.anchor.y + 0.15f, e.anchor.z + e.radius * std::sin(a)},
          Vector3{0.0f, vy, 0.0f}, element::kArcane, life, size);
    }
    // Without this write the copy's timer would be lost and the star would wait forever.
    movingEffects[index] = e;
    return true;
  }

  // Velocity.
  switch (e.kind) {
    case spell::kMeteor:
    case spell::kStarFall:
      // Speed change per step, so sixty steps add 9 blocks a second downward. The default case
      // below adds 2.
      e.velocity.y -= 0.15f;
      break;
    case spell::kFrostLance:
    case spell::kBallLightning:
    case spell::kThornVolley:
    case spell::kBlizzard:
      break;
    case spell::kShadowSkull:
    case spell::kArcaneMissiles: {
      bool aiming = false;
      Vector3 aim = e.anchor;
      Vector3 c;
      // Target 0 means none. The lookup runs again in each step, so the aim follows a moving
      // creature.
      if (e.target != 0 && creatures.CenterOf(static_cast<int32_t>(e.target), c)) {
        aim = c;
        aiming = true;
      } else if (e.kind == spell::kShadowSkull) {
        // A skull that lost its victim looks for the creature most ahead.
        scratchIds.clear();
        creatures.CollectInRadius(e.position, scratchIds, 10.0f);
        const float vl = Length(e.velocity);
        // The cosine of the widest angle accepted, about 72 degrees off the flight direction. Only
        // a larger cosine replaces the best, so the first of equals wins. If nobody qualifies the
        // skull flies straight and searches again next step.
        float best = 0.3f;
        for (int32_t id : scratchIds) {
          if (!creatures.CenterOf(id, c)) continue;
          const Vector3 d = c - e.position;
          const float dl = Length(d);
          if (dl <= 0.01f || vl <= 0.01f) continue;
          const float cosine = Dot(d, e.velocity) / (dl * vl);
          if (cosine > best) {
            best = cosine;
            // Stored in the record, so the next step finds this creature by its id without a new
            // search.
            e.target = static_cast<uint32_t>(id);
            aim = c;
            aiming = true;
          }
        }
      } else {
        aiming = true;  // a missile without a live target turns to its anchor
      }
      if (aiming) {
        const Vector3 d = aim - e.position;
        const float dl = Length(d);
        const float s = Length(e.velocity);
        if (dl > 0.01f && s > 0.01f) {
          // The share of the way toward the wanted velocity taken per step; a missile turns about
          // twice as sharply as a skull.
          const float k = e.kind == spell::kShadowSkull ? 0.0583333f : 0.1166667f;
          const Vector3 desired = d * (s / dl);
          e.velocity = e.velocity + (desired - e.velocity) * k;
          const float n = Length(e.velocity);
          // Blending shortens the vector, so it is scaled back to the old speed and steering
          // changes direction only. A missile at (10, 0, 0) wanting (0, 0, 10) blends to (8.83, 0,
          // 1.17), then becomes (9.91, 0, 1.31), a turn of about 7.5 degrees.
          if (n > 0.01f) e.velocity = e.velocity * (s / n);
        }
      }
      break;
    }
    default:
      e.velocity.y -= 1.0f / 30.0f;
      break;
  }

  // Zaps up to two creatures within 5.5 blocks every 0.45 s, in the order they were collected, not
  // by distance. This happens before the move, so the arcs start from the position of the previous
  // step.
  if (e.kind == spell::kBallLightning) {
    e.timer -= kEffectStep;
    if (e.timer <= 0.0f) {
      e.timer = 0.45f;
      scratchIds.clear();
      creatures.CollectInRadius(e.position, scratchIds, 5.5f);
      int zapped = 0;
      for (int32_t id : scratchIds) {
        if (zapped == 2) break;
        Vector3 c;
        if (!creatures.CenterOf(id, c)) continue;
        ++zapped;
        AddArc(e.position, c, 0.6f);
        PlaySound(kSoundLightningZap, c, 0.75f, 1.25f + 0.2f * (RandomUnit() - 0.5f), 2.5f, 40.0f);
        hitEvents.push_back(EffectHit{e.kind, c, 0.0f, static_cast<uint32_t>(id), 0.6f});
      }
    }
  }

  // Movement in probes.
  const Vector3 d = PerStep(e.velocity);
  const int probes = EffectProbeCount(e.velocity);
  const float n = static_cast<float>(probes);
  const Vector3 step{d.x / n, d.y / n, d.z / n};
  bool contact = false;
  Vector3 p;
  uint8_t block = 0;
  bool water = false;
  uint32_t met = 0;
  // The loop stops at the first contact, so p, water and met still describe that probe when
  // ImpactMovingEffect receives them.
  for (int i = 0; i < probes && !contact; ++i) {
    p = e.position + step;
    block = world.GetBlock(Cell(p.x), Cell(p.y), Cell(p.z));
    water = block == block::kWater;
    met = 0;
    // Ball lightning passes through creatures. It hurts them with its zaps and with the discharge
    // when it strikes something or expires.
    if (e.kind != spell::kBallLightning) {
      scratchIds.clear();
      creatures.CollectInRadius(p, scratchIds, 0.35f);
      if (!scratchIds.empty()) met = static_cast<uint32_t>(scratchIds.front());
    }
    const bool soft = IsSoftBlock(block);
    // The lance handles creatures here, because reaching ImpactMovingEffect would end its flight
    // at the first one.
    if (e.kind == spell::kFrostLance && met != 0) {
      // The lance pierces up to four creatures, each once.
      if (water) {
        EmitBurstLarge(p, element::kIce);
        return false;
      }
      // The id list stops a creature from being hit again by later probes or steps while the lance
      // is still inside its box. One met inside a solid block is not hit.
      if (soft && std::find(e.hitIds, e.hitIds + e.hitCount, met) == e.hitIds + e.hitCount) {
        hitEvents.push_back(EffectHit{e.kind, p, 0.0f, met, 1.0f});
        SpawnKindParticles(p, element::kIce, 0.45f);
        if (e.hitCount < 4) e.hitIds[e.hitCount] = met;
        ++e.hitCount;
        // The fourth hit ends the flight at once, without the burst that a wall or water gives.
        if (e.hitCount > 3) return false;
      }
      // Cleared so that a pierced creature does not count as contact below. Blocks and water still
      // do.
      met = 0;
    }
    // Meteors and blizzard shards also go through foliage; for other kinds it stops them unless it
    // counts as soft.
    const bool passable = soft || ((e.kind == spell::kMeteor || e.kind == spell::kBlizzard) && IsFoliageBlock(block));
    if (passable) {
      contact = met != 0 || water;
    } else {
      // Stars fall through roofs and trees above their landing point.
      contact = !(e.kind == spell::kStarFall && p.y > e.anchor.y + 1.5f && met == 0);
    }
    // The position moves only to free points. On contact it stays one probe back, and the impact
    // uses p instead.
    if (!contact) e.position = p;
  }

  // Tested before the life, so a body that touches something in its last step strikes rather than
  // fizzling out.
  if (contact) {
    ImpactMovingEffect(e, p, water, met, world, device, debris, creatures);
    return false;
  }
  if (e.life <= 0.0f) {
    ExpireMovingEffect(e);
    return false;
  }
  // Runs before the record is written back, since it changes the trail accumulator, whose fraction
  // must reach the next step.
  TrailMovingEffect(e);
  movingEffects[index] = e;
  return true;
}

void EffectsSystem::TrailMovingEffect(MovingEffect& e) {
  const uint8_t el = SpellElement(e.kind);
  // Sparks stand on the circle around the anchor, not around the body, so they mark the landing
  // place while the body is still high up.
  auto ringEmber = [&](float speedScale, float speedBase, uint8_t ringElement, float lifeScale, float lifeBase,
                       float sizeScale, float sizeBase) {
    const float a = kTwoPi * RandomUnit();
    const float vy = speedScale * RandomUnit() + speedBase;
    const float life = lifeScale * RandomUnit() + lifeBase;
    const float size = sizeScale * RandomUnit() + sizeBase;
    EmitParticle(particle::kEmber,
                 Vector3{e.anchor.x + e.radius * std::cos(a), e.anchor.y + 0.15f, e.anchor.z + e.radius * std::sin(a)},
                 Vector3{0.0f, vy, 0.0f}, ringElement, life, size);
  };
  switch (e.kind) {
    case spell::kMeteor: {
      // The warning ring where it will land, and its smoke.
      const int n = static_cast<int>(RandomUnit() + 1.5f);
      for (int i = 0; i < n; ++i) ringEmber(1.0f, 0.5f, element::kFire, 0.2f, 0.2f, 0.08f, 0.1f);
      for (int i = 0; i < 3; ++i) {
        const Vector3 dir = RandomDirection();
        const Vector3 off = RandomDirection();
        const float life = 0.8f * RandomUnit() + 1.2f;
        const float size = 0.3f * RandomUnit() + 0.4f;
        EmitParticle(particle::kPuff, e.position + off * 0.6f, dir * 0.5f - e.velocity * 0.05f, element::kFire, life,
                     size);
      }
      break;
    }
    case spell::kStarFall: {
      // Gives 0 for draws below about 0.167 and 1 otherwise, so about five steps in six add a
      // spark.
      const int n = static_cast<int>(RandomUnit() + 0.8333334f);
      for (int i = 0; i < n; ++i) ringEmber(0.7f, 0.5f, element::kArcane, 0.15f, 0.2f, 0.05f, 0.08f);
      const Vector3 dir = RandomDirection();
      const Vector3 off = RandomDirection();
      const float life = 0.4f * RandomUnit() + 0.5f;
      EmitParticle(particle::kDrop, e.position + off * 0.4f, dir * 1.5f, element::kArcane, life, 0.06f);
      break;
    }
    case spell::kBallLightning:
      if (RandomUnit() < 0.5f) {
        const Vector3 dir = RandomDirection();
        const Vector3 off = RandomDirection();
        const float life = 0.15f * RandomUnit() + 0.1f;
        EmitParticle(particle::kDrop, e.position + off * 0.5f, dir * 4.0f, element::kLightning, life, 0.06f);
      }
      break;
    default:
      break;
  }
  // Fractions carry over between steps. A meteor's 7 groups a step bring about one puff and 0.7
  // drops with them, by the chances below.
  e.trailAccumulator += TrailRate(e.kind) / 60.0f;
  while (e.trailAccumulator >= 1.0f) {
    e.trailAccumulator -= 1.0f;
    {
      const Vector3 dir = RandomDirection();
      const Vector3 off = RandomDirection();
      const float life = 0.25f * RandomUnit() + 0.2f;
      const float size = 0.1f * RandomUnit() + 0.1f;
      // The small share of reversed velocity makes the embers fall behind the body, so the trail
      // stretches with speed.
      EmitParticle(particle::kEmber, e.position + off * 0.15f, dir * 0.8f - e.velocity * 0.08f, el, life, size);
    }
    if (RandomUnit() < 0.15f) {
      const float life = 0.6f * RandomUnit() + 0.8f;
      const float size = 0.1f * RandomUnit() + 0.12f;
      EmitParticle(particle::kPuff, e.position, e.velocity * -0.08f + Vector3{0.0f, 0.6f, 0.0f}, el, life, size);
    }
    if (RandomUnit() < 0.1f) {
      const Vector3 dir = RandomDirection();
      const float life = 0.4f * RandomUnit() + 0.4f;
      EmitParticle(particle::kDrop, e.position, dir * 3.0f, el, life, 0.05f);
    }
  }
}

void EffectsSystem::ExpireMovingEffect(MovingEffect& e) {
  const uint8_t el = SpellElement(e.kind);
  // Relies on the numeric order of the spell kinds. Each kind numbered between these two ends as a
  // small puff with no hit, so a new or renumbered kind can fall into this branch unnoticed.
  if (e.kind >= spell::kEmberSpray && e.kind <= spell::kBlizzard) {
    const float life = 0.4f * RandomUnit() + 0.5f;
    const float size = 0.08f * RandomUnit() + 0.12f;
    EmitParticle(particle::kPuff, e.position, Vector3{0.0f, 0.8f, 0.0f}, el, life, size);
    return;
  }
  EmitBurst(e.position, el);
  // Of the kinds that get here, only ball lightning still reports a hit, with the same reach of
  // 2.5 as when it strikes something.
  if (e.kind == spell::kBallLightning) {
    PlaySound(kSoundLightningZap, e.position, 0.85f, 1.1f, 3.0f, 40.0f);
    hitEvents.push_back(EffectHit{e.kind, e.position, 2.5f, 0, 1.0f});
  }
}

// Works at p, the probe that made contact, which may lie inside the block; e.position is the last
// free point before it. A met of 0 means that no creature was touched.
void EffectsSystem::ImpactMovingEffect(MovingEffect& e, const Vector3& p, bool water, uint32_t met, World& world,
                                       IRenderDevice* device, DebrisSystem* debris, CreatureSystem& creatures) {
  switch (e.kind) {
    case spell::kFireball:
      SpawnImpact(e, p, water, &world, device, debris, &creatures);
      // Water smothers the fireball unless it touched a creature there. The reach grows with
      // power: 1 gives 2.5 blocks.
      if (!water || met != 0) hitEvents.push_back(EffectHit{e.kind, p, 1.5f + e.power, met, 1.0f});
      break;
    case spell::kIceBolt:
      EmitFrostBurst(p);
      hitEvents.push_back(EffectHit{e.kind, p, 1.5f, met, 1.0f});
      break;
    case spell::kSporeCloud: {
      EmitBurst(p, element::kNature);
      // On water the cloud stays at the contact height; elsewhere it settles on the ground below.
      // No hit is reported, as the new emitter takes over from here.
      const float y = water ? p.y : GroundBelow(&world, p, 1);
      AddEmitter(spell::kSporeCloud, Vector3{p.x, y, p.z}, 2.5f, 4.0f, 1.0f);
      break;
    }
    case spell::kMeteor:
      SpawnImpact(e, p, water, &world, device, debris, &creatures);
      // The meteor's own blast: the fire burst at 1.6 times the size.
      SpawnParticles(p, 1.6f);
      // Uses the radius of the warning ring that the trail drew, so the ring shows the true reach.
      hitEvents.push_back(EffectHit{e.kind, p, e.radius, met, 1.0f});
      AddGroundArea(Vector3{p.x, p.y + 0.3f, p.z}, e.radius, 0.4f, element::kFire);
      break;
    case spell::kFrostLance:
      // No hit here: creatures were already reported one by one during the flight.
      EmitBurstLarge(p, element::kIce);
      break;
    case spell::kBallLightning:
      EmitBurstTemplate(p, element::kLightning, 0.9f);
      PlaySound(kSoundLightningZap, p, 0.95f, 0.9f, 4.0f, 55.0f);
      PlaySound(kSoundThunder, p, 0.75f, 1.3f, 10.0f, 120.0f);
      hitEvents.push_back(EffectHit{e.kind, p, 2.5f, 0, 1.0f});
      break;
    case spell::kShadowSkull:
      SpawnKindParticles(p, element::kShadow, 0.8f);
      hitEvents.push_back(EffectHit{e.kind, p, 1.0f, met, 1.0f});
      break;
    case spell::kArcaneMissiles:
      SpawnKindParticles(p, element::kArcane, 0.45f);
      hitEvents.push_back(EffectHit{e.kind, p, 1.0f, met, 1.0f});
      break;
    case spell::kStarFall:
      EmitBurst(p, element::kArcane);
      // Ten drops, 36 degrees apart, leave at 5 blocks a second as a flat ring.
      for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) * (kTwoPi / 10.0f);
        const float vy = RandomUnit() + 0.5f;
        const float life = 0.15f * RandomUnit() + 0.25f;
        const float size = 0.06f * RandomUnit() + 0.08f;
        EmitParticle(particle::kDrop, Vector3{p.x, p.y + 0.2f, p.z},
                     Vector3{5.0f * std::cos(a), vy, 5.0f * std::sin(a)}, element::kArcane, life, size);
      }
      // Reported with id 0 even if a creature stopped the star, so only the point and the radius
      // tell who is struck.
      hitEvents.push_back(EffectHit{e.kind, p, e.radius, 0, 1.0f});
      AddGroundArea(Vector3{p.x, p.y + 0.25f, p.z}, e.radius, 0.3f, element::kArcane);
      break;
    case spell::kEmberSpray:
      // Reported in water too; there only the sparks are left out, and the puff still rises.
      hitEvents.push_back(EffectHit{e.kind, p, 0.8f, met, e.damageScale});
      if (!water)
        for (int i = 0; i < 8; ++i) {
          const Vector3 dir = RandomDirection();
          const float v = 2.0f * RandomUnit() + 1.5f;
          const float life = 0.2f * RandomUnit() + 0.15f;
          const float size = 0.07f * RandomUnit() + 0.07f;
          EmitParticle(particle::kEmber, p, dir * v, element::kFire, life, size);
        }
      {
        const float life = 0.4f * RandomUnit() + 0.6f;
        const float size = 0.1f * RandomUnit() + 0.15f;
        EmitParticle(particle::kPuff, p, Vector3{0.0f, 1.0f, 0.0f}, element::kFire, life, size);
      }
      break;
    case spell::kThornVolley:
      hitEvents.push_back(EffectHit{e.kind, p, 0.5f, met, e.damageScale});
      for (int i = 0; i < 8; ++i) {
        const Vector3 dir = RandomDirection();
        const float v = 1.5f * RandomUnit() + 1.0f;
        const float life = 0.2f * RandomUnit() + 0.2f;
        const float size = 0.05f * RandomUnit() + 0.06f;
        EmitParticle(particle::kEmber, p, dir * v, element::kNature, life, size);
      }
      break;
    case spell::kBlizzard: {
      // The scale was set when the blizzard emitter dropped the shard, as 0.45 of its strength.
      // The hit names no creature, even when one was touched.
      hitEvents.push_back(EffectHit{e.kind, p, 1.4f, 0, e.damageScale});
      for (int i = 0; i < 10; ++i) {
        const Vector3 dir = RandomDirection();
        const float v = 2.0f * RandomUnit() + 1.5f;
        const float life = 0.2f * RandomUnit() + 0.25f;
        const float size = 0.06f * RandomUnit() + 0.07f;
        // The extra 1.5 upward tilts the random directions, so the splinters mostly spray off the
        // ground.
        EmitParticle(particle::kEmber, Vector3{p.x, p.y + 0.2f, p.z}, dir * v + Vector3{0.0f, 1.5f, 0.0f},
                     element::kIce, life, size);
      }
      const float life = 0.4f * RandomUnit() + 0.6f;
      const float size = 0.1f * RandomUnit() + 0.2f;
      EmitParticle(particle::kPuff, p, Vector3{0.0f, 0.5f, 0.0f}, element::kIce, life, size);
      break;
    }
    default:
      break;
  }
}

}  // namespace game
