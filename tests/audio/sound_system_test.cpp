/*
 * Drives the sound system over a backend that records what it is asked to play, and judges each
 * request by the voice it started last. A request goes through distance, pan, occlusion and
 * Doppler before it takes a pool voice, and one that would be inaudible takes none, so an
 * unchanged play count is how silence shows. The listener and the occlusion world come from the
 * latest Update and stay in force for the plays after it. The last tests cover the bank that
 * supplies the buffers, from mod files or from worker threads, where WaitForBank must come before
 * reading a sound the workers make.
 */
#include "audio/sound_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/sfx_recipes.h"
#include "audio_test_util.h"
#include "core/log.h"
#include "core/vector_math.h"

namespace {

using audio::SoundSystem;
using audio::Vector3;
using audio_test::RecordingBackend;

// The system owns the backend, and the raw pointer only looks into it, so it is valid while the
// system is started. mods is declared before sound and is therefore destroyed after it, which
// keeps the folder in place for the system's whole life. With the tiny bank the tests can play
// effects straight after construction, without waiting for the workers.
struct Fixture {
  audio_test::TempDir mods;
  SoundSystem sound;
  RecordingBackend* backend = nullptr;
  explicit Fixture(bool tinyBank = true) {
    if (tinyBank) audio_test::WriteTinyBank(mods);
    auto owned = std::make_unique<RecordingBackend>();
    backend = owned.get();
    EXPECT_TRUE(sound.StartWithBackend(std::move(owned), tinyBank ? mods.wide : L""));
  }
  // The gains of the voice the last effect started on, or (-1, -1) when none.
  std::pair<float, float> Gains(int playsBefore) const {
    // Without this check a silent request would report the gains of an earlier one. The value -1
    // cannot be confused with a real gain of 0.
    if (backend->playCalls == playsBefore) return {-1.0f, -1.0f};
    return {backend->lastPlayed->targetGainLeft, backend->lastPlayed->targetGainRight};
  }
};

TEST(SoundSystem, DistanceAttenuationTable) {
  Fixture f;
  struct Case {
    const char* what;
    audio::SoundId id;
    float d, ref, max;
    float expectedGain;  // 0 = nothing plays
  };
  // For id 28 the gain is 1 / (1 + (d / ref)^2) times a linear fade from 1 at ref to 0 at max: at
  // d = 11, 1 / 31.25 x 9 / 18 = 0.016. The fade is at least one block long, so with ref 4 and max
  // 4.5 a sound at 4.5 is half faded, not silent. Id 30 falls off more gently: at five times its
  // reference distance it still has 1 / 2.4 x 0.5 = 0.21.
  const Case cases[] = {
      {"at the reference distance", 28, 2, 2, 20, 0.5f},
      {"halfway through the fade", 28, 11, 2, 20, 1.0f / (1.0f + 5.5f * 5.5f) * 0.5f},
      {"at the range", 28, 20, 2, 20, 0.0f},
      {"past the range", 28, 25, 2, 20, 0.0f},
      {"short range fades over one block", 28, 4.5f, 4, 4.5f, 1.0f / (1.0f + 1.125f * 1.125f) * 0.5f},
      {"inside the reference distance", 28, 1, 2, 20, 1.0f / (1.0f + 0.25f)},
      {"reference held at 0.5", 28, 0.25f, 0.1f, 20, 1.0f / (1.0f + 0.25f)},
      {"thunder carries far", 30, 100, 20, 180, 1.0f / (1.0f + 1.4f) * 0.5f},
  };
  for (const Case& c : cases) {
    const int before = f.backend->playCalls;
    f.sound.PlayAt(c.id, Vector3{0, 0, c.d}, Vector3{}, 1.0f, 1.0f, c.ref, c.max);
    const auto [left, right] = f.Gains(before);
    if (c.expectedGain == 0.0f) {
      EXPECT_EQ(left, -1.0f) << c.what << ": no voice is taken";
      continue;
    }
    // Straight ahead: both sides get g cos(pi/4).
    EXPECT_NEAR(left, c.expectedGain * 0.70710678f, 1e-5) << c.what;
    // Both sides can share one constant because sin(pi/4) equals cos(pi/4).
    EXPECT_NEAR(right, c.expectedGain * 0.70710678f, 1e-5) << c.what;
  }
}

TEST(SoundSystem, EqualPowerPanTable) {
  Fixture f;
  // Facing +z with +y up, the listener's right is -x.
  struct Case {
    Vector3 at;
    // The sideways part of the direction, from -1 at full left to 1 at full right. Height and
    // front or back do not enter into it, so a sound directly behind is panned like one straight
    // ahead.
    float p;
  };
  const Case cases[] = {
      {{-1, 0, 0}, 1.0f},
      {{1, 0, 0}, -1.0f},
      {{0, 0, 1}, 0.0f},
      {{0, 0, -1}, 0.0f},
      {{-0.70710678f, 0, 0.70710678f}, 0.70710678f},
      {{0.6f, 0, -0.8f}, -0.6f},
      {{0, 1, 0}, 0.0f},
      {{0, 0, 0}, 0.0f},  // at the listener: as if straight ahead
  };
  const float g = 1.0f / (1.0f + 0.25f);  // d = 1, ref 2
  for (const Case& c : cases) {
    const int before = f.backend->playCalls;
    // Scaling to length 1 removes the rounding in the table's directions, so one distance gain, 1
    // / 1.25 = 0.8, serves every row but the last. The zero vector cannot be scaled and is passed
    // as it is, with a gain of 1.
    const float d = std::sqrt(c.at.x * c.at.x + c.at.y * c.at.y + c.at.z * c.at.z);
    const Vector3 at = d > 0 ? Vector3{c.at.x / d, c.at.y / d, c.at.z / d} : c.at;
    f.sound.PlayAt(28, at, Vector3{}, 1.0f, 1.0f, 2.0f, 20.0f);
    const auto [left, right] = f.Gains(before);
    const float gain = d > 0 ? g : 1.0f;
    // Maps p from -1..1 to an angle from 0 to pi/2. Since cos^2 + sin^2 = 1, the power of the two
    // sides together stays at gain^2 wherever the sound is.
    const float angle = (c.p + 1.0f) * game::kPi / 4.0f;
    // At full right the cosine of a rounded pi/2 can come out slightly below zero, while a gain
    // cannot.
    EXPECT_NEAR(left, std::max(0.0f, gain * std::cos(angle)), 1e-5) << c.p;
    EXPECT_NEAR(right, gain * std::sin(angle), 1e-5) << c.p;
    EXPECT_NEAR(left * left + right * right, gain * gain, 1e-5) << c.p;
  }
}

// Gives the same answer to any ray, whatever its start, direction or length, so the table alone
// decides where the wall is. A negative distance means that nothing was hit.
struct WallAt : audio::OcclusionWorld {
  float hit;
  explicit WallAt(float h) : hit(h) {}
  float RayHitDistance(const Vector3&, const Vector3&, float) const override { return hit; }
};

TEST(SoundSystem, OcclusionByBlocks) {
  Fixture f;
  struct Case {
    audio::SoundId id;
    float d, hit, factor;
  };
  // A muffled sound keeps 0.45 of its gain. At d = 10 a hit at 9.3 muffles, but one at 9.5, half a
  // block short of the sound, does not count as a wall.
  const Case cases[] = {
      {28, 10, 9.3f, 0.45f}, {28, 10, 9.5f, 1.0f},
      {28, 10, -1.0f, 1.0f}, {28, 1.2f, 0.1f, 1.0f},  // too close to be muffled
      {30, 10, 1.0f, 1.0f},                           // thunder never is
  };
  for (const Case& c : cases) {
    WallAt wall(c.hit);
    // The null world takes away the wall of the previous case, so the first play measures the open
    // gain. The second differs only in the wall, which leaves the occlusion factor as the ratio
    // between them.
    f.sound.Update(Vector3{}, Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{}, nullptr);
    int before = f.backend->playCalls;
    f.sound.PlayAt(c.id, Vector3{0, 0, c.d}, Vector3{}, 1.0f, 1.0f, 4.0f, 50.0f);
    const float open = f.Gains(before).first;
    // PlayAt takes no world of its own: it uses the one given to the latest Update, so the wall
    // must live through the play below.
    f.sound.Update(Vector3{}, Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{}, &wall);
    before = f.backend->playCalls;
    f.sound.PlayAt(c.id, Vector3{0, 0, c.d}, Vector3{}, 1.0f, 1.0f, 4.0f, 50.0f);
    EXPECT_NEAR(f.Gains(before).first, open * c.factor, 1e-6) << c.d << " " << c.hit;
  }
}

TEST(SoundSystem, DopplerPitch) {
  Fixture f;
  struct Case {
    float speedAway, pitch;
  };
  // The pitch is 343 / (343 + speedAway), held between 0.5 and 2. Moving away at 34.3 gives 0.909;
  // approaching at 200 would give 2.4 and is cut to 2. Approaching at 1000 makes the divisor
  // negative, and the result ends at the lower limit.
  const Case cases[] = {
      {34.3f, 343.0f / 377.3f}, {-34.3f, 343.0f / 308.7f}, {0.9f, 1.0f},  // too slow to shift
      {500.0f, 0.5f},           {-200.0f, 2.0f},           {-1000.0f, 0.5f},
  };
  for (const Case& c : cases) {
    const int before = f.backend->playCalls;
    f.sound.PlayAt(28, Vector3{0, 0, 10}, Vector3{0, 0, c.speedAway}, 1.0f, 1.0f, 4.0f, 50.0f);
    // Stops here if nothing played, since lastPlayed would still be the voice of an earlier case.
    ASSERT_NE(f.backend->playCalls, before);
    EXPECT_NEAR(f.backend->lastPlayed->pitch, c.pitch, 1e-5) << c.speedAway;
  }
}

TEST(SoundSystem, VoicePoolReusesTheSlotAfterTheLastHandedOut) {
  Fixture f;
  // Fills the pool in slot order, so the next request finds no free voice and has to cut one,
  // going round from the last slot to slot 0.
  for (int i = 0; i < audio::kPoolVoices; ++i) f.sound.Play(28, 0.5f);
  EXPECT_EQ(f.backend->lastPlayed, f.sound.pool[audio::kPoolVoices - 1]);
  f.sound.Play(29, 0.9f);
  EXPECT_EQ(f.backend->lastPlayed, f.sound.pool[0]);
  EXPECT_EQ(f.backend->lastPlayed->buffer, f.sound.Effect(29));
  f.sound.Play(29, 0.9f);
  EXPECT_EQ(f.backend->lastPlayed, f.sound.pool[1]);
  // A voice that has finished is found before any is cut.
  f.sound.pool[7]->playing = false;
  // The search goes on from the slot after the last one used, here 2, and passes over the busy
  // voices up to 7 instead of cutting slot 2.
  f.sound.Play(28, 0.9f);
  EXPECT_EQ(f.backend->lastPlayed, f.sound.pool[7]);
}

TEST(SoundSystem, PlayVolumesAndCategories) {
  Fixture f;
  // Play has no position, so both sides get the whole volume without the pan's cos(pi/4), and a
  // volume above 1 is held at 1.
  f.sound.Play(28, 2.0f);
  EXPECT_EQ(f.backend->lastPlayed->targetGainLeft, 1.0f);
  EXPECT_EQ(f.backend->lastPlayed->targetGainRight, 1.0f);
  EXPECT_EQ(f.backend->lastPlayed->pitch, 1.0f);
  f.sound.SetCreaturesVolume(0.5f);
  f.sound.SetEnvironmentVolume(0.25f);
  f.sound.SetEffectsVolume(-3.0f);
  EXPECT_EQ(f.sound.effectsVolume, 0.0f);
  int before = f.backend->playCalls;
  f.sound.Play(28, 1.0f);  // interface sounds follow the effects volume
  EXPECT_EQ(f.backend->playCalls, before);
  // The request is multiplied by the volume of its category: id 32 follows the creatures, 0.8 x
  // 0.5 = 0.4, and id 52 the environment, 0.8 x 0.25 = 0.2. The effects volume of 0 touches
  // neither.
  f.sound.Play(32, 0.8f);
  EXPECT_FLOAT_EQ(f.backend->lastPlayed->targetGainLeft, 0.4f);
  f.sound.Play(52, 0.8f);
  EXPECT_FLOAT_EQ(f.backend->lastPlayed->targetGainLeft, 0.2f);
  before = f.backend->playCalls;
  // Comparisons with NaN are false, so a plain range check can let it through to the gains.
  const float nan = std::nanf("");
  f.sound.PlayAt(32, Vector3{nan, 0, 1}, Vector3{}, 1.0f, 1.0f, 2.0f, 20.0f);
  f.sound.Play(32, nan);
  EXPECT_EQ(f.backend->playCalls, before) << "a broken position or volume plays nothing";
  f.sound.SetMasterVolume(1.7f);
  EXPECT_EQ(f.backend->master, 1.0f);
}

TEST(SoundSystem, ExplosionSaddleAndBlockSound) {
  Fixture f;
  int before = f.backend->playCalls;
  f.sound.PlayExplosion(Vector3{0, 0, 30}, 2.0f);
  EXPECT_GT(f.backend->playCalls, before);
  EXPECT_GE(f.sound.combatTimer, 6.0f);
  // Power 2 keeps the range at 40: at 39 blocks the fade leaves it inaudible;
  // power 5 stretches it to 60.
  before = f.backend->playCalls;
  f.sound.PlayExplosion(Vector3{0, 0, 39}, 2.0f);
  EXPECT_EQ(f.backend->playCalls, before);
  f.sound.PlayExplosion(Vector3{0, 0, 39}, 5.0f);
  EXPECT_GT(f.backend->playCalls, before);
  f.sound.combatTimer = 9.0f;
  // An explosion asks for 6 seconds of combat at the least, but the longer time left wins: the
  // timer is neither shortened nor added to.
  f.sound.PlayExplosion(Vector3{0, 0, 30}, 1.0f);
  EXPECT_EQ(f.sound.combatTimer, 9.0f);

  bool request = true;
  f.sound.SetCreaturesVolume(0.8f);
  // The flag is taken by reference and cleared, so one request gives one sound.
  f.sound.PlaySaddleSoundIfQueued(request);
  EXPECT_FALSE(request);
  EXPECT_EQ(f.backend->lastPlayed->buffer, f.sound.Effect(67));
  // With the creatures volume at 0.8, a gain of 0.6 means the sound itself is played at 0.75.
  EXPECT_FLOAT_EQ(f.backend->lastPlayed->targetGainLeft, 0.6f);
  EXPECT_FLOAT_EQ(f.backend->lastPlayed->pitch, 0.9f);

  f.sound.PlayBlockSound(game::Vector3i{0, 0, 1});
  EXPECT_EQ(f.backend->lastPlayed->buffer, f.sound.Effect(3));
}

TEST(SoundSystem, SilentAndHarmlessWithoutADevice) {
  SoundSystem sound;
  auto failing = std::make_unique<RecordingBackend>();
  failing->initializeResult = false;
  EXPECT_FALSE(sound.StartWithBackend(std::move(failing), L""));
  auto again = std::make_unique<RecordingBackend>();
  again->initializeResult = false;
  EXPECT_FALSE(sound.StartWithBackend(std::move(again), L""));
  // Two starts have failed by now on the same system, yet the notice may be in the log only once.
  int said = 0;
  for (const std::string& line : game::RecentLogLines()) {
    if (line.find("no hay dispositivo de sonido") != std::string::npos) ++said;
  }
  EXPECT_EQ(said, 1);
  EXPECT_FALSE(sound.IsStarted());
  bool request = true;
  sound.Play(28, 1.0f);
  sound.PlayAt(28, Vector3{}, Vector3{}, 1, 1, 1, 10);
  sound.PlayExplosion(Vector3{}, 1);
  sound.PlaySaddleSoundIfQueued(request);
  // The request is used up even without a device; otherwise it would stay queued.
  EXPECT_FALSE(request);
  sound.SetMusicVolume(0.3f);
  sound.Update(Vector3{}, Vector3{0, 0, 1}, Vector3{0, 1, 0}, Vector3{}, nullptr);
  // Null is the normal answer when the system is not started, so callers of AcquireVoice have to
  // check for it.
  EXPECT_EQ(sound.AcquireVoice(), nullptr);
  EXPECT_EQ(sound.musicVolume, 0.3f);
}

TEST(SoundBank, FilesAreShapedToTheirVoices) {
  audio_test::TempDir mods;
  audio_test::WriteTinyBank(mods);
  // A stereo effect and a mono track from a modder.
  audio::SoundBuffer stereo;
  stereo.channels = 2;
  // Three frames of left 1000 and right 3000. Effects are reduced to one channel by averaging,
  // which gives 2000 for each frame.
  stereo.samples = {1000, 3000, 1000, 3000, 1000, 3000};
  audio_test::WriteBytes(mods.native + "/audio/sfx/ui_click.wav", audio::EncodeWav(stereo));
  audio::SoundBuffer mono;
  // Music goes the other way: each sample is copied to both sides, so three samples become six.
  mono.samples = {5, 6, 7};
  audio_test::WriteBytes(mods.native + "/audio/music/forest.wav", audio::EncodeWav(mono));
  // And a file that declares 0 Hz: the built-in sound takes its place.
  std::vector<uint8_t> bad = audio::EncodeWav(mono);
  // Bytes 24 to 27 of a plain WAV header hold the sample rate, lowest byte first.
  bad[24] = bad[25] = bad[26] = bad[27] = 0;
  audio_test::WriteBytes(mods.native + "/audio/sfx/jump.wav", bad);

  SoundSystem sound;
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend* backend = owned.get();
  ASSERT_TRUE(sound.StartWithBackend(std::move(owned), mods.wide));
  ASSERT_NE(sound.Effect(28), nullptr);
  EXPECT_EQ(sound.Effect(28)->channels, 1);
  EXPECT_EQ(sound.Effect(28)->samples, (std::vector<int16_t>{2000, 2000, 2000}));
  ASSERT_NE(sound.Music(2), nullptr);
  EXPECT_EQ(sound.Music(2)->channels, 2);
  EXPECT_EQ(sound.Music(2)->samples, (std::vector<int16_t>{5, 5, 6, 6, 7, 7}));
  // The refused file's replacement is made by the workers, so effect 7 may not be there until this
  // returns, unlike the sounds read from files above.
  sound.WaitForBank();
  ASSERT_NE(sound.Effect(7), nullptr);
  EXPECT_EQ(sound.Effect(7)->samples, audio::SynthesizeSfx(7).samples);

  // After Start: track 1 on music voice 0 at the music volume, the combat
  // layer looping silently.
  EXPECT_EQ(sound.musicVoices[0]->buffer, sound.Music(1));
  EXPECT_TRUE(sound.musicVoices[0]->loop);
  EXPECT_FLOAT_EQ(sound.musicVoices[0]->volume, 0.65f);
  EXPECT_EQ(sound.combatVoice->buffer, sound.Music(16));
  EXPECT_TRUE(sound.combatVoice->loop);
  EXPECT_EQ(sound.combatVoice->volume, 0.0f);
  EXPECT_EQ(backend->voices.size(), 35u);
  // Shutdown lets go of the backend, so the raw pointer taken above must not be used after this
  // line.
  sound.Shutdown();
  EXPECT_FALSE(sound.IsStarted());
  EXPECT_EQ(sound.backend, nullptr);
}

// With no files at all, every sound is made on the bank workers and the
// music starts as soon as its track is ready.
TEST(SoundBank, BuiltInSoundsArriveFromTheWorkers) {
  SoundSystem sound;
  auto owned = std::make_unique<RecordingBackend>();
  RecordingBackend* backend = owned.get();
  ASSERT_TRUE(sound.StartWithBackend(std::move(owned), L""));
  sound.WaitForBank();
  for (int id = 0; id < audio::kSoundCount; ++id) ASSERT_NE(sound.Effect(static_cast<audio::SoundId>(id)), nullptr);
  // Tracks are numbered from 1, whereas effect ids start at 0.
  for (int t = 1; t <= audio::kMusicTrackCount; ++t) ASSERT_NE(sound.Music(static_cast<audio::MusicTrack>(t)), nullptr);
  // 202860 samples are 4.6 seconds at 44100 Hz.
  EXPECT_EQ(sound.Effect(52)->samples.size(), 202860u);
  // No Update has run, so the music has to be started by the time WaitForBank returns, not by the
  // game's next step.
  EXPECT_TRUE(backend->IsPlaying(sound.musicVoices[0]));
  EXPECT_EQ(sound.musicVoices[0]->buffer, sound.Music(1));
  EXPECT_TRUE(backend->IsPlaying(sound.combatVoice));
  EXPECT_EQ(sound.combatVoice->buffer, sound.Music(16));
}

TEST(SoundBank, ShutdownWhileTheWorkersRun) {
  SoundSystem sound;
  ASSERT_TRUE(sound.StartWithBackend(std::make_unique<RecordingBackend>(), L""));
  sound.Play(28, 1.0f);  // may or may not be ready yet; either way harmless
  // Nothing has waited for the bank, so workers may still be making sounds here, and Shutdown has
  // to cope with them at any stage of their work.
  sound.Shutdown();
  EXPECT_FALSE(sound.IsStarted());
}

}  // namespace
