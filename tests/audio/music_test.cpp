#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound_system.h"
#include "audio_test_util.h"

namespace {

using audio::SoundSystem;
using audio::Vector3;
using audio_test::RecordingBackend;

struct Director {
  audio_test::TempDir mods;
  SoundSystem sound;
  RecordingBackend* backend = nullptr;
  Director() {
    audio_test::WriteTinyBank(mods);
    auto owned = std::make_unique<RecordingBackend>();
    backend = owned.get();
    EXPECT_TRUE(sound.StartWithBackend(std::move(owned), mods.wide));
  }
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) sound.Update(Vector3{}, Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{}, nullptr);
  }
  audio::MixerVoice* Current() { return sound.musicVoices[sound.currentMusicVoice]; }
  audio::MixerVoice* Other() { return sound.musicVoices[sound.currentMusicVoice ^ 1u]; }
  // The music the player hears: each playing music voice's track, by weight.
  float Weight(audio::MusicTrack track) {
    float w = 0;
    for (audio::MixerVoice* v : sound.musicVoices) {
      if (v->playing && v->buffer == sound.Music(track)) w += v->volume;
    }
    return w;
  }
};

TEST(MusicDirector, ChangeWaitsThenCrossfades) {
  Director d;
  const float base = 0.65f;
  d.sound.RequestMusicTrack(5);
  d.Step(71);
  EXPECT_EQ(d.sound.crossfade, 1.0f) << "still waiting";
  EXPECT_FALSE(d.Other()->playing);
  // The delay of 1.2 s runs out after about 72 steps.
  int steps = 71;
  while (!d.Other()->playing && steps < 80) {
    d.Step();
    ++steps;
  }
  EXPECT_LE(steps, 73);
  EXPECT_EQ(d.Other()->buffer, d.sound.Music(5));
  EXPECT_EQ(d.Other()->position, 0.0);
  EXPECT_EQ(d.sound.pendingTrack, 5);
  EXPECT_EQ(d.sound.playingTrack, 1);
  audio::MixerVoice* oldVoice = d.Current();
  // Halfway (84 of 168 steps): both at cos(pi/4) x base.
  d.Step(83);
  EXPECT_NEAR(d.sound.crossfade, 0.5f, 1e-4);
  EXPECT_NEAR(d.Current()->volume, 0.70710678f * base, 1e-3);
  EXPECT_NEAR(d.Other()->volume, 0.70710678f * base, 1e-3);
  d.Step(200);
  EXPECT_EQ(d.sound.playingTrack, 5);
  EXPECT_EQ(d.sound.crossfade, 1.0f);
  EXPECT_EQ(d.Current()->buffer, d.sound.Music(5));
  EXPECT_FLOAT_EQ(d.Current()->volume, base);
  EXPECT_FALSE(oldVoice->playing);
  EXPECT_FLOAT_EQ(d.Weight(5), base);
}

TEST(MusicDirector, AlternatingRequestsNeverStartACrossfade) {
  Director d;
  const int plays = d.backend->playCalls;
  for (int round = 0; round < 10; ++round) {
    d.sound.RequestMusicTrack(round % 2 == 0 ? 7 : 1);
    for (int i = 0; i < 60; ++i) {
      d.sound.RequestMusicTrack(round % 2 == 0 ? 7 : 1);  // repeats do not restart the delay
      d.Step();
    }
  }
  EXPECT_EQ(d.backend->playCalls, plays);
  EXPECT_EQ(d.sound.crossfade, 1.0f);
  EXPECT_EQ(d.sound.playingTrack, 1);
}

// A modder's stereo track at 48,000 Hz whose left and right differ (a file
// written by libsndfile, with sox's decode of it beside it) replaces the
// desert's music: once the crossfade is over, the mixer, voice by voice as
// its thread mixes them, gives each ear its own channel read between the
// file's samples at 48000 / 44100 of a frame per output frame.
TEST(MusicDirector, AStereoTrackAtAnotherRateKeepsItsEarsApart) {
  const std::string corpus = std::string(GH_SHARED_DIR) + "/testdata/wav/";
  const std::string name = "f32_stereo_48000_extensible_peak";
  const std::vector<uint8_t> file = audio_test::ReadBytes(corpus + name + ".wav");
  const std::vector<uint8_t> decoded = audio_test::ReadBytes(corpus + "expected/" + name + ".f32");
  if (file.empty() || decoded.empty()) GTEST_SKIP() << "no WAV corpus at " << corpus;
  std::vector<float> sox(decoded.size() / 4);
  std::memcpy(sox.data(), decoded.data(), sox.size() * 4);

  audio_test::TempDir mods;
  audio_test::WriteTinyBank(mods);
  ASSERT_TRUE(audio_test::WriteBytes(mods.native + "/audio/music/desert.wav", file));
  SoundSystem sound;
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend* backend = owned.get();
  ASSERT_TRUE(sound.StartWithBackend(std::move(owned), mods.wide));
  const audio::SoundBuffer* desert = sound.Music(5);
  ASSERT_EQ(desert->sampleRate, 48000u);
  ASSERT_EQ(desert->channels, 2);
  ASSERT_EQ(desert->samples.size(), sox.size());

  sound.RequestMusicTrack(5);
  for (int i = 0; i < 300; ++i) sound.Update(Vector3{}, Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{}, nullptr);
  ASSERT_EQ(sound.playingTrack, 5);
  audio::MixerVoice* music = sound.musicVoices[sound.currentMusicVoice];
  ASSERT_EQ(music->buffer, desert);
  const float volume = music->volume;
  ASSERT_GT(volume, 0.5f);

  // Every voice of the output into one block, as the mixer's thread does.
  std::vector<float> mix(audio::kBlockSamples);
  auto block = [&] {
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (audio::MixerVoice* v : backend->voices) audio::MixVoice(*v, mix.data(), audio::kBlockFrames);
  };
  for (int i = 0; i < 20; ++i) block();  // the voice's gain settles on its volume
  ASSERT_NEAR(music->currentGainLeft, volume, 1e-4);
  const double frames = static_cast<double>(sox.size() / 2);
  const double step = 48000.0 / 44100.0;
  double p = music->position;
  int between = 0, apart = 0;
  for (int b = 0; b < 6; ++b) {
    block();
    for (int k = 0; k < audio::kBlockFrames; ++k) {
      if (p >= frames - 1) p = std::fmod(p, frames - 1);  // the track loops
      const std::size_t i = static_cast<std::size_t>(p);
      const double t = p - static_cast<double>(i);
      const double l = (sox[2 * i] * (1 - t) + sox[2 * i + 2] * t) * volume;
      const double r = (sox[2 * i + 1] * (1 - t) + sox[2 * i + 3] * t) * volume;
      ASSERT_NEAR(mix[2 * static_cast<std::size_t>(k)], l, 1e-4) << "block " << b << ", frame " << k;
      ASSERT_NEAR(mix[2 * static_cast<std::size_t>(k) + 1], r, 1e-4) << "block " << b << ", frame " << k;
      between += t > 0.05 && t < 0.95;
      apart += std::fabs(l - r) > 0.01;
      p += step;
    }
  }
  EXPECT_GT(between, 1000);
  EXPECT_GT(apart, 1000);
}

