// Spells that act on an area of the ground: the charged secondary casts of
// staffs (dimensions grow with the charge) and the ground effects of shot
// impacts (fixed dimensions, full strength).
#include <cmath>

#include "core/vector_math.h"
#include "effects/effects_system.h"

namespace game {

namespace {

const Vector3 kUp{0.0f, 1.0f, 0.0f};

Vector3 Above(const Vector3& p, float h) { return Vector3{p.x, p.y + h, p.z}; }

}  // namespace

// Starts a charged cast at the ground below the target, with sizes that are linear in `strength`.
// At strength 1 they equal the fixed figures in SpawnGroundEffect, so a change to one function
// needs the same change in the other. A kind not listed starts nothing.
void EffectsSystem::SpawnEmitterEffect(uint8_t kind, World* world, const Vector3& target, const Vector3& aim,
                                       float strength) {
  const Vector3 g{target.x, GroundBelow(world, target, 0), target.z};
  const float s = strength;
  switch (kind) {
    case spell::kFireWhirl:
      // The whirl receives the raw target rather than the ground point, and only the horizontal
      // part of the aim.
      StartWhirl(world, target, aim.x, aim.z, s);
      break;
    case spell::kIceNova: {
      // The radius is 2.5 at strength 0, 4.25 at 0.5 and 6 at 1. The ground area and the hit share
      // it, so what is marked and what is struck stay the same size.
      const float r = 3.5f * s + 2.5f;
      AddGroundArea(Above(g, 0.3f), r, 0.45f, element::kIce);
      // The hit is only queued here; nothing is damaged inside this function.
      pendingHits.push_back(EffectHit{kind, g, r, 0, s});
      SpawnKindParticles(Above(g, 0.5f), element::kIce, 0.6f * s + 0.8f);
      break;
    }
    case spell::kThunderstorm:
      AddEmitter(kind, g, 3.0f * s + 4.0f, 2.0f * s + 3.0f, s);
      break;
    case spell::kBloom:
      AddEmitter(kind, g, 3.0f * s + 3.0f, 2.0f * s + 5.0f, s);
      EmitBurstLarge(Above(g, 0.4f), element::kNature);
      break;
    case spell::kShadowVortex:
      AddEmitter(kind, g, 2.0f * s + 3.0f, 2.0f * s + 3.0f, s);
      break;
    case spell::kMeteor:
      // With the list full the meteor is dropped without notice, and no other part of the spell
      // takes its place.
      if (movingEffects.size() < kMaxMovingEffects) {
        // Slanted along the aim, it reaches the ground point after a second.
        MovingEffect e;
        // Start and velocity must change together: the start lies exactly one second of flight
        // from the anchor, 26 up and 4 back along the aim. The life of 3 s leaves room beyond
        // that.
        e.position = Vector3{g.x - 4.0f * aim.x, g.y + 26.0f, g.z - 4.0f * aim.z};
        e.velocity = Vector3{4.0f * aim.x, -26.0f, 4.0f * aim.z};
        e.life = 3.0f;
        e.power = 1.2f * s + 0.8f;
        e.kind = kind;
        e.anchor = g;
        e.radius = 2.5f * s + 2.5f;
        e.damageScale = 1.0f;
        movingEffects.push_back(e);
      }
      break;
    case spell::kThornRing:
      AddEmitter(kind, g, 3.0f * s + 2.5f, 1.5f * s + 3.0f, s);
      SpawnKindParticles(Above(g, 0.3f), element::kNature, 0.5f * s + 0.5f);
      break;
    case spell::kTimeStop: {
      // One radius serves emitter, hit and ground area: 9 at strength 0.5. The hit is centred one
      // block above the ground.
      const float R = 6.0f * s + 6.0f;
      AddEmitter(kind, g, R, 4.0f, s);
      pendingHits.push_back(EffectHit{kind, g + kUp, R, 0, s});
      AddGroundArea(Above(g, 0.3f), R, 0.6f, element::kArcane);
      SpawnKindParticles(g + kUp, element::kArcane, 1.2f);
      break;
    }
    case spell::kStarFall:
      // Five stars are wanted, but a list that fills up midway cuts the shower short and keeps
      // those already added.
      for (int i = 0; i < 5; ++i) {
        if (movingEffects.size() >= kMaxMovingEffects) break;
        const float theta = kTwoPi * RandomUnit();
        // The first star falls on the target itself, the others 1.36 to 3.5 away. The square root
        // spreads them evenly over that ring instead of crowding its inner edge.
        const float offset = i == 0 ? 0.0f : 3.5f * std::sqrt(0.85f * RandomUnit() + 0.15f);
        const Vector3 p{target.x + std::cos(theta) * offset, target.y, target.z + std::sin(theta) * offset};
        // Each star looks up its own ground, since the terrain may differ from that under the
        // target.
        const float y = GroundBelow(world, p, 2);
        const float u3 = RandomUnit(), u4 = RandomUnit();
        // Stars start in order: the random part is at most 0.08 and the spacing 0.22, so at least
        // 0.14 s separates two of them. The last waits 0.88 to 0.96 s.
        const float delay = 0.08f * u3 + 0.22f * static_cast<float>(i);
        MovingEffect e;
        e.position = Vector3{p.x - 3.0f * aim.x, y + 22.0f, p.z - 3.0f * aim.z};
        // Dividing the 3 and 22 of the start offset by 0.7 brings the star to its anchor after 0.7
        // s of flight.
        e.velocity = Vector3{3.0f * aim.x / 0.7f, -22.0f / 0.7f, 3.0f * aim.z / 0.7f};
        // The life includes the wait, so a delay of 0.5 gives 3 s in total.
        e.life = delay + 2.5f;
        e.timer = delay;
        e.phase = 6.0f * u4;
        e.kind = kind;
        e.anchor = Vector3{p.x, y, p.z};
        e.radius = 0.6f * s + 1.6f;
        e.damageScale = 1.0f;
        movingEffects.push_back(e);
      }
      break;
    case spell::kBlizzard:
      AddEmitter(kind, g, 3.0f * s + 3.5f, 2.0f * s + 4.0f, s);
      EmitBurst(Above(g, 0.5f), element::kIce);
      break;
    case spell::kTeslaOrb:
      // AddEmitter's result is tested before use; without an emitter the first timer is skipped,
      // but the burst still plays.
      if (Emitter* e = AddEmitter(kind, g, 2.5f * s + 5.0f, 2.0f * s + 4.0f, s)) e->timer = 0.3f;
      EmitBurstLarge(Above(g, 2.4f), element::kLightning);
      break;
    case spell::kGraveHands:
      // Only the first figure grows with strength, from 3 to 6; the 1.55 is fixed.
      if (Emitter* e = AddEmitter(kind, g, 3.0f * s + 3.0f, 1.55f, s)) e->timer = 0.45f;
      break;
    default:
      break;
  }
}

// Starts the same effects as a cast of strength 1, from a point and a flight direction such as a
// ShotImpact carries. Only the horizontal part of the direction counts, so a shot coming straight
// down gives a meteor or stars with no slant.
void EffectsSystem::SpawnGroundEffect(uint8_t kind, World& world, const Vector3& point, const Vector3& direction) {
  const float g = GroundBelow(&world, point, 0);
  const Vector3 G{point.x, g, point.z};
  switch (kind) {
    case spell::kFireWhirl:
      StartWhirl(&world, point, direction.x, direction.z, 1.0f);
      break;
    case spell::kIceNova:
      AddGroundArea(Above(G, 0.3f), 6.0f, 0.45f, element::kIce);
      pendingHits.push_back(EffectHit{kind, G, 6.0f, 0, 1.0f});
      SpawnKindParticles(Above(G, 0.5f), element::kIce, 1.4f);
      break;
    case spell::kThunderstorm:
      AddEmitter(kind, G, 7.0f, 5.0f, 1.0f);
      break;
    case spell::kBloom:
      AddEmitter(kind, G, 6.0f, 7.0f, 1.0f);
      EmitBurstLarge(Above(G, 0.4f), element::kNature);
      break;
    case spell::kShadowVortex:
      AddEmitter(kind, G, 5.0f, 5.0f, 1.0f);
      break;
    case spell::kMeteor:
      if (movingEffects.size() < kMaxMovingEffects) {
        MovingEffect e;
        // Again one second of flight from the anchor; power 2 and radius 5 are the charged
        // formulas at strength 1.
        e.position = Vector3{point.x - 4.0f * direction.x, g + 26.0f, point.z - 4.0f * direction.z};
        e.velocity = Vector3{4.0f * direction.x, -26.0f, 4.0f * direction.z};
        e.life = 3.0f;
        e.power = 2.0f;
        e.kind = kind;
        e.anchor = G;
        e.radius = 5.0f;
        e.damageScale = 1.0f;
        movingEffects.push_back(e);
      }
      break;
    case spell::kThornRing:
      AddEmitter(kind, G, 5.5f, 4.5f, 1.0f);
      SpawnKindParticles(Above(G, 0.3f), element::kNature, 1.0f);
      break;
    case spell::kTimeStop:
      AddEmitter(kind, G, 12.0f, 4.0f, 1.0f);
      pendingHits.push_back(EffectHit{kind, G + kUp, 12.0f, 0, 1.0f});
      AddGroundArea(Vector3{G.x, g + 0.3f, G.z}, 12.0f, 0.6f, element::kArcane);
      SpawnKindParticles(G + kUp, element::kArcane, 1.2f);
      break;
    case spell::kStarFall:
      for (int j = 0; j < 5; ++j) {
        if (movingEffects.size() >= kMaxMovingEffects) break;
        // Random numbers are drawn in the same order as in the charged version: angle, distance,
        // delay, phase.
        const float a = kTwoPi * RandomUnit();
        const float dj = j == 0 ? 0.0f : 3.5f * std::sqrt(0.85f * RandomUnit() + 0.15f);
        const Vector3 L{point.x + dj * std::cos(a), point.y, point.z + dj * std::sin(a)};
        const float gj = GroundBelow(&world, L, 2);
        const float t = 0.22f * static_cast<float>(j) + 0.08f * RandomUnit();
        const float phase = 6.0f * RandomUnit();
        MovingEffect e;
        e.position = Vector3{L.x - 3.0f * direction.x, gj + 22.0f, L.z - 3.0f * direction.z};
        // These are 3 / 0.7 and 22 / 0.7, so they must follow any change to the offsets in the
        // line above.
        e.velocity = Vector3{4.2857143f * direction.x, -31.428572f, 4.2857143f * direction.z};
        e.timer = t;
        e.life = t + 2.5f;
        e.phase = phase;
        e.kind = kind;
        e.anchor = Vector3{L.x, gj, L.z};
        e.radius = 2.2f;
        e.damageScale = 1.0f;
        movingEffects.push_back(e);
      }
      break;
    case spell::kBlizzard:
      AddEmitter(kind, G, 6.5f, 6.0f, 1.0f);
      EmitBurst(Above(G, 0.5f), element::kIce);
      break;
    case spell::kTeslaOrb:
      // The same first delays as the charged cast, 0.3 here and 0.45 for the hands, set only when
      // an emitter was returned.
      if (Emitter* e = AddEmitter(kind, G, 7.5f, 6.0f, 1.0f)) e->timer = 0.3f;
      EmitBurstLarge(Above(G, 2.4f), element::kLightning);
      break;
    case spell::kGraveHands:
      if (Emitter* e = AddEmitter(kind, G, 6.0f, 1.55f, 1.0f)) e->timer = 0.45f;
      break;
    default:
      break;
  }
}

}  // namespace game
