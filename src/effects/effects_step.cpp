// One fixed step of 1/60 s of an effects system: the order of the step and
// the lists that only age (whirls and their flames, ground rings, arcs, hand
// marks, particles, light pulses). Spell bodies and emitters have files of
// their own.
//
// Removal moves the last element into the freed place and shrinks the list;
// the moved element is then stepped in the same pass, so none is skipped.
#include <algorithm>
#include <chrono>
#include <cmath>

#include "creatures/creature_system.h"
#include "effects/effects_system.h"
#include "core/vector_math.h"

namespace game {

namespace {

float WhirlFade(const Whirl& w) { return std::min(w.age / 0.35f, (w.lifetime - w.age) / 0.7f); }

// Runs `keep` over every element; an element for which it returns false is
// replaced by the last one, which is then run in its place.
template <typename T, typename Keep>
void SweepList(std::vector<T>& list, Keep keep) {
  size_t i = 0;
  while (i < list.size()) {
    if (keep(list[i])) {
      ++i;
      continue;
    }
    list[i] = list.back();
    list.pop_back();
  }
}

}  // namespace

void EffectsSystem::Update(World& world, IRenderDevice* device, DebrisSystem* debris, CreatureSystem& creatures) {
  const auto start = std::chrono::steady_clock::now();
  blastMarks.clear();
  hitEvents.clear();
  hitEvents.insert(hitEvents.end(), pendingHits.begin(), pendingHits.end());
  pendingHits.clear();
  clock += kEffectStep;

  // Spell bodies.
  for (size_t i = 0; i < movingEffects.size();) {
    if (StepMovingEffect(i, world, device, debris, creatures)) {
      ++i;
      continue;
    }
    movingEffects[i] = movingEffects.back();
    movingEffects.pop_back();
  }

  // Fire whirls.
  for (size_t slot = 0; slot < whirls.size(); ++slot) {
    Whirl& w = whirls[slot];
    if (w.id == 0) continue;
    w.age += kEffectStep;
    if (w.age >= w.lifetime) {
      w.id = 0;
      continue;
    }
    const float fade = std::clamp(WhirlFade(w), 0.0f, 1.0f);
    w.groundTimer -= kEffectStep;
    if (w.groundTimer <= 0.0f) {
      // The base follows the ground with a time constant of one second,
      // probed ten times a second.
      w.groundTimer = 0.1f;
      const float g = GroundBelow(&world, w.position, 6);
      w.position.y += (g - w.position.y) * 0.09516257f;
    }
    w.position.x += w.drift.x * 2.2f / 60.0f;
    w.position.z += w.drift.z * 2.2f / 60.0f;
    w.spawnAccumulator += (520.0f * w.strength + 260.0f) / 60.0f * fade;
    while (w.spawnAccumulator >= 1.0f) {
      if (whirlParticles.size() >= kMaxWhirlParticles) {
        w.spawnAccumulator = 1.0f;
        break;
      }
      w.spawnAccumulator -= 1.0f;
      WhirlParticle p;
      p.whirl = static_cast<uint16_t>(slot);
      p.angle = kTwoPi * RandomUnit();
      p.height = 0.4f * RandomUnit();
      p.radiusFactor = 0.6f * RandomUnit() + 0.55f;
      p.angularSpeed = 3.0f * RandomUnit() + 4.5f;
      p.riseSpeed = (0.4f * w.strength + 0.8f) * (1.4f * RandomUnit() + 2.2f);
      p.size = (0.14f * RandomUnit() + 0.12f) * (0.4f * w.strength + 0.8f);
      p.brightness = 0.24f * RandomUnit() - 0.12f;
      whirlParticles.push_back(p);
    }
    // Loose fire thrown out of the whirl.
    const int bursts = static_cast<int>(RandomUnit() + 1.5f * fade);
    for (int k = 0; k < bursts; ++k) {
      const float theta = kTwoPi * RandomUnit();
      const float c = std::cos(theta), s = std::sin(theta);
      const float R = w.radius, H = w.height;
      const float r = (0.6f * RandomUnit() + 0.6f) * fade * R;
      {
        const float vy = 2.0f * RandomUnit() + 1.0f;
        const float life = 0.3f * RandomUnit() + 0.3f;
        const float size = 0.1f * RandomUnit() + 0.12f;
        EmitParticle(particle::kEmber, Vector3{w.position.x + c * r, w.position.y + 0.1f, w.position.z + s * r},
                     Vector3{1.5f * c - 3.0f * s, vy, 1.5f * s + 3.0f * c}, element::kFire, life, size);
      }
      if (RandomUnit() < 0.35f) {
        const float life = RandomUnit() + 1.5f;
        const float size = 0.25f * RandomUnit() + 0.3f;
        EmitParticle(particle::kPuff,
                     Vector3{w.position.x + 1.2f * c * R, w.position.y + fade * H, w.position.z + 1.2f * s * R},
                     Vector3{1.2f * c, 1.4f, 1.2f * s}, element::kFire, life, size);
      }
      if (RandomUnit() < 0.25f) {
        const float life = 0.6f * RandomUnit() + 1.0f;
        const float size = 0.04f * RandomUnit() + 0.05f;
        EmitParticle(particle::kDrop,
                     Vector3{w.position.x + c * R, w.position.y + 0.8f * fade * H, w.position.z + s * R},
                     Vector3{3.0f * c - 6.0f * s, 2.0f, 6.0f * c + 3.0f * s}, element::kFire, life, size);
      }
    }
    // Creatures near the whirl are pulled in, spun round and lifted.
    creatures.PushAway(Vector3{w.position.x, w.position.y + 1.0f, w.position.z}, 1.8f * w.radius + 1.0f, -0.0666667f,
                       0.2333333f * fade, 0.1833333f * fade);
  }

  SweepList(groundAreas, [](GroundArea& a) {
    a.age += kEffectStep;
    return a.age < a.duration + 0.4f;
  });
  SweepList(arcs, [](Arc& a) {
    a.timeLeft -= kEffectStep;
    return a.timeLeft > 0.0f;
  });
  UpdateEmitters(world, creatures);
  SweepList(handMarks, [](HandMark& m) {
    m.age += kEffectStep;
    return m.age < 1.1f;
  });

  // Flames climb to the top of their whirl and die there; a whirl that dies
  // down takes its flames with it.
  SweepList(whirlParticles, [this](WhirlParticle& p) {
    p.angle += p.angularSpeed / 60.0f;
    p.height += p.riseSpeed / 60.0f;
    float limit = 0.0f;
    const Whirl& w = whirls[p.whirl];
    if (w.id != 0) {
      const float f = WhirlFade(w);
      limit = f < 0.0f ? 0.0f : (f <= 1.0f ? w.height * f : w.height);
    }
    return p.height < limit;
  });

  SweepList(particles, [](EffectParticle& p) {
    p.life -= kEffectStep;
    if (p.life <= 0.0f) return false;
    switch (p.kind) {
      case particle::kEmber:
        p.velocity.x *= 0.9633333f;
        p.velocity.y *= 0.9633333f;
        p.velocity.z *= 0.9633333f;
        if (p.element == element::kFire)
          p.velocity.y += 0.0583333f;  // fire rises
        else if (p.element == element::kIce || p.element == element::kLightning)
          p.velocity.y -= 1.0f / 30.0f;  // sparks of ice and lightning fall
        else if (p.element <= element::kArcane)
          p.velocity.y += 0.02f;
        break;
      case particle::kPuff:
        p.velocity.x *= 0.98f;
        p.velocity.z *= 0.98f;
        p.velocity.y = p.velocity.y * 0.98f + 0.0133333f;  // smoke drifts up
        break;
      case particle::kDrop:
      case particle::kTinted:
        p.velocity.y -= 0.2f;
        break;
      default:  // glows keep their velocity
        break;
    }
    p.position.x += p.velocity.x / 60.0f;
    p.position.y += p.velocity.y / 60.0f;
    p.position.z += p.velocity.z / 60.0f;
    return true;
  });

  SweepList(lightPulses, [](LightPulse& l) {
    l.timeLeft -= kEffectStep;
    return l.timeLeft > 0.0f;
  });

  particleCount = static_cast<uint32_t>(particles.size());
  whirlParticleCount = static_cast<uint32_t>(whirlParticles.size());
  movingEffectCount = static_cast<uint32_t>(movingEffects.size());
  activeWhirlCount = 0;
  for (const Whirl& w : whirls)
    if (w.id != 0) ++activeWhirlCount;
  updateMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace game
