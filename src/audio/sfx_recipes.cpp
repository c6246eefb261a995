/*
 * Builds each short sound effect from formulas rather than recorded data. SynthesizeSfx looks up
 * the effect's length, then calls Sample once per output sample with the time in seconds, and
 * Sample switches to that effect's recipe. What a recipe must remember between samples (noise
 * position, filter memory, oscillator phase) lives in one SfxState created for that call, so
 * samples have to be made in order from the first. Most recipes mix a few tones with filtered
 * noise and multiply the mix by a fading or swelling level. SfxLength reads the same length table
 * without making any sound.
 */
#include "audio/sfx_recipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/synth.h"

namespace audio {
namespace {

using namespace synth;

// Lengths in samples at 44100 per second, indexed by sound id: 3969 is 0.09 s and 202860 is 4.6 s.
// Many recipes have the same duration written into their sweeps and level curves, such as 5292
// samples against the 0.12 in case 3. Changing an entry therefore means changing its recipe too.
constexpr std::array<int, kSoundCount> kSfxLengths = {
    3969,   3087,  3969,  5292,  3528,  3528,  4851,  5292,   7056,  12348, 16758, 7056,  14112, 15435, 7056,
    3969,   28664, 4851,  7056,  9702,  7938,  30870, 11466,  6174,  3528,  3528,  15876, 33075, 1102,  661,
    123480, 18522, 55125, 16758, 10584, 61740, 19845, 28664,  12348, 14112, 25578, 10584, 59535, 15876, 21168,
    37485,  18522, 28664, 37485, 31752, 24255, 12348, 202860, 22932, 26460, 28664, 9702,  24255, 39690, 30870,
    27342,  29988, 14112, 22050, 17640, 28664, 38808, 17640,  59535, 28664, 25578, 31752,
};

// Everything a recipe carries from one sample to the next.
struct SfxState {
  // One stream serves the whole effect, so the number and order of draws is part of the sound. An
  // extra Next() early in a recipe shifts every later noise value.
  NoiseSource noise;
  // Each slot keeps its own memory, so within a recipe one slot should filter one signal only.
  // Case 52 is the recipe that needs all four.
  LowPass lp[4];
  // Memory of the recursive filters written out by hand in cases 5, 36 and 48.
  float y = 0.0f;
  // Running phase in radians, moved by Advance. It is not reset between the separate parts of a
  // recipe, and only case 45 wraps it.
  float phi = 0.0f;
  float phi2 = 0.0f;
};

// Moves the phase on by one sample at F hertz, so a changing F is followed exactly. Recipes that
// write sin(kTwoPi * F * t) with a changing F glide differently: in case 3 the formula runs from
// 350 to 1000 over 0.12 s, but the slope of the phase ends at 350 + 2 * 650 = 1650 Hz. Swapping
// one form for the other changes the pitch.
void Advance(float& phi, float F) { phi = phi + kTwoPi * F / kRate; }

// Struck clicks: every one that has started adds its own decaying voice.
template <std::size_t N, typename Voice>
float Clicks(const std::array<float, N>& onsets, float t, Voice voice) {
  float sum = 0.0f;
  for (std::size_t c = 0; c < N; ++c) {
    // A voice is called from its onset until the effect ends, with no cut-off, so it must fade by
    // itself. Voices run in index order, and one that draws noise takes a value per started click:
    // with onsets 0.02, 0.07 and 0.12, a sample at t = 0.1 takes two draws.
    if (t >= onsets[c]) sum += voice(c, t - onsets[c]);
  }
  return sum;
}

// Gives one sample of recipe id at time t. Filters, noise and phases step once per call, so calls
// must follow each other one sample apart, starting at t = 0 with a fresh state; jumping to a
// later t would give a different result.
float Sample(int id, float t, SfxState& s) {
  LowPass* lp = s.lp;
  switch (id) {
    // An id without a recipe of its own shares case 0, so every path through the switch returns a
    // value.
    default:
    case 0: {
      const float w = s.noise.Next();
      return (0.4f * Sine(90, t) * Decay(45, t) + 0.6f * lp[0](0.12f, w)) * Decay(35, t) * 0.85f;
    }
    case 1: {
      const float w = s.noise.Next();
      return (0.5f * w * Decay(120, t) + 0.5f * std::sin(kTwoPi * 1200.0f * Decay(30, t) * t)) * Decay(60, t) * 0.95f;
    }
    case 2: {
      const float w = s.noise.Next();
      return (0.2f * w + 0.7f * (Sine(180, t) + 0.4f * Sine(360, t))) * Decay(40, t) * 0.9f;
    }
    case 3: {
      const float w = s.noise.Next();
      return (0.4f * lp[0](0.25f, w) + 0.6f * std::sin(kTwoPi * (350.0f + 650.0f * t / 0.12f) * t)) * Decay(22, t) *
             0.85f;
    }
    case 4: {
      const float w = s.noise.Next();
      return lp[0](0.18f, w) * Decay(30, t) * 0.8f;
    }
    case 5: {
      const float w = s.noise.Next();
      // Feeding back the previous output with a minus sign favours high frequencies: a steady
      // input is scaled by 1 / 1.4, about 0.71, while one that flips sign every sample is scaled
      // by 1 / 0.6, about 1.67.
      s.y = w - 0.4f * s.y;
      return (0.7f * s.y + 0.2f * Sine(2800, t)) * Decay(35, t) * 0.85f;
    }
    case 6:
      return (Sine(940, t) + 0.5f * Sine(1410, t) + 0.3f * Sine(2350, t)) * 0.5f * Decay(28, t) * 0.9f;
    case 7:
      return std::sin(kTwoPi * (160.0f + 320.0f * t / 0.12f) * t) * Hump(0.12f, t) * 0.75f;
    case 8: {
      const float w = s.noise.Next();
      return (0.5f * lp[0](0.15f, w) + 0.7f * Sine(75, t)) * Decay(24, t) * 0.95f;
    }
    case 9: {
      const float w1 = s.noise.Next();
      const float w2 = s.noise.Next();
      return (0.7f * w1 * Decay(50, t) + 0.7f * std::sin(kTwoPi * 160.0f * Decay(25, t) * t) * Decay(18, t) +
              0.4f * lp[0](0.2f, w2) * Decay(12, t)) *
             0.95f;
    }
    case 10: {
      const float w = s.noise.Next();
      // The level climbs linearly for 0.05 s and then falls exponentially. Both branches equal 1
      // at t = 0.05, so there is no jump where they meet; moving one 0.05 means moving all of
      // them.
      const float a = t < 0.05f ? t / 0.05f : std::exp(-8.0f * (t - 0.05f));
      return (0.6f * lp[0](0.3f, w) + 0.5f * std::sin(kTwoPi * (80.0f + 160.0f * t / 0.38f) * t)) * a * 0.9f;
    }
    case 11: {
      const float w = s.noise.Next();
      const float F = 340.0f * Decay(12, t);
      return (0.2f * w * Decay(40, t) + 0.7f * (std::sin(kTwoPi * F * t) + 0.3f * std::sin(kFourPi * F * t))) *
             Decay(22, t) * 0.85f;
    }
    case 12:
      return (0.5f * std::sin(kTwoPi * (660.0f + 120.0f * Sine(55, t)) * t) + 0.3f * Sine(990, t) +
              0.2f * std::sin(kTwoPi * (1760.0f + 300.0f * Sine(18, t)) * t)) *
             Decay(9, t) * 0.9f;
    case 13:
      return std::min(t / 0.15f, 1.0f) * (0.8f + 0.2f * Sine(25, t)) *
             std::sin(kTwoPi * (200.0f + 500.0f * t / 0.35f) * t) * 0.75f;
    case 14: {
      const float w = s.noise.Next();
      Advance(s.phi, 420.0f * Decay(9, t) + 180.0f);
      // The noise goes through two filters in series, lp[0] first, which dulls it more than a
      // single pass at the same setting. They need separate slots because each remembers a
      // different signal.
      return (0.35f * std::sin(s.phi) + 0.65f * lp[1](0.18f, lp[0](0.18f, w))) * Hump(0.16f, 2.0f, t) * 0.6f;
    }
    case 15: {
      const float w = s.noise.Next();
      return (0.6f * w * Decay(90, t) + 0.5f * std::sin(kTwoPi * (800.0f + 3600.0f * Decay(40, t)) * t)) *
             Decay(45, t) * 0.95f;
    }
    case 16: {
      const float w = s.noise.Next();
      return (0.48f * std::sin(kTwoPi * 95.0f * Decay(12, t) * t) + 0.7f * lp[0](0.12f, w)) * Decay(6, t) * 0.95f;
    }
    case 17: {
      const float w = s.noise.Next();
      return (0.4f * w * Decay(50, t) + 0.7f * Sine(130, t)) * Decay(35, t) * 0.95f;
    }
    case 18:
      return (Sine(1750, t) + 0.6f * Sine(2620, t)) * 0.5f * Decay(25, t) * 0.9f;
    case 19:
      return (0.6f * Sine(2093, t) + 0.4f * Sine(2637, t)) * Decay(14, t) * 0.9f;
    case 20: {
      const float w = s.noise.Next();
      Advance(s.phi, 165.0f - 55.0f * t / 0.18f);
      // The second tone uses twice the same phase, so it stays exactly an octave above the first
      // while both glide down.
      return (0.65f * Sine(95, t) * Decay(30, t) + 0.5f * std::sin(s.phi) + 0.25f * std::sin(2.0f * s.phi) +
              0.2f * lp[0](0.15f, w)) *
             Decay(18, t) * 0.9f;
    }
    case 21: {
      static constexpr int kNotes[6] = {67, 64, 60, 57, 53, 48};
      int k = static_cast<int>(std::floor(t / 0.11f));
      // The effect lasts 0.7 s, and 0.7 / 0.11 is about 6.4, so without this limit the last
      // samples would read past the six notes. At t = 0.5, k is 4, the note is 53 and r is 0.06.
      if (k > 5) k = 5;
      const float F = NoteHz(kNotes[k]);
      // A square wave at twice the note's frequency, made from the sign of a sine and held to a
      // quarter of the main tone's height.
      const float q = std::sin(kFourPi * F * t) >= 0.0f ? 0.25f : -0.25f;
      const float r = std::fmod(t, 0.11f);
      return (std::sin(kTwoPi * F * t) + q) * std::exp(-18.0f * r) * 0.8f;
    }
    case 22: {
      const float w = s.noise.Next();
      return (0.4f * w + 0.6f * std::sin(kTwoPi * 160.0f * Decay(15, t) * t)) * Decay(12, t) * 0.85f;
    }
    case 23: {
      float g = s.noise.Next();
      // Noise drops to 40 percent in every stretch where the 40 Hz sine is not positive, which
      // gives a rattle. This is done ahead of the low-pass, so the filter also softens the sudden
      // steps in level.
      if (Sine(40, t) <= 0.0f) g = g * 0.4f;
      return (0.7f * lp[0](0.35f, g) + 0.4f * Sine(110, t)) * Decay(25, t) * 0.9f;
    }
    case 24: {
      const float w = s.noise.Next();
      return (0.3f * w + 0.7f * Sine(220, t)) * Decay(45, t) * 0.9f;
    }
    case 25:
      return std::sin(kTwoPi * (650.0f + 950.0f * t / 0.08f) * t) * Decay(35, t) * 0.8f;
    case 26: {
      float sum = Sine(523.25f, t);
      if (t > 0.05f) sum += Sine(659.25f, t);
      if (t > 0.1f) sum += Sine(783.99f, t);
      // Up to three tones sound together by now, and the 0.33 keeps their sum within full scale.
      return sum * 0.33f * Decay(8, t) * 0.9f;
    }
    case 27: {
      static constexpr int kNotes[8] = {60, 64, 67, 72, 76, 79, 84, 88};
      int k = static_cast<int>(std::floor(t / 0.08f));
      // The table gives this effect 0.75 s, and 0.75 / 0.08 is about 9.4, so the index has to be
      // held at the last of the eight notes.
      if (k > 7) k = 7;
      const float F = NoteHz(kNotes[k]);
      const float r = std::fmod(t, 0.08f);
      const float c = k < 7 ? 12.0f : 4.0f;
      return (0.7f * std::sin(kTwoPi * F * t) + 0.3f * std::sin(kFourPi * F * t)) * std::exp(-c * r) * 0.85f;
    }
    case 28:
      return Sine(1350, t) * Decay(120, t) * 0.7f;
    case 29:
      return Sine(1800, t) * Decay(180, t) * 0.5f;
    case 30: {
      const float w = s.noise.Next();
      // Both filters read the same noise value. Subtracting yA from w further down leaves the
      // bright part for the opening crack, while the much slower yB supplies the rumble.
      const float yA = lp[0](0.45f, w);
      const float yB = lp[1](0.045f, w);
      Advance(s.phi, 62.0f * std::exp(-2.2f * t) + 28.0f);
      float sum = 0.88f * (w - yA) * Decay(35, t);
      sum += 0.7125f * std::sin(s.phi) * Decay(3.8f, t);
      sum += 0.9f * yB * Decay(1.1f, t) * (0.55f + 0.45f * Sine(4.8f, t) * std::cos(kTwoPi * 1.9f * t));
      // The later layers start at fixed times and reuse s.phi and yB instead of drawing new noise,
      // so adding or removing one leaves the rest of the effect unchanged. Each fades from its own
      // start time.
      if (t > 0.25f) sum += 0.6f * std::sin(0.7f * s.phi) * std::exp(-2.8f * (t - 0.25f));
      if (t > 0.55f) sum += 0.75f * yB * std::exp(-2.2f * (t - 0.55f));
      if (t > 1.1f) sum += 0.5f * yB * std::exp(-1.6f * (t - 1.1f));
      return sum * 0.92f;
    }
    case 31: {
      const float w = s.noise.Next();
      const float yA = lp[0](0.55f, w);
      const float yB = lp[1](0.28f, w);
      const float F = 220.0f * Decay(4, t) + 120.0f;
      Advance(s.phi, F);
      Advance(s.phi2, 2.3f * F);
      // tanh rounds off the peaks and adds overtones. The two sines reach at most 0.85 together,
      // so its input stays within 1.53 and its output within about 0.91.
      const float sh = std::tanh(1.8f * (0.5f * std::sin(s.phi) + 0.35f * std::sin(s.phi2)));
      float a = Decay(9, t);
      // A 10 ms ramp from zero, so the effect does not open with a jump.
      if (t < 0.01f) a = a * (t / 0.01f);
      return (0.18f * Sine(85, t) * Decay(28, t) + 0.65f * (w - yA) * Decay(60, t) + 0.55f * sh +
              0.225f * yB * Decay(12, t)) *
             a * 0.95f;
    }
    case 32: {
      const float w = s.noise.Next();
      const float F = 82.0f - 14.0f * t / 1.25f + 6.0f * Sine(4.5f, t);
      return (0.5f * std::sin(kTwoPi * F * t) + 0.18f * std::sin(kFourPi * F * t) + 0.35f * Sine(460, t) +
              0.18f * Sine(980, t) + 0.45f * (0.5f + 0.5f * Sine(28, t)) * lp[0](0.08f, w)) *
             Hump(1.25f, 1.3f, t) * 0.88f;
    }
    case 33: {
      const float w = s.noise.Next();
      return (0.6f * (w - lp[0](0.22f, w)) * Decay(45, t) +
              0.7f * std::sin(kTwoPi * (65.0f + 155.0f * Decay(16, t)) * t)) *
             Decay(14, t) * 0.92f;
    }
    case 34: {
      const float w = s.noise.Next();
      return (0.5f * w * Decay(60, t) + 0.6f * std::sin(kTwoPi * (50.0f + 120.0f * Decay(18, t)) * t)) * Decay(22, t) *
             0.9f;
    }
    case 35: {
      const float w = s.noise.Next();
      const float F = 55.0f - 13.0f * t / 1.4f;
      // Rises for 0.15 s and then fades, with both branches equal to 1 where they meet.
      const float a = t < 0.15f ? t / 0.15f : std::exp(-2.8f * (t - 0.15f));
      return (0.5f * std::sin(kTwoPi * F * t) + 0.245f * std::sin(kFourPi * F * t) +
              0.1125f * std::sin(kSixPi * F * t) + 0.045f * std::sin(kEightPi * F * t) + 0.35f * Sine(280, t) +
              0.4f * lp[0](0.06f, w)) *
             (0.7f + 0.3f * Sine(16, t)) * a * 0.95f;
    }
    case 36: {
      const float w = s.noise.Next();
      const float F = 220.0f - 155.0f * t / 0.45f;
      // A one-pole low-pass whose coefficient follows the falling tone: at F = 220 it is about
      // 0.01 and at F = 65 about 0.003. The noise gets darker as the pitch drops.
      s.y = s.y + (2.0f * F / 44100.0f) * (w - s.y);
      return (0.55f * s.y + 0.55f * std::sin(kTwoPi * F * t)) * Hump(0.45f, 2.0f, t) * 0.95f;
    }
    case 37: {
      const float w = s.noise.Next();
      return (0.3f * w * Decay(35, t) + 0.595f * std::sin(kTwoPi * (38.0f + 62.0f * Decay(12, t)) * t) +
              0.2f * lp[0](0.25f, w)) *
             Decay(7.5f, t) * 0.95f;
    }
    case 38: {
      const float w = s.noise.Next();
      return (0.4f * lp[0](0.15f, w) + 0.8f * std::sin(kTwoPi * (42.0f + 75.0f * Decay(18, t)) * t)) * Decay(24, t) *
             0.92f;
    }
    case 39: {
      static constexpr std::array<float, 6> kOnsets = {0.02f, 0.07f, 0.12f, 0.18f, 0.23f, 0.27f};
      static constexpr float kFreq[6] = {1956, 1971, 1986, 2004, 2019, 2031};
      return Clicks(kOnsets, t,
                    [&](std::size_t c, float tau) {
                      // Drawn inside the voice, so each sounding click has its own noise. Once the
                      // last onset has passed, every sample uses six values.
                      const float w = s.noise.Next();
                      return (0.4f * w + 0.6f * std::sin(kTwoPi * kFreq[c] * tau)) * std::exp(-120.0f * tau);
                    }) *
             0.85f;
    }
    case 40: {
      const float w = s.noise.Next();
      const float F = 145.0f - 35.0f * t / 0.58f;
      const float a = t < 0.08f ? t / 0.08f : std::exp(-6.0f * (t - 0.08f));
      return (0.35f * w + 0.7f * std::sin(kTwoPi * F * t) + 0.3f * std::sin(kFourPi * F * t)) *
             (0.6f + 0.4f * Sine(32, t)) * a * 0.9f;
    }
    case 41: {
      const float w = s.noise.Next();
      return (0.3f * w * Decay(35, t) +
              (1.0f + 0.5f * Sine(45, t)) * std::sin(kTwoPi * (170.0f + 360.0f * t / 0.24f) * t)) *
             Decay(22, t) * 0.88f;
    }
    case 42: {
      const float w = s.noise.Next();
      const float F = 440.0f - 110.0f * t / 1.35f + 18.0f * Sine(3.5f, t);
      // The two sines differ in phase by kTwoPi * 5.2 * t whatever F does, so they beat steadily
      // 5.2 times a second through the whole glide.
      return (0.12f * w + 0.5f * std::sin(kTwoPi * F * t) + 0.4f * std::sin(kTwoPi * (F + 5.2f) * t)) *
             Hump(1.35f, 2.0f, t) * 0.85f;
    }
    case 43: {
      static constexpr std::array<float, 6> kOnsets = {0.015f, 0.055f, 0.108f, 0.165f, 0.228f, 0.298f};
      static constexpr float kFreq[6] = {3800, 4250, 3500, 4400, 3950, 4600};
      return Clicks(kOnsets, t,
                    [&](std::size_t c, float tau) {
                      const float w = s.noise.Next();
                      const float f = kFreq[c];
                      float b = 0.0f;
                      // A second, higher tone joins 4 ms after the click. Its sine is timed from
                      // that moment, so it enters at zero.
                      if (tau >= 0.004f) {
                        b = 0.45f * std::sin(kTwoPi * 1.15f * f * (tau - 0.004f)) * std::exp(-320.0f * (tau - 0.004f));
                      }
                      return (0.35f * w * std::exp(-130.0f * tau) + 0.7f * std::sin(kTwoPi * f * tau) + b) *
                             std::exp(-240.0f * tau);
                    }) *
             0.85f;
    }
    case 44: {
      static constexpr std::array<float, 12> kOnsets = {0.012f, 0.045f, 0.082f, 0.122f, 0.165f, 0.208f,
                                                        0.252f, 0.298f, 0.342f, 0.384f, 0.424f, 0.458f};
      static constexpr float kFreq[12] = {2400, 1650, 2100, 1450, 2750, 1850, 2300, 1550, 2600, 1750, 2200, 1900};
      return Clicks(kOnsets, t,
                    [&](std::size_t c, float tau) {
                      const float w = s.noise.Next();
                      return (0.22f * w * std::exp(-180.0f * tau) + 0.4f * std::sin(kTwoPi * kFreq[c] * tau) +
                              0.12f * std::sin(kTwoPi * 180.0f * tau) * std::exp(-90.0f * tau)) *
                             std::exp(-220.0f * tau);
                    }) *
             0.46f;
    }
    case 45: {
      const float w = s.noise.Next();
      Advance(s.phi, 122.0f + 8.0f * Sine(7.5f, t));
      // 6283.1855 is 1000 full turns. The sines below use whole multiples of p plus fixed offsets,
      // so taking off whole turns leaves each at the same point of its cycle.
      if (s.phi > 6283.1855f) s.phi = s.phi - 6283.1855f;
      const float p = s.phi;
      const float h = std::sin(p) + 0.65f * std::sin(2.0f * p + 0.35f) + 0.4f * std::sin(3.0f * p + 0.7f) +
                      0.22f * std::sin(4.0f * p + 1.05f) + 0.14f * std::sin(5.0f * p + 1.4f);
      return ((0.12f + 0.08f * std::sin(p)) * lp[0](0.18f, w) + 0.65f * std::tanh(1.2f * h)) * Hump(0.85f, 1.25f, t) *
             0.92f;
    }
    case 46: {
      const float w1 = s.noise.Next();
      // Noise minus its low-pass leaves the high part, and the second filter trims the top of
      // that, leaving a band. Both run on every sample, even after p1 has ended at 0.22 s.
      const float hp = w1 - lp[0](0.25f, w1);
      const float band = lp[1](0.18f, hp);
      float p1 = 0.0f;
      if (t < 0.22f) p1 = 0.6f * Hump(0.22f, t) * band;
      float p2 = 0.0f;
      // This part overlaps the first by 0.05 s. From here each sample draws two noise values, so
      // w1 gets every other value of the stream.
      if (t >= 0.17f) {
        const float tau = t - 0.17f;
        const float w2 = s.noise.Next();
        p2 = 0.25f * w2 * std::exp(-40.0f * tau) +
             0.55f * std::sin(kTwoPi * (110.0f + 460.0f * std::exp(-55.0f * tau)) * tau) * std::exp(-45.0f * tau) +
             0.45f * std::sin(kTwoPi * 3400.0f * tau) * std::exp(-90.0f * tau);
      }
      return (p1 + p2) * 0.95f;
    }
    case 47: {
      // Two separate chirps with silence between them. The level is a half sine that is zero at
      // both ends of each window, so they start and stop without a click even though s.phi carries
      // on from one to the other. At mid-window the first peaks at 3100 + 1100 = 4200 Hz.
      if (t >= 0.02f && t < 0.22f) {
        const float a = std::sin(kPi * (t - 0.02f) / 0.2f);
        Advance(s.phi, 3100.0f + 1100.0f * a);
        return (0.85f * std::sin(s.phi) + 0.15f * std::sin(2.0f * s.phi)) * a * 0.88f;
      }
      if (t >= 0.28f && t < 0.6f) {
        const float tau = t - 0.28f;
        const float b = std::sin(kPi * tau / 0.32f);
        Advance(s.phi, 3600.0f + 700.0f * std::sin(kTwoPi * 18.0f * tau) - 1200.0f * tau);
        return (0.8f * std::sin(s.phi) + 0.2f * std::sin(2.0f * s.phi)) * b * 0.88f;
      }
      return 0.0f;
    }
    case 48: {
      if (t >= 0.04f && t < 0.58f) {
        const float x = kPi * (t - 0.04f) / 0.54f;
        // The 0.85 makes the pitch curve stop short of its full arch: at the end of the window it
        // is 1500 + 950 * sin(0.85 * pi), about 1931 Hz, close to the 1950 Hz at which the second
        // part begins.
        Advance(s.phi, 1500.0f + 950.0f * std::sin(0.85f * x));
        const float w = s.noise.Next();
        // A one-pole low-pass on the sum of noise and harmonics: each sample moves s.y 22 percent
        // of the way to the new value, which softens the upper harmonics.
        s.y = s.y + 0.22f * (0.08f * w + 0.6f * std::sin(s.phi) + 0.35f * std::sin(2.0f * s.phi) +
                             0.15f * std::sin(3.0f * s.phi) - s.y);
        const float sx = std::sin(x);
        // Rounding near the end of the window can make the sine slightly negative, and pow with a
        // fractional exponent returns NaN for a negative base.
        return (sx > 0.0f ? std::pow(sx, 0.85f) : 0.0f) * s.y * 0.9f;
      }
      if (t >= 0.64f && t < 0.78f) {
        const float tau = t - 0.64f;
        Advance(s.phi, 1950.0f - 3000.0f * tau);
        return (0.7f * std::sin(s.phi) + 0.3f * std::sin(2.0f * s.phi)) * std::sin(kPi * tau / 0.14f) * 0.405f;
      }
      return 0.0f;
    }
    case 49: {
      static constexpr float kOnsets[3] = {0.04f, 0.26f, 0.48f};
      for (float onset : kOnsets) {
        const float tau = t - onset;
        // Onsets are 0.22 s apart and each chirp lasts 0.16 s, so at most one window matches and
        // returning from the loop loses nothing. If chirps are made to overlap, they must be
        // summed instead.
        if (tau >= 0.0f && tau < 0.16f) {
          return (0.75f * std::sin(kTwoPi * 4750.0f * tau) + 0.25f * std::sin(kTwoPi * 9500.0f * tau)) *
                 (0.5f + 0.5f * std::sin(kTwoPi * 42.0f * tau)) * std::sin(kPi * tau / 0.16f) * 0.8f;
        }
      }
      return 0.0f;
    }
    case 50: {
      if (t >= 0.02f && t < 0.1f) {
        const float tau = t - 0.02f;
        return 0.176f * std::sin(kTwoPi * (280.0f + 400.0f * tau) * tau) * std::sin(kPi * tau / 0.08f);
      }
      if (t >= 0.12f && t < 0.5f) {
        const float tau = t - 0.12f;
        const float F = 210.0f + 15.0f * std::sin(kTwoPi * 5.0f * tau);
        return (0.55f * std::sin(kTwoPi * F * tau) + 0.35f * std::sin(kFourPi * F * tau) +
                0.18f * std::sin(kSixPi * F * tau)) *
               (0.55f + 0.45f * std::sin(kTwoPi * 28.0f * tau)) * std::sin(kPi * tau / 0.38f) * 0.88f;
      }
      return 0.0f;
    }
    case 51: {
      const float w = s.noise.Next();
      float c = 0.0f;
      if (t >= 0.02f && t < 0.12f) {
        const float tau = t - 0.02f;
        // The bracket starts at 8900 and falls quickly towards 2100, giving a sharp downward
        // chirp. The half sine closes it at 0.1 s, the width of the window tested above.
        c = 0.75f * std::sin(kTwoPi * (2100.0f + 6800.0f * std::exp(-24.0f * tau)) * tau) * std::sin(kPi * tau / 0.1f);
      }
      return (0.25f * Hump(0.28f, t) * lp[0](0.08f, w) + c) * 0.85f;
    }
    case 52: {
      const float w = s.noise.Next();
      // All four filters run on every sample, outside the time windows below, so each layer starts
      // with filters that already hold recent noise. Moving them into the branches would change
      // how the layers begin. lp[2] filters the output of lp[1], not the raw noise, so yB - l2 is
      // a band.
      const float l1 = lp[0](0.015f, w);
      const float yB = lp[1](0.07f, w);
      const float l2 = lp[2](0.09f, yB);
      const float l3 = lp[3](0.15f, w);
      float sum = 0.0f;
      if (t < 2.76f) sum += 0.65f * (0.14f * Sine(76, t) + 0.22f * Sine(52, t) + 0.8f * l1) * std::sin(kPi * t / 2.76f);
      if (t >= 1.0f && t < 3.2f) {
        const float sh = std::sin(kPi * (t - 1.0f) / 2.2f);
        // The layers overlap to cross-fade: this one runs from 1.0 to 3.2 s, between one that ends
        // at 2.76 s and one that begins at 2.2 s. The test before pow keeps a slightly negative
        // sine from becoming NaN.
        sum += 0.75f * (yB - l2) * (sh > 0.0f ? std::pow(sh, 1.4f) : 0.0f);
      }
      // No upper limit is tested, because 2.2 + 2.4 = 4.6 s is exactly the length in the table.
      // With a longer entry the sine would turn negative and the layer would swell again.
      if (t >= 2.2f) sum += 0.42f * (w - l3) * std::sin(kPi * (t - 2.2f) / 2.4f);
      return sum * 0.92f;
    }
    case 53: {
      const float w = s.noise.Next();
      const float hp = w - lp[0](0.08f, w);
      float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
      if (t < 0.12f) p1 = 0.6f * Sine(140, t) * Hump(0.12f, t);
      if (t >= 0.05f && t < 0.45f) {
        const float sh = std::sin(kPi * (t - 0.05f) / 0.4f);
        p2 = 0.7f * hp * (sh > 0.0f ? std::pow(sh, 1.2f) : 0.0f);
      }
      if (t >= 0.35f) {
        const float tau = t - 0.35f;
        p3 = 0.22f * std::sin(kTwoPi * 1150.0f * tau) * std::exp(-30.0f * tau);
      }
      return (p1 + p2 + p3) * 0.9f;
    }
    case 54: {
      const float w = s.noise.Next();
      const float F = 190.0f + 50.0f * Sine(4, t);
      const float s34 = Sine(34, t);
      // The level throbs 34 times a second: it rises from 0.4 to 1.0 and back in the positive half
      // of the sine and rests at 0.4 in the other. Cases 57 and 60 do the same with a floor of
      // 0.3.
      const float g = s34 > 0.0f ? 0.6f * s34 + 0.4f : 0.4f;
      return (0.3f * lp[0](0.04f, w) +
              (0.5f * std::sin(kTwoPi * F * t) + 0.25f * std::sin(kTwoPi * 2.3f * F * t)) * g) *
             Hump(0.6f, t) * 0.82f;
    }
    case 55: {
      const float w = s.noise.Next();
      const float yA = lp[0](0.22f, w);
      const float yB = lp[1](0.25f, yA);
      return (0.25f * Sine(520, t) + 0.18f * Sine(1040, t) + 0.1f * Sine(2080, t) + 0.55f * (yA - yB)) *
             (0.65f + 0.35f * Sine(10.5f, t)) * Hump(0.65f, 0.4f, t) * 0.88f;
    }
    case 56: {
      // Returns before any noise is drawn, so the stream starts with the first click rather than
      // at t = 0.
      if (t < 0.01f) return 0.0f;
      const float tau = t - 0.01f;
      const float w = s.noise.Next();
      float sum = (0.6f * std::sin(kTwoPi * (380.0f + 1750.0f * std::exp(-80.0f * tau)) * tau) + 0.4f * w) *
                  std::exp(-120.0f * tau);
      if (t >= 0.055f) {
        const float tau2 = t - 0.055f;
        // The second click draws its own value while the first is still fading, so their noises
        // differ.
        const float w2 = s.noise.Next();
        sum += (0.35f * w2 + 0.5f * std::sin(kTwoPi * (320.0f + 1580.0f * std::exp(-80.0f * tau2)) * tau2)) *
               std::exp(-130.0f * tau2) * 0.85f;
      }
      return sum * 0.9f;
    }
    case 57: {
      const float w = s.noise.Next();
      const float s36 = Sine(36, t);
      const float g = s36 > 0.0f ? 0.7f * s36 + 0.3f : 0.3f;
      return (0.65f * g * lp[0](0.3f, w) + 0.3f * Sine(290, t) + 0.15f * Sine(580, t)) * Hump(0.55f, 0.4f, t) * 0.92f;
    }
    case 58: {
      const float w = s.noise.Next();
      Advance(s.phi, 72.0f);
      const float h = 0.55f * std::sin(s.phi);
      // h is used twice, as the main tone and to move the noise level between 0.58 and 1.02, so
      // the breathy part pulses in step with the 72 Hz tone.
      return ((0.35f * std::sin(2.0f * s.phi) + h + 0.2f * std::sin(3.0f * s.phi)) * (0.85f + 0.15f * Sine(18, t)) +
              0.45f * (0.8f + 0.4f * h) * lp[0](0.05f, w)) *
             Hump(0.9f, 0.35f, t) * 0.88f;
    }
    case 59: {
      const float w = s.noise.Next();
      const float yA = lp[0](0.12f, w);
      // Splits one noise value into a low part and the remainder, then smooths the remainder in
      // its own slot, which gives separate control over the two bands.
      return (0.4f * yA + lp[1](0.35f, w - yA)) * (0.85f + 0.15f * Sine(24, t)) * Hump(0.7f, t) * 0.86f;
    }
    case 60: {
      const float w = s.noise.Next();
      const float s14 = Sine(14, t);
      const float g = s14 > 0.0f ? 0.7f * s14 + 0.3f : 0.3f;
      return (0.65f * g * lp[0](0.15f, w) + 0.28f * Sine(110, t)) * Hump(0.62f, 0.4f, t) * 0.85f;
    }
    case 61: {
      static constexpr std::array<float, 4> kOnsets = {0.02f, 0.16f, 0.34f, 0.48f};
      return Clicks(kOnsets, t,
                    [&](std::size_t, float tau) {
                      const float w = s.noise.Next();
                      return (0.3f * w * std::exp(-130.0f * tau) + 0.6f * std::sin(kTwoPi * 460.0f * tau) +
                              0.3f * std::sin(kTwoPi * 890.0f * tau)) *
                             std::exp(-95.0f * tau);
                    }) *
             0.92f;
    }
    case 62: {
      static constexpr std::array<float, 3> kOnsets = {0.015f, 0.11f, 0.2f};
      const float crunches = Clicks(kOnsets, t, [&](std::size_t, float tau) {
        const float w = s.noise.Next();
        return (0.6f * w + 0.4f * std::sin(kTwoPi * 720.0f * tau)) * std::exp(-110.0f * tau);
      });
      return (0.25f * Sine(1760, t) * Decay(12, t) + crunches) * 0.88f;
    }
    case 63: {
      if (t >= 0.02f && t < 0.22f) {
        const float u = (t - 0.02f) / 0.2f;
        Advance(s.phi, 2200.0f + 700.0f * u);
        return std::sin(s.phi) * std::sin(kPi * u) * 0.85f;
      }
      if (t >= 0.26f && t < 0.48f) {
        const float u = (t - 0.26f) / 0.22f;
        // The second whistle starts at 2900 Hz, where the first one ended (2200 + 700), and climbs
        // to 3300.
        Advance(s.phi, 2900.0f + 400.0f * u);
        return 0.935f * std::sin(s.phi) * std::sin(kPi * u);
      }
      return 0.0f;
    }
    case 64: {
      const float w = s.noise.Next();
      Advance(s.phi, 240.0f + 620.0f * Decay(6.5f, t));
      return (0.15f * w * Decay(5, t) + 0.65f * std::sin(s.phi) + 0.35f * std::sin(2.0f * s.phi)) *
             Hump(0.4f, 1.4f, t) * 0.9f;
    }
    case 65: {
      float m = 0.0f;
      if (t >= 0.2f && t < 0.58f) {
        const float c = std::sin(kPi * (t - 0.2f) / 0.38f);
        // The phase moves only inside this window. c is both the pitch bend and the level, so the
        // highest pitch, 820 Hz, falls on the loudest moment.
        Advance(s.phi, 580.0f + 240.0f * c);
        m = 0.45f * (0.7f * std::sin(s.phi) + 0.3f * std::sin(2.0f * s.phi)) * c;
      }
      return (0.6f * (0.5f + 0.5f * Sine(26, t)) * (0.5f * Sine(115, t) + 0.25f * Sine(230, t)) + m) * Hump(0.65f, t) *
             0.88f;
    }
    case 66: {
      Advance(s.phi, 550.0f + 1250.0f * Hump(0.88f, t) + 110.0f * Sine(16, t));
      float b = 0.0f;
      if (t > 0.55f) {
        const float w = s.noise.Next();
        // Noise is drawn only in this last part. The half sine lasts 0.33 s and closes at 0.88 s,
        // exactly the end of the effect, so the two must change together.
        b = 0.28f * w * std::sin(kPi * (t - 0.55f) / 0.33f);
      }
      return (0.75f * (0.55f * std::sin(s.phi) + 0.35f * std::sin(2.0f * s.phi) + 0.15f * std::sin(3.0f * s.phi)) + b) *
             Hump(0.88f, 0.9f, t) * 0.88f;
    }
    case 67: {
      const float w = s.noise.Next();
      float b = 0.0f;
      if (t >= 0.12f) {
        const float tau = t - 0.12f;
        b = 0.45f * std::sin(kTwoPi * 2650.0f * tau) * std::exp(-45.0f * tau);
      }
      // With t also inside the bracket the phase is 420t - 250t², so the pitch falls by 500 Hz per
      // second, from 420 to 220 Hz over the 0.4 s.
      return (0.35f * lp[0](0.15f, w) + 0.4f * std::sin(kTwoPi * (420.0f - 250.0f * t) * t) + b) * Hump(0.4f, t) *
             0.85f;
    }
    case 68: {
      const float w = s.noise.Next();
      const float F = 160.0f + 35.0f * Sine(7, t);
      // tanh keeps the mix within 1 however its four parts add up, and the overload gives the
      // growl its rough overtones.
      return std::tanh(1.4f * (0.5f * std::sin(kTwoPi * F * t) + 0.35f * std::sin(kTwoPi * 1.95f * F * t) +
                               0.45f * Sine(48, t) + 0.55f * lp[0](0.2f, w))) *
             Hump(1.35f, 0.7f, t) * 0.96f;
    }
    case 69: {
      const float w = s.noise.Next();
      return (0.65f * Sine(58, t) * Decay(22, t) + 0.35f * Sine(1380, t) * Decay(18, t) +
              0.18f * Sine(2760, t) * Decay(32, t) + 0.35f * w * Decay(40, t)) *
             Decay(8.5f, t) * 0.94f;
    }
    case 70: {
      const float w = s.noise.Next();
      // h is the noise without its low end. Adding back a low-passed copy of h fills in the
      // middle, so the hiss is less thin.
      const float h = w - lp[0](0.35f, w);
      return (h + 0.5f * lp[1](0.28f, h)) * Hump(0.58f, 1.2f, t) * 0.78f * 0.88f;
    }
    case 71: {
      const float w = s.noise.Next();
      Advance(s.phi, 210.0f - 45.0f * t + 22.0f * Sine(11.5f, t));
      return (0.12f * w + 0.65f * std::sin(s.phi) + 0.35f * std::sin(2.0f * s.phi) + 0.15f * std::sin(3.0f * s.phi)) *
             Hump(0.72f, 1.1f, t) * 0.85f;
    }
  }
}

}  // namespace

// Applies the same fallback as SynthesizeSfx, so the two agree on the sample count: ids 0 and 72
// both give 3969.
int SfxLength(SoundId id) { return kSfxLengths[id < kSoundCount ? id : 0]; }

// Works only on local data and constant tables here, which matters because the sound bank's worker
// threads call it for different effects at the same time.
SoundBuffer SynthesizeSfx(SoundId id) {
  const int recipe = id < kSoundCount ? id : 0;
  SoundBuffer out;
  out.sampleRate = 44100;
  out.channels = 1;
  const int n = kSfxLengths[recipe];
  out.samples.resize(static_cast<std::size_t>(n));
  // A new state for each call: the noise, filters and phases of one effect must not run on into
  // the next.
  SfxState state;
  for (int i = 0; i < n; ++i) {
    // Time is worked out from the index rather than by adding a step each time, so rounding errors
    // do not pile up over a long effect.
    const float t = static_cast<float>(i) / kRate;
    out.samples[static_cast<std::size_t>(i)] = ToSample(Sample(recipe, t, state));
  }
  return out;
}

}  // namespace audio
