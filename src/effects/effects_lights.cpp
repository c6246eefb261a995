// What the live effects give to the rest of the frame and the step: the
// point lights spells cast on their surroundings, and the areas in which
// emitters and whirls hurt.
#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "effects/effects_system.h"

namespace game {

namespace {

// Rises over the first 0.3 s and falls over the last 0.6 s. The result is uncapped: well above 1
// in mid-life, negative past the lifetime, so callers cap it at 1 and reject what is too low. With
// a lifetime of 5, ages 0.15 and 4.7 both give 0.5.
float EmitterFadeRaw(const Emitter& e) { return std::min(e.age / 0.3f, (e.lifetime - e.age) / 0.6f); }
// Must match WhirlFade in the step code, or light and damage drift away from the flames' height.
float WhirlFadeRaw(const Whirl& w) { return std::min(w.age / 0.35f, (w.lifetime - w.age) / 0.7f); }

}  // namespace

// Appends to the list without clearing it, and changes no effect.
void EffectsSystem::CollectLights(std::vector<EffectLight>& out) const {
  for (const MovingEffect& e : movingEffects) {
    if (e.kind == spell::kStarFall && e.timer > 0.0f) continue;  // still waiting in the sky
    const uint32_t colour = e.kind == spell::kStarFall ? 0xe878ff : ElementColour(SpellElement(e.kind));
    out.push_back(EffectLight{e.position, colour, 1.1f, 0.8f});
  }
  for (const Emitter& e : emitters) {
    const float f = std::min(EmitterFadeRaw(e), 1.0f);
    if (!(f > 0.0f)) continue;
    switch (e.kind) {
      case spell::kThunderstorm:  // the cloud lights the sky above the storm
        out.push_back(EffectLight{e.position + Vector3{0.0f, 14.0f, 0.0f}, 0x5a6488, 1.2f * e.radius, 0.3f * f});
        break;
      case spell::kTeslaOrb:
        out.push_back(EffectLight{e.position + Vector3{0.0f, 2.4f, 0.0f}, 0xc8d4ff, 2.2f, 0.6f * f});
        break;
      case spell::kShadowDrain:
        out.push_back(EffectLight{e.position, ElementColour(element::kShadow), 0.8f, 0.5f * f});
        break;
      default:
        out.push_back(EffectLight{e.position + Vector3{0.0f, 0.8f, 0.0f}, ElementColour(SpellElement(e.kind)),
                                  0.8f * e.radius, 0.3f * f});
        break;
    }
  }
  // An arc is lit from its midpoint and dims linearly: 0.5 with 0.18 s left, 0.25 with 0.09 s.
  for (const Arc& a : arcs)
    out.push_back(EffectLight{(a.from + a.to) * 0.5f, 0xc8d4ff, 1.5f * a.width, 0.5f * a.timeLeft / 0.18f});
  for (const Whirl& w : whirls) {
    // Id 0 marks a free slot; the step zeroes the id when a whirl expires.
    if (w.id == 0) continue;
    const float f = std::min(WhirlFadeRaw(w), 1.0f);
    if (!(f > 0.0f)) continue;
    // Swings between 0.7 and 1; adding the id shifts the phase so that neighbouring whirls do not
    // flicker in unison.
    const float flicker = 0.85f + 0.15f * std::sin(13.0f * clock + static_cast<float>(w.id));
    // Three lights stacked at 15, 45 and 80 percent of the current flame height, wider towards the
    // top: the factor k + 0.8 runs from 0.95 to 1.6.
    for (const float k : {0.15f, 0.45f, 0.8f})
      out.push_back(EffectLight{Vector3{w.position.x, w.position.y + w.height * f * k, w.position.z}, 0xff6a1a,
                                0.9f * w.radius * (k + 0.8f) * f, 0.35f * f * flicker});
  }
  if (charge.active) {
    const float d = DistanceFactor(charge.position);
    out.push_back(EffectLight{charge.position, ElementColour(charge.element), (0.7f * charge.level + 0.3f) * d,
                              (0.4f * charge.level + 0.4f) * d});
  }
  // A pulse swells while it fades.
  for (const LightPulse& l : lightPulses) {
    // Falls towards 0 as the pulse ages; at 0.5 the light has 1.15 times its radius and half its
    // strength.
    const float t = l.timeLeft / l.duration;
    out.push_back(EffectLight{l.position, l.colour, (1.3f - 0.3f * t) * l.radius, t});
  }
}

// Fills the list that ApplyDamageZones takes, appending to what is there. Strength follows the
// fade, so an area hurts less while it grows or dies down.
void EffectsSystem::CollectDamageZones(std::vector<DamageZone>& out) const {
  for (const Emitter& e : emitters) {
    // Storms, time stops, blizzards, tesla orbs and grave hands hurt
    // through their own strikes.
    if (e.kind == spell::kThunderstorm || e.kind == spell::kTimeStop || e.kind == spell::kBlizzard ||
        e.kind == spell::kTeslaOrb || e.kind == spell::kGraveHands)
      continue;
    const float f = EmitterFadeRaw(e);
    if (f < 0.0f) continue;
    const float strength = e.strength * std::min(f, 1.0f);
    if (!(strength > 0.0f)) continue;
    const float height = e.kind == spell::kShadowVortex ? 4.0f : (e.kind == spell::kThornRing ? 2.0f : 3.0f);
    // Passing on the emitter's target limits the damage to that creature; 0 lets the zone hurt
    // everyone inside.
    out.push_back(DamageZone{e.kind, e.position, e.radius, height, 0, strength, e.target});
  }
  for (const Whirl& w : whirls) {
    if (w.id == 0) continue;
    const float f = WhirlFadeRaw(w);
    if (f < 0.0f) continue;
    const float strength = w.strength * std::min(f, 1.0f);
    if (!(strength > 0.0f)) continue;
    // Uses the full height, unlike the lights above, which scale it by the fade: a young or dying
    // whirl hurts more weakly, but over its whole height.
    out.push_back(DamageZone{spell::kFireWhirl, w.position, w.radius, w.height, 1, strength, 0});
  }
}

}  // namespace game
