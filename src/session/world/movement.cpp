/*
 * Turns the input of one fixed step into the hero's movement. After the checks for a seat, rest or
 * server hold, it scales the body's speeds for shield, chill, mount and sneaking, sets the flight
 * and glide fields, looks for warm air and then steps the body. The scaled speeds last for that
 * step alone. Stamina ties the steps together: it decides whether the hero may sprint or rise, and
 * the bill for both is settled last, once the body has moved.
 */
#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "session/frame/key_actions.h"
#include "session/frame/server_duties.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/vehicles/riding.h"
#include "session/use/use_step.h"
#include "session/world/fixed_step.h"
#include "session/world/pets_step.h"
#include "core/sim_step.h"

namespace game {

namespace {

constexpr float kThermalMessageSeconds = 30.0f;

bool SneakHeld(const SessionState& s) {
  const PlatformWindow* window = s.platform.window;
  if (!window || window->inputTaken) return false;
  return KeyHeld(*window, BoundKey(s, keyslot::kSneak));
}

// Floor puts x = -0.5 in block -1, where a bare cast would give 0 and test the wrong side of the
// border.
bool ColumnLoadedUnder(const World& world, const Vector3& p) {
  return world.FindColumn(static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.z)));
}

const HeroStats* DerivedHeroStats(const SessionState& s) { return s.heroStats.built ? &s.heroStats.derived : nullptr; }

// A raised shield and a chill slow the walk for this step.
void SlowByShieldAndChill(const SessionState& s, MotionBody& body) {
  // The factors multiply: speed 4 with a blockMove of 0.5 and a slowFactor of 0.5 leaves 1. The
  // clamp keeps a chill from stopping the hero outright or speeding him up. MoveHero puts
  // walkSpeed back after the step.
  const HeroStats* d = DerivedHeroStats(s);
  if (d == nullptr) return;
  if (s.combat.blocking && d->equipment.shield != nullptr) body.walkSpeed *= d->equipment.shield->equipStats.blockMove;
  const CombatStats& c = d->combat;
  if (c.slowSeconds > 0.0f) body.walkSpeed *= std::clamp(c.slowFactor, 0.05f, 1.0f);
}

// Frozen (outside free flight) or naming a pet, the hero neither walks nor
// jumps.
bool InputHeld(const SessionState& s) {
  const HeroStats* d = DerivedHeroStats(s);
  const bool frozen = d != nullptr && d->combat.frozenSeconds > 0.0f && !s.hero.freeFlight;
  return frozen || s.panels.petNaming.open;
}

// The hero's own fly stat lifts him while jump is held, as long as his
// stamina lasts; wings glide and a hang glider rides the air.
void GiveOwnFlightAndWings(SessionState& s, bool mounted) {
  MotionBody& body = s.hero.body;
  const HeroStats* d = DerivedHeroStats(s);
  const PlayerMovement* m = d != nullptr ? &d->movement : nullptr;
  s.hero.ownFlight = !mounted && m != nullptr && m->canFly;
  // Own flight borrows the body's mount fields, so this must run after RideMount, which may clear
  // them when a flying mount is left.
  if (!mounted) {
    body.flyingMount = s.hero.ownFlight ? 1 : 0;
    body.mountRiseSpeed = 6.0f;
    body.mountFallSpeed = 0.0f;
    body.canRise = !s.vitals.exhausted && s.vitals.stamina > 0.0f ? 1 : 0;
  } else {
    body.canRise = 1;  // a flying mount never tires its rider
  }
  // The two ways of gliding exclude each other: with a hang glider glideFall stays 0, and without
  // one hangGliding is cleared, so a glide ends when the glider comes off.
  body.glideFall = m != nullptr && !m->hangGlider ? m->glideFall : 0.0f;
  body.glideSpeed = m != nullptr ? m->glideSpeed : 1.0f;
  body.hangGlider = m != nullptr ? m->hangGlider : 0;
  if (body.hangGlider) {
    body.hangGliderRatio = m->gliderRatio;
    body.hangGliderSpeed = m->gliderSpeed;
    body.hangGliderMaxSpeed = m->gliderMaxSpeed;
  } else {
    body.hangGliding = 0;
  }
}

bool HeroGliding(const MotionBody& body) { return body.slowFalling || body.hangGliding; }

