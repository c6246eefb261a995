#pragma once

// The hero's death: what it costs (once, on its first frame), the death
// screen with its way back, and the respawn at the bed or at the world's
// spawn point.

namespace game {

class PlatformWindow;
struct SessionState;

// The seconds the death screen shows before Enter or a click act.
inline constexpr float kDeathChoiceDelay = 1.5f;

// The first frame of a death hands the inventory to the difficulty's rules
// once; the flag follows the death.
void HandDeathOver(SessionState& state);

// One frame of the death screen (the hero dead, no menu open).
void ServeDeathScreen(SessionState& state, PlatformWindow& window);

// The hero comes back at his bed, or on dry land by the spawn point when
// he has none or it is gone. False when a loading screen was left (the
// session then ends).
bool RespawnHero(SessionState& state);

}  // namespace game
