/*
 * Turns an hour into a sun direction, then derives the rest of the sky from the sun's height e
 * alone. Three overlapping ramps over e do the work: one for daylight, one for the warm glow and
 * one for the swap between sun and moon.
 */
#include "render/sky_colours.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Does not clamp: x must already lie in 0..1, since -1 would give 5.
float Smoothstep(float x) { return (3.0f - 2.0f * x) * x * x; }

void Mix(float out[3], const float base[3], const float target[3], float f) {
  for (int i = 0; i < 3; ++i) out[i] = base[i] + f * (target[i] - base[i]);
}

}  // namespace

void SkyColorsAt(SkyColours& out, float hours) {
  const float a = (hours - 6.0f) / 24.0f * 6.2831855f;
  // 1.1024 is 1 + 0.32 squared, so dividing by its root makes the tilted direction a unit vector.
  const float length = std::sqrt(1.1024f);
  out.sunDirection = Vector3{std::cos(a) / length, std::sin(a) / length, 0.32f / length};
  const float e = out.sunDirection.y;

  const float glow = 1.0f - std::fabs(e - 0.03f) / 0.22f;
  const float d = std::clamp((e + 0.12f) / 0.34f, 0.0f, 1.0f);
  const float s = (e + 0.06f) / 0.14f;
  const float w = Smoothstep(d);
  // The glow peaks at e = 0.03; the daylight factor cuts it off below e = -0.12, where w is 0.
  const float k = std::min(2.0f * w, 1.0f) * std::max(glow, 0.0f);

  const float sky[3] = {w * 0.287f + 0.003f, w * 0.555f + 0.005f, w * 0.952f + 0.018f};
  const float fog[3] = {w * 0.668f + 0.012f, w * 0.834f + 0.016f, w * 0.962f + 0.038f};
  const float skyGlow[3] = {0.28f, 0.18f, 0.46f};
  const float fogGlow[3] = {1.05f, 0.46f, 0.16f};
  Mix(out.zenith, sky, skyGlow, 0.85f * k);
  Mix(out.horizon, fog, fogGlow, k);

  out.ambient = 0.39f * w + 0.06f;
  out.darkness = (1.0f - w) * (1.0f - w);
  out.dayFactor = w;
  float sunWeight = 0.0f;
  if (e > 0.0f) {
    out.lightDirection = out.sunDirection;
    if (2.0f * e > 1.0f) {
      out.lightColour[0] = 1.0f;
      out.lightColour[1] = 0.98f;
      out.lightColour[2] = 0.92f;
    } else {
      const float c = Smoothstep(2.0f * e);
      out.lightColour[0] = 1.08f - 0.08f * c;
      out.lightColour[1] = 0.6f + 0.38f * c;
      out.lightColour[2] = 0.28f + 0.64f * c;
    }
    // Both branches use the same ramp, so visibility stays continuous at e = 0 (about 0.39) while
    // the light's direction and colour switch.
    sunWeight = s > 1.0f ? 1.0f : Smoothstep(s);
  } else {
    out.lightDirection = Vector3{-out.sunDirection.x, -out.sunDirection.y, -out.sunDirection.z};
    out.lightColour[0] = 0.14f;
    out.lightColour[1] = 0.18f;
    out.lightColour[2] = 0.32f;
    sunWeight = s >= 0.0f ? Smoothstep(s) : 0.0f;
  }
  out.sunVisibility = sunWeight;
  out.moonVisibility = 1.0f - sunWeight;
  out.starVisibility = out.darkness;
  out.bloodMoon = 0.0f;
}

}  // namespace game