// The strongest warm-air current under a gliding hero: the topmost solid
// block of each column near him, when it is a source, lifts with its
// strength fading by depth and by distance.
float UpdraftAt(const World& world, const ThermalRules& rules, const Vector3& p) {
  float deepest = 0.0f;
  for (const ThermalSource& source : rules.sources) deepest = std::max(deepest, source.height);
  const int32_t r = static_cast<int32_t>(std::ceil(rules.radius));
  const int32_t hx = static_cast<int32_t>(std::floor(p.x)), hy = static_cast<int32_t>(std::floor(p.y));
  const int32_t hz = static_cast<int32_t>(std::floor(p.z));
  const int32_t lowest = static_cast<int32_t>(std::floor(p.y - deepest));
  const float reach = rules.radius + 0.75f;
  float best = 0.0f;
  for (int32_t cz = hz - r; cz <= hz + r; ++cz) {
    for (int32_t cx = hx - r; cx <= hx + r; ++cx) {
      const float d = std::hypot(static_cast<float>(cx) + 0.5f - p.x, static_cast<float>(cz) + 0.5f - p.z);
      if (d > reach) continue;
      // The first block that is not 0 ends the column, source or not, so a roof over a fire cuts
      // off its lift.
      for (int32_t y = hy; y >= lowest; --y) {
        const uint8_t block = world.GetBlock(cx, y, cz);
        if (block == 0) continue;
        for (const ThermalSource& source : rules.sources) {
          if (source.block != block) continue;
          // The height above the block's top face. With radius 2, reach is 2.75 and fade stays 1
          // up to d = 1.375; at d = 2.2 it is 0.4. A source of height 10 with g = 2.5 then gives
          // 0.75 * 0.4 = 0.3 of its lift.
          const float g = p.y - static_cast<float>(y + 1);
          if (g >= 0.0f && g < source.height) {
            const float fade = std::clamp(2.0f * (1.0f - d / reach), 0.0f, 1.0f);
            best = std::max(best, (1.0f - g / source.height) * source.lift * fade);
          }
          break;
        }
        break;
      }
    }
  }
  return best;
}

// The scan runs once per scanInterval and its lift holds in between. Not gliding zeroes the timer,
// so the first gliding step scans at once. The message needs a change from no lift to some lift,
// with its cooldown run out.
void FeelUpdrafts(SessionState& s) {
  HeroBody& hero = s.hero;
  hero.thermalMessageCooldown = std::max(0.0f, hero.thermalMessageCooldown - kSimStep);
  if (!HeroGliding(hero.body) || !s.world.world) {
    hero.thermalLift = 0.0f;
    hero.thermalScanTimer = 0.0f;
  } else if ((hero.thermalScanTimer -= kSimStep) <= 0.0f) {
    const ThermalRules& rules = s.life.thermalRules;
    hero.thermalScanTimer = rules.scanInterval;
    const float before = hero.thermalLift;
    hero.thermalLift = UpdraftAt(*s.world.world, rules, hero.body.position);
    if (before <= 0.0f && hero.thermalLift > 0.0f && hero.thermalMessageCooldown <= 0.0f) {
      PushHudMessage(s.hudMessages, "Corriente térmica: el aire caliente te sube y recuperas estamina");
      hero.thermalMessageCooldown = kThermalMessageSeconds;
    }
  }
  hero.body.updraft = hero.thermalLift;
}

void ExhaustStamina(PlayerVitals& v) {
  if (v.stamina > 0.0f) return;
  v.stamina = 0.0f;
  v.exhausted = true;
}

