#pragma once

// The weather laid over the sky of the frame: overcast greys it, sand,
// blizzard, acid rain and the void storm tint it, lightning flashes it; the
// sun, moon and stars hide behind the weather, the fog closes in and the
// light dims. The season tint and snow cover go to the environment here.

#include "render/device.h"
#include "render/sky_colours.h"

namespace game {

struct WeatherState;

// Where the weather's fields sit in FrameEnvironment::values.
namespace env_slot {
inline constexpr int kLightColour = 3;
inline constexpr int kFogColour = 6;
inline constexpr int kSkyColour = 9;
inline constexpr int kAmbient = 12;
inline constexpr int kFogStart = 13;
inline constexpr int kFogEnd = 14;
inline constexpr int kSeasonTint = 22;
inline constexpr int kSnowCover = 26;
}  // namespace env_slot

// After the session filled `env` from `sky` and before the environment goes
// to the device. Fog limits only ever shrink.
void ComputeSkyColours(const WeatherState& weather, SkyColours& sky, FrameEnvironment& env);

}  // namespace game
