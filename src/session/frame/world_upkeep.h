#pragma once

namespace game {

struct SessionState;

// Step 7 of the frame: the cells changed since the last frame wake the
// water, the water ticks (never on a LAN guest, whose host runs it), the
// autosave every 300 s of play, the short timers count down, and the
// player's options reach the world and the device.
void KeepWorldUp(SessionState& state);

inline constexpr double kAutosaveSeconds = 300.0;

}  // namespace game
