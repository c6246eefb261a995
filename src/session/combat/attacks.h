#pragma once

// The left button attacks with what the hero holds, once per frame in the
// player actions before the hand works on blocks: a hitscan gun, a rocket
// launcher, a magic staff (whose charged spell the right button gathers),
// a melee weapon, a bow, a thrown flare, or the bare fist on a creature in
// reach. A shield in the off hand turns the right button into blocking.
// Every blow reaches creatures through a fresh hit context.

#include <cstdint>

#include "core/vector.h"

namespace game {

struct HitContext;
struct SessionState;

// How far the bare fist reaches from the eye, against the hand's 5.5 on
// blocks: a creature just beyond a block's reach can still be punched.
inline constexpr float kPunchReach = 6.0f;
inline constexpr float kPunchCooldown = 0.45f;
inline constexpr float kShotRange = 120.0f;
inline constexpr float kFlareCooldown = 0.4f;
inline constexpr float kNoManaCooldown = 0.3f;
// A staff's charge fills in this many seconds; one released below
// kChargeFizzle only sparks.
inline constexpr float kChargeSeconds = 1.2f;
inline constexpr float kChargeFizzle = 0.2f;

// True when the hand has no block swing left this frame: the fist struck,
// a weapon or a flare is in hand, a shield is raised, or the button is
// still held from a closed panel.
bool RunAttacks(SessionState& state);

// What the hero hears and sees after a blow of his (or his pet's): the
// struck target's label, the step's sums, and a ring when a critical hit
// did damage.
void ReadBackHit(SessionState& state, const HitContext& hit);

// The frame's cooldowns and the hit-stop, by the frame's time.
void CountDownAttackTimers(SessionState& state);

}  // namespace game
