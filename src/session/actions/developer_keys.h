#pragma once

// The developer's keys, all in one place. With "Modo desarrollador" on and
// not playing as a LAN guest: free flight, the clock two hours on or held,
// the camera, the fauna lined up in front of the hero, the next race and
// weather, the companion (F6), the equipment's upgrade cycle (F7), the
// dragon set (F8), boss hordes (F3) and hordes (F9). Every player keeps the
// camera key.

#include <cstdint>

namespace game {

struct SessionState;
class PlatformWindow;

// The rotation counters of the boss and horde keys: each press brings the
// next kind in turn.
struct DeveloperKeysState {
  uint32_t bossCycle = 0;
  uint32_t hordeCycle = 0;
};

// Runs once per frame from the key actions, after the view keys and before
// the hotbar keys.
void RunDeveloperKeys(SessionState& state, PlatformWindow& window);

// The level the upgrade key gives everything after `current`:
// 7, 9, 11, 13, 15, 20, then back to 0.
uint8_t NextDeveloperUpgrade(uint8_t current);

}  // namespace game