TEST(MusicDirector, AbandonedCrossfadeTurnsBack) {
  Director d;
  const float base = 0.65f;
  d.sound.RequestMusicTrack(9);
  d.Step(72 + 60);  // 60 steps into the fade
  ASSERT_LT(d.sound.crossfade, 1.0f);
  const float oldLevel = d.Weight(1), newLevel = d.Weight(9);
  ASSERT_GT(newLevel, 0.2f);
  // The player walks back before the fade ends.
  d.sound.RequestMusicTrack(1);
  d.Step();
  // Levels stay continuous (within one step of the fade)...
  EXPECT_NEAR(d.Weight(1), oldLevel, 0.02f);
  EXPECT_NEAR(d.Weight(9), newLevel, 0.02f);
  d.Step(20);
  EXPECT_GT(d.Weight(1), oldLevel);
  EXPECT_LT(d.Weight(9), newLevel);
  // ...and the fade goes back to the track the director names.
  d.Step(200);
  EXPECT_EQ(d.sound.playingTrack, 1);
  EXPECT_EQ(d.sound.pendingTrack, 1);
  EXPECT_EQ(d.sound.crossfade, 1.0f);
  EXPECT_EQ(d.Current()->buffer, d.sound.Music(1));
  EXPECT_TRUE(d.Current()->playing);
  EXPECT_FALSE(d.Other()->playing);
  EXPECT_FLOAT_EQ(d.Weight(1), base);
  EXPECT_EQ(d.Weight(9), 0.0f);
}

TEST(MusicDirector, CombatLayerRisesAndFalls) {
  Director d;
  d.sound.ExtendCombat(10.0f);
  d.Step(89);
  EXPECT_LT(d.sound.combatLevel, 1.0f);
  d.Step(1);
  EXPECT_NEAR(d.sound.combatLevel, 1.0f, 1e-5);
  EXPECT_NEAR(d.sound.combatVoice->volume, 0.65f, 1e-5);
  EXPECT_NEAR(d.Current()->volume, 0.25f * 0.65f, 1e-5);
  d.sound.ExtendCombat(2.0f);  // less than what is left: no change
  EXPECT_NEAR(d.sound.combatTimer, 10.0f - 90.0f / 60.0f, 1e-3);
  int steps = 90;
  while (d.sound.combatTimer > 0.0f) {
    d.Step();
    ++steps;
  }
  EXPECT_NEAR(steps, 600, 2);
  EXPECT_EQ(d.sound.combatLevel, 1.0f);
  d.Step(179);
  EXPECT_GT(d.sound.combatLevel, 0.0f);
  d.Step(2);
  EXPECT_EQ(d.sound.combatLevel, 0.0f);
  EXPECT_EQ(d.sound.combatVoice->volume, 0.0f);
  EXPECT_TRUE(d.sound.combatVoice->playing) << "the layer never stops";
}

TEST(MusicDirector, MusicVolumeZeroSilencesButKeepsState) {
  Director d;
  d.sound.SetMusicVolume(0.0f);
  d.sound.ExtendCombat(5.0f);
  d.sound.RequestMusicTrack(3);
  d.Step(100);
  EXPECT_EQ(d.Current()->volume, 0.0f);
  EXPECT_EQ(d.Other()->volume, 0.0f);
  EXPECT_EQ(d.sound.combatVoice->volume, 0.0f);
  EXPECT_EQ(d.sound.pendingTrack, 3);
  EXPECT_LT(d.sound.crossfade, 1.0f);
  d.sound.SetMusicVolume(0.5f);
  EXPECT_GT(d.sound.combatVoice->volume, 0.0f);
}

}  // namespace
