#pragma once

// Where the hero's staff casts and ranged shots leave the attack code: the
// spell effects, the flying debris (rockets, arrows, flares) and the blast
// of a crater belong to their own systems, which fill these doors when the
// session starts them. An empty door does nothing, so an attack still
// spends its cooldown, mana and ammunition and plays its sound without them.

#include <cstdint>
#include <functional>

#include "core/vector.h"

namespace game {

// An arrow leaving the bow.
struct ArrowShot {
  Vector3 from;
  Vector3 aim;  // the point it is loosed towards
  float speed = 40.0f;
  float gravity = 15.0f;
  float damage = 0.0f;
  uint8_t impactSpell = 0;
  float impactDamage = 0.0f;
};

struct CombatDoors {
  // A staff's primary spell flying from `from` towards `to`; `damage` is
  // what a full hit of the spell deals from now on.
  std::function<void(uint8_t spell, Vector3 from, Vector3 to, float speed, float craterRadius, float damage)> castSpell;
  // A charged secondary spell taking shape at `target`, charge 0.2..1.
  std::function<void(uint8_t spell, Vector3 target, float charge, float damage)> castChargedSpell;
  // The element kind that colours a spell's particles.
  std::function<uint8_t(uint8_t spell)> spellElement;
  // The charge gathering at `point` over one frame (the particles owed are
  // the caller's), the sparks of a charge that fizzled, and the flash of
  // one released.
  std::function<void(uint8_t kind, Vector3 point, float charge, int32_t particles)> chargeParticles;
  std::function<void(uint8_t kind, Vector3 point)> chargeFizzle;
  std::function<void(uint8_t kind, Vector3 point)> chargeFlash;
  std::function<void(Vector3 from, Vector3 direction, float speed, float craterRadius)> launchRocket;
  std::function<void(const ArrowShot& shot)> fireArrow;
  std::function<void(Vector3 from, Vector3 velocity)> throwFlare;
  // Sparks fanning out of a melee swing, and the block chips of a shot.
  std::function<void(Vector3 at, Vector3 direction)> swingSparks;
  std::function<void(Vector3 at, uint8_t block, int32_t count)> blockParticles;
  // A falling run of stalactites or icicles through the struck cell; false
  // when the cell holds none, so the shot carves a crater instead.
  std::function<bool(int32_t x, int32_t y, int32_t z)> dropStalactite;
};

}  // namespace game
