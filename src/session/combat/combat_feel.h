#pragma once

// How a fight feels: the camera's shake, the hit-stop that freezes the
// world's animation for a moment after a heavy blow, and the music's
// combat layer that a fight keeps up.

#include "core/vector.h"

namespace game {

struct SessionView;
struct JuiceSettings;

// Starts a shake along `direction` (normalised; straight up when shorter
// than 0.01) unless the running one is still stronger. Nothing happens
// when the juice is off, the strength is not above 0 or shakes last no time.
void StartCameraShake(SessionView& view, const JuiceSettings& juice, Vector3 direction, float strength);

// Keeps the music's combat layer up for at least `seconds`; never lowers it.
void KeepCombatMusic(float seconds);

}  // namespace game
