#pragma once

// Small helpers shared by the built-in effect and music recipes. Everything is
// single precision and evaluated in the written order, so every machine makes
// the same samples.

#include <cmath>
#include <cstdint>

namespace audio::synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kTwoPi = 2.0f * kPi;
inline constexpr float kFourPi = 4.0f * kPi;
inline constexpr float kSixPi = 6.0f * kPi;
inline constexpr float kEightPi = 8.0f * kPi;
inline constexpr float kRate = 44100.0f;

// The recipes' noise: a 32-bit xorshift (13, 17, 5), reseeded for every sound
// so a sound is the same on every run. Draws are 2u - 1 with u in [0, 1).
struct NoiseSource {
  uint32_t state = 0x12345678u;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float u = static_cast<float>(state & 0x7fffffffu) / 2147483648.0f;
    return 2.0f * u - 1.0f;
  }
};
static_assert(4.656613e-10f == 1.0f / 2147483648.0f, "both noise scalings are the same float");

// One-pole low-pass: y += a (x - y).
struct LowPass {
  float y = 0.0f;
  float operator()(float a, float x) {
    y = y + a * (x - y);
    return y;
  }
};

// sin(2 pi f t).
inline float Sine(float f, float t) { return std::sin(kTwoPi * f * t); }
// exp(-k t).
inline float Decay(float k, float t) { return std::exp(-k * t); }
// sin(pi t / T), and raised to a power.
inline float Hump(float T, float t) { return std::sin(kPi * t / T); }
inline float Hump(float T, float p, float t) {
  const float s = std::sin(kPi * t / T);
  return s > 0.0f ? std::pow(s, p) : 0.0f;
}
// Frequency of a note number (69 is 440 Hz).
inline float NoteHz(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

// Full scale is 32767 both ways: a sample never reads -32768.
inline int16_t ToSample(float v) {
  if (v > 1.0f) return 32767;
  if (v < -1.0f) return -32767;
  if (!(v == v)) return 0;
  return static_cast<int16_t>(v * 32767.0f);
}

}  // namespace audio::synth
