// Bursts of many particles at once: the fire burst, the elemental burst at
// its four sizes, the impact of a fireball or a meteor and the level-up
// ring; and the aim assist that turns a cast along a direction into a
// creature to strike.
#include <cmath>

#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "effects/effects_system.h"

namespace game {

namespace {}  // namespace

// Layers embers, slow puffs and drops. Only the number of embers follows the scale, so 0.5 gives
// 70 of them but still 40 puffs and 30 drops; the drops also keep their size and speed. It adds no
// light, which is left to the caller.
void EffectsSystem::SpawnParticles(const Vector3& p, float scale) {
  const int embers = static_cast<int>(140.0f * scale);
  for (int i = 0; i < embers; ++i) {
    // The numbers are drawn into locals first because C++ does not fix the order in which function
    // arguments are evaluated. Drawing them inside the call could change the sequence between
    // builds.
    const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
    const Vector3 r = RandomDirection();
    EmitParticle(particle::kEmber, p, r * ((6.0f * c + 3.0f) * scale), element::kFire, 0.4f * b + 0.3f,
                 (0.14f * a + 0.12f) * scale);
  }
  for (int i = 0; i < 40; ++i) {
    const float a = RandomUnit(), b = RandomUnit();
    const Vector3 r = RandomDirection();
    const Vector3 q = RandomDirection();
    EmitParticle(particle::kPuff, p + q * 0.6f, r * 1.5f + Vector3{0.0f, 1.5f, 0.0f}, element::kFire, b + 1.2f,
                 (0.2f * a + 0.25f) * scale);
  }
  for (int i = 0; i < 30; ++i) {
    const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
    const Vector3 r = RandomDirection();
    const float v = 6.0f * c + 6.0f;
    // The extra 4 upwards is added after scaling the direction, so the whole spray leans up
    // whatever direction was drawn.
    EmitParticle(particle::kDrop, p, Vector3{r.x * v, r.y * v + 4.0f, r.z * v}, element::kFire, 0.6f * b + 0.6f,
                 0.04f * a + 0.05f);
  }
}

void EffectsSystem::SpawnFireParticles(const Vector3& p, uint8_t colour, int32_t count, float factor) {
  // The colour here is a sprite block id, not an element. It later picks an instance list by its
  // distance from kEffectFirst without another check, so an id outside the range has to stop here.
  if (colour < sprite_colour::kEffectFirst || colour >= sprite_colour::kEffectFirst + kEffectSpriteCount) return;
  for (int32_t i = 0; i < count; ++i) {
    // Values in braces are evaluated left to right, so these draws keep their order without
    // locals.
    const Vector3 at{p.x + 0.6f * RandomUnit() - 0.3f, p.y + 0.6f * RandomUnit() - 0.3f,
                     p.z + 0.6f * RandomUnit() - 0.3f};
    const Vector3 v{12.0f * RandomUnit() - 6.0f, 6.0f * RandomUnit() + 4.0f, 12.0f * RandomUnit() - 6.0f};
    const float life = RandomUnit() + 0.8f;
    const float size = (0.15f * RandomUnit() + 0.2f) * factor;
    // The block id travels in the element slot; the draw for kTinted uses it directly as the
    // block.
    EmitParticle(particle::kTinted, at, v, colour, life, size);
  }
}

// The burst for elements other than fire, lighter than SpawnParticles. Only the ember count grows
// with k: 0.5 gives 35 embers, plus the fixed 20 puffs and 24 drops, 79 particles in all. Unlike
// the fire burst it adds its own light pulse.
void EffectsSystem::EmitBurstTemplate(const Vector3& p, uint8_t el, float k) {
  const int embers = static_cast<int>(70.0f * k);
  for (int i = 0; i < embers; ++i) {
    const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
    const Vector3 r = RandomDirection();
    EmitParticle(particle::kEmber, p, r * ((4.0f * c + 2.0f) * k), el, 0.3f * b + 0.25f, (0.1f * a + 0.08f) * k);
  }
  for (int i = 0; i < 20; ++i) {
    const float a = RandomUnit(), b = RandomUnit();
    const Vector3 r = RandomDirection();
    const Vector3 r2 = RandomDirection();
    EmitParticle(particle::kPuff, p + r2 * 0.5f, r * 1.2f + Vector3{0.0f, 0.6f, 0.0f}, el, 0.8f * b + 0.8f,
                 (0.15f * a + 0.2f) * k);
  }
  for (int i = 0; i < 24; ++i) {
    const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
    const Vector3 r = RandomDirection();
    const float v = 5.0f * c + 4.0f;
    EmitParticle(particle::kDrop, p, Vector3{r.x * v, r.y * v + 3.0f, r.z * v}, el, 0.5f * b + 0.5f, 0.04f * a + 0.05f);
  }
  AddLightPulse(p, 0.3f, 1.4f * k, ElementColour(el));
}

// Fire takes the heavier burst with twice the embers for the same scale, and gets no light pulse
// from this path.
void EffectsSystem::SpawnKindParticles(const Vector3& p, uint8_t el, float scale) {
  if (el == element::kFire) {
    SpawnParticles(p, scale);
    return;
  }
  EmitBurstTemplate(p, el, scale);
}

// Same choice as SpawnKindParticles, with the scale fixed at 0.5.
void EffectsSystem::EmitBurst(const Vector3& p, uint8_t el) {
  if (el == element::kFire) {
    SpawnParticles(p, 0.5f);
    return;
  }
  EmitBurstTemplate(p, el, 0.5f);
}

void EffectsSystem::EmitBurstLarge(const Vector3& p, uint8_t el) {
  if (el == element::kFire) {
    SpawnParticles(p, 0.6f);
    return;
  }
  EmitBurstTemplate(p, el, 0.6f);
}

// Goes straight to the template, since ice never needs the fire branch.
void EffectsSystem::EmitFrostBurst(const Vector3& p) { EmitBurstTemplate(p, element::kIce, 0.7f); }

void EffectsSystem::SpawnImpact(MovingEffect& e, const Vector3& p, bool inWater, World* world, IRenderDevice* device,
                                DebrisSystem* debris, CreatureSystem* creatures) {
  if (inWater) {
    // A fireball that meets water only boils it.
    for (int i = 0; i < 40; ++i) {
      const float a = RandomUnit(), b = RandomUnit();
      const Vector3 r = RandomDirection();
      const Vector3 q = RandomDirection();
      EmitParticle(particle::kPuff, p + q * 0.4f, r * 1.2f + Vector3{0.0f, 2.5f, 0.0f}, element::kFire, 0.8f * b + 0.8f,
                   0.14f * a + 0.18f);
    }
    // Returning here skips the light, the push and the crater.
    return;
  }
  const float P = e.power;
  // The burst grows with the power from a base of 1: power 4 gives scale 2, which means 280
  // embers. Power 0 still shows the burst, the light and the push, but digs nothing.
  SpawnParticles(p, 0.25f * P + 1.0f);
  AddLightPulse(p, 0.35f, 0.4f * P + 1.8f, 0xff9a30);
  if (creatures != nullptr) creatures->PushAway(p, P + 4.5f, 9.0f, 0.0f, 5.0f);
  // Only the caster's machine digs the crater; its edits reach the peers as
  // block changes, so a replay never changes the world.
  if (P > 0.0f && !remote) {
    // Floor keeps negative positions in the right cell: -0.3 belongs to cell -1, where a plain
    // cast would give 0. The explosion is then centred on that cell.
    const Vector3i b{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)),
                     static_cast<int32_t>(std::floor(p.z))};
    if (outlets.explode)
      outlets.explode(
          world, device, debris,
          Vector3{static_cast<float>(b.x) + 0.5f, static_cast<float>(b.y) + 0.5f, static_cast<float>(b.z) + 0.5f}, P);
    // Recorded whether or not an explosion handler is set.
    blastMarks.push_back(BlastMark{b, P});
  }
}

