// Spells cast from the hand toward a point: bolts, lances, skulls, missiles,
// sprays and volleys leave as moving effects; chain lightning strikes at
// once; shadow drain latches an emitter onto its victim. Every cast throws
// a short spray and a light pulse at the hand.
#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "effects/effects_system.h"

namespace game {

namespace {

using audio::kSoundLightningZap;

// Kinds that leave as a single body and are cancelled by a full list.
bool IsSingleBody(uint8_t kind) {
  // SpawnEffect turns these kinds away before any spray or flash when movingEffects is full, so a
  // refused cast shows nothing. Kinds that throw several bodies are left out because they may
  // launch just a part of their set.
  return kind == spell::kFireball || kind == spell::kIceBolt || kind == spell::kSporeCloud ||
         kind == spell::kFrostLance || kind == spell::kBallLightning || kind == spell::kShadowSkull;
}

// Sets what the kinds have in common and leaves the other fields at the defaults of MovingEffect;
// the cases in SpawnEffect then add power, timer, target or anchor where their kind needs them.
// The velocity is stored as given, with speed already multiplied in.
MovingEffect Body(uint8_t kind, const Vector3& from, const Vector3& velocity, float life) {
  MovingEffect e;
  e.position = from;
  e.velocity = velocity;
  e.life = life;
  e.kind = kind;
  e.damageScale = 1.0f;
  return e;
}

}  // namespace

// How a case of the first switch ends decides what follows: break goes on to the shared spray and
// flash, while return ends the cast there. A new kind needs its own case in that switch, since the
// default returns. creatures may be null, and aiming then finds nobody.
void EffectsSystem::SpawnEffect(uint8_t kind, const Vector3& from, const Vector3& to, CreatureSystem* creatures,
                                float speed, float power) {
  if (!IsProjectileSpell(kind)) return;
  const Vector3 d = to - from;
  const float L = Length(d);
  // A point 0.001 or less from the hand gives no usable direction, so the cast goes along +z
  // instead of dividing by almost zero.
  const Vector3 dir = L > 0.001f ? d * (1.0f / L) : Vector3{0.0f, 0.0f, 1.0f};
  // Horizontal and at right angles to dir, but not normalised: its length is the horizontal part
  // of dir. Fans built on it are widest on a level cast and close up as the aim tilts toward the
  // vertical.
  const Vector3 side{-dir.z, 0.0f, dir.x};
  const uint8_t el = SpellElement(kind);
  if (IsSingleBody(kind) && movingEffects.size() >= kMaxMovingEffects) return;

  // Returns 0 for no target, whether creatures is null or the search along dir finds nobody within
  // range.
  auto aimTarget = [&](float range) -> uint32_t {
    uint32_t id = 0;
    Vector3 centre;
    if (creatures != nullptr && FindAimTarget(*creatures, from, dir, &id, &centre, range)) return id;
    return 0;
  };

  // The bodies.
  switch (kind) {
    case spell::kFireball: {
      MovingEffect e = Body(kind, from, dir * speed, 4.0f);
      // The power argument is used by the fireball alone; the other kinds ignore it.
      e.power = power;
      movingEffects.push_back(e);
      break;
    }
    case spell::kIceBolt:
      movingEffects.push_back(Body(kind, from, dir * speed, 4.0f));
      break;
    case spell::kSporeCloud:
      movingEffects.push_back(Body(kind, from, dir * (0.7f * speed), 4.0f));
      break;
    case spell::kFrostLance: {
      MovingEffect e = Body(kind, from, dir * (1.5f * speed), 4.0f);
      e.timer = 0.225f;
      movingEffects.push_back(e);
      break;
    }
    case spell::kBallLightning: {
      // The floor of 6 keeps the slow ball moving on weak casts: speed 30 gives 9, while speed 15
      // would give 4.5 and gets 6.
      MovingEffect e = Body(kind, from, dir * std::max(0.3f * speed, 6.0f), 3.5f);
      e.timer = 0.225f;
      movingEffects.push_back(e);
      break;
    }
    case spell::kShadowSkull: {
      MovingEffect e = Body(kind, from, dir * (0.75f * speed), 4.0f);
      e.timer = 0.225f;
      e.target = aimTarget(30.0f);
      movingEffects.push_back(e);
      break;
    }
    case spell::kArcaneMissiles: {
      // Aimed once before the loop, so the three missiles share one target.
      const uint32_t target = aimTarget(30.0f);
      for (int i = -1; i <= 1; ++i) {
        if (movingEffects.size() >= kMaxMovingEffects) break;
        const float fi = static_cast<float>(i);
        // The sum is not normalised, so the outer missiles start a little faster: on a level cast
        // the middle heading is about 1.06 long and the outer two about 1.19.
        const Vector3 heading = dir + side * (0.55f * fi) + Vector3{0.0f, 0.35f, 0.0f};
        MovingEffect e = Body(kind, from, heading * (0.8f * speed), 4.0f);
        e.anchor = to;
        e.target = target;
        movingEffects.push_back(e);
      }
      break;
    }
    case spell::kEmberSpray:
      for (int i = 0; i < 6; ++i) {
        // The draws come before the capacity test, and a full list continues rather than breaks,
        // so a cast uses up the same count of random numbers whether or not its embers fit.
        const float u1 = RandomUnit(), u2 = RandomUnit(), u3 = RandomUnit(), u4 = RandomUnit(), u5 = RandomUnit();
        // For draws from 0 to 1 the rise lies between -0.06 and 0.10, the sideways drift between
        // -0.15 and 0.15, and the pace between 0.85 and 1.10 of speed.
        const float h = 0.16f * u3 - 0.06f;
        const float s = 0.3f * u4 - 0.15f;
        const float k = (0.25f * u5 + 0.85f) * speed;
        if (movingEffects.size() >= kMaxMovingEffects) continue;
        MovingEffect e = Body(kind, from, (dir + side * s + Vector3{0.0f, h, 0.0f}) * k, 0.2f * u1 + 0.4f);
        e.phase = 6.0f * u2;
        e.damageScale = 0.25f;
        movingEffects.push_back(e);
      }
      break;
    case spell::kThornVolley:
      for (int i = -1; i <= 1; ++i) {
        if (movingEffects.size() >= kMaxMovingEffects) break;
        const float fi = static_cast<float>(i);
        // The outer thorns start 0.12 to either side and turn outward by 0.035, about two degrees
        // on a level cast, so the volley spreads slowly.
        MovingEffect e = Body(kind, from + side * (0.12f * fi), (dir + side * (0.035f * fi)) * (1.3f * speed), 4.0f);
        e.damageScale = 0.45f;
        movingEffects.push_back(e);
      }
      break;
    case spell::kChainLightning: {
      uint32_t first = 0;
      Vector3 hit;
      // Searches a little past the chosen point, up to 30: a point 10 away gives 11.5, one 40 away
      // gives 30.
      const float range = std::min(L + 1.5f, 30.0f);
      if (creatures != nullptr && FindAimTarget(*creatures, from, dir, &first, &hit, range)) {
        AddArc(from, hit, 1.0f);
        PlaySound(kSoundLightningZap, hit, 1.0f, 1.0f, 4.0f, 55.0f);
        pendingHits.push_back(EffectHit{kind, hit, 0.0f, first, 1.0f});
        // Creatures already hit, so the chain cannot jump back to them. The three slots fit the
        // first victim and the two jumps of the loop; more jumps need a larger array.
        uint32_t struck[3] = {first, 0, 0};
        int struckCount = 1;
        Vector3 last = hit;
        for (int j = 0; j < 2; ++j) {
          scratchIds.clear();
          creatures->CollectInRadius(last, scratchIds, 8.0f);
          uint32_t best = 0;
          Vector3 bestCentre;
          float bestD2 = 0.0f;
          for (int32_t raw : scratchIds) {
            const uint32_t id = static_cast<uint32_t>(raw);
            if (std::find(struck, struck + struckCount, id) != struck + struckCount) continue;
            Vector3 c;
            if (!creatures->CenterOf(raw, c)) continue;
            const Vector3 off = c - last;
            const float d2 = Dot(off, off);
            // Squared distance picks the same nearest creature without a square root. A best of 0
            // means none found yet, which relies on no creature having the id 0.
            if (best == 0 || d2 < bestD2) {
              best = id;
              bestCentre = c;
              bestD2 = d2;
            }
          }
          if (best == 0) break;
          AddArc(last, bestCentre, 0.7f);
          PlaySound(kSoundLightningZap, bestCentre, 0.88f, 1.15f + 0.1f * static_cast<float>(j), 4.0f, 50.0f);
          // The last value falls along the chain: 1.0 for the first victim, then 0.7 and 0.5.
          pendingHits.push_back(EffectHit{kind, bestCentre, 0.0f, best, j == 0 ? 0.7f : 0.5f});
          struck[struckCount++] = best;
          last = bestCentre;
        }
      } else {
        AddArc(from, to, 1.0f);
        PlaySound(kSoundLightningZap, to, 0.95f, 0.95f, 4.0f, 50.0f);
        // With nobody on the line the bolt still lands at the chosen point, as a hit that carries
        // no creature id.
        pendingHits.push_back(EffectHit{kind, to, 1.0f, 0, 0.5f});
        EmitBurst(to, element::kLightning);
      }
      AddLightPulse(from, 0.12f, 0.6f, 0xc8d4ff);
      return;
    }
    case spell::kShadowDrain: {
      uint32_t victim = 0;
      Vector3 hit;
      const float range = std::min(L + 1.5f, 30.0f);
      if (creatures != nullptr && FindAimTarget(*creatures, from, dir, &victim, &hit, range)) {
        // AddEmitter can return null, and the drain is then dropped without the puffs below, which
        // belong to a cast that found no victim.
        if (Emitter* e = AddEmitter(spell::kShadowDrain, hit, 0.6f, 1.0f, 1.0f)) {
          e->target = victim;
          e->anchor = from;
        }
      } else {
        for (int i = 0; i < 10; ++i) {
          const float a = RandomUnit(), b = RandomUnit();
          const Vector3 r = RandomDirection();
          EmitParticle(particle::kPuff, from + dir * 0.4f, dir + r * 0.6f, element::kShadow, 0.3f * b + 0.3f,
                       0.06f * a + 0.06f);
        }
      }
      return;
    }
    default:
      return;
  }

  // The spray at the hand.
  switch (kind) {
    case spell::kArcaneMissiles:
      for (int i = 0; i < 16; ++i) {
        const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
        const Vector3 r = RandomDirection();
        EmitParticle(particle::kEmber, from, r * (2.0f * c + 1.0f), element::kArcane, 0.2f * b + 0.2f,
                     0.06f * a + 0.06f);
      }
      break;
    case spell::kEmberSpray:
      for (int i = 0; i < 18; ++i) {
        const float a = RandomUnit(), b = RandomUnit();
        const Vector3 r = RandomDirection();
        const float c = RandomUnit();
        EmitParticle(particle::kEmber, from, r * 1.5f + dir * (3.0f * c + 3.0f), element::kFire, 0.13f * b + 0.12f,
                     0.07f * a + 0.07f);
      }
      break;
    default: {
      int n = 12;
      // For draws from 0 to 1 the random part of the velocity has a factor between 1 and m + 1,
      // and the last argument lies between z and 2z, so 0.07 to 0.14 by default.
      float m = 1.5f, z = 0.07f;
      uint8_t sprayElement = el;
      if (kind == spell::kFireball) {
        n = 14;
        m = 2.0f;
        z = 0.08f;
        sprayElement = element::kFire;
      } else if (kind == spell::kThornVolley) {
        n = 10;
        z = 0.06f;
        sprayElement = element::kNature;
      }
      for (int i = 0; i < n; ++i) {
        const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
        const Vector3 r = RandomDirection();
        EmitParticle(particle::kEmber, from, dir * 2.0f + r * (m * c + 1.0f), sprayElement, 0.15f * b + 0.15f,
                     z * a + z);
      }
      break;
    }
  }

  // The flash at the hand.
  switch (kind) {
    case spell::kFireball:
      AddLightPulse(from, 0.18f, 1.5f, 0xffb050);
      break;
    case spell::kEmberSpray:
      AddLightPulse(from, 0.18f, 0.7f, 0xffb050);
      break;
    case spell::kIceBolt:
    case spell::kSporeCloud:
      AddLightPulse(from, 0.18f, 0.5f, ElementColour(el));
      break;
    case spell::kArcaneMissiles:
      AddLightPulse(from, 0.2f, 0.7f, 0xe878ff);
      break;
    case spell::kThornVolley:
      AddLightPulse(from, 0.15f, 0.5f, 0x8cf070);
      break;
    default:  // frost lance, ball lightning, shadow skull
      AddLightPulse(from, 0.18f, 0.6f, ElementColour(el));
      break;
  }
}

}  // namespace game
