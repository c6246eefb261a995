/*
 * Recolours a sky for the weather by changing sky and env in place: zenith and horizon, visibility
 * of sun, moon and stars, light, ambient and fog. The caller must fill in the clear-weather values
 * first and afresh each time, or the changes would pile up. Layers follow in a fixed order,
 * overcast, sand, blizzard, acid, void and flash, and each blends over the result of those before
 * it. SkyPass carries the two structures and the running ambient from layer to layer.
 */
#include "effects/weather_sky.h"

#include <algorithm>

#include "effects/weather_state.h"

namespace game {

namespace {

using namespace env_slot;

void Toward(float* c, const float* t, float f) {
  for (int i = 0; i < 3; ++i) c[i] += (t[i] - c[i]) * f;
}

void Scale(float* c, float k) {
  for (int i = 0; i < 3; ++i) c[i] *= k;
}

// Weights green most and blue least, as the eye does, so the overcast grey keeps the brightness of
// the colour it replaces.
float Luma(const float* c) { return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2]; }

struct SkyPass {
  SkyColours& sky;
  FrameEnvironment& env;
  // A working copy of env.values[kAmbient]; whoever changes it has to write it back.
  float ambient;

  float* Light() { return env.values + kLightColour; }
  void HideLights(float k) {
    sky.sunVisibility *= k;
    sky.moonVisibility *= k;
    sky.starVisibility *= k;
  }
  void FogFromHorizon() { std::copy(sky.horizon, sky.horizon + 3, env.values + kFogColour); }
  // Moves the fog limits toward a nearer pair, never beyond what they were.
  void CloseFog(float start, float end, float f) {
    // With start 14 and f 0.5, fog starting at 40 moves to 27, while fog already starting at 10
    // stays.
    float& s = env.values[kFogStart];
    float& e = env.values[kFogEnd];
    s += (std::min(s, start) - s) * f;
    e += (std::min(e, end) - e) * f;
  }
  // A tinted weather: sky toward its palette colour, lights hidden, fog in.
  void Tint(const float* colour, float amount, float dim, float ambientGain, float fogStart, float fogEnd) {
    const float high[3] = {0.8f * colour[0], 0.8f * colour[1], 0.8f * colour[2]};
    Toward(sky.zenith, high, 0.75f * amount);
    Toward(sky.horizon, colour, 0.85f * amount);
    HideLights(1.0f - amount);
    // Must follow the change of the horizon, so that distant land fades into the new colour.
    FogFromHorizon();
    Scale(Light(), 1.0f - dim * amount);
    ambient = std::min(1.0f, ambient + ambientGain * amount);
    env.values[kAmbient] = ambient;
    CloseFog(fogStart, fogEnd, amount);
  }
};

}  // namespace

void ComputeSkyColours(const WeatherState& w, SkyColours& sky, FrameEnvironment& env) {
  std::copy(w.seasonTint, w.seasonTint + 4, env.values + kSeasonTint);
  env.values[kSnowCover] = w.snowCover;
  SkyPass pass{sky, env, env.values[kAmbient]};
  const float wet = w.wetness, dry = w.desert, cold = w.cold;
  const float overcast = wet * (1.0f - dry);
  if (overcast > 0.001f) {
    const float l = Luma(sky.zenith), m = Luma(sky.horizon);
    // Grey with 4 percent more blue, for a slightly cool overcast.
    const float zenith[3] = {0.78f * l, 0.78f * l, 0.8112f * l};
    const float horizon[3] = {0.86f * m, 0.86f * m, 0.8944f * m};
    Toward(sky.zenith, zenith, 0.8f * overcast);
    Toward(sky.horizon, horizon, 0.7f * overcast);
    pass.HideLights(1.0f - overcast);
    pass.FogFromHorizon();
    Scale(pass.Light(), 1.0f - 0.55f * overcast);
    pass.ambient *= 1.0f - 0.12f * overcast;
    env.values[kAmbient] = pass.ambient;
    // Cold draws the fog closer: the limits go from 22 and 120 down to 14 and 85.
    pass.CloseFog(22.0f - 8.0f * cold, 120.0f - 35.0f * cold, overcast);
  }
  // The weather palette follows the (dimmed) light, never below a
  // glimmer, so a night sandstorm is dim brown rather than black.
  const float k = std::clamp(1.6f * pass.ambient, 0.15f, 1.0f);
  const float sandColour[3] = {0.86f * k, 0.70f * k, 0.44f * k};
  const float blizzardColour[3] = {0.74f * k, 0.79f * k, 0.86f * k};
  const float acidColour[3] = {0.50f * k, 0.62f * k, 0.30f * k};
  const float s = w.sand * wet;
  if (s > 0.001f) pass.Tint(sandColour, s, 0.15f, 0.12f, 2.0f, 26.0f);
  const float b = w.blizzard * wet * cold;
  if (b > 0.001f) pass.Tint(blizzardColour, b, 0.25f, 0.1f, 1.0f, 16.0f);
  const float c = 0.45f * w.acid * wet * (1.0f - dry);
  if (c > 0.001f) pass.Tint(acidColour, c, 0.35f, 0.0f, 10.0f, 70.0f);
  const float v = w.voidIntensity;
  if (v > 0.001f) {
    static constexpr float kZenith[3] = {0.09f, 0.03f, 0.17f};
    static constexpr float kHorizon[3] = {0.24f, 0.09f, 0.34f};
    static constexpr float kLight[3] = {0.42f, 0.28f, 0.62f};
    Toward(sky.zenith, kZenith, 0.85f * v);
    Toward(sky.horizon, kHorizon, 0.75f * v);
    // HideLights is not used here because the lights fade unequally: in a full void storm the sun
    // is gone, but 30 percent of the moon and half of the stars remain.
    sky.sunVisibility *= 1.0f - v;
    sky.moonVisibility *= 1.0f - 0.7f * v;
    sky.starVisibility *= 1.0f - 0.5f * v;
    pass.FogFromHorizon();
    Toward(pass.Light(), kLight, 0.6f * v);
  }
  // Squaring makes the flash drop quickly and then trail off: half strength counts as a quarter.
  const float f = w.flash * w.flash;
  if (f > 0.001f) {
    static constexpr float kZenith[3] = {0.525f, 0.39f, 0.75f};
    static constexpr float kHorizon[3] = {0.7f, 0.52f, 1.0f};
    Toward(sky.zenith, kZenith, 0.4f * f);
    Toward(sky.horizon, kHorizon, 0.45f * f);
    pass.FogFromHorizon();
    pass.ambient = std::min(1.0f, pass.ambient + 0.35f * f);
    env.values[kAmbient] = pass.ambient;
    for (int i = 0; i < 3; ++i) pass.Light()[i] += 0.7f * f * kHorizon[i];
  }
}

}  // namespace game
