#pragma once

// The developer's horde key (F9): a horde of the next regular kind, sized
// for the danger level where the hero stands (with Ctrl, for level 300),
// spawned ahead of him; with Shift every standing unit is dropped.

namespace game {

struct SessionState;
struct PlatformWindow;

void HordeKey(SessionState& s, PlatformWindow& window);

}  // namespace game
