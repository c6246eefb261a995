/*
 * Fills the attack code's doors with functions that act on the session's effects and debris. Each
 * one that needs the session captures it by reference and reads it when called, so the session
 * must outlive the doors. Spells are checked on each call and simply do nothing until the effects
 * and the world are there.
 */
#include "session/combat/combat_door_fill.h"

#include <algorithm>
#include <cmath>

#include "core/vector_math.h"
#include "effects/debris_system.h"
#include "effects/effects_system.h"
#include "effects/shots.h"
#include "session/session_state.h"

namespace game {

namespace {

// Spell 0 means no spell. The upper bound must hold before SetSpellStrength uses the number as an
// index.
bool SpellUsable(const SessionState& s, uint8_t spell) {
  return s.effects.started && s.world.world && spell != 0 && spell < spell::kCount;
}

// The damage a full hit of the spell deals, as the effects scale their hits.
void SetSpellStrength(SessionState& s, uint8_t spell, float damage) {
  // A zero, negative or non-finite damage leaves the spell's earlier strength in place.
  if (std::isfinite(damage) && damage > 0.0f) s.effects.strengths[spell] = damage;
}

}  // namespace

void ConnectCombatDoors(SessionState& s) {
  if (s.heroStats.built) s.combat.heroStats = &s.heroStats.derived;
  CombatDoors& d = s.combat.doors;
  d.castSpell = [&s](uint8_t spell, Vector3 from, Vector3 to, float speed, float craterRadius, float damage) {
    if (!SpellUsable(s, spell)) return;
    SetSpellStrength(s, spell, damage);
    s.effects.local.SpawnEffect(spell, from, to, &s.creatures, speed, craterRadius);
  };
  d.castChargedSpell = [&s](uint8_t spell, Vector3 target, float charge, float damage) {
    if (!SpellUsable(s, spell)) return;
    SetSpellStrength(s, spell, damage);
    // The direction is taken from the camera at the moment of release, not from when the charge
    // began.
    const Vector3 aim = DirectionFromYawPitch(s.view.camera.yaw, s.view.camera.pitch);
    s.effects.local.SpawnEmitterEffect(spell, s.world.world.get(), target, aim, std::clamp(charge, 0.0f, 1.0f));
  };
  d.spellElement = [](uint8_t spell) { return SpellElement(spell); };
  d.launchRocket = [&s](Vector3 from, Vector3 direction, float speed, float craterRadius) {
    s.debris.debris.Launch(from, direction, speed, craterRadius);
  };
  d.fireArrow = [&s](const ArrowShot& shot) {
    const Vector3 direction = Normalize(shot.aim - shot.from);
    // When the start and the aim coincide there is no direction to fly in and no arrow is added.
    // The negated test also rejects a NaN length.
    if (!(Length(direction) > 0.0f)) return;
    AddShot(s.debris.localShots, shot.from, direction, s.experience.level, shot.impactSpell, shot.speed, shot.damage,
            shot.gravity, shot.impactDamage);
  };
  d.throwFlare = [&s](Vector3 from, Vector3 velocity) { s.debris.movingBlocks.ThrowFlare(from, velocity); };
  d.swingSparks = [&s](Vector3 at, Vector3 direction) { SpawnSparkParticles(s.debris.debris, at, direction); };
  d.blockParticles = [&s](Vector3 at, uint8_t block, int32_t count) {
    SpawnBlockParticles(s.debris.debris, at, block, count);
  };
}

}  // namespace game
