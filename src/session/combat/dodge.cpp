/*
 * Decides by one random roll whether the hero escapes a blow, and announces a success with a sound
 * and a timed label.
 */
#include "session/combat/dodge.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_system.h"
#include "session/session_content.h"
#include "session/session_state.h"

namespace game {

namespace {
constexpr audio::SoundId kDodgeSound = 14;
}  // namespace

bool HeroDodges(SessionState& s) {
  const CombatStats& hero = s.heroStats.derived.combat;
  if (hero.invulnerable > 0.0f) return false;
  const float r = NextSessionRandom(s.randomState);
  const float dodge = std::min(CombatRulesOf(s).dodgeMax, hero.dodge);
  // The capped chance must exceed the roll: 0.5 capped to 0.3 dodges on 0.2 but not on 0.3.
  if (!(std::isfinite(dodge) && dodge > 0.0f && dodge > r)) return false;
  audio::SoundSystem::Instance().Play(kDodgeSound, 0.6f);
  s.combat.dodgeLabelTimer = kDodgeLabelSeconds;
  return true;
}

}  // namespace game
