#include <algorithm>
#include <cmath>

#include "app/window.h"
#include "session/frame/key_actions.h"
#include "session/session_state.h"
#include "session/use/use_step.h"
#include "session/world/fixed_step.h"
#include "session/world/pets_step.h"
#include "core/sim_step.h"

namespace game {

namespace {

bool SneakHeld(const SessionState& s) {
  const PlatformWindow* window = s.platform.window;
  if (!window || window->inputTaken) return false;
  return KeyHeld(*window, BoundKey(s, keyslot::kSneak));
}

bool ColumnLoadedUnder(const World& world, const Vector3& p) {
  return world.FindColumn(static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.z)));
}

void SpendAndEarnVitals(SessionState& s) {
  PlayerVitals& v = s.vitals;
  const VitalsRules& r = s.vitalsRules;
  if (s.hero.attackedThisFrame) v.calmTimer = 0.0f;
  v.calmTimer += kSimStep;
  const float f = v.calmTimer < r.calmDelay ? 1.0f : r.calmManaFactor;
  v.mana = std::clamp(v.mana + f * v.manaRegen * kSimStep, 0.0f, v.maxMana);
  if (s.hero.sprinting && !v.exhausted && v.stamina > 0.0f) {
    v.staminaIdleTimer = 0.0f;
    v.stamina -= r.sprintCost * v.sprintCostFactor * kSimStep;
    if (v.stamina <= 0.0f) {
      v.stamina = 0.0f;
      v.exhausted = true;
    }
  } else {
    v.staminaIdleTimer += kSimStep;
    if (v.staminaIdleTimer >= r.staminaDelay) {
      const float gain = (std::max(v.staminaRegenBonus, 0.0f) + 1.0f) * r.staminaRegen *
                         std::max(v.staminaRegenFactor, 0.0f) * kSimStep;
      v.stamina = std::clamp(v.stamina + gain, 0.0f, v.maxStamina);
    }
  }
  if (v.exhausted && v.stamina >= std::min(r.sprintResume, v.maxStamina)) v.exhausted = false;
  s.hero.body.hasStamina = v.stamina > 0.0f ? 1 : 0;
}

}  // namespace

void MoveHero(SessionState& s) {
  if (HoldHeroAtRest(s)) {
    SpendAndEarnVitals(s);
    return;
  }
  HeroBody& hero = s.hero;
  MotionBody& body = hero.body;
  const float walkSpeed = body.walkSpeed, jumpSpeed = body.jumpSpeed, swimSpeed = body.swimSpeed;
  const PlayerInput& in = s.input;

  // A rider never sneaks nor sprints: the mount sets his pace.
  const bool mounted = RideMount(s);
  hero.sneaking = SneakHeld(s) && !hero.freeFlight && !mounted;
  if (hero.sneaking) body.walkSpeed *= s.petRules.sneakSpeed;
  hero.seated = false;
  hero.seatEyeOffset = 0.0f;
  hero.sprinting = in.sprintHeld && !s.vitals.exhausted && s.vitals.stamina > 0.0f && !hero.sneaking &&
                   (in.moveForward != 0.0f || in.moveStrafe != 0.0f) && !hero.freeFlight && !mounted;
  if (hero.sprinting || hero.attackedThisFrame) s.pets.animalScareTimer = s.petRules.scareSeconds;

  body.moveMode = hero.freeFlight ? 1 : 0;
  if (s.world.world && (hero.freeFlight || ColumnLoadedUnder(*s.world.world, body.position))) {
    StepMotionBody(in.moveForward, in.moveStrafe, body, in.jumpHeld ? 1 : 0, hero.sprinting ? 1 : 0, s.view.camera,
                   *s.world.world);
  }
  body.walkSpeed = walkSpeed;
  body.jumpSpeed = jumpSpeed;
  body.swimSpeed = swimSpeed;
  SpendAndEarnVitals(s);
}

}  // namespace game
