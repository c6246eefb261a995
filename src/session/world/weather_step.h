#pragma once

// The weather and the sky of a play session, once a frame after the camera
// is placed and the world has streamed: the season, the weather's update
// around the camera, whether the hero stands exposed, the sandstorm and
// cold penalties, lightning that seeks the exposed hero (metal draws it),
// the Crimson Moon and the sky's events. The frame's sky colours and
// environment follow in draw/frame_sky.cpp; the weather's particles and the
// clouds are drawn in the world pass.

#include <cstdint>
#include <string>

#include "effects/clouds.h"
#include "effects/sky_events.h"
#include "effects/weather_state.h"
#include "session/support/world_tuning.h"

namespace game {

struct SessionState;
struct ItemDef;

// The Crimson Moon's calendar (world/uniques.json): up on every Nth night
// between the two hours.
struct CrimsonMoonRules {
  int32_t crimsonEvery = 8;
  float nightFrom = 19;
  float nightTo = 6;
};

// The host's clock and weather as a guest last received them.
struct HostSky {
  bool received = false;
  float hour = 0;
  int32_t day = 0;
  uint8_t packedWeather = 0;
};

struct SessionWeather {
  WeatherState weather;
  SkyEventState skyEvents;
  NoiseCellCache clouds;
  ClimateTuning climate;
  CrimsonMoonRules crimson;
  HostSky host;
  uint32_t rng = 0;  // the strikes' own xorshift32
  float lightningTimer = 6;
  float campfireScanTimer = 0;
  bool nearCampfire = false;
  uint8_t weatherLogState = 0;
  bool crimsonWasUp = false;
  // Frame values.
  bool exposed = false;
  bool coldExposed = false;
  bool sandExposed = false;
  bool crimsonMoonUp = false;
  uint32_t metalPieces = 0;
  // Seasonal factors handed to the creatures and to gliding.
  float nightSightFactor = 1;
  float babyChance = 0;
};

// Where the session's own strike on a hero in a thunderstorm falls: the
// next interval, and the distance (0: straight at him, drawn by the metal
// he wears) and angle from him.
struct BoltAim {
  float timer = 0, distance = 0, angle = 0;
};
BoltAim AimBolt(uint32_t& rng, uint32_t metalPieces, const ClimateTuning& climate);

// Worn metal draws lightning: a piece whose id or name holds one of the
// climate's metal words (the shipped words are the Spanish metal names).
bool NamesMetal(const ItemDef& item, const std::vector<std::string>& metalWords);

// The host's byte: (mode & 0x1f) | wetPhase << 6 | severe << 7.
uint8_t PackWeather(const WeatherState& weather);
// A guest's arrival from its host. The hour is kept in [0, 24) and the day
// at 0 or above whatever was sent.
void ReceiveHostSky(SessionWeather& weather, float hour, int32_t day, uint8_t packedWeather);

// Whether the Crimson Moon stands at hour t of day d.
bool CrimsonMoonUp(const CrimsonMoonRules& rules, int64_t day, float hour);

// The rule files, the weather's meshes, the sky and the clouds at the
// session's start; their meshes back at its end.
void StartWeather(SessionState& state);
void ReleaseWeather(SessionState& state);

// The frame's weather, exposure, lightning, moon and sky events.
void UpdateWeatherAndSky(SessionState& state);

// The world pass's share: the clouds, then the weather's particles and bolts.
void DrawWeatherAndClouds(SessionState& state);

}  // namespace game
