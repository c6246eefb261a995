#pragma once

// Lying in bed through the night: while the hero is in bed the screen
// darkens and the players in bed are counted; when everyone sleeps and the
// screen is dark, the night passes at once (the clock jumps to the waking
// hour and the weather clears), and once the sleeping time is over the hero
// wakes beside the bed. Getting into a bed or a seat is a use of the use
// key (use/furniture_use.cpp); getting up is in use/use_step.cpp.

#include <cstdint>
#include <string>

namespace game {

struct SessionState;
struct WeatherState;
struct WorldClock;
class SessionLanDoor;

// Whether a bed may be slept in now: the world's sleeping hours, or a
// storm when the world allows sleeping through one.
bool SleepConditionHolds(const SessionState& state);

// The players of the session and those of them in bed, the hero counted in
// both; a LAN game adds every other connected slot.
struct BedCount {
  uint32_t sleepers = 1;
  uint32_t players = 1;
};
BedCount CountPlayersInBed(const SessionLanDoor* lan);
std::string BedCountText(const BedCount& count);

// In the sleeping hours the clock jumps to the waking hour (the day counted
// when it passes midnight); outside them, or with no hours set, it stays.
void SleepThroughTheNight(WorldClock& clock);

// A good night's sleep clears the sky: no forced weather, no rain, no
// storm; the weather's own cycle starts again in 3 to 8 minutes unless it
// follows a LAN host's.
void ClearWeatherAfterSleep(WeatherState& weather);

// Once a frame in the player actions, before the use key: the count, the
// night passing and the waking.
void RunRest(SessionState& state);

// The darkening of the screen in bed, once a frame with the overlays.
void AdvanceSleepFade(SessionState& state);

}  // namespace game
