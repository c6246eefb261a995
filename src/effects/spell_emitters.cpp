// Spells that stay in one place, or on one creature, for a while: each step
// ages them, removes the spent ones and runs each kind's particle streams
// and its strikes, shards, zaps and grabs. Clouds, blooms, drains, vortices
// and thorn rings hurt through the damage zones collected from them; here
// they only get their look (and the vortex its pull).
#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "effects/effects_system.h"

namespace game {

namespace {

using audio::kSoundLightningZap;
using audio::kSoundThunder;

float EmitterFade(const Emitter& e) {
  return std::clamp(std::min(e.age / 0.3f, (e.lifetime - e.age) / 0.6f), 0.0f, 1.0f);
}

}  // namespace

// RunEmitter gets a reference into emitters, so nothing it runs may add to or remove from that
// list. New shards go to movingEffects instead.
void EffectsSystem::UpdateEmitters(World& world, CreatureSystem& creatures) {
  size_t i = 0;
  while (i < emitters.size()) {
    Emitter& e = emitters[i];
    e.age += kEffectStep;
    if (e.kind == spell::kShadowDrain) {
      Vector3 c;
      // The drain follows its victim, so the position is refreshed before RunEmitter reads it.
      // Setting age to lifetime lets the test below remove the emitter in this same step.
      if (creatures.CenterOf(static_cast<int32_t>(e.target), c))
        e.position = c;
      else
        e.age = e.lifetime;  // the victim is gone: the drain ends now
    }
    if (e.age >= e.lifetime) {
      // The last emitter fills the gap, so removal is cheap but the order of the list changes. The
      // index stays put, because the emitter moved in has not been aged yet.
      emitters[i] = emitters.back();
      emitters.pop_back();
      continue;
    }
    RunEmitter(e, EmitterFade(e), world, creatures);
    ++i;
  }
}

// Draws go into locals one statement at a time because C++ leaves the evaluation order of function
// arguments open. Moving them into the calls, or reordering them, would change the random
// sequence.
void EffectsSystem::RunEmitter(Emitter& e, float fade, World& world, CreatureSystem& creatures) {
  const float x = e.position.x, y = e.position.y, z = e.position.z;
  const float R = e.radius;
  // A stream of `rate` groups a second (times `factor`); each group's draws
  // are made even when the particle pool is full.
  auto stream = [&](float rate, float factor, auto&& group) {
    // The fraction left over carries to the next step. At rate 40 and factor 1, a step adds 0.667,
    // so three steps give two groups. An emitter has a single accumulator, so a kind can run just
    // one stream without mixing rates.
    e.emitAccumulator += rate / 60.0f * factor;
    // A loop, since rates above 60 owe several groups in one step: 150 adds 2.5, giving two and
    // three groups in turn.
    while (e.emitAccumulator >= 1.0f) {
      e.emitAccumulator -= 1.0f;
      group();
    }
  };
  // A random creature of the area, as its id and centre; false when none.
  auto randomCreature = [&](uint32_t& id, Vector3& centre) {
    // scratchIds is shared scratch space, so this must not be called while a caller is still
    // walking an earlier result in it.
    scratchIds.clear();
    creatures.CollectInRadius(Vector3{x, y + 1.0f, z}, scratchIds, R);
    if (scratchIds.empty()) return false;
    const size_t count = scratchIds.size();
    // Should the product round up to count, the modulo wraps it to index 0 instead of reading past
    // the end.
    const int32_t picked = scratchIds[static_cast<size_t>(RandomUnit() * static_cast<float>(count)) % count];
    // Id 0 stands for no creature in the hits, so it is refused here. The id is written only on
    // success, which leaves the caller's value alone otherwise.
    if (picked == 0 || !creatures.CenterOf(picked, centre)) return false;
    id = static_cast<uint32_t>(picked);
    return true;
  };

  switch (e.kind) {
    case spell::kThunderstorm: {
      stream(40.0f, fade, [&] {
        const float a = kTwoPi * RandomUnit();
        // Without a square root the puffs crowd the middle: half of them fall within R/2, which is
        // a quarter of the area.
        const float r = RandomUnit() * R;
        const float h = 13.5f + 1.5f * RandomUnit();
        const float vx = 0.6f * RandomUnit() - 0.3f, vz = 0.6f * RandomUnit() - 0.3f;
        const float life = 0.6f * RandomUnit() + 0.8f;
        const float size = 0.4f * RandomUnit() + 0.5f;
        EmitParticle(particle::kPuff, Vector3{x + r * std::cos(a), y + h, z + r * std::sin(a)}, Vector3{vx, 0.0f, vz},
                     element::kLightning, life, size);
      });
      e.timer -= kEffectStep;
      // The timer keeps falling while the fade is too low and is not reset, so the first bolt
      // comes as soon as the fade passes 0.3, about 0.09 s in. The same test stops bolts in the
      // last 0.18 s. After that the gap is 0.2 to 0.35 s.
      if (e.timer <= 0.0f && fade > 0.3f) {
        e.timer = 0.15f * RandomUnit() + 0.2f;
        uint32_t struck = 0;
        Vector3 S;
        // With no creature to strike, the bolt goes to a random point of the disc, at ground
        // level, and the hit carries id 0.
        if (!randomCreature(struck, S)) {
          struck = 0;
          const float a = kTwoPi * RandomUnit();
          const float r = RandomUnit() * R;
          S.x = x + r * std::cos(a);
          S.z = z + r * std::sin(a);
          S.y = GroundBelow(&world, Vector3{S.x, y + 2.0f, S.z}, 4);
        }
        // The upper end is shifted by up to 1.5 blocks on both horizontal axes, so bolts come down
        // at a slant.
        const float tx = 3.0f * RandomUnit() - 1.5f, tz = 3.0f * RandomUnit() - 1.5f;
        AddArc(Vector3{S.x + tx, S.y + 14.0f, S.z + tz}, S, 1.2f);
        PlaySound(kSoundLightningZap, S, 0.95f, 0.95f + 0.2f * (RandomUnit() - 0.5f), 4.0f, 65.0f);
        PlaySound(kSoundThunder, S, 0.78f, 1.2f + 0.2f * (RandomUnit() - 0.5f), 12.0f, 160.0f);
        SpawnKindParticles(S, element::kLightning, 0.4f);
        hitEvents.push_back(EffectHit{e.kind, S, 1.2f, struck, e.strength});
      }
      break;
    }
    case spell::kSporeCloud:
    case spell::kBloom: {
      const bool cloud = e.kind == spell::kSporeCloud;
      stream(cloud ? 60.0f : 90.0f, fade, [&] {
        const float a = kTwoPi * RandomUnit();
        // The square root spreads the cloud evenly: a draw of 0.25 gives R/2, so a quarter of the
        // groups cover the inner quarter of the area. A bloom keeps to the rim, from 0.7 R to R.
        // Both take one draw.
        const float r = cloud ? R * std::sqrt(RandomUnit()) : R * (0.3f * RandomUnit() + 0.7f);
        const Vector3 p{x + r * std::cos(a), y + 0.1f + 1.1f * RandomUnit(), z + r * std::sin(a)};
        if (RandomUnit() < 0.6f) {
          const float vx = 0.6f * RandomUnit() - 0.3f, vy = 0.3f * RandomUnit() + 0.1f;
          const float vz = 0.6f * RandomUnit() - 0.3f;
          const float life = 0.8f * RandomUnit() + 1.0f;
          const float size = 0.2f * RandomUnit() + 0.25f;
          EmitParticle(particle::kPuff, p, Vector3{vx, vy, vz}, element::kNature, life, size);
        } else {
          const float vy = 0.5f * RandomUnit() + 0.3f;
          const float life = 0.6f * RandomUnit() + 0.8f;
          const float size = 0.05f * RandomUnit() + 0.05f;
          EmitParticle(particle::kEmber, p, Vector3{0.0f, vy, 0.0f}, element::kNature, life, size);
        }
      });
      break;
    }
    case spell::kShadowDrain:
      // Streams from the victim to the caster's point at 14 blocks a second.
      stream(120.0f, 1.0f, [&] {
        const Vector3 s = e.position + RandomDirection() * 0.3f;
        const Vector3 d = e.anchor - s;
        // The same t is life and travel time, so at steady speed the particle covers d just as it
        // ends. Seven blocks take 0.5 s. The 0.15 s floor slows short trips and keeps the division
        // below away from zero when the points coincide.
        const float t = std::max(Length(d) / 14.0f, 0.15f);
        const float size = 0.06f * RandomUnit() + 0.06f;
        EmitParticle(particle::kGlow, s, d * (1.0f / t), element::kShadow, t, size);
      });
      break;
    case spell::kShadowVortex:
      // The negative strength turns the push into a pull. It reaches 1.5 R, beyond the visible rim
      // at R, and fades with the emitter.
      creatures.PushAway(Vector3{x, y + 1.0f, z}, 1.5f * R, -0.1166667f * fade, 0.05f * fade, 0.008333f * fade);
      stream(160.0f, fade, [&] {
        const float a = kTwoPi * RandomUnit();
        const float ca = std::cos(a), sa = std::sin(a);
        const Vector3 s{x + R * ca, y + 2.3f * RandomUnit() + 0.2f, z + R * sa};
        const float t = 0.3f * RandomUnit() + 0.5f;
        const float size = 0.07f * RandomUnit() + 0.07f;
        // The first part brings the particle to the axis, 1.2 above the base, after t seconds; the
        // second adds 2 blocks a second along the rim for the swirl. At a = 0 with R = 3 and t =
        // 0.6, x gets -5 and z gets 2.
        EmitParticle(particle::kGlow, s,
                     Vector3{(x - s.x) / t - 2.0f * sa, (y + 1.2f - s.y) / t, (z - s.z) / t + 2.0f * ca},
                     element::kShadow, t, size);
      });
      break;
    case spell::kThornRing:
      stream(150.0f, fade, [&] {
        const float a = kTwoPi * RandomUnit();
        // Six in ten spikes stand in the outer 15 percent of the radius to draw the ring, and the
        // rest spread evenly over the disc.
        const float r = RandomUnit() < 0.6f ? R * (0.85f + 0.15f * RandomUnit()) : R * std::sqrt(RandomUnit());
        const Vector3 p{x + r * std::cos(a), y + 0.05f, z + r * std::sin(a)};
        const float vy = 2.5f * RandomUnit() + 3.0f;
        const float life = 0.15f * RandomUnit() + 0.2f;
        const float size = 0.06f * RandomUnit() + 0.08f;
        EmitParticle(particle::kEmber, p, Vector3{0.0f, vy, 0.0f}, element::kNature, life, size);
        if (RandomUnit() < 0.25f) {
          const float vx = 0.8f * RandomUnit() - 0.4f, pvy = 0.4f * RandomUnit() + 0.2f;
          const float vz = 0.8f * RandomUnit() - 0.4f;
          const float plife = 0.6f * RandomUnit() + 0.8f;
          const float psize = 0.15f * RandomUnit() + 0.2f;
          EmitParticle(particle::kPuff, p, Vector3{vx, pvy, vz}, element::kNature, plife, psize);
        }
      });
      break;
    case spell::kTimeStop: {
      stream(110.0f, fade, [&] {
        const float a = kTwoPi * RandomUnit();
        // Height is R times the sine of el, which is just the draw again. Uniform heights cover a
        // half sphere evenly, while a uniform angle would crowd the top.
        const float el = std::asin(RandomUnit());
        const float ca = std::cos(a), sa = std::sin(a);
        const float life = 0.6f * RandomUnit() + 0.8f;
        const float size = 0.06f * RandomUnit() + 0.07f;
        EmitParticle(particle::kGlow,
                     Vector3{x + R * std::cos(el) * ca, y + R * std::sin(el), z + R * std::cos(el) * sa},
                     Vector3{-sa, 0.0f, ca} * 0.4f, element::kArcane, life, size);
      });
      // Marks at the hour positions of a clock face.
      if (RandomUnit() < 0.4f) {
        const int h = static_cast<int>(12.0f * RandomUnit()) % 12;
        const float b = static_cast<float>(h) * (kTwoPi / 12.0f);
        for (int k = 0; k < 3; ++k) {
          const float d = (0.82f + 0.06f * static_cast<float>(k)) * R;
          const float life = 0.2f * RandomUnit() + 0.4f;
          EmitParticle(particle::kEmber, Vector3{x + d * std::cos(b), y + 0.2f, z + d * std::sin(b)}, Vector3{},
                       element::kArcane, life, 0.16f);
        }
      }
      break;
    }
    case spell::kBlizzard: {
      stream(130.0f, fade, [&] {
        const float a = kTwoPi * RandomUnit();
        const float r = R * std::sqrt(RandomUnit());
        const float cx = x + r * std::cos(a), cz = z + r * std::sin(a);
        if (RandomUnit() < 0.25f) {
          const float h = 7.6f + 1.2f * RandomUnit();
          const float vx = 0.6f * RandomUnit() - 0.3f, vz = 0.6f * RandomUnit() - 0.3f;
          const float life = 0.6f * RandomUnit() + 1.0f;
          const float size = 0.4f * RandomUnit() + 0.5f;
          EmitParticle(particle::kPuff, Vector3{cx, y + h, cz}, Vector3{vx, 0.0f, vz}, element::kIce, life, size);
        } else {
          const float h = 0.5f + 7.5f * RandomUnit();
          const float vy = -(2.0f * RandomUnit() + 4.0f);
          const float life = 0.5f * RandomUnit() + 0.5f;
          const float size = 0.05f * RandomUnit() + 0.06f;
          EmitParticle(particle::kEmber, Vector3{cx, y + h, cz}, Vector3{2.5f, vy, 1.0f}, element::kIce, life, size);
        }
      });
      e.timer -= kEffectStep;
      // When the list of moving effects is full the timer stays spent, so a shard falls in the
      // first step that has room.
      if (e.timer <= 0.0f && fade > 0.3f && movingEffects.size() < kMaxMovingEffects) {
        e.timer = 0.08f * RandomUnit() + 0.12f;
        Vector3 T;
        uint32_t id = 0;
        // The draw comes first, so half the shards skip the creature search. A search that finds
        // nobody also falls back to a random point.
        const bool atCreature = RandomUnit() < 0.5f && randomCreature(id, T);
        if (!atCreature) {
          const float a = kTwoPi * RandomUnit();
          const float r = R * std::sqrt(RandomUnit());
          T.x = x + r * std::cos(a);
          T.z = z + r * std::sin(a);
          T.y = GroundBelow(&world, Vector3{T.x, y + 2.0f, T.z}, 4);
        }
        MovingEffect shard;
        // Start offset and velocity are opposite, and StepMovingEffect gives this kind no gravity,
        // so the straight path runs through T. The 8.1 blocks take about 0.37 s at 22 blocks a
        // second, well inside the life of 1.2 s. A creature that moves meanwhile can be missed.
        shard.position = T + Vector3{-1.2f, 8.0f, -0.5f};
        shard.velocity = Normalize(Vector3{1.2f, -8.0f, 0.5f}) * 22.0f;
        shard.life = 1.2f;
        shard.kind = spell::kBlizzard;
        shard.damageScale = 0.45f * e.strength;
        movingEffects.push_back(shard);
      }
      break;
    }
    case spell::kTeslaOrb: {
      const Vector3 O{x, y + 2.4f + 0.15f * std::sin(3.0f * e.age), z};
      stream(50.0f, fade, [&] {
        const Vector3 dir = RandomDirection();
        const Vector3 off = RandomDirection();
        const float life = 0.15f * RandomUnit() + 0.1f;
        EmitParticle(particle::kDrop, O + off * 0.6f, dir * 3.0f, element::kLightning, life, 0.06f);
      });
      e.timer -= kEffectStep;
      if (e.timer <= 0.0f && fade > 0.3f) {
        e.timer = 0.4f;
        scratchIds.clear();
        creatures.CollectInRadius(O, scratchIds, R);
        // The three nearest, nearest first; of equal distances the earlier
        // id stays ahead.
        struct Near {
          uint32_t id;
          Vector3 centre;
          float d2;
        };
        Near nearest[3];
        int kept = 0;
        for (int32_t id : scratchIds) {
          Vector3 c;
          if (!creatures.CenterOf(id, c)) continue;
          const Vector3 off = c - O;
          const Near n{static_cast<uint32_t>(id), c, Dot(off, off)};
          // Insertion into a short sorted list. With squared distances 1, 4, 9 kept, a 6 moves
          // ahead of the 9 to slot 2 and replaces it; a 10 stays at slot 3 and is skipped.
          int at = kept;
          while (at > 0 && n.d2 < nearest[at - 1].d2) --at;
          if (at >= 3) continue;
          // Starting at slot 2 at most keeps the shift inside the array, and a full list drops its
          // farthest entry.
          for (int k = std::min(kept, 2); k > at; --k) nearest[k] = nearest[k - 1];
          nearest[at] = n;
          kept = std::min(kept + 1, 3);
        }
        for (int k = 0; k < kept; ++k) {
          AddArc(O, nearest[k].centre, 0.7f);
          hitEvents.push_back(EffectHit{e.kind, nearest[k].centre, 0.0f, nearest[k].id, 0.6f * e.strength});
        }
        // With nobody in reach the orb only sparks to a point near its foot, without sound or hit.
        // The timer was reset either way.
        if (kept > 0) {
          PlaySound(kSoundLightningZap, O, 0.7f, 1.3f + 0.2f * (RandomUnit() - 0.5f), 4.0f, 45.0f);
        } else {
          const float a = kTwoPi * RandomUnit();
          AddArc(O, Vector3{x + 1.5f * std::cos(a), y + 0.1f, z + 1.5f * std::sin(a)}, 0.35f);
        }
      }
      break;
    }
    case spell::kGraveHands: {
      if (e.timer <= 0.0f) break;                     // after the grab it lives on silently
      // At timer 0.45 the disc has 0.4 of its radius, at 0.225 it has 0.7, and near 0 all of it. A
      // timer above 0.75 would make k negative.
      const float k = 1.0f - 0.6f * e.timer / 0.45f;  // the disc widens as the grab nears
      stream(140.0f, 1.0f, [&] {
        const float a = kTwoPi * RandomUnit();
        const float r = R * std::sqrt(RandomUnit());
        const float ca = std::cos(a), sa = std::sin(a);
        const Vector3 p{x + k * r * ca, y + 0.1f, z + k * r * sa};
        if (RandomUnit() < 0.5f) {
          const float vy = 0.2f * RandomUnit() + 0.1f;
          const float life = 0.4f * RandomUnit() + 0.6f;
          const float size = 0.15f * RandomUnit() + 0.25f;
          EmitParticle(particle::kPuff, p, Vector3{0.0f, vy, 0.0f}, element::kShadow, life, size);
        } else {
          const float vy = 0.4f * RandomUnit() + 0.2f;
          const float life = 0.2f * RandomUnit() + 0.3f;
          const float size = 0.04f * RandomUnit() + 0.06f;
          EmitParticle(particle::kGlow, p, Vector3{-1.5f * ca, vy, -1.5f * sa}, element::kShadow, life, size);
        }
      });
      e.timer -= kEffectStep;
      // Only the step in which the timer runs out gets past this line. Later steps leave at the
      // top of the case, so the grab happens once.
      if (e.timer > 0.0f) break;
      // The grab: hands rise under up to eight creatures, and at random
      // points until four marks were tried.
      scratchIds.clear();
      creatures.CollectInRadius(Vector3{x, y + 1.0f, z}, scratchIds, R);
      int grabbed = 0;
      for (int32_t id : scratchIds) {
        if (grabbed == 8) break;
        Vector3 c;
        if (!creatures.CenterOf(id, c)) continue;
        // Counted even when the mark list is full, so the hit below does not depend on there being
        // room for a mark.
        ++grabbed;
        const float angle = 6.3f * RandomUnit();
        if (handMarks.size() <= kMaxHandMarks - 1)
          handMarks.push_back(HandMark{Vector3{c.x, GroundBelow(&world, c, 1), c.z}, 0.0f, angle});
        // Strength only counts by half: 1 gives 1.0 and 2 gives 1.5.
        hitEvents.push_back(EffectHit{e.kind, c, 0.0f, static_cast<uint32_t>(id), 0.5f * e.strength + 0.5f});
      }
      // Counting starts at the creatures grabbed: one leaves three random marks, four or more
      // leave none.
      for (int marks = grabbed; marks < 4; ++marks) {
        if (handMarks.size() >= kMaxHandMarks) break;
        const float a = kTwoPi * RandomUnit();
        const float r = (0.7f * RandomUnit() + 0.2f) * R;
        const float px = x + r * std::cos(a), pz = z + r * std::sin(a);
        const float angle = 6.3f * RandomUnit();
        handMarks.push_back(HandMark{Vector3{px, GroundBelow(&world, Vector3{px, y + 1.0f, pz}, 2), pz}, 0.0f, angle});
      }
      EmitBurst(Vector3{x, y + 0.3f, z}, element::kShadow);
      break;
    }
    default:
      break;
  }
}

}  // namespace game
