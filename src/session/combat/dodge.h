#pragma once

// The hero's dodge: one roll against the hero's dodge chance, the same for
// a blow of a creature here and one the host reports on a guest.

namespace game {

struct SessionState;

// How long "¡Esquivado!" stays over the hotbar after a dodge.
inline constexpr float kDodgeLabelSeconds = 0.8f;

// Rolls the dodge of a blow about to land (never while invulnerable, where
// no roll is spent): true when the hero dodges it, which plays the dodge
// sound and shows "¡Esquivado!".
bool HeroDodges(SessionState& state);

}  // namespace game
