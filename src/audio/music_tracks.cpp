/*
 * Synthesizes the music tracks from formulas, with no recorded material. SynthesizeMusic sizes a
 * stereo buffer and picks a piece; the piece prepares its note tables and passes Render a function
 * that computes the left and right level at time t. Chords, melodies and drums find their place
 * from t alone, by dividing it into steps and taking the remainder as the time since the last
 * strike. Only noise and filter state is carried from frame to frame, so those pieces depend on
 * frames being computed in order.
 */
#include "audio/music_tracks.h"

#include <array>
#include <cmath>

#include "audio/synth.h"

namespace audio {
namespace {

using namespace synth;

using Chord4 = std::array<std::array<int, 4>, 4>;
using Chord3 = std::array<std::array<int, 3>, 4>;

float Mod(float a, float b) { return std::fmod(a, b); }
// Each chord lasts 4 s and the four repeat every 16 s: t = 21 gives floor(5.25) = 5, and 5 & 3 =
// 1.
int Chord(float t) { return static_cast<int>(std::floor(t / 4.0f)) & 3; }
// Decay envelope: 1 at the strike (u = 0), then falling faster for a larger k. With k = 6, a note
// is down to about 0.05 after half a second.
float E(float k, float u) { return std::exp(-k * u); }

// Note numbers become frequencies once per table, the same floats every time.
template <std::size_t N>
std::array<float, N> Hz(const std::array<int, N>& notes) {
  std::array<float, N> out{};
  for (std::size_t k = 0; k < N; ++k) out[k] = NoteHz(notes[k]);
  return out;
}
// Converts a chord table by applying the single-row version to each of its four chords.
template <std::size_t N>
std::array<std::array<float, N>, 4> Hz(const std::array<std::array<int, N>, 4>& chords) {
  std::array<std::array<float, N>, 4> out{};
  for (std::size_t c = 0; c < 4; ++c) out[c] = Hz(chords[c]);
  return out;
}

// Calls frame once per stereo frame in rising order, which the pieces with noise or filters rely
// on. The buffer must already hold kMusicFrames * 2 samples, since nothing is resized here. Time
// comes from the index rather than a running sum, so rounding errors do not build up.
template <typename FrameFn>
void Render(SoundBuffer& out, FrameFn frame) {
  int16_t* s = out.samples.data();
  for (int i = 0; i < kMusicFrames; ++i) {
    const float t = static_cast<float>(i) / kRate;
    float L = 0.0f, R = 0.0f;
    frame(t, L, R);
    s[2 * i] = ToSample(L);
    s[2 * i + 1] = ToSample(R);
  }
}

// Pad chords under a melody of two notes a second, whose 16 notes repeat every 8 s, twice per
// round of chords.
void Plains(SoundBuffer& out) {
  static constexpr Chord4 kChords = {{{48, 52, 55, 60}, {43, 47, 50, 55}, {45, 48, 52, 57}, {41, 45, 48, 53}}};
  static constexpr std::array<int, 16> kLead = {60, 64, 67, 72, 71, 67, 64, 62, 60, 64, 67, 72, 76, 72, 67, 64};
  const auto chords = Hz(kChords);
  const auto lead = Hz(kLead);
  Render(out, [&](float t, float& L, float& R) {
    float padL = 0.0f, padR = 0.0f;
    const auto& chord = chords[Chord(t)];
    for (int k = 0; k < 4; ++k) {
      const float F = chord[k];
      const float s = Sine(F, t) + 0.3f * Sine(2.0f * F, t);
      // Even chord notes lean left and odd ones right, which spreads the pad without making either
      // side louder by design.
      if ((k & 1) == 0) {
        padL += 0.08f * s;
        padR += 0.04f * s;
      } else {
        padL += 0.04f * s;
        padR += 0.08f * s;
      }
    }
    const int j = static_cast<int>(std::floor(2.0f * t)) & 15;
    const float u = Mod(t, 0.5f);
    const float m = Sine(lead[j], t) * E(6, u) * 0.16f;
    // Moves the melody from side to side once every 8 s. The two weights sum to 1 and each stays
    // between 0.2 and 0.8, so neither side loses it entirely.
    const float p = 0.3f * std::sin(0.7853982f * t);
    L = (0.5f - p) * m + padL;
    R = (0.5f + p) * m + padR;
  });
}

// Built like Plains, but with a melody that wavers and stays slightly to the left.
void Forest(SoundBuffer& out) {
  static constexpr Chord4 kChords = {{{43, 47, 50, 55}, {40, 47, 52, 55}, {36, 43, 48, 52}, {38, 45, 50, 54}}};
  static constexpr std::array<int, 16> kLead = {67, 71, 74, 72, 71, 67, 64, 62, 64, 67, 71, 74, 76, 74, 71, 67};
  const auto chords = Hz(kChords);
  const auto lead = Hz(kLead);
  Render(out, [&](float t, float& L, float& R) {
    float padL = 0.0f, padR = 0.0f;
    const auto& chord = chords[Chord(t)];
    for (int k = 0; k < 4; ++k) {
      const float F = chord[k];
      const float s = (Sine(F, t) + 0.35f * Sine(2.0f * F, t)) * 0.07f;
      if ((k & 1) == 0) {
        padL += s;
        padR += 0.6f * s;
      } else {
        padL += 0.6f * s;
        padR += s;
      }
    }
    const int j = static_cast<int>(std::floor(2.0f * t)) & 15;
    const float u = Mod(t, 0.5f);
    const float F = lead[j];
    // The inner sine runs at 5 Hz and swings the phase factor by 0.8% either way; the octave
    // partial added to it is left steady.
    const float m = (std::sin((1.0f + 0.008f * std::sin(31.415928f * t)) * kTwoPi * F * t) + 0.2f * Sine(2.0f * F, t)) *
                    E(4, u) * 0.14f;
    L = 0.8f * m + padL;
    R = 0.5f * m + padR;
  });
}

// Three-note chords with one lead note per chord, struck again every second while the chord lasts.
void Taiga(SoundBuffer& out) {
  static constexpr Chord3 kChords = {{{45, 48, 52}, {41, 45, 48}, {43, 47, 50}, {40, 43, 47}}};
  const auto chords = Hz(kChords);
  std::array<float, 4> lead{};
  // Gives notes 57, 60, 63 and 66, indexed by the same number as the chord.
  for (int c = 0; c < 4; ++c) lead[c] = NoteHz(57 + 3 * c);
  Render(out, [&](float t, float& L, float& R) {
    const int c = Chord(t);
    float pad = 0.0f;
    for (float F : chords[c]) pad += 0.1f * Sine(F, t);
    const float u = Mod(t, 1.0f);
    const float m = Sine(lead[c], t) * E(4, u) * 0.12f;
    L = 0.7f * m + pad;
    R = 0.3f * m + pad;
  });
}

// A constant two-tone drone at 110 and about 73.4 Hz, with a 587 Hz tone struck every 2 s. The
// constants inside the sines are already multiplied by 2 pi.
void Mountains(SoundBuffer& out) {
  Render(out, [&](float t, float& L, float& R) {
    const float pad = 0.6f * (0.1f * std::sin(691.1504f * t) + 0.12f * std::sin(461.31146f * t));
    const float u = Mod(t, 2.0f);
    const float h = std::sin(3690.3035f * t) * E(3, u) * 0.14f;
    L = 0.6f * h + pad;
    R = 0.4f * h + pad;
  });
}

void Desert(SoundBuffer& out) {
  static constexpr std::array<int, 7> kScale = {50, 51, 54, 55, 57, 58, 60};
  const auto scale = Hz(kScale);
  Render(out, [&](float t, float& L, float& R) {
    // Seven notes need a true remainder instead of a bit mask. The scale repeats every 3.5 s,
    // while the 65 Hz drum below is struck with every note.
    const int j = static_cast<int>(std::floor(2.0f * t)) % 7;
    const float u = Mod(t, 0.5f);
    const float d = std::sin(408.40704f * t) * E(14, u) * 0.22f;
    const float F = scale[j];
    const float m = (Sine(F, t) + 0.4f * Sine(3.0f * F, t)) * E(7, u) * 0.14f;
    L = 0.7f * m + 0.8f * d;
    R = 0.3f * m + 0.8f * d;
  });
}

// One bell a second over a 110 Hz drone, with successive bells alternating between left and right.
void Snow(SoundBuffer& out) {
  static constexpr std::array<int, 8> kBells = {72, 79, 83, 76, 79, 84, 88, 83};
  const auto bells = Hz(kBells);
  Render(out, [&](float t, float& L, float& R) {
    const float g = std::sin(691.1504f * t) * 0.06f;
    const int j = static_cast<int>(std::floor(t)) & 7;
    const float u = Mod(t, 1.0f);
    const float b = Sine(bells[j], t) * E(5, u) * 0.18f;
    if ((j & 1) == 0) {
      L = 0.7f * b + g;
      R = 0.3f * b + g;
    } else {
      L = 0.3f * b + g;
      R = 0.7f * b + g;
    }
  });
}

// A pad and a 48 Hz hum, with a short falling chirp every 2 s.
void Swamp(SoundBuffer& out) {
  static constexpr Chord4 kChords = {{{38, 45, 50, 53}, {38, 46, 50, 53}, {35, 43, 46, 50}, {37, 43, 49, 52}}};
  const auto chords = Hz(kChords);
  Render(out, [&](float t, float& L, float& R) {
    float padL = 0.0f, padR = 0.0f;
    const auto& chord = chords[Chord(t)];
    for (int k = 0; k < 4; ++k) {
      const float s = 0.05f * Sine(chord[k], t);
      if ((k & 1) == 0) {
        padL += 0.9f * s;
        padR += 0.4f * s;
      } else {
        padL += 0.4f * s;
        padR += 0.9f * s;
      }
    }
    const float g = std::sin(301.5929f * t) * 0.12f;
    const float u = Mod(t, 2.0f);
    float q = 0.0f;
    // The factor falls from 480 to 260 over the quarter second, but it also multiplies u, so the
    // heard pitch drops twice as fast, to 40 Hz. By the cut the envelope is e^-5, under 1%, so the
    // chirp ends without a click.
    if (u < 0.25f) q = std::sin((480.0f - 880.0f * u) * kTwoPi * u) * E(20, u) * 0.18f;
    L = padL + g + 0.7f * q;
    R = padR + g + 0.3f * q;
  });
}

// A bass note each second under four marimba notes a second; the 16-note marimba pattern fits the
// 4 s bass round exactly.
void Jungle(SoundBuffer& out) {
  static constexpr std::array<int, 4> kBass = {38, 41, 43, 45};
  static constexpr std::array<int, 16> kMarimba = {62, 65, 67, 69, 72, 69, 67, 65, 62, 65, 69, 74, 72, 69, 65, 62};
  const auto bass = Hz(kBass);
  const auto marimba = Hz(kMarimba);
  Render(out, [&](float t, float& L, float& R) {
    const int j = static_cast<int>(std::floor(t)) & 3;
    const float u = Mod(t, 1.0f);
    const float b = Sine(bass[j], t) * E(8, u) * 0.2f;
    const int q = static_cast<int>(std::floor(4.0f * t));
    const float v = Mod(t, 0.25f);
    const float F = marimba[q & 15];
    // The 3.8 partial is deliberately not a whole multiple of F, which gives the struck-bar
    // colour, and the fast decay keeps the notes short.
    const float k = (Sine(F, t) + 0.3f * Sine(3.8f * F, t)) * E(18, v) * 0.16f;
    if (q & 1) {
      L = 0.35f * k + 0.7f * b;
      R = 0.65f * k + 0.7f * b;
    } else {
      L = 0.65f * k + 0.7f * b;
      R = 0.35f * k + 0.7f * b;
    }
  });
}

// A 36 and 54 Hz rumble, an 80 Hz thump every 2 s and noise that swells and fades.
void Volcanic(SoundBuffer& out) {
  NoiseSource noise;
  Render(out, [&](float t, float& L, float& R) {
    float d = (0.6f * std::sin(339.29202f * t) + std::sin(226.19467f * t)) * 0.2f;
    // Softens the peaks: whatever exceeds 0.15 on either side is halved, so 0.25 becomes 0.20.
    if (d > 0.15f) {
      d = 0.15f + (d - 0.15f) * 0.5f;
    } else if (d < -0.15f) {
      d = -0.15f + (d + 0.15f) * 0.5f;
    }
    const float u = Mod(t, 2.0f);
    const float k = std::sin(502.65485f * u) * E(12, u) * 0.22f;
    // The half sine is 0 at both ends of each 4 s period, so the noise returns to silence before
    // the period wraps. One noise value is drawn per frame and shared by both sides.
    const float r = std::sin(Mod(t, 4.0f) * 0.25f * kPi) * 0.08f * noise.Next();
    L = 0.8f * k + d + r;
    R = 0.8f * k + d + 0.8f * r;
  });
}

void Sky(SoundBuffer& out) {
  static constexpr Chord4 kChords = {{{52, 56, 59, 63}, {49, 52, 56, 59}, {45, 49, 52, 56}, {47, 52, 54, 59}}};
  static constexpr std::array<int, 8> kLead = {76, 83, 88, 92, 88, 83, 76, 71};
  const auto chords = Hz(kChords);
  const auto lead = Hz(kLead);
  Render(out, [&](float t, float& L, float& R) {
    float padL = 0.0f, padR = 0.0f;
    const auto& chord = chords[Chord(t)];
    for (int k = 0; k < 4; ++k) {
      const float F = chord[k];
      // The upper partial sits 1 Hz above the octave, so it slides against the fundamental once a
      // second and the pad shimmers.
      const float s = 0.06f * Sine(F, t) + 0.03f * Sine(2.0f * F + 1.0f, t);
      if ((k & 1) == 0) {
        padL += 0.9f * s;
        padR += 0.5f * s;
      } else {
        padL += 0.5f * s;
        padR += 0.9f * s;
      }
    }
    const int j = static_cast<int>(std::floor(t)) & 7;
    const float u = Mod(t, 1.0f);
    const float m = Sine(lead[j], t) * E(4.5f, u) * 0.12f;
    L = 0.7f * m + padL;
    R = 0.3f * m + padR;
  });
}

// A very low tone on both sides, a different faint tone on each side (about 156 Hz left, 220 Hz
// right) and a brief falling blip every 2.666 s.
void Void(SoundBuffer& out) {
  Render(out, [&](float t, float& L, float& R) {
    const float g = 0.5f * std::sin(0.7853982f * t) + 0.5f;
    const float l = std::sin((31.0f + 2.0f * g) * kTwoPi * t) * 0.16f;
    const float a = std::sin(977.4123f * t);
    const float b = std::sin(1382.3008f * t);
    const float u = Mod(t, 2.666f);
    float p = 0.0f;
    // The factor goes from 2000 at the start to 500 at 0.15 s, where the envelope has dropped to
    // about 0.01.
    if (u < 0.15f) p = std::sin((2000.0f - 1500.0f * u / 0.15f) * kTwoPi * u) * E(30, u) * 0.14f;
    L = 0.05f * a + l + 0.8f * p;
    R = l + 0.05f * b + 0.2f * p;
  });
}

// An eight-note arpeggio, repeating every 4 s, over a high tone with a slow waver.
void Mystic(SoundBuffer& out) {
  static constexpr std::array<int, 8> kArp = {65, 69, 71, 72, 76, 77, 81, 83};
  const auto arp = Hz(kArp);
  Render(out, [&](float t, float& L, float& R) {
    const float g = std::sin((1.0f + 0.006f * std::sin(3.7699115f * t)) * 2194.2769f * t) * 0.08f;
    const int j = static_cast<int>(std::floor(2.0f * t)) & 7;
    const float u = Mod(t, 0.5f);
    const float m = Sine(arp[j], t) * E(5, u) * 0.14f;
    // Share of the arpeggio sent to the right, between 0.1 and 0.9. One sweep takes 4 s, the
    // length of the arpeggio, so each note keeps its own place.
    const float p = 0.4f * std::sin(1.5707964f * t) + 0.5f;
    L = (1.0f - p) * m + g;
    R = p * m + g;
  });
}

// Chords, a panned melody and filtered noise that rises and falls like waves. The filter state a
// and b sits outside the frame function because it must survive from one frame to the next.
void Ocean(SoundBuffer& out) {
  static constexpr Chord4 kChords = {{{41, 45, 48, 52}, {46, 50, 53, 57}, {38, 45, 48, 53}, {36, 43, 50, 55}}};
  static constexpr std::array<int, 8> kLead = {65, 69, 72, 74, 76, 79, 81, 84};
  const auto chords = Hz(kChords);
  const auto lead = Hz(kLead);
  NoiseSource noise;
  float a = 0.0f, b = 0.0f;
  Render(out, [&](float t, float& L, float& R) {
    float padL = 0.0f, padR = 0.0f;
    for (float F : chords[Chord(t)]) {
      padL += 0.06f * Sine(F, t);
      // The right side is tuned 0.35 Hz higher than the left, so the two drift slowly apart and
      // together.
      padR += 0.06f * Sine(F + 0.35f, t);
    }
    const float h = std::sin(Mod(t, 4.0f) * 0.25f * kPi);
    const float x = noise.Next() * h;
    // One-pole low-pass filters: each frame moves 4% of the way to the new noise value, which
    // dulls the hiss. Starting them afresh each frame would leave only scaled raw noise.
    a = a + 0.04f * (x - a);
    b = b + 0.04f * (0.9f * x - b);
    const float o = std::sin(345.5752f * t) * h * 0.08f;
    const int j = static_cast<int>(std::floor(t / 0.666f)) & 7;
    const float u = Mod(t, 0.666f);
    const float F = lead[j];
    const float m = (Sine(F, t) + 0.25f * Sine(2.0f * F, t)) * E(4.5f, u) * 0.12f;
    const float p = 0.35f * std::sin(0.9424779f * t) + 0.5f;
    L = (1.0f - p) * m + padL + o + 0.35f * a;
    R = p * m + padR + o + 0.35f * b;
  });
}

void Caves(SoundBuffer& out) {
  Render(out, [&](float t, float& L, float& R) {
    const float g = (std::sin(351.8584f * t) + std::sin(263.8938f * t)) * 0.12f;
    // The 0.3 s offset starts the cycle past the 0.2 s sounding window, so the track opens on the
    // hum alone and the first drop comes at 2.9 s.
    const float u = Mod(t + 0.3f, 3.2f);
    float d = 0.0f;
    if (u < 0.2f) d = std::sin((1100.0f + 400.0f * u / 0.2f) * kTwoPi * u) * E(25, u) * 0.18f;
    L = g + 0.7f * d;
    R = g + 0.3f * d;
  });
}

void Night(SoundBuffer& out) {
  static constexpr Chord3 kChords = {{{48, 52, 55}, {41, 45, 48}, {45, 48, 52}, {43, 47, 50}}};
  static constexpr std::array<int, 8> kLead = {72, 76, 79, 84, 83, 79, 76, 72};
  const auto chords = Hz(kChords);
  const auto lead = Hz(kLead);
  Render(out, [&](float t, float& L, float& R) {
    float pad = 0.0f;
    for (float F : chords[Chord(t)]) pad += 0.04f * Sine(F, t);
    const int j = static_cast<int>(std::floor(t)) & 7;
    const float u = Mod(t, 1.0f);
    const float m = Sine(lead[j], t) * E(3.5f, u) * 0.12f;
    // A 4500 Hz chirr switched on while an 8 Hz sine is above 0.7, about a quarter of each cycle,
    // giving eight short pulses a second.
    const float z = std::sin(50.265484f * t) > 0.7f ? std::sin(28274.334f * t) : 0.0f;
    L = 0.7f * m + pad + 0.02f * z;
    R = 0.3f * m + pad + 0.016f * z;
  });
}

// A driving pattern on a fixed step of about 0.115 s. The other periods are multiples of it: 4
// steps for the noise hit and 8 for the ringing tone, the same length as the bass line, so
// changing the tempo means changing them together.
void Combat(SoundBuffer& out) {
  static constexpr std::array<int, 8> kBass = {40, 40, 43, 40, 45, 43, 42, 40};
  const auto bass = Hz(kBass);
  NoiseSource noise;
  Render(out, [&](float t, float& L, float& R) {
    const float step = 0.115384616f;
    const int j = static_cast<int>(std::floor(t / step)) & 7;
    const float u = Mod(t, step);
    const float F = bass[j];
    const float b = (Sine(F, t) + 0.3f * Sine(2.0f * F, t)) * E(22, u) * 0.25f;
    const float v = Mod(t, 0.46153846f);
    float s = 0.0f;
    // The hit begins halfway through each 4-step group. Noise values are drawn only in that half,
    // so the envelope counts from its start.
    if (v > 0.23076923f) s = noise.Next() * E(20, v - 0.23076923f) * 0.16f;
    const float z = Mod(t, 0.9230769f);
    const float k = std::sin(2073.4512f * t) * E(3, z) * 0.1f;
    L = R = b + 0.8f * s + k;
  });
}

}  // namespace

// Track 0 comes back with no samples, which MixerBackend::Play ignores. The buffer must be sized
// before a piece runs, because Render writes straight into it.
SoundBuffer SynthesizeMusic(MusicTrack track) {
  SoundBuffer out;
  out.sampleRate = 44100;
  out.channels = 2;
  if (track == 0) return out;
  out.samples.resize(static_cast<std::size_t>(kMusicFrames) * 2);
  switch (track) {
    case 2:
      Forest(out);
      break;
    case 3:
      Taiga(out);
      break;
    case 4:
      Mountains(out);
      break;
    case 5:
      Desert(out);
      break;
    case 6:
      Snow(out);
      break;
    case 7:
      Swamp(out);
      break;
    case 8:
      Jungle(out);
      break;
    case 9:
      Volcanic(out);
      break;
    case 10:
      Sky(out);
      break;
    case 11:
      Void(out);
      break;
    case 12:
      Mystic(out);
      break;
    case 13:
      Ocean(out);
      break;
    case 14:
      Caves(out);
      break;
    case 15:
      Night(out);
      break;
    case 16:
      Combat(out);
      break;
    // Takes track 1 and also any number without a case of its own, so a new track plays Plains
    // until it gets one.
    default:
      Plains(out);
      break;
  }
  return out;
}

}  // namespace audio
