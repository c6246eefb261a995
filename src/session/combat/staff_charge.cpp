/*
 * Runs the charge of a staff from the first frame the button is held to the spell it releases.
 * While gathering, each frame adds to the held time, derives the charge from it and emits
 * particles at the launch point. The first frame that no longer gathers ends the charge, which
 * fizzles or is cast at what the hero looks at. The state between frames lives in SessionCombat,
 * with staffCharging telling whether a charge is running.
 */
#include "session/combat/staff_charge.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_registry.h"
#include "core/vector_math.h"
#include "creatures/creature_system.h"
#include "session/combat/attacks.h"
#include "session/session_state.h"
#include "effects/effects_system.h"
#include "world/raycast.h"

namespace game {

namespace {

constexpr uint8_t kThunderstorm = 6;
constexpr float kChargedSpellRange = 60.0f;
constexpr float kChargedSpellFallback = 25.0f;

bool HoldsChargedStaff(const ItemDef* held) {
  return held != nullptr && held->weaponType == static_cast<uint8_t>(WeaponType::Staff) &&
         IsAreaSpell(held->secondarySpell);
}

void Gather(SessionState& s, const ItemDef& staff, const Aim& aim) {
  SessionCombat& c = s.combat;
  // Only the first frame resets the state. The element is fixed here too, so the effects keep it
  // until release.
  if (!c.staffCharging) {
    c.staffCharging = true;
    c.staffCharge = 0.0f;
    c.chargeHeld = 0.0;
    c.chargeEmit = 0.0f;
    c.chargeKind = SpellElement(staff.secondarySpell);
  }
  // Counted in seconds held (against 1.2 in double, not the float
  // constant, which is a shade above it), so 1.2 s of frames reaches a full charge
  // exactly, whatever the frame times were.
  c.chargeHeld += s.time.frameDt;
  // Held for 0.6 s the charge is 0.5; longer than 1.2 s it stays at 1.
  c.staffCharge = static_cast<float>(std::min(1.0, c.chargeHeld / 1.2));
  c.chargePoint = LaunchPoint(aim);
  // The rate climbs from 50 to 310 particles a second. The fraction is carried over: a full charge
  // over 0.01 s adds 3.1, so 3 appear and 0.1 waits, which keeps the rate the same at short frame
  // times.
  c.chargeEmit += (50.0f + 260.0f * c.staffCharge) * s.time.frameDtF;
  const int32_t particles = static_cast<int32_t>(std::floor(c.chargeEmit));
  c.chargeEmit -= static_cast<float>(particles);
  if (particles > 0) GatherChargeParticles(s, c.chargeKind, c.chargePoint, c.staffCharge, particles);
}

Vector3 ChargedTarget(SessionState& s, const Aim& aim) {
  BlockRayHit b;
  RaycastBlocks(b, *s.world.world, aim.camera, aim.look, kChargedSpellRange);
  // Nothing in reach, so the spell goes to a point 25 blocks ahead.
  if (!b.hit) return aim.camera + aim.look * kChargedSpellFallback;
  // Moves half a block out of the face that was hit: the top of a block at y 10 gives y 10.5,
  // outside the solid block.
  return Vector3{b.pointX + 0.5f * static_cast<float>(b.normalX), b.pointY + 0.5f * static_cast<float>(b.normalY),
                 b.pointZ + 0.5f * static_cast<float>(b.normalZ)};
}

void Release(SessionState& s, const ItemDef* held, const Aim& aim) {
  SessionCombat& c = s.combat;
  // Copied before the reset below clears it.
  const float charge = c.staffCharge;
  c.staffCharging = false;
  c.staffCharge = 0.0f;
  c.chargeHeld = 0.0;
  if (charge < kChargeFizzle) {
    FizzleCharge(s, c.chargeKind, c.chargePoint);
    return;
  }
  FlashCharge(s, c.chargeKind, c.chargePoint);
  // The item may have changed since the gathering began, or be null. It is tested before
  // SpendMana, so a wrong item costs no mana.
  if (!HoldsChargedStaff(held) || !SpendMana(s, held->secondaryManaCost) || !s.world.world) return;
  const Vector3 target = ChargedTarget(s, aim);
  const uint8_t spell = held->secondarySpell;
  // The spell's strength comes from the staff's secondary damage, so a
  // charged cast hurts as much as its staff says.
  const float damage = std::max(0.0f, ScaledWeaponDamage(s, 6, held->secondaryDamage));
  if (spell < kSpellSlots) c.spellDamage[spell] = damage;
  CastChargedSpellAt(s, spell, target, charge, damage);
  if (spell == kThunderstorm) {
    PlayCombatSound(SoundNamed("thunder"), target, 0.95f, 1.05f, 20.0f, 180.0f);
    PlayCombatSound(SoundNamed("lightning_zap"), target, 0.95f, 1.0f, 4.0f, 50.0f);
  } else {
    PlayCombatSound(SoundNamed("spell_cast"), aim.camera, 1.0f, 0.85f, 2.0f, 40.0f);
  }
}

}  // namespace

void RunStaffCharge(SessionState& s, const ItemDef* held, const Aim& aim, bool gathering) {
  // Changing to another kind of item with the button still down also ends the charge, through
  // Release below.
  if (gathering && HoldsChargedStaff(held)) {
    Gather(s, *held, aim);
    return;
  }
  if (s.combat.staffCharging) Release(s, held, aim);
}

}  // namespace game
