/*
 * RunRest and AdvanceSleepFade work together through sleepFade: the fade rises while the hero is
 * in bed and falls when he is out of it, and RunRest starts its timer only once the fade is full
 * and all counted players are in bed. When the timer runs out, the clock moves and the weather
 * resets, which can end the sleep condition and wake the hero in the same call. The count comes
 * from the LAN peers' state bytes, with the hero always included.
 */
#include "session/pastimes/sleep.h"

#include <algorithm>
#include <cmath>

#include "content/items/item_content.h"
#include "core/log.h"
#include "effects/weather_state.h"
#include "player/death.h"
#include "player/standing_spot.h"
#include "session/events/lan_door.h"
#include "session/session_state.h"
#include "session/support/hud_layout.h"
#include "session/support/world_clock.h"
#include "world/world.h"
#include "core/translation.h"

namespace game {

namespace {

constexpr uint32_t kPlayerSlots = 8;
// Only this bit of a peer's state byte is looked at here.
constexpr uint8_t kInBedBit = 0x80;
constexpr float kDarkBeforeNightPasses = 0.5f;  // seconds of full dark before the jump
constexpr float kWakeFadeSeconds = 0.8f;

// The hero gets up beside the bed, when it and its piece still stand.
void WakeUp(SessionState& s) {
  ClearWeatherAfterSleep(s.sky.weather);
  PushHudMessage(s.hudMessages, "Te despiertas descansado. Reaparecerás en esta cama");
  s.hero.seated = false;
  s.use.inBed = false;
  World* world = s.world.world.get();
  const Vector3i& c = s.use.seatCell;
  PlacedObject* bed = world != nullptr ? world->ObjectAt(c.x, c.y, c.z) : nullptr;
  // The hero is already out of bed by now; when the bed is gone he just keeps his position.
  if (bed == nullptr || !s.app.itemContent || FurnitureOfItem(s.app.itemContent->furniture, bed->item) == nullptr)
    return;
  s.hero.body.position = FindStandingSpot(*world, *bed);
  s.hero.body.velocity = Vector3{};
}

void PassTheNight(SessionState& s, uint32_t sleepers) {
  SleepThroughTheNight(s.clock);
  ClearWeatherAfterSleep(s.sky.weather);
  Log("Dormir: pasa la noche (%u en la cama); se despeja el clima", sleepers);
}

}  // namespace

bool SleepConditionHolds(const SessionState& s) {
  const WeatherState& w = s.sky.weather;
  SleepWeather weather;
  weather.mode = w.mode;
  weather.periodRunning = w.wetPhase;
  weather.periodIsStorm = w.severe;
  return CanSleepNow(s.clock.hours, s.clock.sleep, weather);
}

BedCount CountPlayersInBed(const SessionLanDoor* lan) {
  BedCount count;
  if (LanRoleOf(lan) == LanRole::None) return count;
  const uint32_t own = lan->OwnSlot();
  for (uint32_t slot = 0; slot < kPlayerSlots; ++slot) {
    // The own slot is skipped because BedCount starts with the hero in both numbers. With two
    // peers, one of them in bed, the result is 2 of 3.
    if (slot == own || !lan->PeerConnected(slot)) continue;
    ++count.players;
    if ((lan->PeerStateByte(slot) & kInBedBit) != 0) ++count.sleepers;
  }
  return count;
}

std::string BedCountText(const BedCount& count) {
  return TrFormat("{0} de {1} en la cama", {std::to_string(count.sleepers), std::to_string(count.players)});
}

void SleepThroughTheNight(WorldClock& clock) {
  const SleepRule& rule = clock.sleep;
  const float hour = clock.hours;
  // Adding 24 keeps the difference positive across midnight: at 22 with waking at 6 the clock
  // advances fmod(8, 24) = 8 hours, at 2 it advances fmod(28, 24) = 4. A negative hour in the rule
  // switches the jump off.
  if (IsInTimeWindow(hour, rule.sleepFrom, rule.wakeAt) && rule.sleepFrom >= 0 && rule.wakeAt >= 0)
    AdvanceClock(clock, std::fmod(rule.wakeAt + 24.0f - hour, 24.0f));
}

void ClearWeatherAfterSleep(WeatherState& w) {
  w.mode = 0;
  w.wetPhase = false;
  w.severe = false;
  w.wetness = 0;
  w.storm = w.blizzard = w.sand = w.acid = 0;
  if (!w.hostWeather) w.phaseTimer = 180.0f + 300.0f * w.Random();
}

void RunRest(SessionState& s) {
  if (!s.use.inBed) return;
  SessionRest& rest = s.pastimes.rest;
  const BedCount count = CountPlayersInBed(s.events.lan);
  rest.bedCountText = BedCountText(count);
  // On a LAN guest the night is not passed here; the guest wakes when its own sleep condition
  // ends.
  if (!s.flags.isLanGuest && count.sleepers == count.players && rest.sleepFade >= 1.0f) {
    rest.sleepTimer += s.time.frameDtF;
    // The wait begins at full dark and includes the fade length again: with a fade of 2 seconds it
    // takes 2.5 seconds more.
    if (rest.sleepTimer >= kDarkBeforeNightPasses + s.clock.sleep.sleepFadeSeconds) {
      PassTheNight(s, count.sleepers);
      rest.sleepTimer = 0;
    }
  } else {
    // A player getting up, or the fade dropping below 1, starts the wait over.
    rest.sleepTimer = 0;
  }
  // Tested after the night may have passed, so it sees the new hour and the cleared weather.
  if (!SleepConditionHolds(s)) WakeUp(s);
}

void AdvanceSleepFade(SessionState& s) {
  float& fade = s.pastimes.rest.sleepFade;
  const float dt = s.time.frameDtF;
  if (s.use.inBed) {
    // The floor of 0.01 avoids a division by zero, and the clamp lets the fade reach exactly 1,
    // which RunRest waits for.
    fade = std::min(1.0f, fade + dt / std::max(s.clock.sleep.sleepFadeSeconds, 0.01f));
  } else {
    fade = std::max(0.0f, fade - dt / kWakeFadeSeconds);
  }
}

}  // namespace game
