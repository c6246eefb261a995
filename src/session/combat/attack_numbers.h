#pragma once

// The hero's numbers as his attacks use them: where he looks from, how
// hard and how often his held weapon strikes, his fist, his level and his
// mana, and the sounds of a fight.

#include <cstdint>

#include "audio/sound_ids.h"
#include "core/vector.h"

namespace game {

struct SessionState;

struct Aim {
  Vector3 camera;  // the view's position (behind the hero in the third-person view)
  Vector3 eye;     // the hero's eyes
  Vector3 look;    // unit view direction
};

Aim AimOf(const SessionState& state);
// Where a spell leaves the staff: a little ahead of the eyes.
Vector3 LaunchPoint(const Aim& aim);

// A weapon value grown by the hero's level, stats and skills; kind 4 melee,
// 5 guns and bows, 6 staff spells. The weapon's own value until the
// hero's statistics exist.
float ScaledWeaponDamage(SessionState& state, uint8_t kind, float base);
// The weapon's pause shortened by the hero's attack speed.
float WeaponCooldown(SessionState& state, bool ranged, float base);
// The fist: the hero's own damage, harder the more he is hurt.
float BareHandDamage(SessionState& state);
int32_t HeroLevel(const SessionState& state);
// Spends a spell's mana; false (and "Sin maná suficiente" now and then)
// when there is not enough.
bool SpendMana(SessionState& state, float cost);

void PlayCombatSound(audio::SoundId id, const Vector3& at, float volume, float pitch, float reference, float range);

}  // namespace game
