/*
 * Settles the hero's body for one fixed step on a single shared combat block, the one in the
 * derived hero statistics. StepVitals fixes the order: landing damage, armour and regeneration for
 * the hour, breath, queued healing, the combat tick, damage over time, queued damage, and last the
 * test for death. Other code reaches him through pendingHeal and pendingDamage, which are emptied
 * here. Since health is compared with zero just once, at the end, several sources can hurt him in
 * a step and he still dies a single time.
 */
#include "session/world/vitals_step.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_system.h"
#include "content/creature_defs/creature_content.h"
#include "session/session_state.h"
#include "world/blocks.h"
#include "world/terrain_names.h"
#include "core/sim_step.h"
#include "core/vector_math.h"
#include "session/session_content.h"

namespace game {

namespace {

using audio::kSoundPlayerDeath;
using audio::kSoundPlayerHurt;
constexpr int32_t kBubbleDepth = 24;

// Reads as 0 without a race, so callers can write 1 + Trait or Trait > 0 and get the plain
// behaviour.
float Trait(const SessionState& s, uint32_t i) {
  const RaceDef* race = s.heroStats.derived.race;
  return race != nullptr ? race->traits[i] : 0.0f;
}

void Hurt(float volume) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  sound.Play(kSoundPlayerHurt, volume);
  sound.ExtendCombat(kHurtCombatSeconds);
}

// Gives back what was really dealt; callers look at that before they play a sound or flash the
// screen, so a fully absorbed hit stays silent.
HitResult HitHero(SessionState& s, float amount, DamageKind kind, float pierce) {
  CombatStats& c = s.heroStats.derived.combat;
  return c.TakeDamage(HitParams{amount, s.experience.level, kind, pierce}, CombatRulesOf(s));
}

// 1. A hard landing, never into water.
void FallDamage(SessionState& s) {
  const MotionBody& body = s.hero.body;
  const float v = body.landingSpeed;
  const CombatRules& r = CombatRulesOf(s);
  // The negated comparison also turns away a NaN speed; an infinite one is caught by the next
  // test.
  if (!(v > 0.0f) || body.submersion > 0.0f || Trait(s, kTraitFallImmune) > 0.0f) return;
  if (!std::isfinite(v) || !(v > r.safeFallSpeed)) return;
  const CombatStats& c = s.heroStats.derived.combat;
  // Grows in a straight line with the speed above the safe one. With 200 maximum health, a rate of
  // 0.05 and 4 over the safe speed, raw is 40.
  const float raw = c.maxHealth * r.fallDamagePerSpeed * (v - r.safeFallSpeed);
  // Capped so that a tenth of the raw damage is still dealt out: 40 becomes 4 at the highest
  // resistance.
  const float resist = std::min(s.heroStats.derived.skills.values[kSkillFallResist], 0.9f);
  if (HitHero(s, (1.0f - resist) * raw, DamageKind::True, 0.0f).dealt > 0.0f) {
    Hurt(0.95f);
    s.screens.hurtFlash = kHurtFlashSeconds;
  }
}

bool InGreenBiome(const SessionState& s) {
  const uint8_t b = s.sounds.musicBaseBiome;
  return b == kBiomeForest || b == kBiomeSwamp || b == kBiomeJungle;
}

// 2. The level's values, then armour and regeneration for the hour and the
// biome.
void CombatValues(SessionState& s) {
  HeroVitalsState& v = s.heroVitals;
  const HeroStats& h = s.heroStats.derived;
  const BaseStats& b = h.scaledBase;
  v.baseStats = ScaleCreatureStats(s.experience.level, 0, CombatRulesOf(s), b.health, b.armor, b.damage, b.regen);
  const float n = IsNightHour(s.clock.hours) ? 1.0f + Trait(s, kTraitNightVigor) : 1.0f;
  const float f = InGreenBiome(s) ? 1.0f + Trait(s, kTraitFloraRegen) : 1.0f;
  CombatStats& c = s.heroStats.derived.combat;
  // Assigned afresh from the level's values and the equipment, never multiplied onto the last
  // step's result, or the factors would compound. Night strengthens both numbers, a green biome
  // regeneration alone: traits of 0.2 and 0.5 give armour times 1.2 and regeneration times 1.8.
  c.armor = (v.baseStats.armor + h.equipmentBonus.armor) * n;
  c.regen = (v.baseStats.regen + h.equipmentBonus.regen) * n * f;
}

Vector3 EyeOf(const SessionState& s) {
  const MotionBody& body = s.hero.body;
  const float up = body.eyeHeight + (s.hero.seated ? s.hero.seatEyeOffset : 0.0f);
  return Vector3{body.position.x, body.position.y + up, body.position.z};
}

// 5. Breath: full at the surface in time, or at once with free breathing.
void Breath(SessionState& s, bool underWater, bool atBubbles, bool firstStep) {
  HeroVitalsState& v = s.heroVitals;
  const StatBlock& T = s.heroStats.derived.equipment.stats;
  const float base = s.vitalsRules.air;
  // A base of 30, a trait of 0.5 and 10 seconds from gear give 55. A negative bonus counts as
  // none, and the ceiling stays at one second or more.
  v.maxAir = std::max(1.0f, base + std::max(0.0f, Trait(s, kTraitBreathHold) * base + T.airTime));
  if (firstStep) v.air = v.maxAir;
  const bool free = v.ridingWaterMount || T.waterBreathing > 0.0f;
  if (!underWater) {
    v.air = free ? v.maxAir : std::min(v.air + s.vitalsRules.airRefill * kSimStep, v.maxAir);
    v.drownSeconds = 0.0f;
    return;
  }
  if (free || atBubbles) {
    v.air = v.maxAir;
    v.drownSeconds = 0.0f;
    return;
  }
  // The ceiling can drop below the breath left, for instance when gear comes off; the excess goes
  // and this step's breath is taken at once.
  if (v.air > v.maxAir) {
    v.air = v.maxAir - kSimStep;
  } else if (v.air - kSimStep > 0.0f) {
    v.air -= kSimStep;
  } else {
    v.air = 0.0f;
    v.drownSeconds += kSimStep;
    float damage = 0.0f;
    // Drowning hurts once per whole second at zero breath, and the remainder carries over. With
    // 100 maximum health and a fraction of 0.1 that is 10 a second.
    while (v.drownSeconds >= 1.0f) {
      v.drownSeconds -= 1.0f;
      damage += s.heroStats.derived.combat.maxHealth * s.vitalsRules.drownFraction;
    }
    if (damage > 0.0f && HitHero(s, damage, DamageKind::True, 0.0f).dealt > 0.0f) {
      audio::SoundSystem::Instance().Play(kSoundPlayerHurt, 0.8f);
      s.screens.hurtFlash = kHurtFlashSeconds;
    }
  }
}

// 8. Burning, poison or bleeding left by a hit: armour never helps.
void DamageOverTime(SessionState& s) {
  CombatStats& c = s.heroStats.derived.combat;
  if (!(c.dotSeconds > 0.0f)) return;
  float amount;
  if (c.dotSeconds > kSimStep) {
    amount = c.dotDps * kSimStep;
    c.dotSeconds -= kSimStep;
  } else {
    // Less than a step is left, so just that remainder is paid out and the total doesn't depend on
    // the step length.
    amount = c.dotSeconds * c.dotDps;
    c.dotSeconds = 0.0f;
    c.dotDps = 0.0f;
  }
  if (c.health > 0.0f && amount > 0.0f) {
    c.TakeDamage(HitParams{amount, c.dotLevel, c.dotKind, 1.0f}, CombatRulesOf(s));
  }
}

void Die(SessionState& s, const Vector3& eye) {
  // This flag makes StepVitals return at once, so death is not handled again on later steps.
  s.flags.dead = true;
  s.inventoryScreen.open = false;
  s.heroVitals.bubbleSource = eye;
  s.heroVitals.bubbleActive = false;
  audio::SoundSystem::Instance().Play(kSoundPlayerDeath, 1.0f);
}

}  // namespace

