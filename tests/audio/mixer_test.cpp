/*
 * Checks the mixer's arithmetic by mixing short hand-made sounds into a plain float array, then
 * the voice setters of the real backend object with no device opened. A sound is built, a voice is
 * pointed at it, and MixVoice adds that voice into interleaved left and right floats, so index 2k
 * is the left side of output frame k. MixVoice also moves the voice along, which is why the cases
 * read back its playing flag and gains besides the array. The voice holds only a pointer to its
 * sound, so the buffer has to outlive it.
 */
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/backend_alsa.h"

namespace {

using audio::MixerVoice;
using audio::SoundBuffer;

// Leaves channels at its default, which the callers rely on being one. The default rate equals the
// output's, so at pitch 1 a voice steps exactly one frame per output frame and reads samples
// without interpolation.
SoundBuffer Mono(std::vector<int16_t> s, uint32_t rate = 44100) {
  SoundBuffer b;
  b.samples = std::move(s);
  b.sampleRate = rate;
  return b;
}

// Starting the current gains at their targets removes the ramp, so exact values can be compared
// from the first frame; a test that wants a ramp overwrites them afterwards. The address of b is
// stored, so a temporary must not be passed.
MixerVoice Playing(const SoundBuffer& b, bool loop) {
  MixerVoice v;
  v.buffer = &b;
  v.loop = loop;
  v.playing = true;
  v.currentGainLeft = v.targetGainLeft;
  v.currentGainRight = v.targetGainRight;
  return v;
}

TEST(Mixer, NonLoopingSoundEndsInsideTheBlock) {
  const SoundBuffer b = Mono({16384, 16384, 16384, 16384, 16384});
  MixerVoice v = Playing(b, false);
  std::vector<float> mix(20, 0.0f);
  audio::MixVoice(v, mix.data(), 10);
  EXPECT_FALSE(v.playing);
  // Positions 0..3 are mixed; position 4 is the last frame and ends it.
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(mix[2 * k], 0.5f) << k;
  // MixVoice adds to the array, so frames after the end must still hold the zeros the array was
  // filled with.
  for (int k = 4; k < 10; ++k) EXPECT_EQ(mix[2 * k], 0.0f) << k;
}

TEST(Mixer, LoopWrapsBeforeTheLastFrame) {
  const SoundBuffer b = Mono({100, 200, 300});
  MixerVoice v = Playing(b, true);
  std::vector<float> mix(10, 0.0f);
  audio::MixVoice(v, mix.data(), 5);
  EXPECT_TRUE(v.playing);
  // A looping voice wraps at the last frame too: with three frames the position goes back at 2, so
  // 300 is never heard and only 100 and 200 alternate.
  const float expected[5] = {100, 200, 100, 200, 100};
  for (int k = 0; k < 5; ++k) EXPECT_FLOAT_EQ(mix[2 * k] * 32768.0f, expected[k]) << k;
}

TEST(Mixer, PitchAndRateStepAndInterpolate) {
  const SoundBuffer b = Mono({0, 1000, 2000, 3000, 4000, 5000}, 22050);
  MixerVoice v = Playing(b, false);
  std::vector<float> mix(8, 0.0f);
  audio::MixVoice(v, mix.data(), 4);
  // 22050 Hz at pitch 1 advances half a frame per output frame.
  const float expected[4] = {0, 500, 1000, 1500};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(mix[2 * k] * 32768.0f, expected[k], 1e-3) << k;
}

// Stereo at a rate other than the output's is read between its samples:
// each side of the output is its own channel, interpolated between the
// frames around the read position, and never the other channel's or a mix
// of the two. Left rises in a ramp, right zigzags, so no frame agrees.
TEST(Mixer, StereoAtAnotherRateKeepsItsChannelsApart) {
  constexpr int kFrames = 600;
  std::vector<int16_t> left(kFrames), right(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    // Over 600 frames the left side runs from -24000 to 23920 and the right stays between -7000
    // and 16774, so the casts to 16 bits lose nothing.
    left[static_cast<std::size_t>(i)] = static_cast<int16_t>(-24000 + 80 * i);
    right[static_cast<std::size_t>(i)] = static_cast<int16_t>((i % 2 == 0 ? 9000 : -7000) + 13 * i);
  }
  SoundBuffer b;
  b.channels = 2;
  for (int i = 0; i < kFrames; ++i) {
    b.samples.push_back(left[static_cast<std::size_t>(i)]);
    b.samples.push_back(right[static_cast<std::size_t>(i)]);
  }
  struct Case {
    uint32_t rate;
    float pitch;
  };
  const Case cases[] = {{22050, 1.0f}, {48000, 1.0f}, {22050, 1.37f}, {48000, 0.8f}, {32000, 1.0f}};
  for (const Case& c : cases) {
    b.sampleRate = c.rate;
    MixerVoice v = Playing(b, false);
    v.pitch = c.pitch;
    // The largest step is 48000 / 44100 = 1.088, so 441 output frames reach about frame 479 of 600
    // and the voice does not run out in any case.
    constexpr int kOut = 441;
    std::vector<float> mix(2 * kOut, 0.0f);
    audio::MixVoice(v, mix.data(), kOut);
    const double step = c.rate / 44100.0 * static_cast<double>(c.pitch);
    int between = 0, apart = 0;
    for (int k = 0; k < kOut; ++k) {
      const double p = k * step;
      const int i = static_cast<int>(p);
      const double t = p - i;
      if (i + 1 >= kFrames) break;
      const double l =
          (left[static_cast<std::size_t>(i)] * (1 - t) + left[static_cast<std::size_t>(i) + 1] * t) / 32768;
      const double r =
          (right[static_cast<std::size_t>(i)] * (1 - t) + right[static_cast<std::size_t>(i) + 1] * t) / 32768;
      ASSERT_NEAR(mix[2 * static_cast<std::size_t>(k)], l, 1e-5) << c.rate << " Hz x" << c.pitch << ", frame " << k;
      ASSERT_NEAR(mix[2 * static_cast<std::size_t>(k) + 1], r, 1e-5) << c.rate << " Hz x" << c.pitch << ", frame " << k;
      // These counts keep the comparison from passing on easy frames alone. At 22050 Hz and pitch
      // 1 the step is 0.5, so only odd output frames fall between samples: 220 of 441, just over
      // the limit of 200.
      between += t > 0.05 && t < 0.95;
      apart += std::fabs(l - r) > 0.05;
    }
    EXPECT_GT(between, 200) << c.rate << " Hz x" << c.pitch;
    EXPECT_GT(apart, 300) << c.rate << " Hz x" << c.pitch;
  }
}

TEST(Mixer, MonoUsesGainsStereoUsesVolume) {
  const SoundBuffer mono = Mono(std::vector<int16_t>(100, 16384));
  MixerVoice m = Playing(mono, false);
  m.targetGainLeft = m.currentGainLeft = 0.25f;
  m.targetGainRight = m.currentGainRight = 1.0f;
  m.volume = 0.0f;  // ignored for a one-channel sound
  SoundBuffer stereo;
  stereo.channels = 2;
  stereo.samples.assign(200, 16384);
  MixerVoice s = Playing(stereo, false);
  s.volume = 0.5f;
  // A two-channel voice ramps both gains toward its volume, so starting them at 0.5 gives 0.5 x
  // 0.5 = 0.25 from the first frame.
  s.currentGainLeft = s.currentGainRight = 0.5f;
  s.targetGainLeft = 0.0f;  // ignored for a two-channel sound
  std::vector<float> a(20, 0.0f), c(20, 0.0f);
  audio::MixVoice(m, a.data(), 10);
  audio::MixVoice(s, c.data(), 10);
  EXPECT_FLOAT_EQ(a[0], 0.125f);
  EXPECT_FLOAT_EQ(a[1], 0.5f);
  EXPECT_FLOAT_EQ(c[0], 0.25f);
  EXPECT_FLOAT_EQ(c[1], 0.25f);
}

TEST(Mixer, GainRampsTowardTheTarget) {
  const SoundBuffer b = Mono(std::vector<int16_t>(2000, 32767));
  MixerVoice v = Playing(b, false);
  v.currentGainLeft = v.currentGainRight = 0.0f;
  std::vector<float> mix(2 * 1000, 0.0f);
  audio::MixVoice(v, mix.data(), 1000);
  // Each output frame closes 0.002 of the remaining distance to the target, so after n frames the
  // gain is 1 - 0.998^n, about 0.865 after 1000.
  EXPECT_NEAR(v.currentGainLeft, 1.0f - std::pow(0.998f, 1000.0f), 1e-4);
  EXPECT_LT(mix[0], mix[2 * 999]);
}

TEST(Mixer, ConversionNeverHoldsMinus32768) {
  const float mix[6] = {1.0f, -1.0f, 2.0f, -2.0f, 0.5f, -0.5f};
  int16_t out[6];
  // The scale is 32767 on both sides and the fraction is cut toward zero: 0.5 becomes 16383.5 and
  // then 16383.
  audio::ConvertMix(mix, out, 6, 1.0f);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -32767);
  EXPECT_EQ(out[2], 32767);
  EXPECT_EQ(out[3], -32767);
  EXPECT_EQ(out[4], 16383);
  EXPECT_EQ(out[5], -16383);
  // Converting NaN to an integer is undefined in C++, so it has to be turned into silence before
  // the cast.
  const float broken[1] = {std::nanf("")};
  audio::ConvertMix(broken, out, 1, 1.0f);
  EXPECT_EQ(out[0], 0);
  // The gain is applied before the clamp: 2.0 x 0.5 is exactly full scale, where clamping first
  // would give 16383.
  audio::ConvertMix(mix, out, 6, 0.5f);
  EXPECT_EQ(out[2], 32767);
  EXPECT_EQ(out[0], 16383);
}

