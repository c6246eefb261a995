#pragma once

// The sky of one frame: its colours, where the sun stands, the main light
// and how much of the sun, the moon and the stars shows. The clock gives
// the clear-weather sky of an hour; the session then changes it for sky
// events and weather before the device and the 2-D sky pass read it, and
// the menu backdrop draws it for its own running hour. Colours are linear
// floats 0..1.

#include "core/vector.h"

namespace game {

struct SkyColours {
  float zenith[3] = {0, 0, 0};      // the sky colour, at the top of the sky
  float horizon[3] = {0, 0, 0};     // the horizon, also the fog and the clear colour
  Vector3 sunDirection{1, 0, 0};    // unit vector toward the sun; the moon stands opposite
  Vector3 lightDirection{1, 0, 0};  // toward the main light: the sun by day, the moon's side by night
  float lightColour[3] = {0, 0, 0};
  float ambient = 0;         // 0.06 at night to 0.45 by day
  float darkness = 0;        // (1 - dayFactor) squared
  float dayFactor = 0;       // 0 at night to 1 by day
  float sunVisibility = 0;   // 0..1: the sun near the horizon fades out
  float moonVisibility = 0;  // 1 - the sun's clear-sky visibility
  float starVisibility = 0;  // 0..1, the darkness of the clear sky
  float bloodMoon = 0;       // 0..1: how far the Crimson Moon reddens and swells the moon
};

// The clear-weather sky at `hours` (0 to 24): the sun turns once a day in a
// tilted circle, rising at 6 and setting at 18, with a warm glow on the
// horizon around sunrise and sunset.
void SkyColorsAt(SkyColours& out, float hours);

}  // namespace game
