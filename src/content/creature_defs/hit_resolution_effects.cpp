/*
 * Applies what an attacker's effects do to the struck target's CombatStats and keeps its single
 * damage-over-time slot. ApplyHitEffects filters each entry by trigger and chance, then either
 * changes the stats directly or adds to the outcome, which leaves healing and shoving to the
 * caller. StartDamageOverTime decides whether a new bleed, burn or poison takes the slot or only
 * lengthens it.
 */
#include <algorithm>
#include <cmath>

#include "content/creature_defs/hit_resolution.h"
#include "content/creature_defs/over_time.h"

namespace game {

namespace {

// The damage slot a bleed, burn or poison effect fills.
DamageKind OverTimeKindOf(EffectKind kind) {
  switch (kind) {
    case EffectKind::Burn:
      return DamageKind::Fire;
    case EffectKind::Poison:
      return DamageKind::Poison;
    default:
      return DamageKind::Physical;
  }
}

bool FinitePositive(float v) { return std::isfinite(v) && v > 0.0f; }

// The rate comes from the damage dealt: 40 dealt with a value of 0.25 runs at 10 per second for
// the effect's seconds.
void StartOverTime(CombatStats& stats, EffectKind kind, const HitEffect& e, int32_t attackerLevel, float dealt) {
  StartDamageOverTime(stats, OverTimeKindOf(kind), dealt * e.value, attackerLevel, e.seconds);
}

}  // namespace

void StartDamageOverTime(CombatStats& stats, DamageKind kind, float dps, int32_t attackerLevel, float seconds) {
  if (!(stats.health > 0.0f) || !FinitePositive(dps) || !FinitePositive(seconds)) return;
  if (stats.dotSeconds <= 0.0f) {
    stats.dotKind = kind;
    stats.dotDps = dps;
    stats.dotLevel = attackerLevel;
    stats.dotSeconds = seconds;
    return;
  }
  // Rate and time are judged apart. If 10 per second has 2 seconds left and 4 per second for 6
  // seconds arrives, the slot goes on at 10 for 6 seconds.
  if (dps >= stats.dotDps) {
    stats.dotKind = kind;
    stats.dotDps = dps;
    stats.dotLevel = attackerLevel;
  }
  stats.dotSeconds = std::max(stats.dotSeconds, seconds);
}

HitEffectsOutcome ApplyHitEffects(CombatStats& stats, const std::vector<HitEffect>& effects, bool killed, bool crit,
                                  int32_t attackerLevel, const RandomSource& random, float dealt) {
  HitEffectsOutcome out;
  for (const HitEffect& e : effects) {
    const auto trigger = static_cast<EffectTrigger>(e.trigger);
    if (trigger == EffectTrigger::Hurt) continue;
    if (trigger == EffectTrigger::Crit && !crit) continue;
    // The draw comes before the kind is looked at: entries that do nothing
    // here still use up their draw, so adding one never reshuffles the rest.
    if (e.chance < 1.0f) {
      if (!random) continue;
      if (!(random() < e.chance)) continue;
    }
    const auto kind = static_cast<EffectKind>(e.kind);
    if (killed) {
      // Only the killing blow's life steal matters on a corpse.
      if (kind == EffectKind::Lifesteal) out.heal += dealt * e.value;
      continue;
    }
    switch (kind) {
      case EffectKind::Bleed:
      case EffectKind::Burn:
      case EffectKind::Poison:
        out.fired = true;
        StartOverTime(stats, kind, e, attackerLevel, dealt);
        break;
      case EffectKind::Stun:
        // Times never add up: the longer of the running and the new one stays, so repeated stuns
        // cannot pile up.
        stats.frozenSeconds = std::max(stats.frozenSeconds, e.seconds);
        stats.stunSeconds = std::max(stats.stunSeconds, e.seconds);
        break;
      // A smaller factor is the stronger slow. Against a running 0.5, a new 0.7 leaves the factor
      // alone but can still lengthen the time.
      case EffectKind::Slow:
        // A stronger slow in progress stays.
        if (stats.slowFactor > e.value || stats.slowSeconds <= 0.0f) stats.slowFactor = e.value;
        stats.slowSeconds = std::max(stats.slowSeconds, e.seconds);
        break;
      case EffectKind::Knockback:
        out.knock += e.value;
        break;
      case EffectKind::Lifesteal:
        out.heal += dealt * e.value;
        break;
      default:
        break;
    }
  }
  if (killed) {
    out.knock = 0.0f;
    out.fired = false;
  }
  return out;
}

}  // namespace game