TEST(Mixer, LowPassCoefficient) {
  EXPECT_EQ(audio::LowPassAlpha(20000.0f), 1.0f);
  // The figure fits x / (1 + x) with x = 2 pi 20 / 44100 = 0.0028495. Lower cutoffs are held at 20
  // Hz.
  EXPECT_NEAR(audio::LowPassAlpha(20.0f), 0.0028414f, 1e-7);
  EXPECT_EQ(audio::LowPassAlpha(5.0f), audio::LowPassAlpha(20.0f));
}

TEST(MixerBackend, SettersClampAndIgnoreNull) {
  audio::MixerBackend backend;  // never initialised: no device needed
  audio::VoiceHandle v = backend.CreateVoice(1, false);
  audio::VoiceHandle lp = backend.CreateVoice(1, true);
  backend.SetPitch(v, 10.0f);
  EXPECT_EQ(v->pitch, 4.0f);
  backend.SetPitch(v, 0.1f);
  EXPECT_EQ(v->pitch, 0.25f);
  backend.SetGains(v, -1.0f, 3.0f);
  EXPECT_EQ(v->targetGainLeft, 0.0f);
  EXPECT_EQ(v->targetGainRight, 1.0f);
  backend.SetVolume(v, 1.5f);
  EXPECT_EQ(v->volume, 1.0f);
  backend.SetVolume(v, std::nanf(""));
  EXPECT_EQ(v->volume, 0.0f);
  // This voice was created without a low-pass, so the call leaves its coefficient at 1, which
  // passes the sound unchanged.
  backend.SetLowPass(v, 100.0f);
  EXPECT_EQ(v->lowPassAlpha, 1.0f);
  backend.SetLowPass(lp, 5.0f);
  EXPECT_NEAR(lp->lowPassAlpha, 0.0028414f, 1e-7);
  backend.SetLowPass(lp, 25000.0f);
  EXPECT_EQ(lp->lowPassAlpha, 1.0f);

  // An empty buffer leaves a playing voice on its previous sound.
  const SoundBuffer sound = Mono({1, 2, 3});
  const SoundBuffer empty;
  backend.Play(v, &sound, true);
  backend.Play(v, &empty, false);
  EXPECT_TRUE(backend.IsPlaying(v));
  EXPECT_EQ(v->buffer, &sound);
  backend.Stop(v);
  EXPECT_FALSE(backend.IsPlaying(v));
  // Stop also drops the pointer, so the stopped voice no longer refers to a sound its owner may
  // free.
  EXPECT_EQ(v->buffer, nullptr);

  backend.SetVolume(nullptr, 1.0f);
  backend.Play(nullptr, &sound, false);
  EXPECT_FALSE(backend.IsPlaying(nullptr));
  backend.DestroyVoice(v);
  backend.DestroyVoice(lp);
}

}  // namespace
