#pragma once

// The second half of one fixed step, after the boss fights have spoken:
//   1 ambient fish and fauna        9 the second arrow list
//   2 the companion                10 ground effects
//   3 creature blows on the hero   11 area hits of the hero's effects
//   4 creature explosions          12 damage zones, damage over time
//   5 debris and both effects      13 a guest's batched hit reports
//   6 the first arrow list         14 the hero's healing from zones
//   7 the thermal grid             15 status-effect numbers
//   8 effect and debris blasts     16 ground items, magma, pick-ups
// The loop's own end-of-step test follows in the frame loop.

#include <cstdint>

#include "audio/sound_ids.h"
#include "core/vector.h"

namespace game {

struct CreatureType;
struct SessionState;

void StepSecondHalf(SessionState& state);

// Item 3 alone: every blow the creatures aimed at the hero this step.
void LandCreatureBlows(SessionState& state);

// The voice that comes with a creature's blow on the hero, by the
// attacker's type: ogres, the walking dead and crawlers each have theirs;
// any other attacker, or one without a type, strikes with no voice.
struct AttackerVoice {
  bool heard = false;
  audio::SoundId sound = 0;
  float volume = 0.0f, pitch = 1.0f;
};
AttackerVoice AttackerVoiceOf(const CreatureType* attacker);

// Whether a raised shield facing `look` (x and z are used) covers a blow
// from `point` on a hero standing at `hero`, with an arc in degrees.
bool ShieldCovers(const Vector3& look, const Vector3& hero, const Vector3& point, float arcDegrees);

// The explosion byte of a LAN block change: ten times the power, 0..255.
uint8_t ExplosionByte(float power);
// How far a blast is heard.
float ExplosionRange(float power);

}  // namespace game