bool IsNightHour(float hour) { return hour < 6.0f || hour >= 20.0f; }

bool BubblesUnderHead(const World& world, const Vector3& eye) {
  const int32_t eyeLayer = FloorToInt(eye.y);
  // Exclusive lower bound: from eye layer 60 the layers 60 to 37 are read. Near the bottom it
  // stops above layer 0.
  const int32_t stop = std::max(eyeLayer - kBubbleDepth, 0);
  int32_t seen[4][2];
  int32_t count = 0;
  for (const float dx : {-0.3f, 0.3f}) {
    for (const float dz : {-0.3f, 0.3f}) {
      const int32_t x = FloorToInt(eye.x + dx), z = FloorToInt(eye.z + dz);
      bool again = false;
      for (int32_t i = 0; i < count; ++i) again = again || (seen[i][0] == x && seen[i][1] == z);
      // Corners often share a column: x of 10.5 gives 10.2 and 10.8, both column 10, while 10.8
      // gives columns 10 and 11.
      if (again) continue;
      seen[count][0] = x;
      seen[count][1] = z;
      ++count;
      for (int32_t y = eyeLayer; y > stop; --y) {
        const uint8_t b = world.GetBlock(x, y, z);
        if (b == block::kBubbleCoral) return true;
        if (!IsWaterHolding(b)) break;
      }
    }
  }
  return false;
}

void StepVitals(SessionState& s) {
  // Returns before firstStep is cleared, so the filling of breath waits for the first step he
  // lives through.
  if (s.flags.dead || !s.heroStats.built) return;
  HeroVitalsState& v = s.heroVitals;
  const bool firstStep = v.firstStep;
  v.firstStep = false;
  FallDamage(s);
  CombatValues(s);
  const Vector3 eye = EyeOf(s);
  const World* world = s.world.world.get();
  const bool underWater =
      world != nullptr && IsWaterHolding(world->GetBlock(FloorToInt(eye.x), FloorToInt(eye.y), FloorToInt(eye.z)));
  const bool bubbles = underWater && BubblesUnderHead(*world, eye);
  v.headUnderWater = underWater;
  Breath(s, underWater, bubbles, firstStep);
  v.bubbleSource = eye;
  v.bubbleActive = underWater;

  CombatStats& c = s.heroStats.derived.combat;
  if (v.pendingHeal > 0.0f) {
    c.Heal(v.pendingHeal);
    v.pendingHeal = 0.0f;
  }
  // Comes after CombatValues, so the tick sees the regeneration of this hour and biome.
  TickCombatStats(c, CombatRulesOf(s).regenDelay);
  DamageOverTime(s);
  if (v.pendingDamage > 0.0f) {
    if (HitHero(s, v.pendingDamage, DamageKind::Physical, 0.0f).dealt > 0.0f) s.screens.hurtFlash = 0.3f;
    v.pendingDamage = 0.0f;
  }
  if (c.health <= 0.0f) Die(s, eye);
}

}  // namespace game