void EffectsSystem::SpawnRingBurst(const Vector3& feet) {
  const float hx = listener.x - feet.x, hz = listener.z - feet.z;
  // The viewer's own hero gets a wider helix and no falling sparks, which
  // would fill the screen.
  const bool near = attenuate && hx * hx + hz * hz <= 0.36f;
  const float f = near ? 1.5f : 0.75f;
  for (int i = 0; i < 56; ++i) {
    // First a flat ring: 56 glows start evenly spaced 0.4 blocks from the centre and fly straight
    // outwards.
    const float alpha = static_cast<float>(i) * kTwoPi / 56.0f;
    const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
    const float ca = std::cos(alpha), sa = std::sin(alpha);
    const Vector3 pos{feet.x + 0.4f * ca, feet.y + 0.15f, feet.z + 0.4f * sa};
    EmitParticle(particle::kGlow, pos, Vector3{ca, 0.0f, sa} * (4.5f + c), element::kFire, 0.45f + 0.15f * b,
                 (0.08f + 0.04f * a) * DistanceFactor(pos));
  }
  for (int i = 0; i < 110; ++i) {
    const float t = static_cast<float>(i) / 110.0f;
    // Then a double helix: four full turns from bottom to top, with odd particles half a turn
    // ahead, so two strands climb opposite each other. At i = 55, t is 0.5 and the particle starts
    // 1.2 blocks above the feet.
    const float beta = t * 4.0f * kTwoPi + ((i & 1) ? kPi : 0.0f);
    const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit();
    const float cb = std::cos(beta), sb = std::sin(beta);
    const Vector3 pos{feet.x + f * cb, feet.y + 0.1f + 2.2f * t, feet.z + f * sb};
    // The sideways part is the tangent of the circle, so particles keep circling in the sense of
    // the helix while they rise.
    EmitParticle(particle::kGlow, pos, Vector3{-1.2f * sb, 2.2f + 1.2f * a, 1.2f * cb}, element::kFire, 0.7f + 0.5f * c,
                 (0.07f + 0.06f * b) * DistanceFactor(pos));
  }
  if (!near) {
    for (int i = 0; i < 40; ++i) {
      const float a = RandomUnit(), b = RandomUnit(), c = RandomUnit(), d = RandomUnit();
      const Vector3 r = RandomDirection();
      const Vector3 pos{feet.x, feet.y + 0.5f + 1.3f * a, feet.z};
      EmitParticle(particle::kDrop, pos, r * (2.0f * d + 2.0f) + Vector3{0.0f, 4.0f, 0.0f}, element::kFire,
                   0.8f + 0.5f * c, (0.05f + 0.03f * b) * DistanceFactor(pos));
    }
  }
  const Vector3 top = feet + Vector3{0.0f, 1.0f, 0.0f};
  AddLightPulse(top, 0.6f, 3.0f * DistanceFactor(top), 0xffd24a);
}

