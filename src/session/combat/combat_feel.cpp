/*
 * Starts camera shakes and prolongs the combat music, in both cases without letting a weaker
 * request cut a stronger one short.
 */
#include "session/combat/combat_feel.h"

#include <algorithm>

#include "audio/sound_system.h"
#include "core/vector_math.h"
#include "session/session_state.h"

namespace game {

void StartCameraShake(SessionView& view, const JuiceSettings& juice, Vector3 direction, float strength) {
  if (!juice.enabled || !(strength > 0.0f) || !(juice.shakeSeconds > 0.0f)) return;
  // The running shake counts at what is left of it: 0.4 with half its time gone counts as 0.2, so
  // a new 0.3 replaces it and a 0.1 does not.
  const float running = view.shakeTime > 0.0f ? view.shakeStrength * view.shakeTime / juice.shakeSeconds : 0.0f;
  if (running > strength) return;
  view.shakeStrength = strength;
  view.shakeTime = juice.shakeSeconds;
  view.shakeSeconds = juice.shakeSeconds;
  view.shakeDirection = Length(direction) < 0.01f ? Vector3{0.0f, 1.0f, 0.0f} : Normalize(direction);
}

void KeepCombatMusic(float seconds) {
  audio::SoundSystem& sound = audio::SoundSystem::Instance();
  sound.combatTimer = std::max(sound.combatTimer, seconds);
}

}  // namespace game
