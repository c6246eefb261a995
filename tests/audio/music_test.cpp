#include <gtest/gtest.h>

#include <cmath>
#include <memory>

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