// Runs on held steps too, so mana and stamina also change while the hero sits or rests.
void SpendAndEarnVitals(SessionState& s) {
  PlayerVitals& v = s.vitals;
  const VitalsRules& r = s.vitalsRules;
  if (s.hero.attackedThisFrame) v.calmTimer = 0.0f;
  v.calmTimer += kSimStep;
  const float f = v.calmTimer < r.calmDelay ? 1.0f : r.calmManaFactor;
  v.mana = std::clamp(v.mana + f * v.manaRegen * kSimStep, 0.0f, v.maxMana);
  const bool flying = s.hero.ownFlight && s.hero.body.rising;
  if ((s.hero.sprinting || flying) && !v.exhausted && v.stamina > 0.0f) {
    v.staminaIdleTimer = 0.0f;
    v.stamina -=
        ((flying ? r.flyCost : 0.0f) + (s.hero.sprinting ? r.sprintCost * v.sprintCostFactor : 0.0f)) * kSimStep;
    ExhaustStamina(v);
  } else {
    v.staminaIdleTimer += kSimStep;
    if (v.staminaIdleTimer >= r.staminaDelay) {
      // A bonus of 0.5 and a factor of 2 give three times staminaRegen. Negative values count as
      // 0, so neither can turn recovery into a drain.
      const float gain = (std::max(v.staminaRegenBonus, 0.0f) + 1.0f) * r.staminaRegen *
                         std::max(v.staminaRegenFactor, 0.0f) * kSimStep;
      v.stamina = std::clamp(v.stamina + gain, 0.0f, v.maxStamina);
    }
  }
  // Exhaustion lifts at the resume mark, not at the first point regained, which stops a sprint
  // from flickering on and off near zero. The min matters for a small pool: with a mark of 20 and
  // a maximum of 15 it lifts at 15.
  if (v.exhausted && v.stamina >= std::min(r.sprintResume, v.maxStamina)) v.exhausted = false;
  // A hang glider tires the arms unless warm air carries it.
  const HeroStats* d = DerivedHeroStats(s);
  if (s.hero.body.hangGliding && d != nullptr && d->equipment.wings != nullptr && d->equipment.wings->hasHangGlider) {
    v.staminaIdleTimer = 0.0f;
    if (s.hero.thermalLift > 0.0f) {
      v.stamina = std::min(v.stamina + s.life.thermalRules.staminaRefill * kSimStep, v.maxStamina);
    } else {
      v.stamina -= d->equipment.wings->gliderStamina * kSimStep;
      ExhaustStamina(v);
    }
  }
  s.hero.body.hasStamina = v.stamina > 0.0f ? 1 : 0;
}

}  // namespace

void MoveHero(SessionState& s) {
  // Nothing on the body has been scaled yet, so this early return has no speeds to put back.
  if (HoldHeroOnSeat(s) || HoldHeroAtRest(s) || HoldServerHero(s)) {
    SpendAndEarnVitals(s);
    return;
  }
  HeroBody& hero = s.hero;
  MotionBody& body = hero.body;
  // Taken before the first factor is applied; without these copies a factor of 0.5 would compound
  // from step to step, 4 to 2 to 1.
  const float walkSpeed = body.walkSpeed, jumpSpeed = body.jumpSpeed, swimSpeed = body.swimSpeed;
  const PlayerInput& in = s.input;
  SlowByShieldAndChill(s, body);
  const bool held = InputHeld(s);
  const float forward = held ? 0.0f : in.moveForward, strafe = held ? 0.0f : in.moveStrafe;
  const bool jump = !held && in.jumpHeld;

  // A rider never sneaks nor sprints: the mount sets his pace.
  const bool mounted = RideMount(s);
  GiveOwnFlightAndWings(s, mounted);
  hero.sneaking = SneakHeld(s) && !hero.freeFlight && !mounted;
  if (hero.sneaking) body.walkSpeed *= s.petRules.sneakSpeed;
  hero.seated = false;
  hero.seatEyeOffset = 0.0f;
  hero.sprinting = in.sprintHeld && !s.vitals.exhausted && s.vitals.stamina > 0.0f && !hero.sneaking &&
                   (forward != 0.0f || strafe != 0.0f) && !hero.freeFlight && !mounted;
  if (hero.sprinting || hero.attackedThisFrame) s.pets.animalScareTimer = s.petRules.scareSeconds;
  FeelUpdrafts(s);

  body.moveMode = hero.freeFlight ? 1 : 0;
  // Over a column that is not loaded only free flight moves; otherwise the body waits where it is.
  if (s.world.world && (hero.freeFlight || ColumnLoadedUnder(*s.world.world, body.position))) {
    StepMotionBody(forward, strafe, body, jump ? 1 : 0, hero.sprinting ? 1 : 0, s.view.camera, *s.world.world);
  }
  body.walkSpeed = walkSpeed;
  body.jumpSpeed = jumpSpeed;
  body.swimSpeed = swimSpeed;
  SpendAndEarnVitals(s);
}

}  // namespace game
