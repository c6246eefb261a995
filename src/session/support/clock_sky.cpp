/*
 * Moves a clock of hours and days, tests hour windows that may cross midnight, and turns an hour
 * into sky, fog and light values. The sleep check builds on the window test and then falls back on
 * the weather. The sky depends on the hour alone, so equal hours give equal skies whatever the
 * day; nothing here keeps state between calls.
 */
#include "session/support/clock_sky.h"

#include <algorithm>
#include <cmath>

namespace game {

// From 23 h, 26 hours more make 49: two days pass and the clock shows 1. From 1 h, going back 3
// gives -2, which wraps to 22 on the same day.
void AdvanceClock(WorldClock& clock, float hours) {
  const float t = clock.hours + hours;
  if (t >= 24.0f) clock.day += static_cast<uint32_t>(std::trunc(t / 24.0f));
  float h = std::fmod(t, 24.0f);
  if (h < 0) h += 24.0f;
  // fmod of a value just below a multiple of 24 plus 24 can round to 24.
  clock.hours = h < 24.0f ? h : 0.0f;
}

bool IsInTimeWindow(float t, float from, float to) {
  if (from < 0 || to < 0) return true;
  // Equal non-negative bounds make an empty window, not a full day.
  if (to >= from) return t >= from && t < to;
  return t >= from || t < to;
}

bool CanSleepNow(float hours, const SleepRule& rule, const SleepWeather& weather) {
  if (rule.sleepFrom < 0 || rule.wakeAt < 0 || IsInTimeWindow(hours, rule.sleepFrom, rule.wakeAt)) return true;
  if (!rule.sleepInStorm) return false;
  // Forced modes 4 to 7 count as storms; 1 to 3 refuse sleep, and only automatic mode asks about
  // the running period.
  if (weather.mode >= 4 && weather.mode <= 7) return true;
  if (weather.mode != 0) return false;
  return weather.periodRunning && weather.periodIsStorm;
}

namespace {

float Smoothstep01(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return (3.0f - 2.0f * x) * x * x;
}

void Mix(float out[3], const float base[3], float amount, const float target[3]) {
  for (int i = 0; i < 3; ++i) out[i] = base[i] + amount * (target[i] - base[i]);
}

}  // namespace

void SkyColorsAt(SkyColors& out, float hours) {
  const float a = (hours - 6.0f) / 24.0f * 6.2831855f;
  // 1 + 0.32² = 1.1024, so dividing by this root gives the sun direction unit length.
  const float length = std::sqrt(1.1024f);
  out.sunDir[0] = std::cos(a) / length;
  out.sunDir[1] = std::sin(a) / length;
  out.sunDir[2] = 0.32f / length;
  const float e = out.sunDir[1];

  // The glow peaks at a sun height of 0.03 and fades out 0.22 to either side, while daylight ramps
  // from -0.12 to 0.22.
  const float g = 1.0f - std::fabs(e - 0.03f) / 0.22f;
  const float d = (e + 0.12f) / 0.34f;
  const float s = (e + 0.06f) / 0.14f;
  const float w = Smoothstep01(d);
  const float k = std::min(2.0f * w, 1.0f) * std::max(g, 0.0f);

  float sky[3], fog[3];
  const float skyDay[3] = {0.287f, 0.555f, 0.952f}, skyNight[3] = {0.003f, 0.005f, 0.018f};
  const float fogDay[3] = {0.668f, 0.834f, 0.962f}, fogNight[3] = {0.012f, 0.016f, 0.038f};
  for (int i = 0; i < 3; ++i) {
    sky[i] = w * skyDay[i] + skyNight[i];
    fog[i] = w * fogDay[i] + fogNight[i];
  }
  const float skyGlow[3] = {0.28f, 0.18f, 0.46f}, fogGlow[3] = {1.05f, 0.46f, 0.16f};
  Mix(out.skyColor, sky, 0.85f * k, skyGlow);
  Mix(out.fogColor, fog, k, fogGlow);

  out.dayAmount = 0.39f * w + 0.06f;
  out.darkness = (1.0f - w) * (1.0f - w);
  out.dayFactor = w;
  if (e > 0) {
    for (int i = 0; i < 3; ++i) out.lightDir[i] = out.sunDir[i];
    if (2.0f * e > 1.0f) {
      out.lightColor[0] = 1.0f;
      out.lightColor[1] = 0.98f;
      out.lightColor[2] = 0.92f;
    } else {
      // At a height of 0.5 this curve reaches 1 and yields exactly the constant colour above, so
      // the light doesn't jump.
      const float c = (3.0f - 4.0f * e) * (2.0f * e) * (2.0f * e);
      out.lightColor[0] = 1.08f - 0.08f * c;
      out.lightColor[1] = 0.6f + 0.38f * c;
      out.lightColor[2] = 0.28f + 0.64f * c;
    }
    out.sunWeight = s > 1.0f ? 1.0f : (3.0f - 2.0f * s) * s * s;
  } else {
    for (int i = 0; i < 3; ++i) out.lightDir[i] = -out.sunDir[i];
    out.lightColor[0] = 0.14f;
    out.lightColor[1] = 0.18f;
    out.lightColor[2] = 0.32f;
    out.sunWeight = s >= 0.0f ? (3.0f - 2.0f * s) * s * s : 0.0f;
  }
  out.nightWeight = 1.0f - out.sunWeight;
  out.unused = 0;
}

}  // namespace game