// Tries an exact ray hit first, then the creature closest to the aim line. The direction must have
// unit length, because the cosine below divides only by the distance. On failure outId is 0 and
// outCentre is left as it was.
bool EffectsSystem::FindAimTarget(CreatureSystem& creatures, const Vector3& origin, const Vector3& direction,
                                  uint32_t* outId, Vector3* outCentre, float range) {
  int32_t rayId = 0;
  float distance = 0.0f;
  if (creatures.Raycast(origin, direction, rayId, distance, range)) {
    Vector3 c;
    if (creatures.CenterOf(rayId, c)) {
      *outId = static_cast<uint32_t>(rayId);
      *outCentre = c;
      return true;
    }
  }
  // Near misses: the creature best aligned with the aim within about ten
  // degrees, but never one at the caster's own hand.
  scratchIds.clear();
  // One sphere around the middle of the reach covers the whole aim line with a block to spare:
  // range 20 searches 11 blocks around a point 10 blocks ahead. Creatures outside the cone or
  // range are dropped below.
  creatures.CollectInRadius(origin + direction * (range / 2.0f), scratchIds, range / 2.0f + 1.0f);
  *outId = 0;
  // The cosine of about 9.9 degrees. It rises with every better match, so later candidates must be
  // aligned more closely, and on a tie the earlier one stays.
  float best = 0.985f;
  for (int32_t id : scratchIds) {
    Vector3 c;
    if (!creatures.CenterOf(id, c)) continue;
    const Vector3 d = c - origin;
    const float L = Length(d);
    // The lower limit also keeps the division below away from zero.
    if (L < 0.5f || L > range) continue;
    const float cosine = Dot(d, direction) / L;
    if (cosine > best) {
      best = cosine;
      *outId = static_cast<uint32_t>(id);
      *outCentre = c;
    }
  }
  // Id 0 stands for no target.
  return *outId != 0;
}

}  // namespace game
