#pragma once

// The session's spell effects: the local system, which simulates what this
// machine casts and whose hits are applied, and the remote one, which
// replays the casts of LAN peers for show only. Both are stepped in the
// fixed step and drawn in the main pass; staffs cast into the local one.

#include <cstdint>
#include <vector>

#include "core/vector.h"
#include "effects/effects_hits.h"
#include "effects/effects_system.h"

namespace game {

struct SessionState;
struct ItemDef;

struct SessionEffects {
  EffectsSystem local;
  EffectsSystem remote;
  // What a full hit of each spell kind deals; a staff cast sets its kind's.
  SpellStrengths strengths{};
  std::vector<DamageZone> zones;    // rebuilt every step
  std::vector<EffectLight> lights;  // rebuilt every frame
  float maxReplaySpeed = 40.0f;     // the fastest staff's projectile speed
  bool started = false;
};

// Once the creatures exist: both systems set up (meshes with a device).
void StartEffects(SessionState& state);
// At the end: the meshes go back to the device.
void ReleaseEffects(SessionState& state);

// One fixed step: the local and then the remote system advance; the local
// system's hits are applied and its damage zones gathered for the step's
// zone pass.
void StepEffects(SessionState& state);

// The main pass: the listener of the local system, then both systems' boxes.
void DrawEffects(SessionState& state);

// The hero's attacks cast into the local system. A staff's primary spell
// flies from `from` towards `to`; a charged secondary spell takes shape at
// `target` with its charge (0.2..1). `damage` is what a full hit of the
// spell deals from now on. Nothing before the effects start, without a
// world or for spell 0.
void CastSpellTowards(SessionState& state, uint8_t spell, const Vector3& from, const Vector3& to, float speed,
                      float craterRadius, float damage);
void CastChargedSpellAt(SessionState& state, uint8_t spell, const Vector3& target, float charge, float damage);

// A staff's charge in the local system, coloured by its element: `count`
// particles gathering onto `point` from a shell that widens with the
// charge, six sparks drifting up from a charge that fizzled, and the flash
// of one released.
void GatherChargeParticles(SessionState& state, uint8_t element, const Vector3& point, float charge, int32_t count);
void FizzleCharge(SessionState& state, uint8_t element, const Vector3& point);
void FlashCharge(SessionState& state, uint8_t element, const Vector3& point);

// A staff cast from the hero's hand along the view. Area kinds land on the
// first block the view meets within 60 blocks (else 25 blocks along it)
// with `charge` (0..1) as their strength; the others fly from the hand.
// `damage` becomes the strength of the spell's kind.
void CastStaffSpell(SessionState& state, const ItemDef& staff, uint8_t kind, float damage, float charge);

// While the hero holds a cast: the orb of `kind`'s element sits before the
// staff hand and its level rises by frameSeconds / 1.2 up to 1.
void ChargeStaffSpell(SessionState& state, uint8_t kind, float frameSeconds);
// The hold ends: the orb goes and its level (0..1) is handed back for the cast.
float ReleaseStaffCharge(SessionState& state);

}  // namespace game
